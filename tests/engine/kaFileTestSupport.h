#ifndef KA_FILE_TEST_SUPPORT_H
#define KA_FILE_TEST_SUPPORT_H

#include "engine/kaDataArchive.h"

#include <gtest/gtest.h>
#include <unzip.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// A fresh folder under the test temporary folder, removed with everything in
// it when the test ends.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string pattern = testing::TempDir() + "marblefall_files_XXXXXX";
        char* made = mkdtemp(&pattern[0]);
        EXPECT_NE(made, nullptr);
        m_path = made ? made : "";
    }
    ~ScratchFolder()
    {
        if (!m_path.empty())
            nftw(m_path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    static int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
    {
        return std::remove(path);
    }

    std::string m_path;
};

// Runs the test from inside a folder, for code that works with relative paths.
class ScopedWorkingFolder
{
public:
    explicit ScopedWorkingFolder(const std::string& folder)
    {
        char* previous = getcwd(nullptr, 0);
        m_previous = previous ? previous : ".";
        std::free(previous);
        EXPECT_EQ(chdir(folder.c_str()), 0);
    }
    ~ScopedWorkingFolder() { EXPECT_EQ(chdir(m_previous.c_str()), 0); }
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

private:
    std::string m_previous;
};

inline void WriteDiskFile(const std::string& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
}

// The file's bytes, or "<missing>" when it cannot be read.
inline std::string ReadDiskFile(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return "<missing>";
    std::string bytes;
    char chunk[4096];
    size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        bytes.append(chunk, count);
    std::fclose(file);
    return bytes;
}

struct ZipMember
{
    std::string name;
    std::string data;
};

inline void WriteZip(const std::string& path, const std::vector<ZipMember>& members)
{
    zipFile zip = zipOpen(path.c_str(), 0);
    ASSERT_NE(zip, nullptr);
    for (const ZipMember& member : members)
    {
        zip_fileinfo info;
        std::memset(&info, 0, sizeof(info));
        EXPECT_EQ(zipOpenNewFileInZip(zip, member.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        EXPECT_EQ(zipWriteInFileInZip(zip, member.data.data(), static_cast<unsigned>(member.data.size())), ZIP_OK);
        EXPECT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    EXPECT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// Points the engine's data archive handle at a zip built by the test and
// puts the previous one back afterwards.
class DataArchive
{
public:
    // Opens a zip the test has written already.
    explicit DataArchive(const std::string& path)
        : m_previous(kaDataArchive::Exchange(unzOpen(path.c_str())))
    {
        EXPECT_NE(kaDataArchive::Get(), nullptr);
    }
    DataArchive(const std::string& path, const std::vector<ZipMember>& members)
        : m_previous(kaDataArchive::Exchange(nullptr))
    {
        WriteZip(path, members);
        kaDataArchive::Exchange(unzOpen(path.c_str()));
        EXPECT_NE(kaDataArchive::Get(), nullptr);
    }
    ~DataArchive()
    {
        if (void* archive = kaDataArchive::Exchange(m_previous))
            unzClose(archive);
    }
    DataArchive(const DataArchive&) = delete;
    DataArchive& operator=(const DataArchive&) = delete;

private:
    void* m_previous;
};

inline bool PathExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

#endif
