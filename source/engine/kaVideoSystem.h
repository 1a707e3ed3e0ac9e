#ifndef KA_VIDEO_SYSTEM_H
#define KA_VIDEO_SYSTEM_H

#include "engine/kaSingleton.h"
#include "engine/kaString.h"

#include <SDL.h>

#include <map>

class kaGuiSurface;
class kaSprite;

// The process-wide display: video mode, the screen surface and showing frames.
class kaVideoSystem
{
public:
    kaVideoSystem();
    virtual ~kaVideoSystem();

    static kaVideoSystem* GetInstance() { return kaSingleton<kaVideoSystem>::GetInstance(); }

    // Opens the display; null when SDL's video part cannot start or the mode
    // cannot be set.
    kaGuiSurface* Init(int width, int height, bool fullScreen, int bitsPerPixel);
    kaGuiSurface* ToggleFullscreen();
    void Quit();

    bool Flip();
    void FillScreen(Uint8 r, Uint8 g, Uint8 b);
    void ClearScreen() { FillScreen(0, 0, 0); }
    void FillScreenRect(int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b);
    void Draw() {}

    kaGuiSurface* GetScreenSurface() const { return m_screen; }
    void GetScreenResolution(int& width, int& height) const;
    int GetScreenResolutionX() const { return m_width; }
    int GetScreenResolutionY() const { return m_height; }
    bool IsFullscreen() const { return m_fullScreen; }

    // Sprites loaded once, by description name, so that later sprites of the
    // same name are copied instead of read again. The first entry of a name
    // stays.
    void AddSpriteToDatabase(const kaString& name, kaSprite* sprite);
    bool FindSpriteInDatabase(const kaString& name, kaSprite* out) const;
    void ClearSpriteDatabase();

private:
    // Asks SDL to present by copying into the window rather than through
    // OpenGL, unless the environment says otherwise; for a display that is
    // shown unscaled.
    static void PreferPlainPresenting();
    kaGuiSurface* SetMode(Uint32 flags);
    void ReleaseScreen();

    kaGuiSurface* m_screen;
    int m_width;
    int m_height;
    int m_bitsPerPixel;
    bool m_fullScreen;
    bool m_videoStarted;
    std::map<kaString, kaSprite*, kaStringLess> m_sprites;
};

static kaSingleton<kaVideoSystem>::Guard s_kaVideoSystemGuard;

#endif
