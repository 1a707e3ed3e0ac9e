#ifndef KA_MUSIC_H
#define KA_MUSIC_H

#include "engine/kaGuiObject.h"

#include <SDL_mixer.h>

#include <memory>

class kaAssetSource;

// The music stream, read from a loose file or streamed from the data
// archive's bytes kept in memory for as long as the music is loaded. While
// disabled (always when the process-wide audio device is closed) every
// playback call does nothing and returns -1, 0 or false.
class kaMusic : public kaGuiObject
{
public:
    // Volume applied by Play until SetVolume chooses another.
    enum
    {
        DEFAULT_VOLUME = 128
    };

    kaMusic();
    ~kaMusic() override;
    kaMusic(const kaMusic&) = delete;
    kaMusic& operator=(const kaMusic&) = delete;

    // Replaces the music; false when nothing could be loaded.
    bool Init(const char* name);
    void Quit();

    // loops -1 plays forever. The results are the mixer's: 0 or -1.
    int Play(int loops);
    int FadeIn(int loops, int ms);
    int FadeInPos(int loops, int ms, double position);
    int FadeOut(int ms);
    bool IsFading() const;
    bool IsPlaying() const;
    bool IsPaused() const;
    Mix_MusicType GetType() const;
    void Pause();
    void Resume();
    void Rewind();
    int Halt();
    int SetPosition(double position);

    // Always stored, applied while enabled.
    void SetVolume(int volume);
    int GetVolume() const { return m_volume; }
    bool IsEnabled() const { return m_enabled; }
    // Disabling pauses; enabling resumes, or starts the music looping when
    // none was playing. Enabling fails while the device is closed.
    void Enable(bool on);

private:
    bool IsActive() const;

    std::unique_ptr<kaAssetSource> m_source;
    SDL_RWops* m_stream;
    Mix_Music* m_music;
    int m_volume;
    bool m_enabled;
};

#endif
