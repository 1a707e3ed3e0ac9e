/*
 * Converts a window scale between its count in halves and the text written to settings and the
 * command line. FromHalves clamps a count into ONE to MOST, Parse accepts only a strict decimal
 * form, and ToText writes the text form for a scale.
 */
#include "game/WindowScale.h"

#include <cerrno>
#include <cstdlib>

WindowScale WindowScale::FromHalves(int halves)
{
    if (halves == AUTOMATIC)
        return WindowScale();
    // A count below ONE becomes ONE, and one above MOST becomes MOST.
    return WindowScale(halves < ONE ? ONE : (halves > MOST ? MOST : halves));
}

bool WindowScale::Parse(const std::string& text, WindowScale& out)
{
    if (text == "auto")
    {
        out = WindowScale();
        return true;
    }
    // Digits, then at most ".0" or ".5": nothing that strtol or strtod would
    // read with signs, blanks, exponents or a locale.
    const char* start = text.c_str();
    // The first byte must be a digit, so a sign or a leading blank is refused before strtol could
    // accept it. More than eight characters is refused outright.
    if (text.empty() || text.size() > 8 || *start < '0' || *start > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    const long whole = std::strtol(start, &end, 10);
    if (errno != 0)
        return false;
    // For "1.5": whole is 1, halves is 2, the rest is ".5", so halves becomes 3.
    int halves = static_cast<int>(whole) * 2;
    // What follows the digits, up to the string's end even past a zero byte.
    const std::string rest = text.substr(static_cast<size_t>(end - start));
    if (rest == ".5")
        halves += 1;
    else if (!rest.empty() && rest != ".0")
        return false;
    // The range is checked only after the suffix, so "0.5" and "2.5" are judged by their halves.
    if (whole > MOST / 2 || halves < ONE || halves > MOST)
        return false;
    out = WindowScale(halves);
    return true;
}

std::string WindowScale::FactorText() const
{
    if (IsAutomatic())
        return std::string();
    // 3 halves gives "1" plus ".5", which is "1.5"; 4 halves gives "2".
    std::string text = std::to_string(m_halves / 2);
    if (m_halves % 2)
        text += ".5";
    return text;
}

std::string WindowScale::ToText() const
{
    return IsAutomatic() ? std::string("auto") : FactorText();
}

std::vector<WindowScale> WindowScale::Choices(int largestHalves)
{
    std::vector<WindowScale> choices{WindowScale()};
    // A value under ONE is raised to ONE and FromHalves caps it at MOST, so Automatic is always
    // followed by at least the 1x choice.
    const int largest = FromHalves(largestHalves < ONE ? ONE : largestHalves).m_halves;
    for (int halves = ONE; halves <= largest; ++halves)
        choices.push_back(WindowScale(halves));
    return choices;
}
