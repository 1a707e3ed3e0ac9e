/*
 * Keeps the settings in range and turns them to and from the 12-byte save block; ReadBlock goes
 * through the setters, so a saved volume out of range comes back clamped.
 */
#include "game/GameOptions.h"

#include "engine/kaLittleEndian.h"

#include <cstring>

namespace
{
// Out-of-range volumes are pinned to the nearer end: -5 gives 0, 200 gives 128.
int ClampVolume(int volume)
{
    if (volume < 0)
        return 0;
    return volume > GameOptions::MAX_VOLUME ? GameOptions::MAX_VOLUME : volume;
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
    // Zeroing first leaves the three padding bytes 0.
    std::memset(block, 0, BLOCK_SIZE);
    kaLittleEndian::EncodeInt32(m_musicVolume, block);
    kaLittleEndian::EncodeInt32(m_effectVolume, block + 4);
    block[8] = m_fullScreen ? 1 : 0;
}

void GameOptions::ReadBlock(const unsigned char* block)
{
    SetMusicVolume(kaLittleEndian::DecodeInt32(block));
    SetEffectVolume(kaLittleEndian::DecodeInt32(block + 4));
    m_fullScreen = block[8] != 0;
}
