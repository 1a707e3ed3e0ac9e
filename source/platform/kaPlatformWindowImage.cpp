#include "platform/kaPlatformWindowImage.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace
{
// Errors on the picture's own connection (a window that went away, memory
// the server cannot share) are the picture's to handle; any other
// connection's go on to the handler that was there before.
Display* g_errorDisplay = nullptr;
bool g_errorSeen = false;
XErrorHandler g_previousHandler = nullptr;

int OnXError(Display* display, XErrorEvent* error)
{
    if (display == g_errorDisplay)
    {
        g_errorSeen = true;
        return 0;
    }
    return g_previousHandler ? g_previousHandler(display, error) : 0;
}
}

struct kaPlatformWindowImage::sConnection
{
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo shared{};
    bool attached = false;
};

kaPlatformWindowImage::kaPlatformWindowImage() : m_connection(nullptr), m_surface(nullptr)
{
}

kaPlatformWindowImage::~kaPlatformWindowImage()
{
    Close();
}

bool kaPlatformWindowImage::Open(int width, int height)
{
    Close();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (width <= 0 || height <= 0 || SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11 ||
        !info.info.x11.display)
        return false;
    // SDL's requests that made the window may still wait in its buffer;
    // another connection would not find the window before they are done.
    XSync(info.info.x11.display, False);
    // A connection of its own: waiting for the server here must not take
    // events out of SDL's queue.
    m_connection = new sConnection;
    sConnection& c = *m_connection;
    c.window = info.info.x11.window;
    c.display = XOpenDisplay(DisplayString(info.info.x11.display));
    if (!c.display || !XShmQueryExtension(c.display))
    {
        Close();
        return false;
    }
    if (!g_previousHandler)
        g_previousHandler = XSetErrorHandler(OnXError);
    g_errorDisplay = c.display;
    g_errorSeen = false;

    // SDL may take a DirectColor visual (Xvfb offers one first); its pixels
    // are laid out as TrueColor's, through the colour map SDL set up.
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(c.display, c.window, &attributes) ||
        (attributes.visual->c_class != TrueColor && attributes.visual->c_class != DirectColor))
    {
        Close();
        return false;
    }
    c.image = XShmCreateImage(c.display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap,
                              nullptr, &c.shared, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!c.image || c.image->bits_per_pixel != 32 || c.image->byte_order != LSBFirst)
    {
        Close();
        return false;
    }
    c.shared.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(c.image->bytes_per_line) * height, IPC_CREAT | 0600);
    if (c.shared.shmid < 0)
    {
        Close();
        return false;
    }
    c.shared.shmaddr = c.image->data = static_cast<char*>(shmat(c.shared.shmid, nullptr, 0));
    // Marked for removal at once: it goes when both sides let go, even
    // when the game dies.
    shmctl(c.shared.shmid, IPC_RMID, nullptr);
    if (c.shared.shmaddr == reinterpret_cast<char*>(-1))
    {
        c.shared.shmaddr = c.image->data = nullptr;
        Close();
        return false;
    }
    c.shared.readOnly = True;
    c.attached = XShmAttach(c.display, &c.shared) != 0;
    c.gc = XCreateGC(c.display, c.window, 0, nullptr);
    XSync(c.display, False);
    // A server on another machine cannot attach the memory.
    if (!c.attached || g_errorSeen)
    {
        Close();
        return false;
    }
    m_surface = SDL_CreateRGBSurfaceFrom(c.image->data, width, height, 32, c.image->bytes_per_line,
                                         static_cast<Uint32>(c.image->red_mask),
                                         static_cast<Uint32>(c.image->green_mask),
                                         static_cast<Uint32>(c.image->blue_mask), 0);
    if (!m_surface)
    {
        Close();
        return false;
    }
    SDL_FillRect(m_surface, nullptr, 0);
    return true;
}

void kaPlatformWindowImage::Close()
{
    if (m_surface)
    {
        SDL_FreeSurface(m_surface);
        m_surface = nullptr;
    }
    if (!m_connection)
        return;
    sConnection& c = *m_connection;
    if (c.display)
    {
        if (c.attached)
            XShmDetach(c.display, &c.shared);
        if (c.gc)
            XFreeGC(c.display, c.gc);
        XSync(c.display, False);
    }
    if (c.image)
    {
        // The pixels are the shared memory's, not the image's to free.
        c.image->data = nullptr;
        XDestroyImage(c.image);
    }
    if (c.shared.shmaddr)
        shmdt(c.shared.shmaddr);
    if (c.display)
    {
        if (g_errorDisplay == c.display)
            g_errorDisplay = nullptr;
        XCloseDisplay(c.display);
    }
    delete m_connection;
    m_connection = nullptr;
}

bool kaPlatformWindowImage::Show(const SDL_Rect* rects, int count)
{
    if (!m_surface)
        return false;
    sConnection& c = *m_connection;
    for (int i = 0; i < count; ++i)
    {
        const SDL_Rect& r = rects[i];
        XShmPutImage(c.display, c.window, c.gc, c.image, r.x, r.y, r.x, r.y, r.w, r.h, False);
    }
    // The server has read the memory once the round trip is back.
    XSync(c.display, False);
    if (g_errorSeen)
    {
        Close();
        return false;
    }
    return true;
}
