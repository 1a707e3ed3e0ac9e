/*
 * Decides where one asset's bytes come from. A loose file at the path is only noted, while a data
 * archive member is read whole into a buffer that the destructor releases with free. m_failure
 * keeps its default text when the path is empty or the member is missing, is emptied on success,
 * and otherwise holds the formatted reason. GetTypeHint and OpenMemoryStream then serve decoders
 * from the path and the held bytes.
 */
#include "engine/kaAssetSource.h"

#include "engine/kaFile.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace
{
// Indexed by eKind, so the rows must stay in the order of the enum; the name completes the
// too-large message.
const struct
{
    unsigned long maxSize;
    const char* name;
} KINDS[] = {
    {kaAssetSource::MAX_PICTURE_SIZE, "a picture"}, {kaAssetSource::MAX_SOUND_SIZE, "a sound"},
    {kaAssetSource::MAX_MUSIC_SIZE, "a piece of music"}, {kaAssetSource::MAX_FONT_SIZE, "a font"},
    {kaAssetSource::MAX_TEXT_SIZE, "a text"},
};
}

kaAssetSource::kaAssetSource(const char* path, eKind kind)
    : m_path(path), m_looseFile(false), m_data(nullptr), m_size(0),
      m_failure("neither a file nor a member of the data archive")
{
    if (m_path.IsEmpty())
        return;
    if (kaFile::FileExists(m_path))
    {
        m_looseFile = true;
        m_failure.clear();
        return;
    }
    kaFile::sMemberRead read;
    m_data = kaFile::OpenCompressedFile(m_path, KINDS[kind].maxSize, read);
    // Stays empty for MEMBER_READ, so assigning it below empties the failure text on success.
    char reason[200] = "";
    switch (read.result)
    {
    case kaFile::MEMBER_READ:
        break;
    case kaFile::MEMBER_MISSING:
        return;
    case kaFile::MEMBER_TOO_LARGE:
        std::snprintf(reason, sizeof(reason), "its data archive member declares %lu bytes, more than the %lu %s may have",
                      read.declared, KINDS[kind].maxSize, KINDS[kind].name);
        break;
    case kaFile::MEMBER_OUT_OF_PROPORTION:
        std::snprintf(reason, sizeof(reason),
                      "its data archive member declares %lu bytes, more than %lu times the %lu bytes of the archive",
                      read.declared, kaFile::MAX_INFLATION, read.archiveSize);
        break;
    case kaFile::MEMBER_DAMAGED:
        std::snprintf(reason, sizeof(reason),
                      "its data archive member is damaged: it does not inflate to the %lu bytes and the checksum "
                      "it declares",
                      read.declared);
        break;
    }
    m_failure = reason;
    if (!m_data)
        return;
    m_size = kaFile::GetOpenCompressedFileSize();
    // The bytes are ours now; the member itself need not stay open.
    kaFile::CloseCompressedFile(m_data, false);
}

kaAssetSource::~kaAssetSource()
{
    std::free(m_data);
}

kaString kaAssetSource::GetTypeHint() const
{
    const int slash = m_path.ReverseFind('/');
    const int dot = m_path.ReverseFind('.');
    // Also empty when the last dot belongs to a directory: for "a.b/c" the dot is at 1 and the
    // slash at 3. For "gfx/title.png" the hint is "png".
    if (dot <= slash)
        return kaString();
    return m_path.Mid(dot + 1);
}

SDL_RWops* kaAssetSource::OpenMemoryStream() const
{
    // SDL_RWFromConstMem takes an int size, so a buffer larger than INT_MAX is refused rather than
    // truncated.
    if (!m_data || m_size > static_cast<unsigned long>(INT_MAX))
        return nullptr;
    return SDL_RWFromConstMem(m_data, static_cast<int>(m_size));
}
