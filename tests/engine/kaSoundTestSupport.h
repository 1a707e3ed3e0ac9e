#ifndef KA_SOUND_TEST_SUPPORT_H
#define KA_SOUND_TEST_SUPPORT_H

#include "engine/kaAudioDevice.h"
#include "engine/kaFileTestSupport.h"
#include "engine/kaTessera.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unzip.h>
#include <vorbis/vorbisenc.h>
#include <zip.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

constexpr double kTwoPi = 6.283185307179586;

// Sample frames of a tone at the mixer's own rate, so a loaded sample holds
// exactly frames * 4 bytes (16-bit stereo).
inline int ToneFrames(int milliseconds)
{
    return kaAudioDevice::FREQUENCY * milliseconds / 1000;
}

inline void AppendLittleEndian(std::string& bytes, uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A 16-bit stereo PCM WAV file of a 440 Hz tone.
inline std::string ToneWav(int milliseconds)
{
    const int frames = ToneFrames(milliseconds);
    const uint32_t dataSize = static_cast<uint32_t>(frames) * 4;
    std::string bytes = "RIFF";
    AppendLittleEndian(bytes, 36 + dataSize, 4);
    bytes += "WAVEfmt ";
    AppendLittleEndian(bytes, 16, 4);
    AppendLittleEndian(bytes, 1, 2);
    AppendLittleEndian(bytes, 2, 2);
    AppendLittleEndian(bytes, kaAudioDevice::FREQUENCY, 4);
    AppendLittleEndian(bytes, kaAudioDevice::FREQUENCY * 4, 4);
    AppendLittleEndian(bytes, 4, 2);
    AppendLittleEndian(bytes, 16, 2);
    bytes += "data";
    AppendLittleEndian(bytes, dataSize, 4);
    for (int i = 0; i < frames; ++i)
    {
        const double phase = kTwoPi * 440.0 * i / kaAudioDevice::FREQUENCY;
        const auto value = static_cast<int16_t>(8000.0 * std::sin(phase));
        AppendLittleEndian(bytes, static_cast<uint16_t>(value), 2);
        AppendLittleEndian(bytes, static_cast<uint16_t>(value), 2);
    }
    return bytes;
}

// An Ogg Vorbis file of a stereo 440 Hz tone.
inline std::string ToneOgg(int milliseconds)
{
    std::string bytes;
    const auto appendPage = [&bytes](const ogg_page& page) {
        bytes.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
        bytes.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    };

    vorbis_info info;
    vorbis_info_init(&info);
    EXPECT_EQ(vorbis_encode_init_vbr(&info, 2, kaAudioDevice::FREQUENCY, 0.1f), 0);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    ogg_packet header;
    ogg_packet commentHeader;
    ogg_packet codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page))
        appendPage(page);

    const int frames = ToneFrames(milliseconds);
    float** buffer = vorbis_analysis_buffer(&dsp, frames);
    for (int i = 0; i < frames; ++i)
    {
        const double phase = kTwoPi * 440.0 * i / kaAudioDevice::FREQUENCY;
        buffer[0][i] = buffer[1][i] = static_cast<float>(0.25 * std::sin(phase));
    }
    vorbis_analysis_wrote(&dsp, frames);
    vorbis_analysis_wrote(&dsp, 0);
    while (vorbis_analysis_blockout(&dsp, &block) == 1)
    {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&dsp, &packet))
        {
            ogg_stream_packetin(&stream, &packet);
            while (ogg_stream_pageout(&stream, &page))
                appendPage(page);
        }
    }
    while (ogg_stream_flush(&stream, &page))
        appendPage(page);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return bytes;
}


// Polls a state that the mixer's thread changes in its own time, with a
// generous bound so a slow machine does not fail the test.
inline bool EventuallyTrue(const std::function<bool()>& condition)
{
    const Uint32 start = SDL_GetTicks();
    while (!condition())
    {
        if (SDL_GetTicks() - start > 5000)
            return false;
        SDL_Delay(2);
    }
    return true;
}

// Each test runs in its own scratch folder with the process-wide audio
// device open, and leaves it closed.
class kaAudioFixture : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(kaAudioDevice::GetInstance()->Open()); }
    void TearDown() override { kaAudioDevice::GetInstance()->Close(); }

    void WriteFile(const std::string& name, const std::string& bytes) { WriteDiskFile(m_scratch / name, bytes); }

    ScratchFolder m_scratch;
    ScopedWorkingFolder m_inside{m_scratch.Path()};
};

#endif
