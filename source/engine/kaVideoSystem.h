#ifndef KA_VIDEO_SYSTEM_H
#define KA_VIDEO_SYSTEM_H

#include "engine/kaCanvasScaler.h"
#include "engine/kaDamageGrid.h"
#include "engine/kaGamepad.h"
#include "engine/kaSingleton.h"
#include "engine/kaString.h"
#include "engine/kaViewport.h"
#include "platform/kaPlatformWindowImage.h"

#include <SDL.h>

#include <map>
#include <vector>

class kaGuiSurface;
class kaSprite;

// The process-wide display. Everything is drawn on the canvas, a surface of
// the size and depth Init is given, which stays the same whatever the window
// does; showing a frame scales the canvas into the window, which may have
// any size: a window the player resizes or maximises, or the whole desktop
// at its own resolution when full screen. The canvas keeps its proportions,
// centred with bars. Mouse positions are turned into canvas positions where
// they enter (PollEvent, GetMouseState), so nothing above knows the window.
class kaVideoSystem
{
public:
    // Window scales are counted in halves: 2 is 1x, 3 is 1.5x.
    static constexpr int SCALE_AUTOMATIC = 0;
    static constexpr int SCALE_ONE = 2;
    // 8x: a window of 6400 x 4800 for the game's canvas.
    static constexpr int SCALE_MOST = 16;

    kaVideoSystem();
    virtual ~kaVideoSystem();

    static kaVideoSystem* GetInstance() { return kaSingleton<kaVideoSystem>::GetInstance(); }

    // Makes the canvas (16 or 32 bits a pixel) and opens the window at the
    // window scale, or full screen; null when SDL's video part cannot start,
    // the mode cannot be set or the depth is another.
    kaGuiSurface* Init(int width, int height, bool fullScreen, int bitsPerPixel);
    // Returns the canvas, which stays the same.
    kaGuiSurface* ToggleFullscreen();
    void Quit();

    // The size of a window: the canvas times halves / 2, or with
    // SCALE_AUTOMATIC the largest that fits the desktop. Resizes an open
    // window at once; full screen keeps it for the next window.
    void SetWindowScale(int halves);
    int GetWindowScale() const { return m_windowScale; }
    // The largest scale whose window fits the desktop with room for its
    // frame and the desktop's panels; at least 1x.
    int GetLargestWindowScale() const;
    // The desktop's resolution as it was before the first mode was set; the
    // canvas size while it is not known.
    void GetDesktopSize(int& width, int& height) const;

    // Scales into the window what changed on the canvas since the last
    // frame and shows only that; a frame where nothing changed shows
    // nothing.
    bool Flip();
    // What changed on the canvas since the last drawing, in canvas pixels:
    // the next BeginDrawing draws there. Told before the frame draws.
    void Invalidate(const SDL_Rect& canvas);
    void InvalidateAll();
    // Clips the canvas to what changed, so the frame's layers draw only
    // there; false when nothing changed and nothing need be drawn. A frame
    // that draws without it is compared whole with the last one.
    bool BeginDrawing();
    // As BeginDrawing, but what changed as rectangles apart, in tiles of
    // kaDamageGrid (one, the whole canvas, when they cover more than half
    // or are too many): the caller draws there alone, then calls
    // EndDrawing. The canvas is not clipped.
    bool BeginDrawingParts(std::vector<SDL_Rect>& parts);
    void EndDrawing();
    // Something changed the canvas there outside what BeginDrawingParts
    // gave: the next Flip compares it too.
    void MarkDrawn(const SDL_Rect& canvas) { NoteDrawn(&canvas, 1); }
    // Every BeginDrawing draws the whole canvas, as a reference for tests.
    void SetDrawWhole(bool whole) { m_drawWhole = whole; }
    // The window rectangles the last frame showed; none when nothing on
    // the canvas changed.
    const std::vector<SDL_Rect>& GetShown() const { return m_shown; }
    // Outlines in the window each rectangle a frame shows, to see what the
    // game found changed; the next frame wipes them.
    void SetRedrawOutlines(bool on) { m_outlineRedraws = on; }
    bool GetRedrawOutlines() const { return m_outlineRedraws; }
    // Each rectangle shown is also copied into copy, a surface of the
    // window's size and pixel format, which so holds what the window
    // shows; null stops. For tests.
    void SetShownCopy(SDL_Surface* copy) { m_shownCopy = copy; }
    // SDL_PollEvent for the game: a resized window gets its new mode, mouse
    // positions and motions come in canvas pixels, and a gamepad's events
    // come as the keys they stand for.
    int PollEvent(SDL_Event* event);
    // The same for an event already taken from SDL's queue.
    void TakeEvent(SDL_Event& event);
    // SDL_GetMouseState in canvas pixels.
    Uint8 GetMouseState(int* x, int* y) const;
    // SDL_WarpMouse to a canvas position.
    void WarpMouse(int x, int y) const;
    // Where the canvas lies in the window.
    const kaViewport& GetViewport() const { return m_viewport; }
    // The pads, open from Init to Quit.
    const kaGamepad& GetGamepad() const { return m_gamepad; }

    void FillScreen(Uint8 r, Uint8 g, Uint8 b);
    void ClearScreen() { FillScreen(0, 0, 0); }
    void FillScreenRect(int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b);
    void Draw() {}

    // The canvas.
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
    // Past this many parts drawing each costs more than drawing all.
    static constexpr size_t MAX_DRAWN_PARTS = 256;
    // Where the canvas was drawn on, for the next Flip to compare.
    void NoteDrawn(const SDL_Rect* rects, size_t count);
    // Asks SDL to present by copying into the window rather than through
    // OpenGL, unless the environment says otherwise: the picture is already
    // of the window's size.
    static void PreferPlainPresenting();
    // Sets the mode for the window or full screen; false, with the window
    // as it was, when it cannot be had.
    bool SetMode(bool fullScreen);
    // The window's size at the window scale.
    void WindowSizeFor(int halves, int& width, int& height) const;
    void ReleaseScreen();
    // Shows rectangles of the window from what was drawn.
    void Show(SDL_Surface* target, SDL_Rect* rects, int count);
    static void Outline(SDL_Surface* target, const SDL_Rect& rect);

    kaGuiSurface* m_screen;
    SDL_Surface* m_display;
    int m_width;
    int m_height;
    int m_bitsPerPixel;
    bool m_fullScreen;
    bool m_videoStarted;
    int m_windowScale;
    // The window's size while windowed: from the scale, or as the player
    // resized it.
    int m_windowWidth;
    int m_windowHeight;
    int m_desktopWidth;
    int m_desktopHeight;
    // The window was uncovered or newly set: the bars are shown too.
    bool m_showWhole;
    kaViewport m_viewport;
    kaCanvasScaler m_scaler;
    // The window rectangles of this frame.
    std::vector<SDL_Rect> m_shown;
    bool m_outlineRedraws;
    // The canvas rectangles outlined in the last frame, drawn again in
    // this one.
    std::vector<SDL_Rect> m_outlined;
    SDL_Surface* m_shownCopy;
    // What changed since the last BeginDrawing, as one rectangle and as
    // tiles.
    SDL_Rect m_damage;
    kaDamageGrid m_damageTiles;
    bool m_drawWhole;
    // What BeginDrawing let the frames draw since the last Flip; known
    // once a BeginDrawing came.
    std::vector<SDL_Rect> m_drawn;
    bool m_drawnKnown;
    kaPlatformWindowImage m_windowImage;
    kaGamepad m_gamepad;
    std::map<kaString, kaSprite*, kaStringLess> m_sprites;
};

static kaSingleton<kaVideoSystem>::Guard s_kaVideoSystemGuard;

#endif
