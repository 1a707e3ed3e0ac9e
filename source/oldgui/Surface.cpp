#include "oldgui/Surface.h"

#include "engine/kaError.h"
#include "oldgui/Exception.h"

GUI_Surface::GUI_Surface(const char* name, SDL_Surface* image)
    : GUI_Object(name), m_surface(image), m_shared(false), m_colorKey(0)
{
    KA_VERIFY(image != nullptr);
    SetColorKey(MapRGB(255, 0, 255));
}

GUI_Surface::~GUI_Surface()
{
    if (m_surface && !m_shared)
        SDL_FreeSurface(m_surface);
}

void GUI_Surface::Blit(SDL_Rect* sourceRect, GUI_Surface* destination, SDL_Rect* destinationRect)
{
    SDL_UpperBlit(m_surface, sourceRect, destination->m_surface, destinationRect);
}

void GUI_Surface::UpdateRect(int x, int y, int w, int h)
{
    SDL_UpdateRect(m_surface, x, y, w, h);
}

void GUI_Surface::Fill(SDL_Rect* rect, Uint32 color)
{
    SDL_FillRect(m_surface, rect, color);
}

int GUI_Surface::GetWidth() const
{
    return m_surface->w;
}

int GUI_Surface::GetHeight() const
{
    return m_surface->h;
}

Uint32 GUI_Surface::MapRGB(Uint8 r, Uint8 g, Uint8 b) const
{
    return SDL_MapRGB(m_surface->format, r, g, b);
}

int GUI_Surface::IsDoubleBuffered() const
{
    return (m_surface->flags & SDL_DOUBLEBUF) ? 1 : 0;
}

void GUI_Surface::Flip()
{
    SDL_Flip(m_surface);
}

void GUI_Surface::SetColorKey(Uint32 key)
{
    m_colorKey = key;
    if (SDL_SetColorKey(m_surface, SDL_SRCCOLORKEY | SDL_RLEACCEL, key) < 0)
        throw GUI_Exception("failed to set color key for surface: %s", SDL_GetError());
}

void GUI_Surface::SetSurface(SDL_Surface* image, bool freeOld)
{
    if (freeOld && m_surface)
        SDL_FreeSurface(m_surface);
    m_surface = image;
}
