/*
 * Implements a growable byte string held in one heap buffer with a length, a capacity and a lock
 * count, plus a zero byte after the last character. A default-made string has no buffer at all.
 * Assign and Append reuse the buffer when it is large enough, and GetBuffer and ReleaseBuffer let
 * callers write into it directly. Searches and replacements run over the stored length, so they
 * can see zero bytes inside the text, while comparisons and number parsing stop at the first zero.
 * Formatting goes through one shared fixed buffer guarded by a mutex.
 */
#include "engine/kaString.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <mutex>

// Sections:
//   Local helpers
//   Making and assigning
//   The raw buffer
//   Comparing and searching
//   Replacing, case and formatting
//   Parts of the text
//   Numbers from text

// ==== Local helpers ====
namespace
{
// Every Format call writes here under the mutex, so formatted text is cut to 1023 characters.
char g_formatBuffer[1024];
std::mutex g_formatMutex;

// Lets a null pointer compare, collate and format as empty text.
const char* SafeText(const char* text)
{
    return text ? text : "";
}

// Maps only A to Z, leaving bytes above 127 alone whatever the locale.
int AsciiLower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

// Like strstr, but over a byte range that may hold zero bytes.
const char* FindBytes(const char* begin, const char* end, const char* needle, int needleLength)
{
    // The bound keeps each memcmp inside the range; callers pass only non-empty needles.
    for (const char* p = begin; p + needleLength <= end; ++p)
    {
        if (std::memcmp(p, needle, needleLength) == 0)
            return p;
    }
    return nullptr;
}

// Lowers through MakeLower, which uses the locale's tolower, unlike CompareNoCase.
kaString LowerCopy(const char* text)
{
    kaString copy(SafeText(text));
    copy.MakeLower();
    return copy;
}
}

// ==== Making and assigning ====
kaString::kaString()
    : m_data{0, 0, 0, nullptr}
{
}

kaString::kaString(const char* text)
    : kaString()
{
    if (text)
        Assign(text, static_cast<int>(std::strlen(text)));
}

kaString::kaString(const kaString& other)
    : kaString()
{
    // Copying an unallocated string leaves this one unallocated; copying an allocated empty one
    // gives a zero-capacity buffer.
    if (other.m_data.pData)
        Assign(other.m_data.pData, other.m_data.nLength);
}

kaString::kaString(char c, int count)
    : kaString()
{
    if (count <= 0)
        return;
    AllocBuffer(count);
    std::memset(m_data.pData, c, count);
    m_data.nLength = count;
    m_data.pData[count] = '\0';
}

kaString::~kaString()
{
    FreeBuffer();
}

void kaString::AllocBuffer(int capacity)
{
    FreeBuffer();
    // One extra byte for the terminator; the old text is already gone, so callers needing it must
    // copy it before this call.
    m_data.pData = new char[capacity + 1];
    m_data.pData[0] = '\0';
    m_data.nCapacity = capacity;
    m_data.nLength = 0;
    m_data.nLockCount = 1;
}

void kaString::FreeBuffer()
{
    delete[] m_data.pData;
    // A null pointer with all counts zero marks the unallocated state that other methods test for.
    m_data = sStringData{0, 0, 0, nullptr};
}

void kaString::Assign(const char* text, int length)
{
    // The buffer is reused when it is large enough, so capacity never shrinks here.
    if (!m_data.pData || length > m_data.nCapacity)
        AllocBuffer(length);
    std::memmove(m_data.pData, text, length);
    m_data.nLength = length;
    m_data.pData[length] = '\0';
}

void kaString::Append(const char* text, int length)
{
    if (length <= 0)
        return;
    const int newLength = m_data.nLength + length;
    if (!m_data.pData || newLength > m_data.nCapacity)
    {
        // Doubling keeps a text built piece by piece linear in its length.
        const int doubled = m_data.nCapacity > INT_MAX / 2 ? newLength : 2 * m_data.nCapacity;
        const int capacity = newLength > doubled ? newLength : doubled;
        char* grown = new char[capacity + 1];
        if (m_data.pData)
            std::memcpy(grown, m_data.pData, m_data.nLength);
        // The source is copied before the old buffer is deleted, so a piece of this string's own
        // text can be appended.
        std::memcpy(grown + m_data.nLength, text, length);
        delete[] m_data.pData;
        m_data.pData = grown;
        m_data.nCapacity = capacity;
        m_data.nLockCount = 1;
    }
    else
    {
        std::memmove(m_data.pData + m_data.nLength, text, length);
    }
    m_data.nLength = newLength;
    m_data.pData[newLength] = '\0';
}

kaString& kaString::operator=(const kaString& other)
{
    if (this == &other)
        return *this;
    if (other.m_data.pData)
        Assign(other.m_data.pData, other.m_data.nLength);
    else
        Empty();
    return *this;
}

kaString& kaString::operator=(const char* text)
{
    if (text)
        Assign(text, static_cast<int>(std::strlen(text)));
    else
        Empty();
    return *this;
}

kaString& kaString::operator=(char c)
{
    Assign(&c, 1);
    return *this;
}

kaString& kaString::operator+=(const kaString& other)
{
    // Appending the string to itself reads from a copy, so the source length and bytes stay fixed
    // while this buffer changes.
    if (this == &other)
    {
        const kaString copy(other);
        Append(copy.m_data.pData, copy.m_data.nLength);
    }
    else
    {
        // An unallocated source has length 0, and Append returns at once.
        Append(other.m_data.pData, other.m_data.nLength);
    }
    return *this;
}

kaString& kaString::operator+=(const char* text)
{
    if (text)
        Append(text, static_cast<int>(std::strlen(text)));
    return *this;
}

kaString& kaString::operator+=(char c)
{
    Append(&c, 1);
    return *this;
}

// Keeps the buffer and its capacity; an unallocated string stays unallocated.
void kaString::Empty()
{
    if (!m_data.pData)
        return;
    m_data.nLength = 0;
    m_data.pData[0] = '\0';
}

// ==== The raw buffer ====
char* kaString::GetBuffer(int minLength)
{
    if (minLength < 0)
        minLength = 0;
    if (!m_data.pData || minLength > m_data.nCapacity)
        AllocBuffer(minLength);
    // Each GetBuffer raises the lock count, and Replace takes a fresh buffer while it is above 1.
    ++m_data.nLockCount;
    return m_data.pData;
}

void kaString::ReleaseBuffer(int length)
{
    if (!m_data.pData)
        return;
    // A negative length means measure up to the first zero byte the caller wrote.
    if (length < 0)
        length = static_cast<int>(std::strlen(m_data.pData));
    if (length > m_data.nCapacity)
        length = m_data.nCapacity;
    m_data.nLength = length;
    m_data.pData[length] = '\0';
    // The count never drops below 1, so an unmatched release does nothing here.
    if (m_data.nLockCount > 1)
        --m_data.nLockCount;
}

int kaString::GetSafeStringLength(const char* text)
{
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

// ==== Comparing and searching ====
int kaString::Compare(const char* text) const
{
    // Stops at the first zero byte, and an unallocated string equals "".
    return std::strcmp(SafeText(m_data.pData), SafeText(text));
}

int kaString::CompareNoCase(const char* text) const
{
    const unsigned char* a = reinterpret_cast<const unsigned char*>(SafeText(m_data.pData));
    const unsigned char* b = reinterpret_cast<const unsigned char*>(SafeText(text));
    // ASCII letters only, whatever the locale.
    for (;; ++a, ++b)
    {
        const int difference = AsciiLower(*a) - AsciiLower(*b);
        // Ends at the terminator of this string; if the other ended first, its zero makes the
        // difference non-zero. For example, "abc" against "ABD" gives 'c' minus 'd', which is -1.
        if (difference != 0 || *a == 0)
            return difference;
    }
}

int kaString::Collate(const char* text) const
{
    return std::strcoll(SafeText(m_data.pData), SafeText(text));
}

int kaString::CollateNoCase(const char* text) const
{
    return std::strcoll(SafeText(LowerCopy(m_data.pData)), SafeText(LowerCopy(text)));
}

int kaString::Find(char c, int start) const
{
    if (start < 0)
        start = 0;
    if (start >= m_data.nLength)
        return -1;
    // Uses memchr over the stored length, so a zero byte inside the text can be found.
    const void* hit = std::memchr(m_data.pData + start, c, m_data.nLength - start);
    return hit ? static_cast<int>(static_cast<const char*>(hit) - m_data.pData) : -1;
}

int kaString::Find(const char* text, int start) const
{
    // An empty or null needle is never found.
    if (m_data.nLength == 0 || !text || !*text)
        return -1;
    if (start < 0)
        start = 0;
    if (start > m_data.nLength)
        return -1;
    const char* hit = FindBytes(m_data.pData + start, m_data.pData + m_data.nLength, text,
                                static_cast<int>(std::strlen(text)));
    return hit ? static_cast<int>(hit - m_data.pData) : -1;
}

int kaString::ReverseFind(char c) const
{
    for (int i = m_data.nLength - 1; i >= 0; --i)
    {
        if (m_data.pData[i] == c)
            return i;
    }
    return -1;
}

int kaString::FindOneOf(const char* set) const
{
    if (!set)
        return -1;
    for (int i = 0; i < m_data.nLength; ++i)
    {
        // Zero bytes are skipped because strchr would match them against the set's own terminator.
        if (m_data.pData[i] != '\0' && std::strchr(set, m_data.pData[i]))
            return i;
    }
    return -1;
}

int kaString::ReverseFindOneOf(const char* set) const
{
    if (!set)
        return -1;
    for (int i = m_data.nLength - 1; i >= 0; --i)
    {
        if (m_data.pData[i] != '\0' && std::strchr(set, m_data.pData[i]))
            return i;
    }
    return -1;
}

// ==== Replacing, case and formatting ====
int kaString::Replace(char oldChar, char newChar)
{
    // Equal characters report 0 replacements even where the character occurs.
    if (oldChar == newChar)
        return 0;
    int count = 0;
    for (int i = 0; i < m_data.nLength; ++i)
    {
        if (m_data.pData[i] == oldChar)
        {
            m_data.pData[i] = newChar;
            ++count;
        }
    }
    return count;
}

int kaString::Replace(const char* oldText, const char* newText)
{
    if (!oldText || !*oldText || m_data.nLength == 0)
        return 0;
    newText = SafeText(newText);
    const int oldLength = static_cast<int>(std::strlen(oldText));
    const int newLength = static_cast<int>(std::strlen(newText));

    int count = 0;
    const char* end = m_data.pData + m_data.nLength;
    // The first pass counts non-overlapping matches: "aaa" holds "aa" once, since each search
    // resumes past the previous match.
    for (const char* p = FindBytes(m_data.pData, end, oldText, oldLength); p;
         p = FindBytes(p + oldLength, end, oldText, oldLength))
        ++count;
    if (count == 0)
        return 0;

    // Replacing "-" with "--" in "a-b-c" gives 5 + (2 - 1) * 2 = 7.
    const int resultLength = m_data.nLength + (newLength - oldLength) * count;
    // A locked buffer is swapped for a new one even when it is big enough, and the lock count
    // starts again at 1.
    if (resultLength > m_data.nCapacity || m_data.nLockCount > 1)
    {
        char* grown = new char[resultLength + 1];
        std::memcpy(grown, m_data.pData, m_data.nLength + 1);
        delete[] m_data.pData;
        m_data.pData = grown;
        m_data.nCapacity = resultLength;
        m_data.nLockCount = 1;
    }

    int length = m_data.nLength;
    int pos = 0;
    while (true)
    {
        const char* hit = FindBytes(m_data.pData + pos, m_data.pData + length, oldText, oldLength);
        if (!hit)
            break;
        const int at = static_cast<int>(hit - m_data.pData);
        const int tail = length - at - oldLength;
        // Moves only the text after the match; shrinking works in place because the tail moves
        // left, and growing stays within the final length reserved above.
        std::memmove(m_data.pData + at + newLength, m_data.pData + at + oldLength, tail);
        std::memcpy(m_data.pData + at, newText, newLength);
        length += newLength - oldLength;
        // Searching resumes after the inserted text, so replacing "a" with "aa" cannot match its
        // own output.
        pos = at + newLength;
    }
    m_data.nLength = length;
    m_data.pData[length] = '\0';
    return count;
}

void kaString::MakeLower()
{
    // The locale decides which bytes change, unlike CompareNoCase.
    for (int i = 0; i < m_data.nLength; ++i)
        m_data.pData[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(m_data.pData[i])));
}

void kaString::MakeUpper()
{
    for (int i = 0; i < m_data.nLength; ++i)
        m_data.pData[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(m_data.pData[i])));
}

void kaString::MakeReverse()
{
    // Swaps from both ends inward; an empty or one-character string is left as is.
    for (int i = 0, j = m_data.nLength - 1; i < j; ++i, --j)
    {
        const char c = m_data.pData[i];
        m_data.pData[i] = m_data.pData[j];
        m_data.pData[j] = c;
    }
}

void kaString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void kaString::FormatV(const char* format, va_list args)
{
    std::lock_guard<std::mutex> lock(g_formatMutex);
    const int written = std::vsnprintf(g_formatBuffer, sizeof(g_formatBuffer), SafeText(format), args);
    // vsnprintf returns a negative value on an encoding error, and the result is then empty;
    // longer output is truncated to fit the buffer.
    if (written < 0)
        g_formatBuffer[0] = '\0';
    *this = g_formatBuffer;
}

// ==== Parts of the text ====
kaString kaString::Left(int count) const
{
    if (count < 0)
        count = 0;
    // A count at or above the length returns a copy of the whole string.
    if (count >= m_data.nLength)
        return *this;
    kaString result;
    result.Assign(m_data.pData, count);
    return result;
}

kaString kaString::Right(int count) const
{
    if (count < 0)
        count = 0;
    if (count >= m_data.nLength)
        return *this;
    kaString result;
    // Right(2) of "hello" copies from offset 3, giving "lo".
    result.Assign(m_data.pData + m_data.nLength - count, count);
    return result;
}

kaString kaString::Mid(int first, int count) const
{
    kaString result;
    if (count <= 0)
        return result;
    // A negative start moves to 0 without shortening the count, so Mid(-2, 3) of "abcde" gives
    // "abc".
    if (first < 0)
        first = 0;
    if (first >= m_data.nLength)
        return result;
    // Mid(1, 10) of "abc" is clamped to 2 characters, "bc".
    if (count > m_data.nLength - first)
        count = m_data.nLength - first;
    result.Assign(m_data.pData + first, count);
    return result;
}

kaString kaString::Mid(int first) const
{
    // Mid(2) of "abcde" asks for 3 characters, "cde"; a start at or past the end gives an empty
    // string.
    return Mid(first, m_data.nLength - first);
}

// ==== Numbers from text ====
long kaString::ToLong(int base) const
{
    // An empty string gives 0 without parsing; otherwise strtol reads up to the first character it
    // cannot use, and text with no number gives 0.
    return IsEmpty() ? 0 : std::strtol(m_data.pData, nullptr, base);
}

int kaString::ToInt(int base) const
{
    return static_cast<int>(ToLong(base));
}

unsigned long kaString::ToUlong(int base) const
{
    return IsEmpty() ? 0 : std::strtoul(m_data.pData, nullptr, base);
}

unsigned int kaString::ToUint(int base) const
{
    return static_cast<unsigned int>(ToUlong(base));
}

float kaString::ToFloat() const
{
    return static_cast<float>(ToDouble());
}

double kaString::ToDouble() const
{
    return IsEmpty() ? 0.0 : std::strtod(m_data.pData, nullptr);
}

bool kaString::ToBool() const
{
    // Only "1" or "true" in any case count as true; "yes", "0" and " 1" are false.
    if (m_data.nLength == 1)
        return m_data.pData[0] == '1';
    if (m_data.nLength == 4)
        return CompareNoCase("TRUE") == 0;
    return false;
}
