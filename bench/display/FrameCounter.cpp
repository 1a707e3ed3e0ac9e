// Loaded before SDL (LD_PRELOAD) into a program under measurement: counts
// the frames it shows, through SDL or straight to the X server, and the
// frames it runs (it sleeps once a frame, in SDL_Delay), in a file of two
// 8-byte counts named by MARBLEFALL_FRAME_COUNTER, which another process
// reads while the program runs. A frame where nothing changed runs but
// shows nothing.
#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace
{
unsigned long long* Counter()
{
    static unsigned long long* counter = [] {
        const char* path = std::getenv("MARBLEFALL_FRAME_COUNTER");
        if (!path)
            return static_cast<unsigned long long*>(nullptr);
        const int file = open(path, O_RDWR | O_CREAT, 0644);
        if (file < 0)
            return static_cast<unsigned long long*>(nullptr);
        void* mapped = MAP_FAILED;
        if (ftruncate(file, 2 * sizeof(unsigned long long)) == 0)
            mapped = mmap(nullptr, 2 * sizeof(unsigned long long), PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
        close(file);
        return mapped == MAP_FAILED ? nullptr : static_cast<unsigned long long*>(mapped);
    }();
    return counter;
}

// One frame however SDL's calls nest inside each other.
thread_local int t_depth = 0;
// The rectangles of one frame put to the X server before it is waited for.
thread_local bool t_putSinceSync = false;

struct sShown
{
    sShown()
    {
        if (t_depth++ == 0)
        {
            if (unsigned long long* counter = Counter())
                __atomic_add_fetch(counter, 1, __ATOMIC_RELAXED);
        }
    }
    ~sShown() { --t_depth; }
};

void CountRun()
{
    if (unsigned long long* counter = Counter())
        __atomic_add_fetch(counter + 1, 1, __ATOMIC_RELAXED);
}

template <typename Function>
Function Next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}
}

extern "C" {

void SDL_UpdateRect(SDL_Surface* screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h)
{
    static const auto next = Next<void (*)(SDL_Surface*, Sint32, Sint32, Uint32, Uint32)>("SDL_UpdateRect");
    sShown shown;
    next(screen, x, y, w, h);
}

void SDL_UpdateRects(SDL_Surface* screen, int count, SDL_Rect* rects)
{
    static const auto next = Next<void (*)(SDL_Surface*, int, SDL_Rect*)>("SDL_UpdateRects");
    sShown shown;
    next(screen, count, rects);
}

int SDL_Flip(SDL_Surface* screen)
{
    static const auto next = Next<int (*)(SDL_Surface*)>("SDL_Flip");
    sShown shown;
    return next(screen);
}

// The engine shows a scaled frame through the X server's shared memory.
Bool XShmPutImage(Display* display, Drawable drawable, GC gc, XImage* image, int sourceX, int sourceY, int x, int y,
                  unsigned int width, unsigned int height, Bool sendEvent)
{
    static const auto next =
        Next<Bool (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned int, unsigned int, Bool)>(
            "XShmPutImage");
    if (t_putSinceSync)
        return next(display, drawable, gc, image, sourceX, sourceY, x, y, width, height, sendEvent);
    t_putSinceSync = true;
    sShown shown;
    return next(display, drawable, gc, image, sourceX, sourceY, x, y, width, height, sendEvent);
}

int XSync(Display* display, Bool discard)
{
    static const auto next = Next<int (*)(Display*, Bool)>("XSync");
    t_putSinceSync = false;
    return next(display, discard);
}

void SDL_Delay(Uint32 ms)
{
    static const auto next = Next<void (*)(Uint32)>("SDL_Delay");
    CountRun();
    next(ms);
}
}
