/*
 * Holds interleaved float samples and turns them into file bytes in two ways. A 16-bit PCM WAV is
 * written byte by byte with a 44-byte header. An Ogg Vorbis stream is made by feeding the
 * libvorbis analysis encoder in 4096-frame chunks and collecting every Ogg page into one string.
 * Normalize rescales the buffer in place and is separate from either encoder.
 */
#include "Audio.h"

#include "engine/kaLittleEndian.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

Track::Track(double seconds, int channelCount)
    : channels(channelCount), samples(static_cast<size_t>(seconds * kSampleRate) * channelCount, 0.0f)
{
}

void Track::Normalize(float peak)
{
    float loudest = 0;
    for (float s : samples)
        loudest = std::max(loudest, std::fabs(s));
    // A silent buffer is left as is, which avoids dividing by zero.
    if (loudest <= 0)
        return;
    for (float& s : samples)
        s *= peak / loudest;
}

namespace
{
// pageout only yields full pages, while flush also forces out a partly filled one.
void AppendPages(std::string& out, ogg_stream_state& stream, bool flush)
{
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page))
    {
        out.append(reinterpret_cast<const char*>(page.header), page.header_len);
        out.append(reinterpret_cast<const char*>(page.body), page.body_len);
    }
}
}

std::string EncodeWav(const Track& track)
{
    // Each sample takes two bytes, and the RIFF size is the whole file less its first 8 bytes.
    const uint32_t dataBytes = static_cast<uint32_t>(track.samples.size() * 2);
    std::string out = "RIFF";
    kaLittleEndian::Append(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    // The fmt chunk holds 16 bytes: PCM format 1, channels, rate, bytes per second, bytes per
    // frame and 16 bits.
    kaLittleEndian::Append(out, 16, 4);
    kaLittleEndian::Append(out, 1, 2);
    kaLittleEndian::Append(out, static_cast<uint32_t>(track.channels), 2);
    kaLittleEndian::Append(out, kSampleRate, 4);
    kaLittleEndian::Append(out, static_cast<uint32_t>(kSampleRate * track.channels * 2), 4);
    kaLittleEndian::Append(out, static_cast<uint32_t>(track.channels * 2), 2);
    kaLittleEndian::Append(out, 16, 2);
    out += "data";
    kaLittleEndian::Append(out, dataBytes, 4);
    for (float s : track.samples)
    {
        // Clamping first keeps overdriven samples in range, and scaling by 32767 maps -1 to
        // -32767; 0.5 rounds to 16384.
        const int v = static_cast<int>(std::lround(std::max(-1.0f, std::min(1.0f, s)) * 32767));
        // Going through int16 and uint16 keeps the two's-complement bits, so -1 is written as
        // 0xFFFF.
        kaLittleEndian::Append(out, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(v))), 2);
    }
    return out;
}

std::string EncodeVorbis(const Track& track, float quality)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, track.channels, kSampleRate, quality) != 0)
        throw std::runtime_error("vorbis: cannot set up the encoder");
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "TITLE", "Marblefall");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x4D42464C);

    std::string out;
    ogg_packet header, headerComment, headerCode;
    // The three header packets must come before any audio, and they are flushed so the audio
    // starts on a fresh page.
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    AppendPages(out, stream, true);

    // Takes every complete block from the analyser, encodes it and hands each resulting packet to
    // the stream, writing only full pages.
    const auto drain = [&]() {
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet))
            {
                ogg_stream_packetin(&stream, &packet);
                AppendPages(out, stream, false);
            }
        }
    };
    const int frames = track.Frames();
    const int chunk = 4096;
    for (int start = 0; start < frames; start += chunk)
    {
        const int count = std::min(chunk, frames - start);
        // The buffer has one array per channel, so the interleaved samples are split apart here.
        float** buffer = vorbis_analysis_buffer(&dsp, count);
        for (int i = 0; i < count; ++i)
            for (int c = 0; c < track.channels; ++c)
                buffer[c][i] = track.samples[static_cast<size_t>(start + i) * track.channels + c];
        vorbis_analysis_wrote(&dsp, count);
        drain();
    }
    // Telling the encoder that no more samples come ends the stream.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    // The final flush writes the last, partly filled page.
    AppendPages(out, stream, true);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}
