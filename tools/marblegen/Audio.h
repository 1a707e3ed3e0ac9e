#ifndef MARBLEGEN_AUDIO_H
#define MARBLEGEN_AUDIO_H

#include <string>
#include <vector>

// The game's audio device rate.
const int kSampleRate = 22050;

// A mono or stereo buffer of float samples between -1 and 1.
struct Track
{
    int channels = 1;
    std::vector<float> samples; // interleaved

    explicit Track(double seconds, int channelCount = 1);
    int Frames() const { return static_cast<int>(samples.size()) / channels; }
    float& At(int frame, int channel = 0) { return samples[static_cast<size_t>(frame) * channels + channel]; }
    // Scales the whole buffer so that its loudest sample is peak.
    void Normalize(float peak);
};

// 16-bit PCM WAV file bytes.
std::string EncodeWav(const Track& track);
// Ogg Vorbis file bytes at the given quality (-0.1 to 1); the stream serial
// number is fixed so that the same track gives the same bytes.
std::string EncodeVorbis(const Track& track, float quality);

#endif
