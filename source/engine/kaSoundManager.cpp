#include "engine/kaSoundManager.h"

#include "engine/kaAudioDevice.h"
#include "engine/kaSound.h"

#include <SDL.h>
#include <SDL_mixer.h>

kaSoundManager::kaSoundManager()
    : m_speechVolume(MAX_VOLUME), m_fxVolume(MAX_VOLUME), m_fxEnabled(true), m_speechEnabled(true),
      m_finishedChannels(0)
{
}

kaSoundManager::~kaSoundManager() = default;

bool kaSoundManager::IsDeviceOpen()
{
    return kaAudioDevice::IsProcessWideOpen();
}

void kaSoundManager::Init()
{
    if (!IsDeviceOpen())
        return;
    Mix_AllocateChannels(CHANNEL_COUNT);
    m_channels.clear();
    for (int channel = 0; channel < CHANNEL_COUNT; ++channel)
        m_channels[channel] = nullptr;
    m_finishedChannels = 0;
    Mix_ChannelFinished(ChannelFinished);
    m_fxEnabled = true;
    m_speechEnabled = true;
    // Volumes chosen while the device was closed take effect now.
    SetFxVolume(m_fxVolume);
    SetSpeechVolume(m_speechVolume);
}

void kaSoundManager::Quit()
{
    if (!IsDeviceOpen())
        return;
    Mix_ChannelFinished(nullptr);
    m_channels.clear();
    m_finishedChannels = 0;
}

void kaSoundManager::SetVolume(int channel, int volume)
{
    if (IsDeviceOpen())
        Mix_Volume(channel, volume);
}

void kaSoundManager::SetFxVolume(int volume)
{
    m_fxVolume = volume;
    for (int channel = 0; channel < CHANNEL_COUNT; ++channel)
        SetVolume(channel, volume);
    ShareHeadroom();
}

void kaSoundManager::ShareHeadroom()
{
    if (!IsDeviceOpen())
        return;
    float together = 0.0f;
    for (const auto& entry : m_channels)
    {
        if (entry.second && entry.first != SPEECH_CHANNEL)
            together += entry.second->GetPeak();
    }
    const float level = together * static_cast<float>(m_fxVolume) / MAX_VOLUME;
    const float share = level > EFFECTS_HEADROOM ? EFFECTS_HEADROOM / level : 1.0f;
    for (const auto& entry : m_channels)
    {
        if (entry.second && entry.first != SPEECH_CHANNEL)
            Mix_Volume(entry.first, static_cast<int>(static_cast<float>(m_fxVolume) * share));
    }
}

void kaSoundManager::SetSpeechVolume(int volume)
{
    m_speechVolume = volume;
    SetVolume(SPEECH_CHANNEL, volume);
}

bool kaSoundManager::PlayEffect(kaSound* sound, int loops)
{
    if (!IsDeviceOpen() || !m_fxEnabled)
        return false;
    CloseFinishedChannels();
    return PlaySound(GetFreeEffectChannel(), sound, loops);
}

bool kaSoundManager::PlayAmbient(kaSound* sound, int loops)
{
    if (!IsDeviceOpen() || !m_fxEnabled)
        return false;
    return PlaySound(GetFreeAmbientChannel(), sound, loops);
}

bool kaSoundManager::PlaySpeech(kaSound*, int)
{
    return false;
}

bool kaSoundManager::IsChannelBusy(int channel)
{
    if (!IsDeviceOpen())
        return false;
    CloseFinishedChannels();
    const auto entry = m_channels.find(channel);
    return entry != m_channels.end() && entry->second;
}

bool kaSoundManager::IsSoundPlaying(const kaSound* sound)
{
    if (!IsDeviceOpen())
        return false;
    CloseFinishedChannels();
    return IsRecorded(sound);
}

bool kaSoundManager::StopSound(const kaSound* sound)
{
    if (!IsDeviceOpen() || !sound)
        return false;
    CloseFinishedChannels();
    for (const auto& entry : m_channels)
    {
        if (entry.second == sound)
        {
            // The channel found, not the sound's last one: a sound playing on
            // several channels is stopped one channel per call.
            Mix_HaltChannel(entry.first);
            CloseFinishedChannels();
            return true;
        }
    }
    return false;
}

void kaSoundManager::ForgetSound(const kaSound* sound)
{
    for (auto& entry : m_channels)
    {
        if (entry.second == sound)
            entry.second = nullptr;
    }
}

bool kaSoundManager::PlaySound(int channel, kaSound* sound, int loops)
{
    if (!IsDeviceOpen() || channel < 0 || channel >= CHANNEL_COUNT || !sound)
        return false;
    OpenChannel(channel, sound);
    // Shared before the sound starts, so that no mixed buffer has it louder
    // than its share, and again once it is surely loaded.
    ShareHeadroom();
    if (sound->Play(loops, channel) == channel)
    {
        ShareHeadroom();
        return true;
    }
    // The mixer reports only channels it started, so a failed play would
    // leave its channel busy for good.
    CloseChannel(channel);
    return false;
}

int kaSoundManager::GetFreeEffectChannel() const
{
    // The mixer's thread is held off while its channels are read: a channel
    // found idle then has no finish report still on its way.
    int found = -1;
    SDL_LockAudio();
    for (const auto& entry : m_channels)
    {
        // An idle record with a busy mixer channel is a sound played
        // directly on it; that is left alone.
        if (!entry.second && !Mix_Playing(entry.first))
        {
            found = entry.first;
            break;
        }
    }
    SDL_UnlockAudio();
    return found;
}

void kaSoundManager::OpenChannel(int channel, kaSound* sound)
{
    m_channels[channel] = sound;
    // A report for the idle channel belongs to an earlier, unrecorded play.
    if (channel >= 0 && channel < CHANNEL_COUNT)
        m_finishedChannels.fetch_and(~(1u << channel));
}

void kaSoundManager::CloseChannel(int channel)
{
    const auto entry = m_channels.find(channel);
    if (entry == m_channels.end() || !entry->second)
        return;
    kaSound* sound = entry->second;
    entry->second = nullptr;
    // A sample still playing on another channel must stay.
    if (!sound->IsPersistent() && !IsRecorded(sound))
        sound->Unload();
}

void kaSoundManager::ChannelFinished(int channel)
{
    if (channel < 0 || channel >= CHANNEL_COUNT || !kaSingleton<kaSoundManager>::Exists())
        return;
    GetInstance()->m_finishedChannels.fetch_or(1u << channel);
}

bool kaSoundManager::IsRecorded(const kaSound* sound) const
{
    for (const auto& entry : m_channels)
    {
        if (sound && entry.second == sound)
            return true;
    }
    return false;
}

void kaSoundManager::CloseFinishedChannels()
{
    const unsigned int finished = m_finishedChannels.exchange(0);
    for (int channel = 0; channel < CHANNEL_COUNT; ++channel)
    {
        if (finished & (1u << channel))
            CloseChannel(channel);
    }
    if (finished)
        ShareHeadroom();
}
