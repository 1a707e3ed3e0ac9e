#ifndef KA_ASSET_SOURCE_H
#define KA_ASSET_SOURCE_H

#include "engine/kaString.h"

#include <SDL.h>

#include <string>

// Where one asset's bytes come from. A loose file of the path wins, so single
// assets can be replaced without rebuilding the data archive; otherwise the
// archive member of the same path is read whole into memory and kept for as
// long as this object lives (a decoder that streams from it, such as a font
// or the music, keeps the object alive with it).
class kaAssetSource
{
public:
    // What the asset is decides the most bytes its member may declare: a
    // member declaring more is refused before any of it is inflated.
    enum eKind
    {
        KIND_PICTURE,
        KIND_SOUND,
        KIND_MUSIC,
        KIND_FONT,
        KIND_TEXT
    };
    // 16 million pixels at 4 bytes, the largest picture the game decodes.
    static constexpr unsigned long MAX_PICTURE_SIZE = 64ul << 20;
    // Decoded whole: a minute and a half of CD sound.
    static constexpr unsigned long MAX_SOUND_SIZE = 16ul << 20;
    // Decoded while it plays, from the member held in memory.
    static constexpr unsigned long MAX_MUSIC_SIZE = 64ul << 20;
    static constexpr unsigned long MAX_FONT_SIZE = 32ul << 20;
    // Language files and descriptions; the game's are a few kilobytes.
    static constexpr unsigned long MAX_TEXT_SIZE = 1ul << 20;

    kaAssetSource(const char* path, eKind kind);
    ~kaAssetSource();
    kaAssetSource(const kaAssetSource&) = delete;
    kaAssetSource& operator=(const kaAssetSource&) = delete;

    // Read the loose file by GetPath().
    bool IsLooseFile() const { return m_looseFile; }
    bool IsInMemory() const { return m_data != nullptr; }
    bool IsFound() const { return m_looseFile || m_data; }
    // Why the asset is not found, for a warning; empty when it is.
    const char* GetFailure() const { return m_failure.c_str(); }

    const kaString& GetPath() const { return m_path; }
    const unsigned char* GetData() const { return m_data; }
    unsigned long GetSize() const { return m_size; }
    // The text after the last "." of the path, the type hint for decoders;
    // empty when the file name has none.
    kaString GetTypeHint() const;
    // A read-only stream over the member in memory; null for a loose file.
    // The stream must be closed before this object goes.
    SDL_RWops* OpenMemoryStream() const;

private:
    kaString m_path;
    bool m_looseFile;
    unsigned char* m_data;
    unsigned long m_size;
    std::string m_failure;
};

#endif
