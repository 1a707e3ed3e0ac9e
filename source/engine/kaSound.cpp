#include "engine/kaSound.h"

#include "engine/kaAssetSource.h"
#include "engine/kaError.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// Mixer calls on a closed mixer would reach its freed channel table.
bool IsMixerOpen()
{
    return Mix_QuerySpec(nullptr, nullptr, nullptr) != 0;
}

// The mixer converts every sample to its own format, 16-bit signed.
float PeakOf(const Mix_Chunk& chunk)
{
    const Sint16* samples = reinterpret_cast<const Sint16*>(chunk.abuf);
    int loudest = 0;
    for (Uint32 i = 0; i < chunk.alen / sizeof(Sint16); ++i)
        loudest = std::max(loudest, std::abs(static_cast<int>(samples[i])));
    return static_cast<float>(loudest) / 32768.0f;
}
}

kaSound::kaSound()
    : kaGuiObject("sound"), m_persistent(true), m_channel(-1), m_reload(false), m_sample(nullptr), m_peak(0.0f)
{
}

kaSound::~kaSound()
{
    if (kaSingleton<kaSoundManager>::Exists())
        kaSoundManager::GetInstance()->ForgetSound(this);
    Unload();
}

bool kaSound::Load(const kaString& name)
{
    if (m_fileName.Compare(name) != 0)
        m_fileName = name;
    if (name.IsEmpty())
        return false;
    Unload();
    m_reload = false;
    if (!IsMixerOpen())
        return false;

    const kaAssetSource source(name.GetString(), kaAssetSource::KIND_SOUND);
    // The mixer's message is reported below; none may be left from before.
    SDL_ClearError();
    if (source.IsLooseFile())
    {
        m_sample = Mix_LoadWAV(name.GetString());
    }
    else if (SDL_RWops* stream = source.OpenMemoryStream())
    {
        // The sample is decoded whole, so the archive bytes may go with the
        // source.
        m_sample = Mix_LoadWAV_RW(stream, 1);
    }
    if (m_sample)
        m_peak = PeakOf(*m_sample);
    if (!source.IsFound())
        kaError::Warning("sound \"%s\" not loaded: %s\n", name.GetString(), source.GetFailure());
    else if (!m_sample)
        kaError::Warning("sound \"%s\" could not be decoded: %s\n", name.GetString(), Mix_GetError());
    return m_sample != nullptr;
}

int kaSound::Play(int loops, int channel)
{
    if (!IsMixerOpen())
        return -1;
    if (m_sample && m_reload)
        Unload();
    if (!m_sample && !Load(m_fileName))
        return -1;
    m_channel = Mix_PlayChannelTimed(channel, m_sample, loops, -1);
    return m_channel;
}

void kaSound::Stop()
{
    if (!m_sample || m_channel < 0)
        return;
    // The channel may have finished and now play another sound.
    if (IsMixerOpen() && Mix_GetChunk(m_channel) == m_sample && Mix_Playing(m_channel))
        Mix_HaltChannel(m_channel);
    m_channel = -1;
}

void kaSound::Unload()
{
    if (!m_sample)
        return;
    if (IsMixerOpen())
    {
        // Freeing the sample would silence its channels without a finish
        // report, leaving them busy in the sound manager; a halt reports.
        const int channels = Mix_AllocateChannels(-1);
        for (int channel = 0; channel < channels; ++channel)
        {
            if (Mix_GetChunk(channel) == m_sample)
                Mix_HaltChannel(channel);
        }
    }
    Mix_FreeChunk(m_sample);
    m_sample = nullptr;
    m_peak = 0.0f;
}

void kaSound::SetFileName(const kaString& name)
{
    m_fileName = name;
    m_reload = true;
}
