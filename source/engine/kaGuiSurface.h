#ifndef KA_GUI_SURFACE_H
#define KA_GUI_SURFACE_H

#include "oldgui/Surface.h"

// The engine's surface: what sprites and drawing primitives draw on.
class kaGuiSurface : public GUI_Surface
{
public:
    kaGuiSurface(const char* name, SDL_Surface* image);
};

#endif
