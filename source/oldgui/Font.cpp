/*
 * Base font behaviour: drawing onto a target does nothing, the calls that return a surface or a
 * size throw GUI_Exception, and only printable ASCII counts as drawn as itself.
 */
#include "oldgui/Font.h"

#include "oldgui/Exception.h"

GUI_Font::GUI_Font(const char* name)
    : GUI_Object(name)
{
}

void GUI_Font::RenderText(GUI_Surface*, const char*, int, int)
{
}

GUI_Surface* GUI_Font::RenderFast(const char*, SDL_Color)
{
    // A caller of the base gets an exception rather than a null surface.
    throw GUI_Exception("RenderFast not implemented");
}

GUI_Surface* GUI_Font::RenderQuality(const char*, SDL_Color)
{
    throw GUI_Exception("RenderQuality not implemented");
}

SDL_Rect GUI_Font::GetTextSize(const char*)
{
    throw GUI_Exception("GetTextSize not implemented");
}

bool GUI_Font::HasCharacter(uint32_t character)
{
    // The bitmap font's cells hold printable ASCII.
    return character >= 0x20 && character < 0x7F;
}
