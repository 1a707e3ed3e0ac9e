#include "engine/kaAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

kaAudioDevice::kaAudioDevice()
    : m_open(false)
{
}

kaAudioDevice::~kaAudioDevice()
{
    // A device left open would keep the mixer's thread calling into the
    // sound manager after program end.
    Close();
}

bool kaAudioDevice::IsProcessWideOpen()
{
    return kaSingleton<kaAudioDevice>::Exists() && GetInstance()->IsOpen();
}

bool kaAudioDevice::IsProcessWide() const
{
    return kaSingleton<kaAudioDevice>::Exists() && GetInstance() == this;
}

bool kaAudioDevice::Open()
{
    if (m_open)
        return false;
    SDL_Init(SDL_INIT_AUDIO | SDL_INIT_NOPARACHUTE);
    if (Mix_OpenAudio(FREQUENCY, AUDIO_S16LSB, OUTPUT_CHANNELS, BUFFER_SAMPLES) != 0)
        return false;
    m_open = true;
    if (IsProcessWide())
        kaSoundManager::GetInstance()->Init();
    return true;
}

int kaAudioDevice::Close()
{
    if (!m_open)
        return 0;
    // Only the process-wide device owns the manager's channels: closing a
    // second device must not take them from the one still open.
    if (IsProcessWide())
        kaSoundManager::GetInstance()->Quit();
    Mix_CloseAudio();
    m_open = false;
    // Stopping SDL's audio part stops the output for every open mixer user,
    // so that waits for the mixer's last close.
    if (!Mix_QuerySpec(nullptr, nullptr, nullptr))
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
}
