/*
 * Loads one piece of music for SDL_mixer and forwards playback to the mixer's single music
 * channel. Init finds the asset through kaAssetSource. It loads a loose file by name, or an
 * archive member through an SDL_RWops stream, keeping the stream and source until Quit. Every
 * playback call first checks IsActive, which needs the enabled flag and the process-wide audio
 * device, and otherwise returns a neutral value. The volume is stored even while inactive, so Play
 * and Enable apply it later.
 */
#include "engine/kaMusic.h"

#include "engine/kaAssetSource.h"
#include "engine/kaAudioDevice.h"
#include "engine/kaError.h"

kaMusic::kaMusic()
    : kaGuiObject("music"), m_stream(nullptr), m_music(nullptr), m_volume(DEFAULT_VOLUME), m_enabled(true)
{
}

kaMusic::~kaMusic()
{
    Quit();
}

bool kaMusic::Init(const char* name)
{
    // Any earlier music and stream are released first, so Init can be called again.
    Quit();
    if (!kaAudioDevice::IsProcessWideOpen())
    {
        // Without a device the object disables itself; later calls do nothing until Enable runs
        // with the device open.
        m_enabled = false;
        return false;
    }
    std::unique_ptr<kaAssetSource> source(new kaAssetSource(name, kaAssetSource::KIND_MUSIC));
    if (!source->IsFound())
    {
        kaError::Warning("music \"%s\" not loaded: %s\n", name ? name : "", source->GetFailure());
        return false;
    }
    // The mixer's message is reported below; none may be left from before.
    SDL_ClearError();
    if (source->IsLooseFile())
    {
        // A loose file is loaded directly by its name.
        m_music = Mix_LoadMUS(name);
    }
    else if ((m_stream = source->OpenMemoryStream()) != nullptr)
    {
        // The mixer decodes while it plays, reading from the archive bytes,
        // so they stay with the music.
        m_music = Mix_LoadMUS_RW(m_stream);
        if (m_music)
            m_source = std::move(source);
        else
            Quit();
    }
    if (!m_music)
        kaError::Warning("music \"%s\" could not be decoded: %s\n", name, Mix_GetError());
    return m_music != nullptr;
}

void kaMusic::Quit()
{
    if (m_music)
    {
        // The music is freed before its stream, since the mixer reads from that stream.
        Mix_FreeMusic(m_music);
        m_music = nullptr;
    }
    if (m_stream)
    {
        SDL_RWclose(m_stream);
        m_stream = nullptr;
    }
    m_source.reset();
}

int kaMusic::Play(int loops)
{
    if (!IsActive())
        return -1;
    // The stored volume is applied before every start; the fade calls do not apply it.
    SetVolume(m_volume);
    return Mix_PlayMusic(m_music, loops);
}

int kaMusic::FadeIn(int loops, int ms)
{
    return IsActive() ? Mix_FadeInMusic(m_music, loops, ms) : -1;
}

int kaMusic::FadeInPos(int loops, int ms, double position)
{
    return IsActive() ? Mix_FadeInMusicPos(m_music, loops, ms, position) : -1;
}

int kaMusic::FadeOut(int ms)
{
    // Inactive music reports 0, as when no fade-out is started.
    return IsActive() ? Mix_FadeOutMusic(ms) : 0;
}

bool kaMusic::IsFading() const
{
    return IsActive() && Mix_FadingMusic() != MIX_NO_FADING;
}

bool kaMusic::IsPlaying() const
{
    return IsActive() && Mix_PlayingMusic();
}

bool kaMusic::IsPaused() const
{
    return IsActive() && Mix_PausedMusic();
}

Mix_MusicType kaMusic::GetType() const
{
    return IsActive() ? Mix_GetMusicType(m_music) : MUS_NONE;
}

void kaMusic::Pause()
{
    if (IsActive())
        Mix_PauseMusic();
}

void kaMusic::Resume()
{
    if (IsActive())
        Mix_ResumeMusic();
}

void kaMusic::Rewind()
{
    if (IsActive())
        Mix_RewindMusic();
}

int kaMusic::Halt()
{
    return IsActive() ? Mix_HaltMusic() : 0;
}

int kaMusic::SetPosition(double position)
{
    return IsActive() ? Mix_SetMusicPosition(position) : -1;
}

void kaMusic::SetVolume(int volume)
{
    m_volume = volume;
    if (IsActive())
        Mix_VolumeMusic(volume);
}

bool kaMusic::IsActive() const
{
    // The device may have closed since Init; the mixer is not asked then.
    return m_enabled && kaAudioDevice::IsProcessWideOpen();
}

void kaMusic::Enable(bool on)
{
    // Enabling stays off while the device is closed.
    m_enabled = on && kaAudioDevice::IsProcessWideOpen();
    if (!m_enabled)
    {
        if (kaAudioDevice::IsProcessWideOpen())
            Mix_PauseMusic();
        return;
    }
    // The mixer counts paused music as playing, so enabling again resumes it where it stopped.
    if (Mix_PlayingMusic())
    {
        // A volume chosen while disabled was only stored.
        SetVolume(m_volume);
        Mix_ResumeMusic();
    }
    else
        Play(-1);
}
