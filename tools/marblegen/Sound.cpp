/*
 * Synthesizes the game's sound effects and two looping music tracks from sine, triangle and soft
 * waves, bells and filtered noise, and hands each to the Output as a WAV or Ogg file. Every sound
 * is mixed additively into a Track, through Voice or through direct writes. Effects are then
 * normalized. The music is built with wrap, so notes that overrun the end carry on at the start,
 * and then gets a looping echo and tanh soft clipping in Finish. Random streams use fixed seeds,
 * so every run produces the same audio.
 */
#include "Audio.h"
#include "Generator.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace
{
const float kTau = 2 * kaMath::PI_FLOAT;

// A fixed-seed generator, so that noise is the same on every build.
class Random
{
public:
    explicit Random(uint32_t seed) : m_state(seed) {}
    float Next()
    {
        // Linear congruential step, wrapping mod 2^32.
        m_state = m_state * 1664525u + 1013904223u;
        // The top 24 of the 32 state bits, divided by 2^24, give a value in [0, 1).
        return (m_state >> 8) / 16777216.0f;
    }
    float Signed() { return Next() * 2 - 1; }

private:
    uint32_t m_state;
};

float NoteHz(int midi)
{
    // Equal-tempered pitch with note 69 at 440 Hz; twelve notes up doubles it, so 81 gives 880 Hz
    // and 60 gives about 261.6 Hz.
    return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f);
}

// Adds a voice from start for seconds: wave(phase in turns, time) times an
// envelope with a linear attack and an exponential decay.
void Voice(Track& track, float start, float seconds, float attack, float decay, float gain,
           const std::function<float(double t)>& freq, const std::function<float(float phase)>& wave,
           float pan = 0.5f, bool wrap = false)
{
    const int first = static_cast<int>(start * kSampleRate);
    const int count = static_cast<int>(seconds * kSampleRate);
    const int frames = track.Frames();
    double phase = 0;
    for (int i = 0; i < count; ++i)
    {
        // With wrap, samples past the end go round to the start, so a note near the loop point
        // finishes at the beginning instead of being cut off; without wrap the voice stops at the
        // end.
        int at = first + i;
        if (wrap)
            at %= frames;
        else if (at >= frames)
            break;
        const float t = static_cast<float>(i) / kSampleRate;
        // Rises linearly from 0 to 1 over attack seconds, then falls by a factor of e every decay
        // seconds.
        float env = t < attack ? t / attack : std::exp(-(t - attack) / decay);
        // Fade the last 10 ms so that nothing clicks when a voice is cut.
        env *= std::min(1.0f, (seconds - t) / 0.01f);
        // Phase is summed in turns rather than computed as frequency times time, so a changing
        // frequency sweeps without jumps; the double keeps long voices from drifting.
        phase += freq(t) / kSampleRate;
        const float v = wave(static_cast<float>(phase - std::floor(phase))) * env * gain;
        if (track.channels == 1)
            track.At(at) += v;
        else
        {
            // Equal-power panning: at 0.5 each side gets sqrt(0.5), about 0.71, so loudness stays
            // level as a voice moves across.
            track.At(at, 0) += v * std::sqrt(1 - pan);
            track.At(at, 1) += v * std::sqrt(pan);
        }
    }
}

float Sine(float p)
{
    return std::sin(p * kTau);
}

float Triangle(float p)
{
    return 4 * std::fabs(p - 0.5f) - 1;
}

float Soft(float p)
{
    return std::sin(p * kTau) * 0.8f + std::sin(p * 2 * kTau) * 0.15f + std::sin(p * 3 * kTau) * 0.05f;
}

std::function<float(double)> Fixed(float hz)
{
    return [hz](double) { return hz; };
}

// A bell: inharmonic partials that die away at different speeds.
void Bell(Track& track, float start, float hz, float gain, float length, float pan = 0.5f, bool wrap = false)
{
    // The upper partials sit at 2.76 and 5.40 times the base frequency and are quieter, shorter
    // and faster to decay, so the tone starts bright and settles on the fundamental.
    Voice(track, start, length, 0.003f, length * 0.35f, gain, Fixed(hz), Sine, pan, wrap);
    Voice(track, start, length * 0.6f, 0.002f, length * 0.15f, gain * 0.45f, Fixed(hz * 2.76f), Sine, pan, wrap);
    Voice(track, start, length * 0.3f, 0.001f, length * 0.06f, gain * 0.25f, Fixed(hz * 5.40f), Sine, pan, wrap);
}

void NoiseBurst(Track& track, float start, float seconds, float gain, float smooth, uint32_t seed)
{
    Random random(seed);
    float low = 0;
    const int first = static_cast<int>(start * kSampleRate);
    for (int i = 0; i < static_cast<int>(seconds * kSampleRate) && first + i < track.Frames(); ++i)
    {
        const float t = static_cast<float>(i) / kSampleRate;
        // One-pole low-pass on white noise: a smaller smooth keeps more of the previous value and
        // gives a duller rumble, while 1 leaves the noise white.
        low += (random.Signed() - low) * smooth;
        // Decays by a factor of e every 30 percent of the burst's length.
        const float v = low * gain * std::exp(-t / (seconds * 0.3f));
        for (int c = 0; c < track.channels; ++c)
            track.At(first + i, c) += v;
    }
}

// A bubble: a short sine whose pitch rises as it pops.
void Bubble(Track& track, float start, float hz, float gain)
{
    // The frequency rises with the square of time; at the end, 0.07 s, it is 1 + 600 * 0.0049 =
    // 3.94 times hz.
    Voice(track, start, 0.07f, 0.002f, 0.025f, gain, [hz](double t) { return hz * (1 + 6 * t * t * 100); }, Sine);
}

std::string Effect(float seconds, const std::function<void(Track&)>& make)
{
    Track track(seconds);
    make(track);
    track.Normalize(0.8f);
    return EncodeWav(track);
}
}

void MakeSounds(Output& out)
{
    out.AddFile("data/sound/click.wav", Effect(0.09f, [](Track& t) {
        Voice(t, 0, 0.08f, 0.001f, 0.015f, 0.8f, Fixed(1400), Sine);
        Voice(t, 0, 0.05f, 0.001f, 0.01f, 0.3f, Fixed(2800), Sine);
        NoiseBurst(t, 0, 0.01f, 0.3f, 0.6f, 1);
    }));
    out.AddFile("data/sound/land.wav", Effect(0.25f, [](Track& t) {
        Bell(t, 0, 2637, 0.5f, 0.22f);
        Bell(t, 0.004f, 3951, 0.25f, 0.15f);
        Voice(t, 0, 0.07f, 0.002f, 0.02f, 0.5f, [](double x) { return 160 - 600 * x; }, Sine);
    }));
    out.AddFile("data/sound/unused.wav", Effect(0.1f, [](Track& t) { Voice(t, 0, 0.1f, 0.005f, 0.03f, 0.5f, Fixed(880), Soft); }));
    out.AddFile("data/sound/fill.wav", Effect(1.8f, [](Track& t) {
        // The pitch climbs two octaves, from 260 Hz to 1040 Hz at 1.6 s, with a 2 percent wobble,
        // while 22 bubbles follow about every 75 ms at rising pitches.
        Voice(t, 0, 1.8f, 0.6f, 0.5f, 0.35f,
              [](double x) { return 260 * std::pow(4.0, x / 1.6) * (1 + 0.02 * std::sin(x * 40)); }, Soft);
        Random random(7);
        for (int i = 0; i < 22; ++i)
            Bubble(t, 0.05f + i * 0.075f + random.Next() * 0.03f, 300 + 40.0f * i + random.Next() * 200, 0.25f);
    }));
    out.AddFile("data/sound/reject.wav", Effect(0.36f, [](Track& t) {
        Voice(t, 0, 0.15f, 0.01f, 0.08f, 0.5f, Fixed(NoteHz(67)), Triangle);
        Voice(t, 0.15f, 0.2f, 0.01f, 0.09f, 0.5f, Fixed(NoteHz(63)), Triangle);
    }));
    out.AddFile("data/sound/hint.wav", Effect(0.6f, [](Track& t) {
        Bell(t, 0, NoteHz(84), 0.4f, 0.45f);
        Bell(t, 0.07f, NoteHz(88), 0.35f, 0.45f);
        Bell(t, 0.14f, NoteHz(91), 0.35f, 0.45f);
    }));
    out.AddFile("data/sound/explode.wav", Effect(0.35f, [](Track& t) {
        NoiseBurst(t, 0, 0.15f, 0.4f, 0.15f, 3);
        Random random(11);
        for (int i = 0; i < 6; ++i)
            Bubble(t, i * 0.035f + random.Next() * 0.02f, 350 + random.Next() * 500, 0.45f);
    }));
    out.AddFile("data/sound/hover.wav", Effect(0.03f, [](Track& t) { Voice(t, 0, 0.03f, 0.001f, 0.008f, 0.3f, Fixed(2200), Sine); }));
    out.AddFile("data/sound/button.wav", Effect(0.08f, [](Track& t) {
        Voice(t, 0, 0.08f, 0.001f, 0.02f, 0.6f, Fixed(900), Sine);
        Voice(t, 0, 0.05f, 0.001f, 0.012f, 0.3f, Fixed(1800), Sine);
    }));
    out.AddFile("data/sound/levelup.wav", Effect(1.4f, [](Track& t) {
        const int notes[] = {72, 76, 79, 84};
        for (int i = 0; i < 4; ++i)
            Bell(t, i * 0.13f, NoteHz(notes[i]), 0.4f, i == 3 ? 1.0f : 0.5f);
        Voice(t, 0.39f, 1.0f, 0.05f, 0.35f, 0.2f, Fixed(NoteHz(60)), Soft);
    }));
    out.AddFile("data/sound/gameover.wav", Effect(1.6f, [](Track& t) {
        const int notes[] = {67, 63, 60};
        for (int i = 0; i < 3; ++i)
            Voice(t, i * 0.25f, 0.5f, 0.02f, 0.2f, 0.4f, Fixed(NoteHz(notes[i])), Soft);
        Voice(t, 0.75f, 0.85f, 0.05f, 0.35f, 0.45f, Fixed(NoteHz(48)), Soft);
    }));
    out.AddFile("data/sound/combo.wav", Effect(0.9f, [](Track& t) {
        const int notes[] = {84, 86, 88, 91, 96};
        for (int i = 0; i < 5; ++i)
            Bell(t, i * 0.06f, NoteHz(notes[i]), 0.35f, i == 4 ? 0.6f : 0.3f);
    }));
    out.AddFile("data/sound/combolost.wav", Effect(0.45f, [](Track& t) {
        // Glides down from 900 Hz to 270 Hz at the end, where the exponent reaches 1.
        Voice(t, 0, 0.45f, 0.01f, 0.2f, 0.5f, [](double x) { return 900 * std::pow(0.3, x / 0.45); }, Triangle);
    }));
    out.AddFile("data/sound/bigexplode.wav", Effect(1.0f, [](Track& t) {
        // A thump falling from 70 Hz to 38.5 Hz over 0.9 s, under the noise and bubbles.
        Voice(t, 0, 0.9f, 0.005f, 0.3f, 0.9f, [](double x) { return 70 - 35 * x; }, Sine);
        NoiseBurst(t, 0, 0.5f, 0.6f, 0.05f, 5);
        Random random(13);
        for (int i = 0; i < 12; ++i)
            Bubble(t, 0.05f + i * 0.06f + random.Next() * 0.03f, 250 + random.Next() * 600, 0.3f);
    }));
}

namespace
{
// A feedback echo that runs round the loop: the echoes of the end carry on
// over the start, so the loop point does not cut them off. Each echo swaps
// sides, for width.
void LoopEcho(Track& track, float seconds, float feedback)
{
    const int delay = static_cast<int>(seconds * kSampleRate);
    const int frames = track.Frames();
    std::vector<float> echo(track.samples.size(), 0.0f);
    // The second round picks up what the first left at the end.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < frames; ++i)
        {
            // Reads delay frames back and wraps round the track, so the start echoes the end;
            // adding frames before the second % keeps the index non-negative when i < delay. The
            // layout assumes two interleaved channels.
            const size_t from = static_cast<size_t>(((i - delay) % frames + frames) % frames) * 2;
            const size_t to = static_cast<size_t>(i) * 2;
            // Each echo takes the opposite channel of the source frame plus that frame's own echo,
            // so echoes swap sides and fade by feedback each time: 0.35, then about 0.12, then
            // 0.04.
            echo[to] = feedback * (track.samples[from + 1] + echo[from + 1]);
            echo[to + 1] = feedback * (track.samples[from] + echo[from]);
        }
    for (size_t i = 0; i < echo.size(); ++i)
        track.samples[i] += echo[i];
}

void Finish(Track& track)
{
    // tanh squashes peaks that the summed voices push past 1 smoothly, instead of clipping them
    // hard, before the final level is set.
    for (float& s : track.samples)
        s = std::tanh(s);
    track.Normalize(0.85f);
}

// Chords as MIDI note numbers, one per bar.
struct Chord
{
    int notes[4];
    int bass;
};

// Calm and airy: slow pads, a soft bass and a scatter of bells.
std::string MenuMusic()
{
    // At 80 beats a minute a beat lasts 0.75 s and a bar 3 s, so the 24 bars loop in 72 s and go
    // through the eight chords three times.
    const float beat = 60.0f / 80;
    const float bar = beat * 4;
    const Chord chords[8] = {{{57, 60, 64, 71}, 45}, {{53, 57, 60, 64}, 41}, {{55, 60, 64, 71}, 48}, {{55, 59, 62, 64}, 43},
                             {{50, 53, 57, 64}, 38}, {{57, 60, 64, 67}, 45}, {{53, 57, 60, 64}, 41}, {{52, 56, 59, 62}, 40}};
    const int bars = 24;
    Track track(bar * bars, 2);
    Random random(2026);
    for (int b = 0; b < bars; ++b)
    {
        const Chord& c = chords[b % 8];
        const float start = b * bar;
        for (int v = 0; v < 4; ++v)
        {
            const float hz = NoteHz(c.notes[v]);
            // The four chord voices are spread from 0.25 to 0.75, left to right.
            const float pan = 0.25f + 0.5f * v / 3;
            // Each pad lasts 1.5 bars, so it overlaps the next chord, and its pitch drifts
            // slightly at a rate that differs per voice.
            Voice(track, start, bar * 1.5f, bar * 0.45f, bar * 0.6f, 0.09f,
                  [hz, v](double t) { return hz * (1 + 0.003 * std::sin(t * (1.3 + v * 0.4))); }, Soft, pan, true);
        }
        Voice(track, start, bar * 1.2f, 0.2f, bar * 0.5f, 0.22f, Fixed(NoteHz(c.bass)), Sine, 0.5f, true);
        // Bells join only from the fifth bar, and each eighth note has a 45 percent chance of
        // staying silent.
        if (b >= 4)
            for (int e = 0; e < 8; ++e)
            {
                if (random.Next() < 0.45f)
                    continue;
                // A random chord tone raised one octave, or two when the third draw is below 0.4,
                // since the comparison adds 1.
                const int note = c.notes[static_cast<int>(random.Next() * 4)] + 12 * (1 + (random.Next() < 0.4f));
                Bell(track, start + e * beat / 2, NoteHz(note), 0.07f, 1.6f, 0.2f + random.Next() * 0.6f, true);
            }
    }
    LoopEcho(track, beat * 0.75f, 0.35f);
    Finish(track);
    return EncodeVorbis(track, 0.2f);
}

// Livelier for the round: a pulsing bass, running arpeggios, soft drums and
// a short tune in the second half of every eight bars.
std::string RoundMusic()
{
    // At 112 beats a minute a beat lasts about 0.536 s and a bar about 2.14 s, so the 32 bars last
    // about 68.6 s.
    const float beat = 60.0f / 112;
    const float bar = beat * 4;
    const Chord chords[8] = {{{57, 60, 64, 69}, 45}, {{53, 57, 60, 65}, 41}, {{48, 55, 60, 64}, 48}, {{55, 59, 62, 67}, 43},
                             {{50, 53, 57, 62}, 38}, {{57, 60, 64, 69}, 45}, {{46, 53, 58, 62}, 46}, {{52, 56, 59, 64}, 40}};
    const int bars = 32;
    Track track(bar * bars, 2);
    Random random(112);
    const int scale[] = {69, 72, 74, 76, 79, 81, 84};
    for (int b = 0; b < bars; ++b)
    {
        const Chord& c = chords[b % 8];
        const float start = b * bar;
        for (int e = 0; e < 8; ++e)
        {
            // Eighth-note bass on the chord root, jumping an octave on the fourth and eighth
            // eighths.
            const int note = c.bass + ((e % 4 == 3) ? 12 : 0);
            Voice(track, start + e * beat / 2, beat * 0.5f, 0.005f, 0.12f, 0.28f, Fixed(NoteHz(note)), Triangle, 0.5f, true);
        }
        for (int s = 0; s < 16; ++s)
        {
            // Sixteenth notes step through the chord by three each time, starting one tone later
            // each bar, an octave up, alternating right and left.
            const int note = c.notes[(s * 3 + b) % 4] + 12;
            Voice(track, start + s * beat / 4, beat * 0.3f, 0.003f, 0.06f, 0.07f, Fixed(NoteHz(note)), Soft,
                  s % 2 ? 0.3f : 0.7f, true);
        }
        for (int k = 0; k < 4; ++k)
        {
            const float at = start + k * beat;
            if (k % 2 == 0)
                Voice(track, at, 0.18f, 0.002f, 0.05f, 0.5f, [](double t) { return 110 * std::exp(-t * 18) + 45; }, Sine, 0.5f, true);
            // A shaker on the off-beats.
            Random shake(static_cast<uint32_t>(b * 4 + k));
            const int first = static_cast<int>((at + beat / 2) * kSampleRate);
            float last = 0;
            for (int i = 0; i < static_cast<int>(0.04f * kSampleRate); ++i)
            {
                const float n = shake.Signed();
                // Differencing successive noise values keeps only the high frequencies; the 40 ms
                // hit dies by a factor of e every 10 ms.
                const float v = (n - last) * 0.06f * std::exp(-i / (0.01f * kSampleRate));
                last = n;
                // Wraps as Voice does, so the last off-beat spills over to the start; it writes
                // both channels directly because the track is stereo.
                const int at2 = (first + i) % track.Frames();
                track.At(at2, 0) += v;
                track.At(at2, 1) += v * 0.7f;
            }
        }
        // In bars 5 to 8 of every eight, a tune drawn at random from the A minor pentatonic notes
        // in scale, skipping 35 percent of the eighths.
        if (b % 8 >= 4)
            for (int e = 0; e < 8; ++e)
            {
                if (random.Next() < 0.35f)
                    continue;
                const int note = scale[static_cast<int>(random.Next() * 7)];
                Voice(track, start + e * beat / 2, beat * 0.9f, 0.01f, 0.2f, 0.11f, Fixed(NoteHz(note)), Soft, 0.6f, true);
            }
    }
    LoopEcho(track, beat * 0.75f, 0.25f);
    Finish(track);
    return EncodeVorbis(track, 0.2f);
}
}

void MakeMusic(Output& out)
{
    out.AddFile("data/music/menu.ogg", MenuMusic());
    out.AddFile("data/music/ingame.ogg", RoundMusic());
}
