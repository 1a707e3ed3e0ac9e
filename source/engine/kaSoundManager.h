#ifndef KA_SOUND_MANAGER_H
#define KA_SOUND_MANAGER_H

#include "engine/kaSingleton.h"

#include <atomic>
#include <map>

class kaSound;

// Hands the mixer's channels to sound effects and remembers which sound plays
// where. Channel 23 doubles as the speech channel for volume purposes.
//
// The mixer reports finished channels from its audio thread. That report
// only posts a notice; the channel records and the samples are touched on
// the main thread alone, at the start of every call that reads them, so the
// audio thread never waits for the main thread nor calls into the mixer.
// While the process-wide audio device is not open, every channel operation
// does nothing and returns false.
//
// The mixer clips what it adds up, so effects share a headroom: while the
// loudest samples of the effects playing together, at the effect volume,
// would add up past it, each plays that much softer.
class kaSoundManager
{
public:
    enum
    {
        CHANNEL_COUNT = 24,
        SPEECH_CHANNEL = 23,
        MAX_VOLUME = 128
    };
    // Of full scale: what the effects together may reach at most.
    static constexpr float EFFECTS_HEADROOM = 0.9f;

    kaSoundManager();
    ~kaSoundManager();
    kaSoundManager(const kaSoundManager&) = delete;
    kaSoundManager& operator=(const kaSoundManager&) = delete;

    static kaSoundManager* GetInstance() { return kaSingleton<kaSoundManager>::GetInstance(); }

    void Init();
    void Quit();

    void SetVolume(int channel, int volume);
    // The setters store their value even while the device is closed; Init
    // applies the stored values.
    void SetFxVolume(int volume);
    void SetSpeechVolume(int volume);
    int GetFxVolume() const { return m_fxVolume; }
    int GetSpeechVolume() const { return m_speechVolume; }
    void EnableFx(bool enabled) { m_fxEnabled = enabled; }
    bool IsFxEnabled() const { return m_fxEnabled; }
    void EnableSpeech(bool enabled) { m_speechEnabled = enabled; }
    bool IsSpeechEnabled() const { return m_speechEnabled; }

    // Plays the sound on the lowest free channel; false when effects are off,
    // every channel is busy or the sound cannot be played.
    bool PlayEffect(kaSound* sound, int loops);
    // There is no ambient or speech channel: both always return false.
    bool PlayAmbient(kaSound* sound, int loops);
    bool PlaySpeech(kaSound* sound, int loops);

    bool IsChannelBusy(int channel);
    bool IsSoundPlaying(const kaSound* sound);
    // Halts the lowest channel that plays the sound; false if none does.
    bool StopSound(const kaSound* sound);
    // Called by a sound that goes away: no channel may point at it after.
    void ForgetSound(const kaSound* sound);

protected:
    bool PlaySound(int channel, kaSound* sound, int loops);
    int GetFreeEffectChannel() const;
    int GetFreeSpeechChannel() const { return -1; }
    int GetFreeAmbientChannel() const { return -1; }
    void OpenChannel(int channel, kaSound* sound);
    // Frees the channel; a sample that is not persistent and no longer
    // plays anywhere is unloaded, the next play loads it again.
    void CloseChannel(int channel);
    // The mixer's report, on its audio thread or inside a halt.
    static void ChannelFinished(int channel);

private:
    static bool IsDeviceOpen();
    bool IsRecorded(const kaSound* sound) const;
    // Closes every channel the mixer reported finished since the last call.
    void CloseFinishedChannels();
    // Gives every effect playing its share of the headroom.
    void ShareHeadroom();

    std::map<int, kaSound*> m_channels;
    int m_speechVolume;
    int m_fxVolume;
    bool m_fxEnabled;
    bool m_speechEnabled;
    // One bit per channel, set by the mixer's report.
    std::atomic<unsigned int> m_finishedChannels;
};

static kaSingleton<kaSoundManager>::Guard s_kaSoundManagerGuard;

#endif
