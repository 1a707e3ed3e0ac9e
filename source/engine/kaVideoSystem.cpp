/*
 * Keeps one software canvas of fixed size that the game draws on, and scales it into an SDL window
 * of any size, showing only what changed. A frame goes Invalidate for changed canvas areas, then
 * BeginDrawing or BeginDrawingParts to clip to or list them, the drawing, EndDrawing and Flip,
 * which hands what was drawn to kaCanvasScaler and sends the window rectangles it reports to the
 * screen. SetMode rebuilds the window surface and viewport whenever size or full screen changes,
 * and makes the next frame show whole. Mouse events and calls are mapped between window and canvas
 * pixels through the viewport, and PollEvent turns gamepad input into keys.
 */
#include "engine/kaVideoSystem.h"

#include "engine/kaError.h"
#include "engine/kaGuiSurface.h"
#include "engine/kaSprite.h"
#include "platform/kaPlatform.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Set from a display's opening to its shutdown.
bool g_displayOpen = false;

// The X library ends the process with exit() when its connection breaks.
// The display must not be shut down then: SDL would call into the dead
// connection from the static destructors and crash or spin for ever. So an
// exit while the display is open ends the process here, before them.
void LeaveWithDisplayOpen()
{
    // After Quit the process ends the usual way, with its destructors.
    if (!g_displayOpen)
        return;
    kaError::Warning("- ending while the display is open (was its connection lost?); it is left as it is\n");
    std::fflush(nullptr);
    // Output is flushed first because _Exit runs neither atexit handlers nor static destructors.
    std::_Exit(EXIT_FAILURE);
}
}

// Sizes of -1 mark that Init has not run; SetWindowScale only stores a scale while m_width is not
// positive.
kaVideoSystem::kaVideoSystem()
    : m_screen(nullptr), m_display(nullptr), m_width(-1), m_height(-1), m_bitsPerPixel(-1), m_fullScreen(false),
      m_videoStarted(false), m_windowScale(SCALE_ONE), m_windowWidth(0), m_windowHeight(0), m_desktopWidth(0),
      m_desktopHeight(0), m_showWhole(true), m_viewport(1, 1), m_outlineRedraws(false),
      m_shownCopy(nullptr), m_damage{0, 0, 0, 0}, m_drawWhole(false), m_drawnKnown(false)
{
}

kaVideoSystem::~kaVideoSystem()
{
    Quit();
}

namespace
{
// Room left around a window for its frame and the desktop's panels.
const int ROOM_PERCENT = 10;
const Uint32 MASKS_16[3] = {0xF800, 0x07E0, 0x001F};
const Uint32 MASKS_32[3] = {0xFF0000, 0x00FF00, 0x0000FF};
}

kaGuiSurface* kaVideoSystem::Init(int width, int height, bool fullScreen, int bitsPerPixel)
{
    // Init may run again: Quit first drops the old canvas, window, pads and sprites.
    Quit();
    m_width = width;
    m_height = height;
    m_bitsPerPixel = bitsPerPixel;
    m_fullScreen = fullScreen;
    m_viewport = kaViewport(width, height);
    // The damage grid is sized before the checks below, so it matches m_width and m_height even
    // when Init fails.
    m_damageTiles.Resize(width, height);

    if (bitsPerPixel != 16 && bitsPerPixel != 32)
    {
        SDL_SetError("a canvas of %d bits a pixel cannot be shown", bitsPerPixel);
        return nullptr;
    }
    // Each failure leaves its reason in SDL's error string, as SDL's own failures below do.
    if (!kaPlatform::HasDisplayToOpen())
    {
        SDL_SetError("no display is set (DISPLAY is empty)");
        return nullptr;
    }
    kaGamepad::PreferStandardLayout();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) == -1)
        return nullptr;
    m_videoStarted = true;
    // m_videoStarted is already true here, so a later Quit still shuts SDL's video part down.
    if (kaPlatform::IsUnrequestedHeadlessVideo())
        return nullptr;
    // Before any mode is set this is the desktop's own resolution.
    const SDL_VideoInfo* desktop = SDL_GetVideoInfo();
    // A missing or zero desktop size falls back to the canvas size, which keeps the automatic
    // scale at 1x.
    m_desktopWidth = desktop && desktop->current_w > 0 ? desktop->current_w : width;
    m_desktopHeight = desktop && desktop->current_h > 0 ? desktop->current_h : height;
    // The first window's size comes from any scale set before Init, or the default 1x.
    WindowSizeFor(m_windowScale, m_windowWidth, m_windowHeight);
    PreferPlainPresenting();

    // The masks go to SDL as red, green and blue, with no alpha mask.
    const Uint32* masks = bitsPerPixel == 16 ? MASKS_16 : MASKS_32;
    SDL_Surface* canvas =
        SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, bitsPerPixel, masks[0], masks[1], masks[2], 0);
    if (!canvas)
        return nullptr;
    SDL_FillRect(canvas, nullptr, 0);
    m_screen = new kaGuiSurface("screen", canvas);
    // The wrapper keys out magenta as on any picture, but the canvas is only
    // ever drawn on: with a key a magenta frame would never be shown.
    m_screen->ClearColorKey();
    if (!SetMode(fullScreen))
    {
        // A canvas that cannot be shown is released, so a failed Init leaves m_screen null.
        ReleaseScreen();
        return nullptr;
    }
    m_gamepad.Open(SDL_GetTicks());
    // Registered after SDL made its connection, so it runs before anything
    // SDL or the engine left for the exit.
    static const bool s_exitGuarded = std::atexit(LeaveWithDisplayOpen) == 0;
    g_displayOpen = s_exitGuarded;

    // Prints the depth SDL actually gave the canvas.
    std::printf("- SDL initialized: %dx%dx%dbpp, %s\n\n", width, height, canvas->format->BitsPerPixel,
                fullScreen ? "Fullscreen" : "Windowed");
    std::fflush(stdout);
    return m_screen;
}

void kaVideoSystem::PreferPlainPresenting()
{
    // The picture only needs copying to the window. SDL would otherwise put
    // it through OpenGL, which on a software rasteriser takes about four
    // times as long for the same pixels. Read when the mode is set;
    // settings made outside still win.
    kaPlatform::SetVariableUnlessSet("SDL_RENDER_DRIVER", "software");
    kaPlatform::SetVariableUnlessSet("SDL_FRAMEBUFFER_ACCELERATION", "0");
}

void kaVideoSystem::WindowSizeFor(int halves, int& width, int& height) const
{
    if (halves == SCALE_AUTOMATIC)
        halves = GetLargestWindowScale();
    // Window size is the canvas size times halves over 2: a 640 x 480 canvas at 3 gives 960 x 720.
    width = m_width * halves / 2;
    height = m_height * halves / 2;
}

int kaVideoSystem::GetLargestWindowScale() const
{
    int width = 0;
    int height = 0;
    GetDesktopSize(width, height);
    // Kept in integers by multiplying both sides of window <= 90% of desktop by 100: the window
    // m_width * halves / 2 becomes m_width * halves * 50, against desktop * 90. A 640-wide canvas
    // on a 1920 desktop has 172800 room; halves 5 gives 160000 and fits, 6 gives 192000 and stops,
    // so 2.5x. long long keeps the products from overflowing.
    const long long roomyWidth = static_cast<long long>(width) * (100 - ROOM_PERCENT);
    const long long roomyHeight = static_cast<long long>(height) * (100 - ROOM_PERCENT);
    int largest = SCALE_ONE;
    // Scales grow a half at a time, and the first that does not fit ends the search, since larger
    // ones are wider still.
    for (int halves = SCALE_ONE + 1; halves <= SCALE_MOST; ++halves)
    {
        if (static_cast<long long>(m_width) * halves * 50 > roomyWidth ||
            static_cast<long long>(m_height) * halves * 50 > roomyHeight)
            break;
        largest = halves;
    }
    return largest;
}

void kaVideoSystem::GetDesktopSize(int& width, int& height) const
{
    width = m_desktopWidth > 0 ? m_desktopWidth : m_width;
    height = m_desktopHeight > 0 ? m_desktopHeight : m_height;
}

void kaVideoSystem::SetWindowScale(int halves)
{
    // Other values are clamped to the range 1x to 8x; SCALE_AUTOMATIC is kept and worked out again
    // each time a window size is needed.
    if (halves != SCALE_AUTOMATIC)
        halves = halves < SCALE_ONE ? SCALE_ONE : (halves > SCALE_MOST ? SCALE_MOST : halves);
    m_windowScale = halves;
    // Before Init there is no canvas size, so only the scale is kept and Init applies it.
    if (m_width <= 0)
        return;
    WindowSizeFor(halves, m_windowWidth, m_windowHeight);
    // Full screen keeps the desktop size; the new window size waits for the next windowed SetMode.
    if (m_display && !m_fullScreen)
        SetMode(false);
}

bool kaVideoSystem::SetMode(bool fullScreen)
{
    int width = m_windowWidth;
    int height = m_windowHeight;
    if (fullScreen)
        GetDesktopSize(width, height);
    // The window image belongs to the old surface's size, and each branch below reopens it for the
    // surface then in use.
    m_windowImage.Close();
    // The window's own pixels are the canvas's depth, so pictures made for
    // the display (SDL_DisplayFormat) are made for the canvas too.
    SDL_Surface* display = SDL_SetVideoMode(width, height, m_bitsPerPixel, fullScreen ? SDL_FULLSCREEN : SDL_RESIZABLE);
    if (!display)
    {
        // SDL keeps the old mode when the new one fails.
        m_display = SDL_GetVideoSurface();
        if (m_display)
            m_windowImage.Open(m_display->w, m_display->h);
        m_scaler.Forget();
        m_showWhole = true;
        return false;
    }
    m_display = display;
    // m_fullScreen only changes on success, so after a failed toggle it still names the mode
    // shown.
    m_fullScreen = fullScreen;
    // The display's memory holds whatever was there before.
    SDL_FillRect(display, nullptr, 0);
    // The viewport places the canvas, with its proportions, inside the display's size.
    m_viewport = kaViewport(m_width, m_height, display->w, display->h);
    m_windowImage.Open(display->w, display->h);
    // The scaled picture in the window is no longer known, so the next Flip scales and shows
    // everything, bars included.
    m_scaler.Forget();
    m_showWhole = true;
    return true;
}

kaGuiSurface* kaVideoSystem::ToggleFullscreen()
{
    if (!m_videoStarted || !m_screen)
        return nullptr;
    // The other mode may not be had; the one that worked stays then.
    SetMode(!m_fullScreen);
    return m_screen;
}

void kaVideoSystem::ReleaseScreen()
{
    if (!m_screen)
        return;
    m_screen->DecRef();
    m_screen = nullptr;
}

void kaVideoSystem::Quit()
{
    ClearSpriteDatabase();
    ReleaseScreen();
    m_windowImage.Close();
    m_gamepad.Close();
    m_display = nullptr;
    if (m_videoStarted)
    {
        // The images were converted for this display.
        GUI_Surface::ClearSurfaceDatabase();
        kaPlatform::StopWatchingGameWindow();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    m_videoStarted = false;
    // Cleared so that a later exit runs the usual shutdown.
    g_displayOpen = false;
}

bool kaVideoSystem::Flip()
{
    if (!m_screen || !m_display)
        return true;
    // Frames go into the platform's window image when there is one, else straight into SDL's
    // display surface.
    SDL_Surface* target = m_windowImage.GetSurface() ? m_windowImage.GetSurface() : m_display;
    // A flipped display holds the frame before last, not the last.
    if (target == m_display && (m_display->flags & SDL_DOUBLEBUF))
        m_scaler.Forget();
    // Last frame's outlines were drawn over the window, so those canvas areas are scaled again to
    // wipe them.
    for (const SDL_Rect& outlined : m_outlined)
        m_scaler.Redraw(outlined);
    // Without a BeginDrawing since the last Flip no list is given, and the scaler compares the
    // whole canvas.
    const bool drawn = m_scaler.Draw(m_screen->GetSurface(), target, m_viewport, m_drawnKnown ? &m_drawn : nullptr);
    m_drawn.clear();
    m_drawnKnown = false;
    m_shown.clear();
    if (m_showWhole)
    {
        // After an expose or a new mode the whole window is shown, bars included.
        m_shown.push_back(SDL_Rect{0, 0, static_cast<Uint16>(target->w), static_cast<Uint16>(target->h)});
    }
    else if (!drawn)
    {
        // Without a list of changes from the scaler, the canvas's whole area in the window is
        // shown, but not the bars.
        m_shown.push_back(m_viewport.GetPicture());
    }
    else
    {
        for (const SDL_Rect& changed : m_scaler.GetChanged())
            m_shown.push_back(m_viewport.CanvasToWindow(changed));
        for (const SDL_Rect& outlined : m_outlined)
            m_shown.push_back(m_viewport.CanvasToWindow(outlined));
    }
    m_outlined.clear();
    // Outlines go into the target after the picture so they show in this frame, and are remembered
    // to be wiped in the next.
    if (m_outlineRedraws && drawn)
    {
        for (const SDL_Rect& changed : m_scaler.GetChanged())
        {
            Outline(target, m_viewport.CanvasToWindow(changed));
            m_outlined.push_back(changed);
        }
    }
    m_showWhole = false;
    // A frame where nothing changed sends nothing to the screen.
    if (!m_shown.empty())
        Show(target, m_shown.data(), static_cast<int>(m_shown.size()));
    return true;
}

void kaVideoSystem::Invalidate(const SDL_Rect& canvas)
{
    SDL_Rect part;
    // Areas wholly off the canvas are dropped; others are cut to it.
    if (!m_damageTiles.CutToCanvas(canvas, part))
        return;
    // The single rectangle and the tiles record the same damage, one for BeginDrawing and one for
    // BeginDrawingParts.
    m_damage = kaCanvasScaler::Union(m_damage, part);
    m_damageTiles.Mark(part);
}

void kaVideoSystem::InvalidateAll()
{
    if (m_width <= 0 || m_height <= 0)
        return;
    m_damage = SDL_Rect{0, 0, static_cast<Uint16>(m_width), static_cast<Uint16>(m_height)};
    m_damageTiles.MarkAll();
}

bool kaVideoSystem::BeginDrawing()
{
    if (m_drawWhole)
        InvalidateAll();
    // Damage is taken and reset before the checks, so a frame that draws nothing still drops it.
    SDL_Rect clip = m_damage;
    m_damage = SDL_Rect{0, 0, 0, 0};
    m_damageTiles.Clear();
    // Set even when nothing is drawn, so the next Flip compares only what was drawn, which may be
    // nothing.
    m_drawnKnown = true;
    if (!m_screen || clip.w == 0 || clip.h == 0)
        return false;
    NoteDrawn(&clip, 1);
    SDL_SetClipRect(m_screen->GetSurface(), &clip);
    return true;
}

bool kaVideoSystem::BeginDrawingParts(std::vector<SDL_Rect>& parts)
{
    if (m_drawWhole)
        InvalidateAll();
    const long covered = m_damageTiles.Take(parts);
    m_damage = SDL_Rect{0, 0, 0, 0};
    m_drawnKnown = true;
    if (!m_screen)
        parts.clear();
    // More than half the canvas or more than MAX_DRAWN_PARTS parts are drawn as one: on 640 x 480
    // (307200 pixels), tiles covering 160000 pixels give 320000 > 307200, so the whole canvas
    // becomes the only part.
    if (!parts.empty() && (covered * 2 > static_cast<long>(m_width) * m_height || parts.size() > MAX_DRAWN_PARTS))
        parts.assign(1, SDL_Rect{0, 0, static_cast<Uint16>(m_width), static_cast<Uint16>(m_height)});
    NoteDrawn(parts.data(), parts.size());
    return !parts.empty();
}

void kaVideoSystem::NoteDrawn(const SDL_Rect* rects, size_t count)
{
    m_drawn.insert(m_drawn.end(), rects, rects + count);
    // Frames drawn without being shown pile up: their bounds will do.
    if (m_drawn.size() > MAX_DRAWN_PARTS)
    {
        SDL_Rect bounds{0, 0, 0, 0};
        for (const SDL_Rect& rect : m_drawn)
            bounds = kaCanvasScaler::Union(bounds, rect);
        m_drawn.assign(1, bounds);
    }
}

void kaVideoSystem::EndDrawing()
{
    // The clip stays on the canvas surface until removed, and would otherwise cut off drawing
    // outside the frame.
    if (m_screen)
        SDL_SetClipRect(m_screen->GetSurface(), nullptr);
}

void kaVideoSystem::Outline(SDL_Surface* target, const SDL_Rect& rect)
{
    // Empty rectangles draw nothing; a rectangle one pixel wide draws both sides onto the same
    // column.
    if (rect.w < 1 || rect.h < 1)
        return;
    const Uint32 colour = SDL_MapRGB(target->format, 0, 255, 0);
    // right and bottom are the last pixels inside the rectangle, so the outline lies within it.
    const Sint16 right = static_cast<Sint16>(rect.x + rect.w - 1);
    const Sint16 bottom = static_cast<Sint16>(rect.y + rect.h - 1);
    SDL_Rect edges[4] = {{rect.x, rect.y, rect.w, 1},
                         {rect.x, bottom, rect.w, 1},
                         {rect.x, rect.y, 1, rect.h},
                         {right, rect.y, 1, rect.h}};
    for (SDL_Rect& edge : edges)
        SDL_FillRect(target, &edge, colour);
}

void kaVideoSystem::Show(SDL_Surface* target, SDL_Rect* rects, int count)
{
    // The copy is written only when its size and pixel width match the target. Rows are copied one
    // at a time because the two surfaces' pitches may differ.
    if (m_shownCopy && m_shownCopy->w == target->w && m_shownCopy->h == target->h &&
        m_shownCopy->format->BytesPerPixel == target->format->BytesPerPixel)
    {
        const int pixelBytes = target->format->BytesPerPixel;
        for (int i = 0; i < count; ++i)
        {
            for (int y = rects[i].y; y < rects[i].y + rects[i].h; ++y)
                std::memcpy(static_cast<Uint8*>(m_shownCopy->pixels) + y * m_shownCopy->pitch + rects[i].x * pixelBytes,
                            static_cast<const Uint8*>(target->pixels) + y * target->pitch + rects[i].x * pixelBytes,
                            static_cast<size_t>(rects[i].w) * pixelBytes);
        }
    }
    if (m_windowImage.GetSurface())
    {
        if (m_windowImage.Show(rects, count))
            return;
        // The window went away under the picture; SDL shows the frames
        // until the next mode, from its own surface.
        m_scaler.Forget();
        m_showWhole = true;
        return;
    }
    // A double-buffered display swaps the whole buffer, so the rectangle list goes unused.
    if (m_display->flags & SDL_DOUBLEBUF)
    {
        while (SDL_Flip(m_display) == -1)
        {
        }
        return;
    }
    // A single-buffered display updates only the listed rectangles.
    SDL_UpdateRects(m_display, count, rects);
}

int kaVideoSystem::PollEvent(SDL_Event* event)
{
    const Uint32 now = SDL_GetTicks();
    // Keys the pad has waiting are handed out before SDL's queue is read.
    m_gamepad.Tick(now);
    for (;;)
    {
        if (m_gamepad.NextKey(*event))
            return 1;
        if (!SDL_PollEvent(event))
            return 0;
        // Events the pad takes are not returned; the loop looks again for its keys or the next
        // event.
        if (m_gamepad.Take(*event, now))
            continue;
        if (event->type == SDL_KEYDOWN)
            m_gamepad.KeyboardUsed();
        TakeEvent(*event);
        return 1;
    }
}

void kaVideoSystem::TakeEvent(SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_VIDEORESIZE:
        // Resize events are ignored in full screen; a windowed one becomes the window size SetMode
        // uses, so the canvas is scaled to what the player dragged.
        if (m_display && !m_fullScreen && event.resize.w > 0 && event.resize.h > 0)
        {
            m_windowWidth = event.resize.w;
            m_windowHeight = event.resize.h;
            SetMode(false);
        }
        break;
    case SDL_VIDEOEXPOSE:
        m_showWhole = true;
        break;
    case SDL_MOUSEMOTION:
    {
        int x = event.motion.x;
        int y = event.motion.y;
        // The motion's start is mapped too, and the relative move taken between the two mapped
        // points, so xrel and yrel agree with the mapped position in canvas pixels.
        int fromX = x - event.motion.xrel;
        int fromY = y - event.motion.yrel;
        m_viewport.WindowToCanvas(x, y);
        m_viewport.WindowToCanvas(fromX, fromY);
        event.motion.x = static_cast<Uint16>(x);
        event.motion.y = static_cast<Uint16>(y);
        event.motion.xrel = static_cast<Sint16>(x - fromX);
        event.motion.yrel = static_cast<Sint16>(y - fromY);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        int x = event.button.x;
        int y = event.button.y;
        m_viewport.WindowToCanvas(x, y);
        event.button.x = static_cast<Uint16>(x);
        event.button.y = static_cast<Uint16>(y);
        break;
    }
    default:
        break;
    }
}

Uint8 kaVideoSystem::GetMouseState(int* x, int* y) const
{
    int windowX = 0;
    int windowY = 0;
    const Uint8 buttons = SDL_GetMouseState(&windowX, &windowY);
    m_viewport.WindowToCanvas(windowX, windowY);
    if (x)
        *x = windowX;
    if (y)
        *y = windowY;
    return buttons;
}

void kaVideoSystem::WarpMouse(int x, int y) const
{
    // The reverse of the mapping PollEvent and GetMouseState use, so the pointer lands on the
    // given canvas pixel.
    m_viewport.CanvasToWindow(x, y);
    SDL_WarpMouse(static_cast<Uint16>(x), static_cast<Uint16>(y));
}

void kaVideoSystem::FillScreen(Uint8 r, Uint8 g, Uint8 b)
{
    if (m_screen)
        m_screen->Fill(nullptr, m_screen->MapRGB(r, g, b));
}

void kaVideoSystem::FillScreenRect(int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b)
{
    if (!m_screen)
        return;
    SDL_Rect rect{static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                  static_cast<Uint16>(h)};
    m_screen->Fill(&rect, m_screen->MapRGB(r, g, b));
}

void kaVideoSystem::GetScreenResolution(int& width, int& height) const
{
    width = m_width;
    height = m_height;
}

void kaVideoSystem::AddSpriteToDatabase(const kaString& name, kaSprite* sprite)
{
    // Null sprites and names already present are ignored, so the first sprite of a name stays. The
    // database holds its own copy, released by ClearSpriteDatabase.
    if (!sprite || m_sprites.count(name))
        return;
    m_sprites[name] = new kaSprite(*sprite);
}

bool kaVideoSystem::FindSpriteInDatabase(const kaString& name, kaSprite* out) const
{
    const auto found = m_sprites.find(name);
    // A null out returns false even when the name is present.
    if (found == m_sprites.end() || !out)
        return false;
    *out = *found->second;
    return true;
}

void kaVideoSystem::ClearSpriteDatabase()
{
    // Each entry was made by AddSpriteToDatabase, so each gives up its reference here.
    for (auto& entry : m_sprites)
        entry.second->DecRef();
    m_sprites.clear();
}
