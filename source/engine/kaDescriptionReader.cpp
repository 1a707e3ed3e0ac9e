/*
 * Loads a description's bytes from a loose disk file or from a data-archive member, splits them
 * into blank-separated words and turns value words into ints or floats. Callers read the text with
 * ReadLooseFile or ReadArchiveMember, then pass it to SplitPlain or SplitArchive, whichever
 * matches where it came from. Both split functions check the leading magic word and refuse the
 * text if any word is longer than MAX_WORD. The values they return go through ParseInt or
 * ParseFloat.
 */
#include "engine/kaDescriptionReader.h"

#include "engine/kaFile.h"

#include <SDL.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace
{
// False as soon as one word is longer than MAX_WORD; an empty list fits.
bool AllWordsFit(const std::vector<kaString>& words)
{
    for (const kaString& word : words)
    {
        if (word.GetLength() > kaDescriptionReader::MAX_WORD)
            return false;
    }
    return true;
}
}

bool kaDescriptionReader::ReadLooseFile(const char* path, std::vector<char>& text)
{
    text.clear();
    SDL_RWops* stream = SDL_RWFromFile(path, "rb");
    if (!stream)
        return false;
    char chunk[4096];
    size_t got = 0;
    // The size is checked before each read, so the text can grow past MAX_TEXT by at most one
    // 4096-byte chunk before the loop stops. The final check then turns that into a failure, while
    // a file of exactly MAX_TEXT bytes is accepted.
    while (text.size() <= MAX_TEXT && (got = SDL_RWread(stream, chunk, 1, sizeof(chunk))) > 0)
        text.insert(text.end(), chunk, chunk + got);
    SDL_RWclose(stream);
    return text.size() <= MAX_TEXT;
}

bool kaDescriptionReader::ReadArchiveMember(const char* name, std::vector<char>& text)
{
    text.clear();
    kaFile::sMemberRead read;
    // The size limit is handed to kaFile, and the member's size is taken while it is still open,
    // before CloseCompressedFile releases the data.
    unsigned char* data = kaFile::OpenCompressedFile(name, MAX_TEXT, read);
    if (!data)
        return false;
    text.assign(data, data + kaFile::GetOpenCompressedFileSize());
    kaFile::CloseCompressedFile(data, true);
    return true;
}

std::vector<kaString> kaDescriptionReader::Words(const char* begin, const char* end)
{
    std::vector<kaString> words;
    const char* p = begin;
    // Each pass skips a run of blanks and then takes one run of non-blanks. The cast to unsigned
    // char keeps bytes above 127 valid for isspace. Trailing blanks end the loop without an empty
    // word.
    while (p < end)
    {
        while (p < end && std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        const char* start = p;
        while (p < end && !std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        if (p > start)
            words.push_back(kaString(std::string(start, p).c_str()));
    }
    return words;
}

bool kaDescriptionReader::SplitPlain(const char* text, unsigned long size, const char* magic,
                                     std::vector<kaString>& values)
{
    values.clear();
    const std::vector<kaString> words = Words(text, text + size);
    if (words.empty() || words[0].Compare(magic) != 0 || !AllWordsFit(words))
        return false;
    // Word 0 is the magic word and the odd-numbered words are keys, so only even indices from 2
    // are values: "SPRITE width 32 height 16" gives 32 and 16. A key with no value after it is
    // dropped.
    for (size_t i = 2; i < words.size(); i += 2)
        values.push_back(words[i]);
    return true;
}

bool kaDescriptionReader::SplitArchive(const char* text, unsigned long size, const char* magic,
                                       std::vector<kaString>& values)
{
    values.clear();
    const char* end = text + size;
    bool first = true;
    // The loop runs once with piece equal to end, for the text after the last "=", and stops when
    // piece steps past end. "SPRITE width=32 height=16" is cut into "SPRITE width", "32 height"
    // and "16", giving the values 32 and 16. A piece with no words adds nothing.
    for (const char* piece = text; piece <= end;)
    {
        const char* next = piece;
        while (next < end && *next != '=')
            ++next;
        const std::vector<kaString> words = Words(piece, next);
        if (!AllWordsFit(words))
            return false;
        if (first)
        {
            if (words.empty() || words[0].Compare(magic) != 0)
                return false;
            first = false;
        }
        else if (!words.empty())
        {
            values.push_back(words[0]);
        }
        piece = next + 1;
    }
    return true;
}

bool kaDescriptionReader::ParseInt(const kaString& word, int& value, int base)
{
    if (word.IsEmpty())
        return false;
    // errno is cleared so that ERANGE below can only come from this strtol call.
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(word.GetString(), &end, base);
    // Any trailing character fails the whole word, so "12px" is refused; with base 0, "0x1F" gives
    // 31. The accepted range is -2147483647 to 2147483647.
    if (*end != '\0' || errno == ERANGE || parsed < -2147483647L || parsed > 2147483647L)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

bool kaDescriptionReader::ParseFloat(const kaString& word, float& value)
{
    if (word.IsEmpty())
        return false;
    char* end = nullptr;
    const float parsed = std::strtof(word.GetString(), &end);
    // A word with anything after the number fails, as do infinite or NaN results such as "inf" or
    // "1e99".
    if (*end != '\0' || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}
