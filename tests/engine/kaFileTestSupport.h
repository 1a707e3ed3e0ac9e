#ifndef KA_FILE_TEST_SUPPORT_H
#define KA_FILE_TEST_SUPPORT_H

#include "engine/kaTessera.h"

#include <gtest/gtest.h>
#include <unzip.h>
#include <zip.h>
#include <zlib.h>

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

inline bool PathExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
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

// Adds a member of packed bytes as they are, stored (method 0) or deflated
// (Z_DEFLATED, raw deflate data), with the uncompressed size and checksum
// its header declares, true or not.
inline void AppendRawMember(const std::string& path, const char* name, int method, const std::string& packed,
                            unsigned long declared, uLong crc)
{
    zipFile zip = zipOpen(path.c_str(), PathExists(path) ? APPEND_STATUS_ADDINZIP : APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    zip_fileinfo info;
    std::memset(&info, 0, sizeof(info));
    const int raw = 1;
    EXPECT_EQ(zipOpenNewFileInZip2(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, method, 0, raw), ZIP_OK);
    EXPECT_EQ(zipWriteInFileInZip(zip, packed.data(), static_cast<unsigned>(packed.size())), ZIP_OK);
    EXPECT_EQ(zipCloseFileInZipRaw(zip, declared, crc), ZIP_OK);
    EXPECT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

inline uLong Crc(const std::string& bytes)
{
    return crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
}

// Adds a stored member of ten bytes whose header claims `declared` bytes.
inline void AppendLyingMember(const std::string& path, const char* name, unsigned long declared)
{
    AppendRawMember(path, name, 0, "0123456789", declared, Crc("0123456789"));
}

// Raw deflate data (no zlib header) of the bytes, ended, or with
// Z_FULL_FLUSH flushed whole so that more deflate data may follow it.
inline std::string RawDeflate(const std::string& bytes, int flush = Z_FINISH)
{
    z_stream stream;
    std::memset(&stream, 0, sizeof(stream));
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string packed(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(&packed[0]);
    stream.avail_out = static_cast<uInt>(packed.size());
    EXPECT_EQ(deflate(&stream, flush), flush == Z_FINISH ? Z_STREAM_END : Z_OK);
    packed.resize(packed.size() - stream.avail_out);
    deflateEnd(&stream);
    return packed;
}

// Raw deflate data of count zero bytes, with the zip and zlib checksums of
// those bytes, made without deflating them all: a block of zeros flushed
// whole is repeated, so gigabytes of zeros cost a few milliseconds and about
// a thousandth of their size.
struct sPackedZeros
{
    std::string packed;
    uLong crc;
    uLong adler;
};

inline sPackedZeros PackZeros(unsigned long long count)
{
    const std::string zeros(1u << 20, '\0');
    const std::string flushed = RawDeflate(zeros, Z_FULL_FLUSH);
    const auto adler = [](const std::string& bytes) {
        return adler32(1, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    };
    const uLong blockCrc = Crc(zeros);
    const uLong blockAdler = adler(zeros);
    sPackedZeros result{std::string(), Crc(""), adler("")};
    const std::string tail = zeros.substr(0, static_cast<size_t>(count % zeros.size()));
    for (unsigned long long left = count / zeros.size(); left > 0; --left)
    {
        result.packed += flushed;
        result.crc = crc32_combine(result.crc, blockCrc, zeros.size());
        result.adler = adler32_combine(result.adler, blockAdler, zeros.size());
    }
    result.packed += RawDeflate(tail);
    result.crc = crc32_combine(result.crc, Crc(tail), tail.size());
    result.adler = adler32_combine(result.adler, adler(tail), tail.size());
    return result;
}

// Points the engine's data archive handle at a zip built by the test and
// puts the previous one back afterwards.
class DataArchive
{
public:
    // Opens a zip the test has written already.
    explicit DataArchive(const std::string& path)
        : m_previous(kaTessera::g_sDataFile)
    {
        kaTessera::g_sDataFile = unzOpen(path.c_str());
        EXPECT_NE(kaTessera::g_sDataFile, nullptr);
    }
    DataArchive(const std::string& path, const std::vector<ZipMember>& members)
        : m_previous(kaTessera::g_sDataFile)
    {
        WriteZip(path, members);
        kaTessera::g_sDataFile = unzOpen(path.c_str());
        EXPECT_NE(kaTessera::g_sDataFile, nullptr);
    }
    ~DataArchive()
    {
        if (kaTessera::g_sDataFile)
            unzClose(kaTessera::g_sDataFile);
        kaTessera::g_sDataFile = m_previous;
    }
    DataArchive(const DataArchive&) = delete;
    DataArchive& operator=(const DataArchive&) = delete;

private:
    void* m_previous;
};

#endif
