/*
 * Renders text into engine surfaces through the base font's Render template: solid for the fast
 * call, blended for the quality one.
 */
#include "engine/kaGuiTrueTypeFont.h"

#include "engine/kaGuiSurface.h"

kaGuiSurface* kaGuiTrueTypeFont::RenderTextFast(const char* s, SDL_Color color)
{
    return Render<kaGuiSurface>(s, color, RENDER_SOLID);
}

kaGuiSurface* kaGuiTrueTypeFont::RenderTextQuality(const char* s, SDL_Color color)
{
    return Render<kaGuiSurface>(s, color, RENDER_BLENDED);
}
