#ifndef GUI_SURFACE_H
#define GUI_SURFACE_H

#include "oldgui/Object.h"

#include <SDL.h>

// An image together with its pixel format, wrapping one SDL surface. Every
// surface gets magenta as its colour key when it is made.
class GUI_Surface : public GUI_Object
{
public:
    // Adopts image and frees it with the surface.
    GUI_Surface(const char* name, SDL_Surface* image);
    GUI_Surface(const GUI_Surface& other) = default;
    GUI_Surface& operator=(const GUI_Surface& other) = default;
    ~GUI_Surface() override;

    void Blit(SDL_Rect* sourceRect, GUI_Surface* destination, SDL_Rect* destinationRect);
    void UpdateRect(int x, int y, int w, int h);
    void Fill(SDL_Rect* rect, Uint32 color);
    int GetWidth() const;
    int GetHeight() const;
    Uint32 MapRGB(Uint8 r, Uint8 g, Uint8 b) const;
    int IsDoubleBuffered() const;
    void Flip();
    void SetColorKey(Uint32 key);

    SDL_Surface* GetSurface() const { return m_surface; }
    // Frees the current image first when asked, then adopts image.
    void SetSurface(SDL_Surface* image, bool freeOld);

private:
    SDL_Surface* m_surface;
    bool m_shared;
    Uint32 m_colorKey;
};

#endif
