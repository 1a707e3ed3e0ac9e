#ifndef MARBLEGEN_MARBLE_H
#define MARBLEGEN_MARBLE_H

#include "Image.h"

// Kinds beyond the eight plain marbles.
const int kBlocker = 24;
const int kJoker = 25;
const int kPearl = 26;

// How one frame of a marble looks.
struct MarbleLook
{
    float brightness = 1.0f;
    // Position of the sweeping glint across the sphere, 0 to 1; below 0 none.
    float glint = -1.0f;
    // Turn of the engraved symbol (and of the joker's colours), in radians.
    float spin = 0.0f;
    // Strength of the glow around the marble, 0 for none.
    float aura = 0.0f;
    bool shadow = true;
};

// The body colour of a plain kind.
Color MarbleColor(int kind);
// The symbol of a plain kind (or the joker's star), centred on (cx, cy).
Sdf MarbleSymbol(int kind, float cx, float cy, float size, float spin);
void DrawMarble(Image& image, float cx, float cy, float radius, int kind, const MarbleLook& look);

#endif
