#include "engine/kaGuiSurface.h"

kaGuiSurface::kaGuiSurface(const char* name, SDL_Surface* image)
    : GUI_Surface(name, image)
{
}
