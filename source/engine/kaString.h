#ifndef KA_STRING_H
#define KA_STRING_H

#include <cstdarg>

struct sStringData
{
    int nLockCount; // 0 without buffer, 1 with one, more while GetBuffer holds it
    int nLength;
    int nCapacity;  // bytes of text the buffer takes; it is one byte longer
    char* pData;
};

// The engine's owned byte string. A string that never held text has no
// buffer and yields a null text; once it had a buffer it keeps it and an
// emptied string yields "". Appending doubles the buffer when it must
// grow; every other change allocates exactly what is needed.
class kaString
{
public:
    kaString();
    kaString(const char* text);
    kaString(const kaString& other);
    kaString(char c, int count);
    virtual ~kaString();

    kaString& operator=(const kaString& other);
    kaString& operator=(const char* text);
    kaString& operator=(char c);
    kaString& operator+=(const kaString& other);
    kaString& operator+=(const char* text);
    kaString& operator+=(char c);

    void Empty();
    char* GetBuffer(int minLength);
    void ReleaseBuffer(int length = -1);

    const sStringData& GetData() const { return m_data; }
    const char* GetString() const { return m_data.pData; }
    operator const char*() const { return m_data.pData; }
    int GetLength() const { return m_data.nLength; }
    bool IsEmpty() const { return m_data.nLength == 0; }
    char GetAt(int index) const { return m_data.pData[index]; }
    char operator[](int index) const { return m_data.pData[index]; }
    void SetAt(int index, char c) { m_data.pData[index] = c; }
    static int GetSafeStringLength(const char* text);

    int Compare(const char* text) const;
    int CompareNoCase(const char* text) const;
    int Collate(const char* text) const;
    int CollateNoCase(const char* text) const;

    int Find(char c, int start = 0) const;
    int Find(const char* text, int start = 0) const;
    int ReverseFind(char c) const;
    int FindOneOf(const char* set) const;
    int ReverseFindOneOf(const char* set) const;

    int Replace(char oldChar, char newChar);
    int Replace(const char* oldText, const char* newText);
    void MakeLower();
    void MakeUpper();
    void MakeReverse();
    void Format(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    void FormatV(const char* format, va_list args);

    kaString Left(int count) const;
    kaString Right(int count) const;
    kaString Mid(int first, int count) const;
    kaString Mid(int first) const;

    long ToLong(int base = 10) const;
    int ToInt(int base = 10) const;
    unsigned long ToUlong(int base = 10) const;
    unsigned int ToUint(int base = 10) const;
    float ToFloat() const;
    double ToDouble() const;
    bool ToBool() const;

private:
    void Assign(const char* text, int length);
    void Append(const char* text, int length);
    void AllocBuffer(int capacity);
    void FreeBuffer();

    sStringData m_data;
};

// Orders strings for maps keyed by kaString; a null text sorts as "".
struct kaStringLess
{
    bool operator()(const kaString& a, const kaString& b) const { return a.Compare(b) < 0; }
};

#endif
