#include "game/GameOptions.h"

#include <cstring>

namespace
{
int ClampVolume(int volume)
{
    if (volume < 0)
        return 0;
    return volume > GameOptions::MAX_VOLUME ? GameOptions::MAX_VOLUME : volume;
}

void WriteInt(unsigned char* bytes, int value)
{
    const unsigned int bits = static_cast<unsigned int>(value);
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
}

int ReadInt(const unsigned char* bytes)
{
    unsigned int bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<unsigned int>(bytes[i]) << (8 * i);
    return static_cast<int>(bits);
}
}

GameOptions::GameOptions()
    : m_musicVolume(MAX_VOLUME), m_effectVolume(MAX_VOLUME), m_fullScreen(true)
{
}

void GameOptions::SetMusicVolume(int volume)
{
    m_musicVolume = ClampVolume(volume);
}

void GameOptions::SetEffectVolume(int volume)
{
    m_effectVolume = ClampVolume(volume);
}

void GameOptions::WriteBlock(unsigned char* block) const
{
    std::memset(block, 0, BLOCK_SIZE);
    WriteInt(block, m_musicVolume);
    WriteInt(block + 4, m_effectVolume);
    block[8] = m_fullScreen ? 1 : 0;
}

void GameOptions::ReadBlock(const unsigned char* block)
{
    SetMusicVolume(ReadInt(block));
    SetEffectVolume(ReadInt(block + 4));
    m_fullScreen = block[8] != 0;
}
