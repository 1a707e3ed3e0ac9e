#ifndef MARBLEGEN_SPRITE_DESCRIPTION_H
#define MARBLEGEN_SPRITE_DESCRIPTION_H

#include <string>
#include <vector>

// What the generator needs of a committed sprite description: the bitmap to
// paint, its frame size and the run of frames of each animation.
struct SpriteDescription
{
    struct Animation
    {
        std::string name;
        int mode = 0;
        int frames = 0;
        int fps = 0;
        int start = 0;
    };

    std::string bitmap;
    bool alpha = false;
    int width = 0;
    int height = 0;
    std::vector<Animation> animations;

    int TotalFrames() const;
    // Reads "key= value" lines in their fixed order; throws on anything else.
    static SpriteDescription Parse(const std::string& text, const std::string& where);
};

#endif
