#include "engine/kaAssetSource.h"

#include "engine/kaFile.h"

#include <climits>
#include <cstdlib>

kaAssetSource::kaAssetSource(const char* path)
    : m_path(path), m_looseFile(false), m_data(nullptr), m_size(0),
      m_failure("neither a file nor a member of the data archive")
{
    if (m_path.IsEmpty())
        return;
    if (kaFile::FileExists(m_path))
    {
        m_looseFile = true;
        m_failure = "";
        return;
    }
    kaFile::eMemberResult result;
    m_data = kaFile::OpenCompressedFile(m_path, kaFile::MAX_MEMBER_SIZE, result);
    if (result == kaFile::MEMBER_TOO_LARGE)
        m_failure = "its data archive member declares more bytes than any asset may have";
    else if (result == kaFile::MEMBER_DAMAGED)
        m_failure = "its data archive member cannot be read whole";
    if (!m_data)
        return;
    m_failure = "";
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
    if (dot <= slash)
        return kaString();
    return m_path.Mid(dot + 1);
}

SDL_RWops* kaAssetSource::OpenMemoryStream() const
{
    if (!m_data || m_size > static_cast<unsigned long>(INT_MAX))
        return nullptr;
    return SDL_RWFromConstMem(m_data, static_cast<int>(m_size));
}
