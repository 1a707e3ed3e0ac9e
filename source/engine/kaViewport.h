#ifndef KA_VIEWPORT_H
#define KA_VIEWPORT_H

#include <SDL.h>

// Where a canvas of fixed size is shown in a window of any size: scaled by
// one factor on both axes, as large as the window allows, centred, with bars
// on the two sides left over. It turns window positions into canvas
// positions and back, so nothing that works on the canvas needs to know the
// window's size.
class kaViewport
{
public:
    // The canvas shown 1:1 in a window of its own size.
    kaViewport(int canvasWidth, int canvasHeight);
    kaViewport(int canvasWidth, int canvasHeight, int windowWidth, int windowHeight);

    int GetCanvasWidth() const { return m_canvasWidth; }
    int GetCanvasHeight() const { return m_canvasHeight; }
    int GetWindowWidth() const { return m_windowWidth; }
    int GetWindowHeight() const { return m_windowHeight; }
    // The canvas's place in the window.
    const SDL_Rect& GetPicture() const { return m_picture; }
    // The picture is the canvas times a whole number on both axes (1 for
    // 1:1), so each canvas pixel becomes a square of window pixels; 0 when
    // it is not.
    int GetWholeFactor() const { return m_wholeFactor; }

    // The canvas pixel under a window position; positions on the bars or
    // outside the window are taken to the nearest edge of the canvas.
    void WindowToCanvas(int& x, int& y) const;
    // The window position at the middle of a canvas pixel.
    void CanvasToWindow(int& x, int& y) const;
    // The window pixels that a canvas rectangle's pixels reach: filtered,
    // a picture pixel mixes neighbouring canvas pixels, so the rectangle
    // takes a pixel around it then.
    SDL_Rect CanvasToWindow(const SDL_Rect& canvas) const;

private:
    int m_canvasWidth;
    int m_canvasHeight;
    int m_windowWidth;
    int m_windowHeight;
    SDL_Rect m_picture;
    int m_wholeFactor;
};

#endif
