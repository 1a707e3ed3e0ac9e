/*
 * Lets any bytes sit as one space-free word in a line-based file. Encode keeps ASCII letters and
 * digits and writes every other byte as "%" plus two upper-case hex digits. Decode accepts only
 * that alphabet and turns each escape back into its byte.
 */
#include "game/PercentCode.h"

std::string PercentCode::Encode(const std::string& text)
{
    static const char* const DIGITS = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char c : text)
    {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (plain)
        {
            encoded += static_cast<char>(c);
            continue;
        }
        encoded += '%';
        // c is unsigned, so c >> 4 and c & 15 both fall in 0..15. A space becomes "%20", and each
        // byte of a UTF-8 letter becomes an escape of its own.
        encoded += DIGITS[c >> 4];
        encoded += DIGITS[c & 15];
    }
    return encoded;
}

int PercentCode::HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    // Lower-case hex is refused, since Encode never writes it.
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool PercentCode::Decode(const std::string& encoded, std::string& text)
{
    text.clear();
    for (size_t i = 0; i < encoded.size(); ++i)
    {
        const char c = encoded[i];
        if (c != '%')
        {
            const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            if (!plain)
                return false;
            text += c;
            continue;
        }
        // A "%" needs two more characters after it: in "%4" at index 0, 0 + 2 is not below the
        // size of 2, so the text is refused.
        if (i + 2 >= encoded.size())
            return false;
        const int high = HexValue(encoded[i + 1]);
        const int low = HexValue(encoded[i + 2]);
        if (high < 0 || low < 0)
            return false;
        text += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}
