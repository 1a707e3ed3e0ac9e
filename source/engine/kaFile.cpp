#include "engine/kaFile.h"

#include "engine/kaExtendedFileSystem.h"
#include "engine/kaLittleEndian.h"
#include "engine/kaTessera.h"
#include "engine/kaVector2.h"
#include "platform/kaPlatformFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unzip.h>
#include <zlib.h>

// Sections:
//   Local helpers
//   Opening and closing
//   Raw reads and writes
//   Binary values
//   Text records
//   Position, size and existence
//   Data archive members
//   File name extensions

// ==== Local helpers ====
namespace
{
// Decoded data grows in steps from this size, so a member whose header claims
// more than it really holds never gets that claim allocated up front.
const size_t FIRST_CHUNK = 65536;
// Size of the member the last successful OpenCompressedFile read.
unsigned long g_openCompressedSize = 0;

// The little-endian image of an integer, width bytes long.
template <class T>
bool ReadImage(kaFile& file, T& value, size_t width)
{
    unsigned char bytes[8];
    if (!file.Read(bytes, width))
        return false;
    value = static_cast<T>(kaLittleEndian::Decode(bytes, width));
    return true;
}

template <class T>
bool WriteImage(kaFile& file, T value, size_t width)
{
    unsigned char bytes[8];
    kaLittleEndian::Encode(static_cast<uint64_t>(value), bytes, width);
    return file.Write(static_cast<const void*>(bytes), width);
}

bool IsBlank(const char* text)
{
    return text[std::strspn(text, " \t")] == '\0';
}

// A whole token in decimal, so "010" is ten; blanks around it are allowed,
// anything else makes it fail.
bool ParseDecimal(const char* token, long& value)
{
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(token, &end, 10);
    if (end == token || errno == ERANGE || !IsBlank(end))
        return false;
    value = parsed;
    return true;
}
}

// ==== Opening and closing ====
kaFile::kaFile()
    : m_handle(0), m_parsePos(0)
{
    // The file system then exists before any file and outlives it, even for
    // files with static storage.
    XfsSetupOnDemand();
}

kaFile::~kaFile()
{
    if (IsOpened())
    {
        Flush();
        Close();
    }
}

bool kaFile::XfsSetupOnDemand()
{
    kaExtendedFileSystem* xfs = kaExtendedFileSystem::GetInstance();
    return xfs->IsSetup() || xfs->Setup();
}

bool kaFile::Open(const char* name, int mode)
{
    XfsSetupOnDemand();
    if (IsOpened())
    {
        Flush();
        Close();
    }
    kaExtendedFileSystem* xfs = kaExtendedFileSystem::GetInstance();
    if (mode & OPEN_READ)
        m_handle = xfs->OpenFile(name);
    else if (mode & OPEN_WRITE)
        m_handle = xfs->CreateFile(name);
    else if (mode & OPEN_APPEND)
        m_handle = xfs->AppendFile(name);
    m_parsePos = 0;
    return IsOpened();
}

bool kaFile::Close()
{
    XfsSetupOnDemand();
    if (!IsOpened())
        return false;
    // The file system frees the entry even when closing reports an error, so
    // the handle must not be kept: it may soon name another file.
    const bool closed = kaExtendedFileSystem::GetInstance()->CloseFile(m_handle);
    m_handle = 0;
    return closed;
}

bool kaFile::Flush()
{
    XfsSetupOnDemand();
    return IsOpened() && kaExtendedFileSystem::GetInstance()->Flush(m_handle);
}

// ==== Raw reads and writes ====
bool kaFile::Read(void* buffer, unsigned long size)
{
    XfsSetupOnDemand();
    // A short read would hand back bytes that were never filled in.
    if (!IsOpened() || size > GetSize() - GetFilePointerPos())
        return false;
    return kaExtendedFileSystem::GetInstance()->ReadFile(m_handle, buffer, size);
}

unsigned long kaFile::ReadRaw(void* buffer, unsigned long size, int count)
{
    XfsSetupOnDemand();
    if (!IsOpened() || count <= 0)
        return 0;
    const unsigned long left = GetSize() - GetFilePointerPos();
    const unsigned long wanted = std::min(size * static_cast<unsigned long>(count), left);
    if (wanted == 0)
        return 0;
    kaExtendedFileSystem::GetInstance()->ReadFile(m_handle, buffer, wanted);
    return wanted;
}

bool kaFile::Write(const void* buffer, unsigned long size)
{
    XfsSetupOnDemand();
    return IsOpened() && kaExtendedFileSystem::GetInstance()->WriteFile(m_handle, buffer, size);
}

unsigned long kaFile::WriteRaw(void* buffer, unsigned long size, int count)
{
    if (count <= 0)
        return 0;
    const unsigned long total = size * static_cast<unsigned long>(count);
    return Write(buffer, total) ? total : 0;
}

// ==== Binary values ====
bool kaFile::Read(char& value)
{
    return ReadImage(*this, value, 1);
}

bool kaFile::Write(char value)
{
    return WriteImage(*this, value, 1);
}

bool kaFile::Read(short& value)
{
    return ReadImage(*this, value, 2);
}

bool kaFile::Write(short value)
{
    return WriteImage(*this, value, 2);
}

bool kaFile::Read(unsigned short& value)
{
    return ReadImage(*this, value, 2);
}

bool kaFile::Write(unsigned short value)
{
    return WriteImage(*this, value, 2);
}

bool kaFile::Read(unsigned int& value)
{
    return ReadImage(*this, value, 4);
}

bool kaFile::Write(unsigned int value)
{
    return WriteImage(*this, value, 4);
}

bool kaFile::Read(unsigned long& value)
{
    return ReadImage(*this, value, 4);
}

bool kaFile::Write(unsigned long value)
{
    return WriteImage(*this, value, 4);
}

bool kaFile::Read(bool& value)
{
    char byte = 0;
    if (!Read(byte))
        return false;
    value = byte != 0;
    return true;
}

bool kaFile::Write(bool value)
{
    return Write(static_cast<char>(value ? 1 : 0));
}

// Signed values go through their 32-bit image, so that a long stays 4 bytes
// and a negative value comes back sign-extended.
bool kaFile::Read(int& value)
{
    unsigned int image = 0;
    if (!Read(image))
        return false;
    value = static_cast<int32_t>(image);
    return true;
}

bool kaFile::Write(int value)
{
    return Write(static_cast<unsigned int>(value));
}

bool kaFile::Read(long& value)
{
    int image = 0;
    if (!Read(image))
        return false;
    value = image;
    return true;
}

bool kaFile::Write(long value)
{
    return Write(static_cast<unsigned int>(static_cast<int32_t>(value)));
}

bool kaFile::Read(float& value)
{
    unsigned char bytes[4];
    if (!Read(bytes, sizeof(bytes)))
        return false;
    value = kaLittleEndian::DecodeFloat(bytes);
    return true;
}

bool kaFile::Write(float value)
{
    unsigned char bytes[4];
    kaLittleEndian::EncodeFloat(value, bytes);
    return Write(bytes, sizeof(bytes));
}

bool kaFile::Read(double& value)
{
    unsigned char bytes[8];
    if (!Read(bytes, sizeof(bytes)))
        return false;
    value = kaLittleEndian::DecodeDouble(bytes);
    return true;
}

bool kaFile::Write(double value)
{
    unsigned char bytes[8];
    kaLittleEndian::EncodeDouble(value, bytes);
    return Write(bytes, sizeof(bytes));
}

bool kaFile::Read(kaVector2& value)
{
    float x = 0.0f;
    float y = 0.0f;
    if (!Read(x))
        return false;
    value.SetX(x);
    if (!Read(y))
        return false;
    value.SetY(y);
    return true;
}

bool kaFile::Write(const kaVector2& value)
{
    return Write(value.GetX()) && Write(value.GetY());
}

bool kaFile::Read(kaString& value)
{
    int length = 0;
    if (!Read(length))
        return false;
    if (length <= 0)
        return true;
    // A damaged length cannot ask for more than the file still holds.
    if (static_cast<unsigned long>(length) > GetSize() - GetFilePointerPos())
        return false;
    char* buffer = value.GetBuffer(length);
    if (!Read(buffer, static_cast<unsigned long>(length)))
    {
        value.ReleaseBuffer(0);
        return false;
    }
    value.ReleaseBuffer(length);
    return true;
}

bool kaFile::Write(const kaString& value)
{
    const int length = value.GetLength();
    if (!Write(length))
        return false;
    return length <= 0 || Write(value.GetString(), static_cast<unsigned long>(length));
}

// ==== Text records ====
void kaFile::RememberParsePos()
{
    m_parsePos = static_cast<uint32_t>(GetFilePointerPos());
}

bool kaFile::ReadAscii(char& value, bool skipWhiteSpace)
{
    for (;;)
    {
        char c = 0;
        if (!Read(c))
            return false;
        if (c == '/')
        {
            const unsigned long afterSlash = GetFilePointerPos();
            char next = 0;
            if (Read(next) && next == '/')
            {
                // A comment runs to the end of its line, whatever bytes it
                // holds, so comments in any encoding are skipped whole.
                do
                {
                    if (!Read(next))
                        return false;
                } while (next != '\n' && next != '\r');
                skipWhiteSpace = true;
                continue;
            }
            SetFilePointerPos(afterSlash);
        }
        else if (skipWhiteSpace && (c == '\t' || c == '\n' || c == '\r' || c == ' '))
        {
            continue;
        }
        value = c;
        return true;
    }
}

bool kaFile::ReadNumberToken(char* token, int limit, char delimiter)
{
    RememberParsePos();
    char c = 0;
    if (!ReadAscii(c, true))
        return false;
    int length = 0;
    while (c != delimiter)
    {
        if (length == limit)
            return false;
        token[length++] = c;
        if (!ReadAscii(c, false))
            return false;
    }
    token[length] = '\0';
    return true;
}

bool kaFile::ReadAscii(int& value, char delimiter)
{
    char token[8];
    long parsed = 0;
    if (!ReadNumberToken(token, 7, delimiter) || !ParseDecimal(token, parsed))
        return false;
    value = static_cast<int>(parsed);
    return true;
}

bool kaFile::ReadAscii(long& value, char delimiter)
{
    char token[16];
    long parsed = 0;
    if (!ReadNumberToken(token, 15, delimiter) || !ParseDecimal(token, parsed))
        return false;
    value = parsed;
    return true;
}

bool kaFile::ReadAscii(unsigned long& value, char delimiter)
{
    char token[16];
    long parsed = 0;
    if (!ReadNumberToken(token, 15, delimiter) || !ParseDecimal(token, parsed))
        return false;
    // Written through the signed form, so -1 stands for 4294967295.
    value = static_cast<uint32_t>(parsed);
    return true;
}

bool kaFile::ReadAscii(float& value, char delimiter)
{
    char token[16];
    if (!ReadNumberToken(token, 15, delimiter))
        return false;
    // strtof alone would also take hexadecimal and "inf".
    const size_t digits = std::strspn(token, " \t+-.0123456789eE");
    if (token[digits] != '\0')
        return false;
    char* end = nullptr;
    const float parsed = std::strtof(token, &end);
    if (end == token || !IsBlank(end))
        return false;
    value = parsed;
    return true;
}

bool kaFile::ReadAscii(kaString& value)
{
    RememberParsePos();
    value.Empty();
    char c = 0;
    for (;;)
    {
        if (!Read(c))
            return false;
        if (c == '"')
            break;
        if (c == '\\')
        {
            if (!Read(c))
                return false;
            switch (c)
            {
            case '"':
            case '\'':
            case '\\':
                break;
            case 'a':
                c = '\a';
                break;
            case 'b':
                c = '\b';
                break;
            case 'f':
                c = '\f';
                break;
            case 'n':
                c = '\n';
                break;
            case 'r':
                c = '\r';
                break;
            case 't':
                c = '\t';
                break;
            case 'v':
                c = '\v';
                break;
            default:
                value += '\\';
                break;
            }
        }
        value += c;
    }
    do
    {
        if (!Read(c))
            return false;
    } while (c != ';');
    return true;
}

bool kaFile::ReadConstAscii(char c)
{
    RememberParsePos();
    char read = 0;
    return ReadAscii(read, true) && read == c;
}

bool kaFile::ReadConstAscii(const kaString& text)
{
    RememberParsePos();
    const uint32_t start = m_parsePos;
    bool matched = true;
    for (int i = 0; matched && i < text.GetLength(); ++i)
        matched = ReadConstAscii(text[i]);
    // StepBack after a keyword returns to where the keyword began.
    m_parsePos = start;
    return matched;
}

bool kaFile::WriteAscii(int value)
{
    return Printf("%i; ", value);
}

bool kaFile::WriteAscii(long value)
{
    return Printf("%li; ", value);
}

bool kaFile::WriteAscii(unsigned long value)
{
    return Printf("%i; ", static_cast<int32_t>(static_cast<uint32_t>(value)));
}

bool kaFile::WriteAscii(float value)
{
    return Printf("%.4f; ", value);
}

bool kaFile::WriteAscii(char value)
{
    switch (value)
    {
    case '\t':
        return Printf("'\\t'; ");
    case '\n':
        return Printf("'\\n'; ");
    case '\r':
        return Printf("'\\r'; ");
    default:
        return Write('\'') && Write(value) && Printf("'; ");
    }
}

bool kaFile::WriteAscii(const kaString& value)
{
    return Write('"') && WriteConstAscii(value) && Printf("\"; ");
}

bool kaFile::WriteConstAscii(char c)
{
    if (c == '\n')
        return Write('\r') && Write('\n');
    return Write(c);
}

bool kaFile::WriteConstAscii(const kaString& text)
{
    return Write(text.GetString(), static_cast<unsigned long>(text.GetLength()));
}

bool kaFile::Printf(const char* format, ...)
{
    XfsSetupOnDemand();
    if (!IsOpened())
        return false;
    va_list args;
    va_start(args, format);
    const bool result = kaExtendedFileSystem::GetInstance()->VPrintf(m_handle, format, args);
    va_end(args);
    return result;
}

bool kaFile::ReadLine(void* buffer, unsigned int size)
{
    if (!buffer || size == 0)
        return false;
    char* text = static_cast<char*>(buffer);
    unsigned int stored = 0;
    char c = 0;
    bool lookAhead = false;
    for (;;)
    {
        if (stored == size - 1)
        {
            lookAhead = true;
            break;
        }
        if (!Read(c))
        {
            text[stored] = '\0';
            return false;
        }
        if (c == '\0' || c == '\n')
            break;
        if (c == '\r')
        {
            lookAhead = true;
            break;
        }
        text[stored++] = c;
    }
    text[stored] = '\0';
    // Only a carriage return, or a line cut by the buffer, may be followed by
    // the line feed that still belongs to it; a line feed after a line feed
    // is an empty line of its own.
    if (lookAhead)
    {
        const unsigned long position = GetFilePointerPos();
        if (Read(c) && c != '\n')
            SetFilePointerPos(position);
    }
    return true;
}

// ==== Position, size and existence ====
bool kaFile::IsEof()
{
    XfsSetupOnDemand();
    return IsOpened() && kaExtendedFileSystem::GetInstance()->IsEof(m_handle);
}

bool kaFile::SetFilePointerPos(unsigned long position)
{
    XfsSetupOnDemand();
    return IsOpened() && kaExtendedFileSystem::GetInstance()->Seek(m_handle, position);
}

bool kaFile::Skip(long distance)
{
    XfsSetupOnDemand();
    return IsOpened() && kaExtendedFileSystem::GetInstance()->SeekCurrent(m_handle, distance);
}

unsigned long kaFile::GetFilePointerPos()
{
    XfsSetupOnDemand();
    return IsOpened() ? kaExtendedFileSystem::GetInstance()->Tell(m_handle) : 0;
}

unsigned long kaFile::GetSize()
{
    XfsSetupOnDemand();
    return IsOpened() ? kaExtendedFileSystem::GetInstance()->GetFileSize(m_handle) : 0;
}

bool kaFile::StepBack()
{
    return SetFilePointerPos(m_parsePos);
}

bool kaFile::FileExists(const char* path)
{
    XfsSetupOnDemand();
    return kaExtendedFileSystem::GetInstance()->FileExists(path);
}

// ==== Data archive members ====
namespace
{
// Grows buffer, holding filled bytes, to hold at least one more, up to
// most bytes (and one zero byte after them); false when it cannot.
bool GrowMemberBuffer(unsigned char*& buffer, size_t& capacity, size_t filled, size_t most)
{
    if (filled < capacity)
        return true;
    if (capacity >= most)
        return false;
    const size_t grown = std::min(most, std::max(FIRST_CHUNK, capacity * 2));
    unsigned char* larger = static_cast<unsigned char*>(std::realloc(buffer, grown + 1));
    if (!larger)
        return false;
    buffer = larger;
    capacity = grown;
    return true;
}

// Reads the current member, opened raw, into a buffer holding exactly the
// declared bytes, inflating it here rather than in the zip library, which
// stops at the declared size and so would never show data going past it.
// The buffer grows with what really comes out, never to more than one byte
// past the declared size, which is enough to tell the member is damaged.
unsigned char* InflateMember(unzFile archive, const unz_file_info& info)
{
    const size_t declared = info.uncompressed_size;
    const bool stored = info.compression_method == 0;
    if (!stored && info.compression_method != Z_DEFLATED)
        return nullptr;
    // Stored data is its own size: no more and no less may be there.
    if (stored && info.compressed_size != info.uncompressed_size)
        return nullptr;
    z_stream stream;
    std::memset(&stream, 0, sizeof(stream));
    if (!stored && inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return nullptr;

    unsigned char* buffer = nullptr;
    size_t capacity = 0;
    size_t filled = 0;
    unsigned char packed[16384];
    bool ended = false;
    bool failed = false;
    while (!ended && !failed)
    {
        if (!GrowMemberBuffer(buffer, capacity, filled, declared + 1))
        {
            failed = true;
            break;
        }
        if (stored)
        {
            const size_t want = std::min<size_t>(capacity - filled, 1u << 30);
            const int read = unzReadCurrentFile(archive, buffer + filled, static_cast<unsigned>(want));
            failed = read < 0;
            ended = read == 0;
            filled += read > 0 ? static_cast<size_t>(read) : 0;
            continue;
        }
        if (stream.avail_in == 0)
        {
            const int read = unzReadCurrentFile(archive, packed, sizeof(packed));
            if (read <= 0)
            {
                // The packed data ends, or cannot be read, before the
                // stream does.
                failed = true;
                break;
            }
            stream.next_in = packed;
            stream.avail_in = static_cast<uInt>(read);
        }
        stream.next_out = buffer + filled;
        stream.avail_out = static_cast<uInt>(std::min<size_t>(capacity - filled, 1u << 30));
        const uInt room = stream.avail_out;
        const int status = inflate(&stream, Z_NO_FLUSH);
        filled += room - stream.avail_out;
        ended = status == Z_STREAM_END;
        failed = status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR;
    }
    if (!stored)
        inflateEnd(&stream);
    const bool whole = !failed && filled == declared &&
                       crc32_z(0, buffer, filled) == static_cast<uLong>(info.crc);
    if (!whole)
    {
        std::free(buffer);
        return nullptr;
    }
    buffer[filled] = '\0';
    return buffer;
}
}

unsigned char* kaFile::OpenCompressedFile(const kaString& name)
{
    sMemberRead read;
    return OpenCompressedFile(name, MAX_MEMBER_SIZE, read);
}

unsigned char* kaFile::OpenCompressedFile(const kaString& name, unsigned long limit, sMemberRead& read)
{
    // A failed open leaves no size of an earlier member behind.
    g_openCompressedSize = 0;
    read = sMemberRead();
    unzFile archive = kaTessera::g_sDataFile;
    if (!archive || name.IsEmpty())
        return nullptr;
    const int caseInsensitive = 2;
    if (unzLocateFile(archive, name, caseInsensitive) != UNZ_OK)
        return nullptr;
    read.result = MEMBER_DAMAGED;
    unz_file_info info;
    if (unzGetCurrentFileInfo(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return nullptr;
    read.declared = info.uncompressed_size;
    read.archiveSize = static_cast<unsigned long>(unzGetOffset64(archive));
    // Sizes are checked before anything is inflated: a few megabytes of
    // packed zeros can declare, and hold, gigabytes.
    if (read.declared > limit)
    {
        read.result = MEMBER_TOO_LARGE;
        return nullptr;
    }
    if (read.declared / MAX_INFLATION > read.archiveSize)
    {
        read.result = MEMBER_OUT_OF_PROPORTION;
        return nullptr;
    }
    // Encrypted members are not read: the data archive has no password.
    int method = 0;
    int level = 0;
    const int raw = 1;
    if ((info.flag & 1) != 0 || unzOpenCurrentFile2(archive, &method, &level, raw) != UNZ_OK)
        return nullptr;
    unsigned char* buffer = InflateMember(archive, info);
    if (!buffer)
    {
        unzCloseCurrentFile(archive);
        return nullptr;
    }
    g_openCompressedSize = read.declared;
    read.result = MEMBER_READ;
    return buffer;
}

char* kaFile::OpenCompressedTextFile(const kaString& name)
{
    return reinterpret_cast<char*>(OpenCompressedFile(name));
}

unsigned long kaFile::GetOpenCompressedFileSize()
{
    return g_openCompressedSize;
}

void kaFile::CloseCompressedFile(unsigned char* buffer, bool freeBuffer)
{
    if (kaTessera::g_sDataFile)
        unzCloseCurrentFile(kaTessera::g_sDataFile);
    if (freeBuffer)
        std::free(buffer);
}

void kaFile::CloseCompressedTextFile(char* buffer, bool freeBuffer)
{
    CloseCompressedFile(reinterpret_cast<unsigned char*>(buffer), freeBuffer);
}

bool kaFile::DecompressFileToHd(const kaString& name, bool createFolder)
{
    unsigned char* buffer = OpenCompressedFile(name);
    if (!buffer)
        return false;
    const unsigned long size = GetOpenCompressedFileSize();
    const int slash = name.ReverseFind('/');
    bool written = !createFolder || slash <= 0 || kaPlatformFiles::MakeFolders(name.Left(slash));
    if (written)
    {
        FILE* file = std::fopen(name, "wb");
        written = file && std::fwrite(buffer, 1, size, file) == size;
        if (file && std::fclose(file) != 0)
            written = false;
    }
    CloseCompressedFile(buffer, true);
    return written;
}

bool kaFile::DeleteFileFromHd(const kaString& name, bool removeFolder)
{
    if (name.IsEmpty())
        return false;
    const bool deleted = std::remove(name) == 0;
    const int slash = name.ReverseFind('/');
    // rmdir leaves a folder that still holds files.
    if (removeFolder && slash > 0)
        kaPlatformFiles::RemoveEmptyFolder(name.Left(slash));
    return deleted;
}

// ==== File name extensions ====
kaString kaFile::AddFileExtention(const char* base, int type)
{
    kaString name(base);
    name += GetFileExtention(type);
    return name;
}

kaString kaFile::InsertBeforeExtention(const char* fileName, const char* suffix)
{
    const kaString name(fileName);
    const int split = name.GetLength() >= 4 ? name.GetLength() - 4 : name.GetLength();
    kaString result = name.Left(split);
    result += suffix;
    result += name.Mid(split);
    return result;
}

const char* kaFile::GetFileExtention(int type)
{
    switch (type)
    {
    case 0:
        return ".png";
    case 1:
        return ".wav";
    case 2:
        return ".mp3";
    case 3:
        return ".fmp";
    default:
        return "0";
    }
}
