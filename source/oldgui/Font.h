#ifndef GUI_FONT_H
#define GUI_FONT_H

#include "oldgui/Object.h"

#include <SDL.h>

#include <cstdint>

class GUI_Surface;

// What every font offers: text rendered into a new surface, or straight onto
// a target, and the size a text would take. Texts are UTF-8, except for the
// bitmap font, which has one cell per byte.
class GUI_Font : public GUI_Object
{
public:
    explicit GUI_Font(const char* name);

    virtual void RenderText(GUI_Surface* target, const char* s, int x, int y);
    // The caller owns the surface returned; null for an empty text.
    virtual GUI_Surface* RenderFast(const char* s, SDL_Color color);
    virtual GUI_Surface* RenderQuality(const char* s, SDL_Color color);
    // x and y are 0.
    virtual SDL_Rect GetTextSize(const char* s);
    // Whether the font draws the character as itself rather than as a
    // replacement box.
    virtual bool HasCharacter(uint32_t character);
};

#endif
