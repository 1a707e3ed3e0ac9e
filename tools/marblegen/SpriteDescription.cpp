/*
 * Reads a sprite description from text: a "SPRANIM" line, then header keys in fixed order, then an
 * anim, mode, frames, fps group for each animation, giving each animation the index of its first
 * frame.
 */
#include "SpriteDescription.h"

#include <sstream>
#include <stdexcept>

int SpriteDescription::TotalFrames() const
{
    int total = 0;
    for (const Animation& a : animations)
        total += a.frames;
    return total;
}

SpriteDescription SpriteDescription::Parse(const std::string& text, const std::string& where)
{
    std::istringstream lines(text);
    std::string line;
    // The first word of the next line must be exactly the key followed by "=", and the value is
    // the second word, so "width= 32" passes and "width=32" does not.
    const auto value = [&](const char* key) {
        if (!std::getline(lines, line))
            throw std::runtime_error(where + ": missing " + key);
        std::istringstream words(line);
        std::string name, v;
        words >> name >> v;
        if (name != std::string(key) + "=" || v.empty())
            throw std::runtime_error(where + ": expected " + key + "= in \"" + line + "\"");
        return v;
    };
    const auto number = [&](const char* key) {
        const std::string v = value(key);
        // Refuses values such as "08" but allows a lone "0"; std::stoi still throws on text that
        // is not a number.
        if (v.size() > 1 && v[0] == '0')
            throw std::runtime_error(where + ": " + key + " has a leading 0");
        return std::stoi(v);
    };

    if (!std::getline(lines, line) || line != "SPRANIM")
        throw std::runtime_error(where + ": not a sprite description");
    SpriteDescription d;
    const int count = number("animations");
    d.bitmap = value("bitmap");
    // Read to keep the order, then dropped.
    number("collision");
    d.alpha = number("alpha") > 0;
    d.width = number("width");
    d.height = number("height");
    if (count < 1 || d.width < 1 || d.height < 1)
        throw std::runtime_error(where + ": no animations or an empty frame");
    int start = 0;
    for (int i = 0; i < count; ++i)
    {
        Animation a;
        a.name = value("anim");
        a.mode = number("mode");
        a.frames = number("frames");
        a.fps = number("fps");
        // Animations take consecutive runs of frames: with 4 and 6 frames they start at 0 and 4.
        a.start = start;
        start += a.frames;
        d.animations.push_back(a);
    }
    return d;
}
