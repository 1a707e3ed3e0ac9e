#ifndef PERCENT_CODE_H
#define PERCENT_CODE_H

#include <string>

// Any bytes as one word of a line-based file: letters and digits stay,
// every other byte is written "%XX" in upper-case hex.
class PercentCode
{
public:
    static std::string Encode(const std::string& text);
    // False for a byte that Encode never writes plain or a "%" without two
    // hex digits.
    static bool Decode(const std::string& encoded, std::string& text);

private:
    static int HexValue(char c);
};

#endif
