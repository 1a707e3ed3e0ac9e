#ifndef KA_SOUND_TEST_SUPPORT_H
#define KA_SOUND_TEST_SUPPORT_H

#include "engine/kaAudioDevice.h"
#include "engine/kaFileTestSupport.h"
#include "engine/kaMath.h"
#include "engine/kaTessera.h"
#include "marblegen/Audio.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unzip.h>
#include <zip.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Sample frames of a tone at the mixer's own rate, so a loaded sample holds
// exactly frames * 4 bytes (16-bit stereo).
inline int ToneFrames(int milliseconds)
{
    return kaAudioDevice::FREQUENCY * milliseconds / 1000;
}

// A stereo 440 Hz tone at the given loudness (0 to 1).
inline Track Tone(int milliseconds, float loudness)
{
    static_assert(kSampleRate == kaAudioDevice::FREQUENCY, "the encoder writes at the mixer's rate");
    Track track(0.0, 2);
    const int frames = ToneFrames(milliseconds);
    track.samples.resize(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i)
    {
        const double phase = 2.0 * kaMath::PI * 440.0 * i / kaAudioDevice::FREQUENCY;
        track.At(i, 0) = track.At(i, 1) = static_cast<float>(loudness * std::sin(phase));
    }
    return track;
}

// A 16-bit stereo PCM WAV file of a 440 Hz tone.
inline std::string ToneWav(int milliseconds)
{
    return EncodeWav(Tone(milliseconds, 0.25f));
}

// An Ogg Vorbis file of a stereo 440 Hz tone.
inline std::string ToneOgg(int milliseconds)
{
    return EncodeVorbis(Tone(milliseconds, 0.25f), 0.1f);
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
