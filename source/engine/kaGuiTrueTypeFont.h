#ifndef KA_GUI_TRUE_TYPE_FONT_H
#define KA_GUI_TRUE_TYPE_FONT_H

#include "oldgui/TrueTypeFont.h"

class kaGuiSurface;

// A TrueType font that also renders into the engine's surfaces.
class kaGuiTrueTypeFont : public GUI_TrueTypeFont
{
public:
    using GUI_TrueTypeFont::GUI_TrueTypeFont;

    // As RenderFast and RenderQuality; the caller owns the surface, null
    // for an empty text.
    virtual kaGuiSurface* RenderTextFast(const char* s, SDL_Color color);
    virtual kaGuiSurface* RenderTextQuality(const char* s, SDL_Color color);
};

#endif
