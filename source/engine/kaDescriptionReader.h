#ifndef KA_DESCRIPTION_READER_H
#define KA_DESCRIPTION_READER_H

#include "engine/kaAssetSource.h"
#include "engine/kaString.h"

#include <vector>

// Reads the engine's small text descriptions (sprites, multi-sprites,
// particle effects): words separated by blanks, where each value stands
// after a key word that only names it. On disk a line is a key, blanks and
// the value; in the data archive it is a key, "=" and the value, so there
// the text is cut at every "=" and each piece starts with a value.
class kaDescriptionReader
{
public:
    // Longer words make a description unusable.
    static constexpr int MAX_WORD = 127;
    // Descriptions are a few hundred bytes; anything past this is refused
    // rather than read on and on, a data archive member declaring more
    // before it is inflated.
    static constexpr unsigned long MAX_TEXT = kaAssetSource::MAX_TEXT_SIZE;

    // The whole file or data-archive member; false when it is missing or
    // larger than MAX_TEXT.
    static bool ReadLooseFile(const char* path, std::vector<char>& text);
    static bool ReadArchiveMember(const char* name, std::vector<char>& text);

    static std::vector<kaString> Words(const char* begin, const char* end);
    // The values of the disk form after its first word, which must be magic.
    static bool SplitPlain(const char* text, unsigned long size, const char* magic,
                           std::vector<kaString>& values);
    // The values of the archive form after its first word, which must be
    // magic.
    static bool SplitArchive(const char* text, unsigned long size, const char* magic,
                             std::vector<kaString>& values);

    // The whole word must be the number. Base 0 reads like C's "%i"
    // (decimal, 0x hexadecimal or 0 octal), base 10 like "%d".
    static bool ParseInt(const kaString& word, int& value, int base);
    // Finite numbers only.
    static bool ParseFloat(const kaString& word, float& value);
};

#endif
