#ifndef KA_FILE_H
#define KA_FILE_H

#include "engine/kaString.h"

#include <cstdint>

class kaVector2;

// A file of the extended file system (a loose file or an archive member) read
// and written in two encodings: binary little-endian images of fixed width
// (long and unsigned long take 4 bytes like int), and a text form of tokens
// each followed by "; ", with "//" comments skipped on reading.
//
// The static helpers read members of the zip data archive opened by the
// engine object (kaTessera::g_sDataFile).
class kaFile
{
public:
    enum eOpenMode
    {
        OPEN_READ = 0x1,
        OPEN_WRITE = 0x2,
        OPEN_APPEND = 0x4
    };

    kaFile();
    virtual ~kaFile();

    virtual bool Open(const char* name, int mode);
    virtual bool Close();
    virtual bool Flush();

    // Typed reads succeed only when the whole value was there.
    virtual bool Read(kaVector2& value);
    virtual bool Read(bool& value);
    virtual bool Read(int& value);
    virtual bool Read(unsigned int& value);
    virtual bool Read(double& value);
    virtual bool Read(char& value);
    virtual bool Read(long& value);
    virtual bool Read(unsigned long& value);
    virtual bool Read(float& value);
    virtual bool Read(short& value);
    virtual bool Read(unsigned short& value);
    // A signed 32-bit length, then that many bytes; a length of 0 or below
    // leaves the string as it was.
    virtual bool Read(kaString& value);
    virtual bool Read(void* buffer, unsigned long size);
    // Reads size * count bytes, cut to what is left; returns the bytes asked
    // for after the cut, 0 when nothing is left.
    virtual unsigned long ReadRaw(void* buffer, unsigned long size, int count);

    virtual bool Write(const kaVector2& value);
    virtual bool Write(bool value);
    virtual bool Write(int value);
    virtual bool Write(unsigned int value);
    virtual bool Write(double value);
    virtual bool Write(char value);
    virtual bool Write(long value);
    virtual bool Write(unsigned long value);
    virtual bool Write(float value);
    virtual bool Write(short value);
    virtual bool Write(unsigned short value);
    virtual bool Write(const kaString& value);
    virtual bool Write(const void* buffer, unsigned long size);
    virtual unsigned long WriteRaw(void* buffer, unsigned long size, int count);

    // Number tokens end at the delimiter, which is consumed. Numbers are
    // decimal ("010" is ten); a token that is not a number of its type, or
    // is too long for it (7 bytes for int, 15 for the others), is refused
    // and leaves the value unchanged.
    virtual bool ReadAscii(unsigned long& value, char delimiter);
    virtual bool ReadAscii(long& value, char delimiter);
    virtual bool ReadAscii(float& value, char delimiter);
    virtual bool ReadAscii(int& value, char delimiter);
    // Expects to stand just behind the opening double quote.
    virtual bool ReadAscii(kaString& value);
    // The scanner under all text readers: skips "//" comments and, when
    // skipWhiteSpace is set, tabs, line ends and spaces.
    virtual bool ReadAscii(char& value, bool skipWhiteSpace);
    virtual bool ReadConstAscii(const kaString& text);
    virtual bool ReadConstAscii(char c);

    virtual bool WriteAscii(unsigned long value);
    virtual bool WriteAscii(long value);
    virtual bool WriteAscii(float value);
    virtual bool WriteAscii(int value);
    virtual bool WriteAscii(const kaString& value);
    virtual bool WriteAscii(char value);
    virtual bool WriteConstAscii(char c);
    virtual bool WriteConstAscii(const kaString& text);

    virtual bool Printf(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    // Reads one line without its end (line feed, carriage return plus line
    // feed, or a zero byte) into buffer, cut to size - 1 bytes.
    virtual bool ReadLine(void* buffer, unsigned int size);

    virtual bool IsOpened() const { return m_handle != 0; }
    virtual bool IsEof();
    virtual bool SetFilePointerPos(unsigned long position);
    virtual bool Skip(long distance);
    virtual unsigned long GetFilePointerPos();
    virtual unsigned long GetSize();
    virtual bool StepBack();

    // True when the extended file system can open the path: a loose file or
    // a member addressed through an archive path.
    static bool FileExists(const char* path);

    enum eMemberResult
    {
        MEMBER_READ,
        MEMBER_MISSING,
        // Declares more bytes than the caller's limit.
        MEMBER_TOO_LARGE,
        // Declares more than MAX_INFLATION times the archive's own size.
        MEMBER_OUT_OF_PROPORTION,
        // Its data does not inflate to exactly the bytes and the checksum it
        // declares, or is packed in a way that is not read here.
        MEMBER_DAMAGED
    };
    struct sMemberRead
    {
        eMemberResult result = MEMBER_MISSING;
        // The uncompressed size the member's header declares.
        unsigned long declared = 0;
        // Where the archive's directory starts: the data of every member
        // lies before it.
        unsigned long archiveSize = 0;
    };
    // Deflate packs at most about a thousand bytes into one; no real asset
    // outgrows a hundred times the whole archive holding it.
    static constexpr unsigned long MAX_INFLATION = 100;
    // No asset of any kind may declare more than this.
    static constexpr unsigned long MAX_MEMBER_SIZE = 64ul * 1024 * 1024;

    // Reads the data archive member of that name (matched without regard to
    // case) whole into a buffer from malloc; the member stays open until
    // CloseCompressedFile. One zero byte follows the data, so text parsers
    // cannot run off its end. A member declaring more than limit, or more
    // than MAX_INFLATION times the archive's size, is refused before any of
    // it is inflated; one whose data inflates past its declared size is
    // refused as damaged when it does. Null when there is no archive or the
    // member is missing or refused; read says why.
    static unsigned char* OpenCompressedFile(const kaString& name, unsigned long limit, sMemberRead& read);
    // The same within MAX_MEMBER_SIZE.
    static unsigned char* OpenCompressedFile(const kaString& name);
    static char* OpenCompressedTextFile(const kaString& name);
    static unsigned long GetOpenCompressedFileSize();
    static void CloseCompressedFile(unsigned char* buffer, bool freeBuffer);
    static void CloseCompressedTextFile(char* buffer, bool freeBuffer);
    // Writes the member to a disk file of the same name, creating its
    // folders first when createFolder is set.
    static bool DecompressFileToHd(const kaString& name, bool createFolder);
    // Deletes the disk file and, when removeFolder is set, its folder if
    // that is then empty.
    static bool DeleteFileFromHd(const kaString& name, bool removeFolder);
    // 0 ".png", 1 ".wav", 2 ".mp3", 3 ".fmp", any other "0".
    static const char* GetFileExtention(int type);
    static kaString AddFileExtention(const char* base, int type);
    // "B.png" with "_x" gives "B_x.png": the last four characters are taken
    // as the extension, dot included (a shorter name has none).
    static kaString InsertBeforeExtention(const char* fileName, const char* suffix);

private:
    void RememberParsePos();
    bool ReadNumberToken(char* token, int limit, char delimiter);
    static bool XfsSetupOnDemand();

    uint32_t m_handle;
    uint32_t m_parsePos;
};

#endif
