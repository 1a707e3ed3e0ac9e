#ifndef DATACHECK_INVENTORY_H
#define DATACHECK_INVENTORY_H

#include <string>
#include <vector>

// Every language id the game looks up, and what each one must be in every
// language.
class Inventory
{
public:
    enum eKind
    {
        IMG, // a picture of an exact size (0: sized by its panel)
        BTN, // button faces _N and _H, at most the given size (0: no limit)
        TGL, // four toggle faces
        SLD, // slider track and knob
        SPR, // sprite description: frame size (0: any), least frame count, animations, alpha flag
        SND,
        MUS,
        TTF,
        TXT,  // a text the game draws with its font, in its place
        BAKED // a text the generator letters into pictures, which checks its fit
    };

    struct sEntry
    {
        int id = 0;
        eKind kind = IMG;
        int w = 0, h = 0;   // exact (IMG) or largest (BTN, TGL, SPR frame) size; 0 = free
        int frames = 1;     // SPR: least number of frames
        int animations = 1; // SPR: least number of animations
        int alpha = -1;     // SPR: required alpha flag, -1 = either
        // A picture with words, of which every language has its own; every
        // other asset is the same file in every language.
        bool worded = false;
        // TXT: the font size it is drawn at and the widest it may be there.
        int size = 0, width = 0;
        // TXT patterns: the values its placeholders are measured with.
        std::vector<std::string> sample;
    };

    static const std::vector<sEntry>& All();
    // Null for an id the game does not look up.
    static const sEntry* Find(int id);
    // The files a caption of the entry leads to: a button's faces, a
    // toggle's four faces, a slider's track and knob, a sprite's
    // description; the caption itself for the others. None for texts.
    static std::vector<std::string> Files(const sEntry& entry, const std::string& caption);
};

#endif
