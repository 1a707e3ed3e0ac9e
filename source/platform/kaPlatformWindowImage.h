#ifndef KA_PLATFORM_WINDOW_IMAGE_H
#define KA_PLATFORM_WINDOW_IMAGE_H

#include <SDL.h>

// A picture of the game window's size in memory that the X server shares,
// copied into the window on request. SDL's own way of showing a frame copies
// and converts it three times more on the way (its shadow surface, a texture
// and a window-sized clear and copy), which without a GPU costs a third of a
// core at 1920 x 1080; the server copies this picture straight from the
// shared memory. Only on X11 with the shared-memory extension and 32-bit
// pixels; elsewhere it does not open and SDL shows the frames.
class kaPlatformWindowImage
{
public:
    kaPlatformWindowImage();
    ~kaPlatformWindowImage();
    kaPlatformWindowImage(const kaPlatformWindowImage&) = delete;
    kaPlatformWindowImage& operator=(const kaPlatformWindowImage&) = delete;

    // Makes the picture for SDL's window as it is now, width x height
    // pixels, all black; false when it cannot be had here.
    bool Open(int width, int height);
    void Close();
    // The picture as a surface to draw on, in the window's pixel format;
    // null while closed.
    SDL_Surface* GetSurface() const { return m_surface; }
    // Copies the rectangles of the picture to the same place in the window,
    // and returns once the server has taken them, so the next frame can be
    // drawn. False when the window went away; the picture is then closed.
    bool Show(const SDL_Rect* rects, int count);

private:
    struct sConnection;
    sConnection* m_connection;
    SDL_Surface* m_surface;
};

#endif
