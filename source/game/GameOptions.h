#ifndef GAME_OPTIONS_H
#define GAME_OPTIONS_H

// The player's settings: music and effect volumes and the display mode.
// They are saved as one 12-byte block: two little-endian 32-bit volumes, a
// full-screen byte and three bytes of padding.
class GameOptions
{
public:
    static constexpr int MAX_VOLUME = 128;
    static constexpr int BLOCK_SIZE = 12;

    GameOptions();

    int GetMusicVolume() const { return m_musicVolume; }
    // Volumes are kept within 0 to 128.
    void SetMusicVolume(int volume);
    // Effects and speech share this volume.
    int GetEffectVolume() const { return m_effectVolume; }
    void SetEffectVolume(int volume);
    bool IsFullScreen() const { return m_fullScreen; }
    void SetFullScreen(bool fullScreen) { m_fullScreen = fullScreen; }

    void WriteBlock(unsigned char* block) const;
    void ReadBlock(const unsigned char* block);

private:
    int m_musicVolume;
    int m_effectVolume;
    bool m_fullScreen;
};

#endif
