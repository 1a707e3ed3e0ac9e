/*
 * Wraps the minizip zip writer. The constructor creates a new archive file or throws. Each Add
 * call writes one whole member: it opens the member, writes all of its bytes and closes it, and
 * throws if any of these steps fails. Close finishes the archive and reports a failure by
 * throwing. The destructor closes the archive only when Close has not already done so.
 */
#include "Archive.h"

#include <zip.h>

#include <cstring>
#include <stdexcept>

// APPEND_STATUS_CREATE starts a new archive at path. A null handle means the file could not be
// created, and the constructor throws so that no Archive exists without an open zip.
Archive::Archive(const std::string& path) : m_zip(zipOpen(path.c_str(), APPEND_STATUS_CREATE)), m_path(path)
{
    if (!m_zip)
        throw std::runtime_error("cannot create " + path);
}

Archive::~Archive()
{
    if (m_zip)
        zipClose(m_zip, nullptr);
}

void Archive::Add(const std::string& name, const std::string& bytes)
{
    zip_fileinfo info;
    // Zeroing the whole record leaves every field besides the date at zero, so no member carries
    // stray attributes or sizes.
    std::memset(&info, 0, sizeof(info));
    // 1 January 2000, midnight, in the DOS date format of zip headers.
    info.dosDate = ((2000u - 1980u) << 25) | (1u << 21) | (1u << 16);
    // Compares the end of the member name case-sensitively, so "a.PNG" would still be deflated.
    const auto endsWith = [&name](const char* end) {
        const size_t length = std::strlen(end);
        return name.size() >= length && name.compare(name.size() - length, length, end) == 0;
    };
    // ".png" and ".ogg" members are written with method 0 and level 0, which stores them as they
    // are. Every other name is deflated at level 6. For example, "x.png" is stored and "x.txt" is
    // deflated.
    const bool packed = endsWith(".png") || endsWith(".ogg");
    if (zipOpenNewFileInZip(m_zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, packed ? 0 : Z_DEFLATED,
                            packed ? 0 : 6) != ZIP_OK ||
        zipWriteInFileInZip(m_zip, bytes.data(), static_cast<unsigned>(bytes.size())) != ZIP_OK ||
        zipCloseFileInZip(m_zip) != ZIP_OK)
        throw std::runtime_error("cannot add " + name + " to " + m_path);
}

void Archive::Close()
{
    const int result = zipClose(m_zip, nullptr);
    // The handle is cleared before the throw, so the destructor never calls zipClose a second time
    // on it, whether or not this close failed.
    m_zip = nullptr;
    if (result != ZIP_OK)
        throw std::runtime_error("cannot finish " + m_path);
}
