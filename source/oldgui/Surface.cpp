/*
 * Wraps an SDL surface with blitting, filling, pixel access, nested locking, colour keys and
 * fading, and keeps a process-wide cache of images decoded by name. Surfaces built from a name,
 * and copies of any surface, share their SDL surface and never free it. RecordDrawing makes Blit
 * and Fill aimed at one target append GUI_DrawOp entries instead of drawing. ReplayDrawing later
 * draws those entries again, clipped to a list of rectangles, with the colour key and alpha each
 * source had when it was recorded. The water effect keeps its moving lines and saved rows in
 * static lists shared by all calls, and RestoreWaterRows puts back rows saved by earlier
 * WaterEffect calls.
 */
#include "oldgui/Surface.h"

#include "engine/kaAssetSource.h"
#include "engine/kaError.h"
#include "engine/kaMath.h"
#include "engine/kaMathRandom.h"
#include "oldgui/Exception.h"
#include "oldgui/ImageHeader.h"
#include "oldgui/Toolkit.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

// Cache of display-format images by name. AddSurfaceToDatabase fills it and only
// ClearSurfaceDatabase frees it.
std::map<std::string, SDL_Surface*> GUI_Surface::m_dbMap;
// Names already warned about, so each is reported once until the cache is cleared.
std::set<std::string> GUI_Surface::m_dbFailed;
// Water lines still moving up an image. They are shared by every surface passed to WaterEffect.
std::vector<WATEREFFECT_LINE> GUI_Surface::m_nLineList;
// Rows saved by WaterEffect before their first shift, in saving order. m_keptPixels holds their
// pixels back to back, two bytes per pixel.
std::vector<int> GUI_Surface::m_keptRows;
std::vector<Uint8> GUI_Surface::m_keptPixels;
// The surface whose blits and fills are being recorded, and the list they go to. Both are null
// while nothing is recorded.
GUI_Surface* GUI_Surface::m_recorded = nullptr;
std::vector<GUI_DrawOp>* GUI_Surface::m_recordedOps = nullptr;

namespace
{
const char* const DEFAULT_BITMAP_NAME = "screenshot.bmp";

// Expects x and y inside the image. The callers check the bounds or loop within them.
Uint8* PixelAddress(SDL_Surface* image, int x, int y)
{
    return static_cast<Uint8*>(image->pixels) + y * image->pitch + x * image->format->BytesPerPixel;
}

// Gives source the colour key and alpha op was drawn with.
void SetDrawState(SDL_Surface* source, const GUI_DrawOp& op)
{
    // Only the colour key and alpha bits of op.flags are passed on, and each turns its feature on
    // or off.
    SDL_SetColorKey(source, op.flags & SDL_SRCCOLORKEY, op.key);
    SDL_SetAlpha(source, op.flags & SDL_SRCALPHA, op.alpha);
}

bool SameRect(const SDL_Rect& a, const SDL_Rect& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Orders by x, then y, then w, then h, giving draw ops a strict order on their rectangles.
bool RectBefore(const SDL_Rect& a, const SDL_Rect& b)
{
    if (a.x != b.x)
        return a.x < b.x;
    if (a.y != b.y)
        return a.y < b.y;
    if (a.w != b.w)
        return a.w < b.w;
    return a.h < b.h;
}
}

// Compares every field in turn, and compares source pointers with std::less so that unrelated
// surfaces still compare. Equality below is built on this order, so the two always agree.
bool GUI_DrawOp::operator<(const GUI_DrawOp& other) const
{
    if (source != other.source)
        return std::less<const SDL_Surface*>()(source, other.source);
    if (!SameRect(area, other.area))
        return RectBefore(area, other.area);
    if (!SameRect(from, other.from))
        return RectBefore(from, other.from);
    if (flags != other.flags)
        return flags < other.flags;
    if (key != other.key)
        return key < other.key;
    if (colour != other.colour)
        return colour < other.colour;
    return alpha < other.alpha;
}

bool GUI_DrawOp::operator==(const GUI_DrawOp& other) const
{
    return !(*this < other) && !(other < *this);
}

void GUI_Surface::RecordDrawing(GUI_Surface* target, std::vector<GUI_DrawOp>* ops)
{
    // Passing null ops stops recording, whatever target is given.
    m_recorded = ops ? target : nullptr;
    m_recordedOps = ops;
}

void GUI_Surface::ReplayDrawing(GUI_Surface* target, const std::vector<GUI_DrawOp>& ops,
                                const std::vector<SDL_Rect>& parts)
{
    SDL_Surface* canvas = target ? target->m_surface : nullptr;
    if (!canvas)
        return;
    // A source drawn with another key or alpha than it has now, as it is
    // now, to be given back at the end.
    std::vector<GUI_DrawOp> restore;
    for (const GUI_DrawOp& op : ops)
    {
        // A null source marks a recorded fill.
        SDL_Surface* source = const_cast<SDL_Surface*>(op.source);
        bool stateSet = false;
        for (const SDL_Rect& part : parts)
        {
            // The same pixels of the source land where they did, cut to
            // the part; SDL cuts the source to its picture as before.
            SDL_Rect area = op.area;
            SDL_Rect from = op.from;
            // The part cuts the destination, and cuts the source rectangle by the same amount, so
            // the same source pixels land where they were first drawn. A fill has no source to
            // cut.
            if (!GUI_ClipRect(source ? &from : nullptr, &area, &part))
                continue;
            if (!source)
            {
                SDL_FillRect(canvas, &area, op.colour);
                continue;
            }
            // The source's state is checked once per op, before its first part is drawn, and
            // changed only when it differs from what was recorded.
            if (!stateSet)
            {
                stateSet = true;
                const Uint32 flags = source->flags & (SDL_SRCALPHA | SDL_SRCCOLORKEY);
                if (flags != op.flags || source->format->colorkey != op.key || source->format->alpha != op.alpha)
                {
                    // The pushed entry holds the source's current flags, key and alpha, so they
                    // can be set back after all ops have been drawn.
                    restore.push_back(GUI_DrawOp{source, SDL_Rect{}, SDL_Rect{}, flags, source->format->colorkey, 0,
                                                 source->format->alpha});
                    SetDrawState(source, op);
                }
            }
            SDL_UpperBlit(source, &from, canvas, &area);
        }
    }
    // In reverse, so a source changed twice ends as it began.
    for (auto state = restore.rbegin(); state != restore.rend(); ++state)
        SetDrawState(const_cast<SDL_Surface*>(state->source), *state);
}

// Takes over image. m_shared is false, so the destructor frees it.
GUI_Surface::GUI_Surface(const char* name, SDL_Surface* image)
    : GUI_Object(name), m_surface(image), m_shared(false), m_bIsLocked(false), m_lockDepth(0), m_hasAlpha(false),
      m_colorKey(0)
{
    KA_VERIFY(image != nullptr);
    // Every new surface gets the colour (255, 0, 255) as its key. SetColorKey throws if SDL
    // refuses it.
    SetColorKey(MapRGB(255, 0, 255));
}

GUI_Surface::GUI_Surface(const char* name, Uint32 flags, int w, int h, int depth, Uint32 rmask, Uint32 gmask,
                         Uint32 bmask, Uint32 amask)
    : GUI_Object(name), m_surface(nullptr), m_shared(false), m_bIsLocked(false), m_lockDepth(0), m_hasAlpha(false),
      m_colorKey(0)
{
    m_surface = SDL_CreateRGBSurface(flags, w, h, depth, rmask, gmask, bmask, amask);
    if (!m_surface)
        throw GUI_Exception("failed to allocate surface (f=%d, w=%d, h=%d, d=%d)", static_cast<int>(flags), w, h,
                            depth);
    SetColorKeyOrRelease();
}

GUI_Surface::GUI_Surface(const char* name, void* pixels, int w, int h, int depth, int pitch, Uint32 rmask,
                         Uint32 gmask, Uint32 bmask, Uint32 amask)
    : GUI_Object(name), m_surface(nullptr), m_shared(false), m_bIsLocked(false), m_lockDepth(0), m_hasAlpha(false),
      m_colorKey(0)
{
    m_surface = SDL_CreateRGBSurfaceFrom(pixels, w, h, depth, pitch, rmask, gmask, bmask, amask);
    if (!m_surface)
        throw GUI_Exception("failed to allocate surface (w=%d, h=%d, d=%d)", w, h, depth);
    SetColorKeyOrRelease();
}

// Loads through the shared cache. m_shared is true, so the cached image outlives this object.
GUI_Surface::GUI_Surface(const char* name, bool alpha)
    : GUI_Object(name), m_surface(nullptr), m_shared(true), m_bIsLocked(false), m_lockDepth(0), m_hasAlpha(alpha),
      m_colorKey(0)
{
    m_surface = AddSurfaceToDatabase(name, alpha);
    SetColorKey(MapRGB(255, 0, 255));
}

// A copy points at the same SDL surface and marks itself shared, so it never frees that surface.
GUI_Surface::GUI_Surface(const GUI_Surface& other)
    : GUI_Object(other), m_surface(other.m_surface), m_shared(true), m_bIsLocked(false), m_lockDepth(0),
      m_hasAlpha(other.m_hasAlpha), m_colorKey(other.m_colorKey)
{
}

GUI_Surface& GUI_Surface::operator=(const GUI_Surface& other)
{
    if (this == &other)
        return *this;
    // The old image is freed only when this object owned it and it is not the image being taken
    // over. Afterwards this object is shared and frees nothing.
    if (m_surface && !m_shared && m_surface != other.m_surface)
        SDL_FreeSurface(m_surface);
    GUI_Object::operator=(other);
    m_surface = other.m_surface;
    m_shared = true;
    m_hasAlpha = other.m_hasAlpha;
    m_colorKey = other.m_colorKey;
    return *this;
}

GUI_Surface::~GUI_Surface()
{
    if (m_surface && !m_shared)
        SDL_FreeSurface(m_surface);
}

void GUI_Surface::SetColorKeyOrRelease()
{
    // A constructor that throws runs no destructor, so the new image would
    // otherwise be lost.
    try
    {
        SetColorKey(MapRGB(255, 0, 255));
    }
    catch (...)
    {
        SDL_FreeSurface(m_surface);
        m_surface = nullptr;
        throw;
    }
}

void GUI_Surface::Blit(SDL_Rect* sourceRect, GUI_Surface* destination, SDL_Rect* destinationRect)
{
    // While this destination is being recorded, the blit is stored as an op and nothing is drawn.
    if (destination && destination == m_recorded)
    {
        // SDL takes the size from the source and the place from the
        // destination.
        const SDL_Rect from = sourceRect ? *sourceRect
                                         : SDL_Rect{0, 0, static_cast<Uint16>(m_surface->w),
                                                    static_cast<Uint16>(m_surface->h)};
        const Sint16 x = destinationRect ? destinationRect->x : 0;
        const Sint16 y = destinationRect ? destinationRect->y : 0;
        // The op keeps the source's key and alpha flags, key and alpha as they are now, for
        // ReplayDrawing to compare and set back.
        m_recordedOps->push_back(GUI_DrawOp{m_surface, SDL_Rect{x, y, from.w, from.h}, from,
                                            m_surface->flags & (SDL_SRCALPHA | SDL_SRCCOLORKEY),
                                            m_surface->format->colorkey, 0, m_surface->format->alpha});
        return;
    }
    SDL_UpperBlit(m_surface, sourceRect, destination->m_surface, destinationRect);
}

void GUI_Surface::UpdateRect(int x, int y, int w, int h)
{
    SDL_UpdateRect(m_surface, x, y, w, h);
}

void GUI_Surface::UpdateRects(int count, SDL_Rect* rects)
{
    SDL_UpdateRects(m_surface, count, rects);
}

void GUI_Surface::Fill(SDL_Rect* rect, Uint32 color)
{
    // Fills on the recorded surface are stored as ops with a null source. A null rect becomes the
    // whole surface.
    if (this == m_recorded)
    {
        const SDL_Rect area = rect ? *rect
                                   : SDL_Rect{0, 0, static_cast<Uint16>(m_surface->w), static_cast<Uint16>(m_surface->h)};
        m_recordedOps->push_back(GUI_DrawOp{nullptr, area, SDL_Rect{0, 0, 0, 0}, 0, 0, color, 0});
        return;
    }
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

int GUI_Surface::IsHardware() const
{
    return (m_surface->flags & SDL_HWSURFACE) ? 1 : 0;
}

void GUI_Surface::Flip()
{
    SDL_Flip(m_surface);
}

void GUI_Surface::SetAlpha(Uint32 flags, Uint8 alpha)
{
    // Surfaces not loaded with alpha ignore alpha changes.
    if (m_hasAlpha)
        SDL_SetAlpha(m_surface, flags, alpha);
}

void GUI_Surface::SetColorKey(Uint32 key)
{
    m_colorKey = key;
    // The error is cleared first, so any message thrown comes from this call.
    SDL_ClearError();
    // RLE acceleration is asked for with every key set here.
    if (SDL_SetColorKey(m_surface, SDL_SRCCOLORKEY | SDL_RLEACCEL, key) < 0)
        throw GUI_Exception("failed to set color key for surface: %s", SDL_GetError());
}

void GUI_Surface::ClearColorKey()
{
    m_colorKey = 0;
    SDL_SetColorKey(m_surface, 0, 0);
}

void GUI_Surface::DropUnusedColorKey()
{
    // Scans the pixels for the key and drops the key when no pixel uses it. Formats of 3 bytes per
    // pixel keep their key untouched.
    if (!m_surface || !(m_surface->flags & SDL_SRCCOLORKEY))
        return;
    const int bytes = m_surface->format->BytesPerPixel;
    if (bytes != 1 && bytes != 2 && bytes != 4)
        return;
    const Uint32 key = m_surface->format->colorkey;
    bool used = false;
    Lock();
    // The scan stops at the first pixel equal to the key.
    for (int y = 0; y < m_surface->h && !used; ++y)
    {
        const Uint8* pixel = PixelAddress(m_surface, 0, y);
        for (int x = 0; x < m_surface->w && !used; ++x, pixel += bytes)
        {
            const Uint32 value = bytes == 1 ? *pixel
                                 : bytes == 2 ? *reinterpret_cast<const Uint16*>(pixel)
                                              : *reinterpret_cast<const Uint32*>(pixel);
            used = value == key;
        }
    }
    Unlock();
    if (!used)
        SDL_SetColorKey(m_surface, 0, 0);
}

bool GUI_Surface::SaveBMP(const char* name)
{
    // A null or empty name saves to a fixed default file.
    return SDL_SaveBMP(m_surface, (name && *name) ? name : DEFAULT_BITMAP_NAME) == 0;
}

void GUI_Surface::Lock()
{
    if (SDL_MUSTLOCK(m_surface))
        SDL_LockSurface(m_surface);
    // Locks nest: the depth counts calls, and m_bIsLocked stays true until the last Unlock. Two
    // Locks and one Unlock leave it true.
    ++m_lockDepth;
    m_bIsLocked = true;
}

void GUI_Surface::Unlock()
{
    KA_VERIFY(m_bIsLocked);
    if (SDL_MUSTLOCK(m_surface))
        SDL_UnlockSurface(m_surface);
    m_bIsLocked = --m_lockDepth > 0;
}

bool GUI_Surface::DrawPixel(int x, int y, Uint8 r, Uint8 g, Uint8 b)
{
    KA_VERIFY(m_bIsLocked);
    // Points off the image are ignored and reported with false.
    if (x < 0 || y < 0 || x >= m_surface->w || y >= m_surface->h)
        return false;
    const Uint32 pixel = MapRGB(r, g, b);
    Uint8* address = PixelAddress(m_surface, x, y);
    switch (m_surface->format->BytesPerPixel)
    {
    case 1:
        *address = static_cast<Uint8>(pixel);
        break;
    case 2:
        *reinterpret_cast<Uint16*>(address) = static_cast<Uint16>(pixel);
        break;
    case 3:
        // Three-byte pixels are written low byte first, the order GetPixel reads them back in.
        address[0] = static_cast<Uint8>(pixel);
        address[1] = static_cast<Uint8>(pixel >> 8);
        address[2] = static_cast<Uint8>(pixel >> 16);
        break;
    default:
        *reinterpret_cast<Uint32*>(address) = pixel;
        break;
    }
    return true;
}

Uint32 GUI_Surface::GetPixel(int x, int y)
{
    KA_VERIFY(m_bIsLocked);
    // A point off the image reads as 0, the same value returned for an unknown pixel size.
    if (x < 0 || y < 0 || x >= m_surface->w || y >= m_surface->h)
        return 0;
    const Uint8* address = PixelAddress(m_surface, x, y);
    switch (m_surface->format->BytesPerPixel)
    {
    case 1:
        return *address;
    case 2:
        return *reinterpret_cast<const Uint16*>(address);
    case 3:
        return address[0] | (address[1] << 8) | (address[2] << 16);
    case 4:
        return *reinterpret_cast<const Uint32*>(address);
    default:
        std::printf("!Warning! undefined bytes per pixel value\n");
        return 0;
    }
}

void GUI_Surface::GetPixel(int x, int y, Uint8& r, Uint8& g, Uint8& b)
{
    SDL_GetRGB(GetPixel(x, y), m_surface->format, &r, &g, &b);
}

void GUI_Surface::FadeToBlack(float factor)
{
    const SDL_PixelFormat* format = m_surface->format;
    // Only 16-bit surfaces are faded. Others are left unchanged.
    if (format->BytesPerPixel != 2)
        return;
    // factor is cut to 16 steps and capped at 15. 0.5 gives level 8 and scale 0.5, 1.0 gives level
    // 15 and scale 0.9375, and 0 or less gives black.
    int level = static_cast<int>(factor * 16.0f);
    level = level < 0 ? 0 : (level > 15 ? 15 : level);
    const float scale = level * 0.0625f;

    // One lookup per pixel: every possible 16-bit value darkened once, and
    // the table kept while the level and the format stay the same, as they
    // do over most frames of a fade.
    static Uint16 table[65536];
    static int tableLevel = -1;
    static Uint32 tableMasks[3] = {0, 0, 0};
    const Uint32 masks[3] = {format->Rmask, format->Gmask, format->Bmask};
    if (level != tableLevel || !std::equal(masks, masks + 3, tableMasks))
    {
        const Uint8 shifts[3] = {format->Rshift, format->Gshift, format->Bshift};
        const Uint8 losses[3] = {format->Rloss, format->Gloss, format->Bloss};
        for (Uint32 pixel = 0; pixel < 65536; ++pixel)
        {
            Uint32 darkened = 0;
            for (int channel = 0; channel < 3; ++channel)
            {
                // Each channel is widened to eight bits, scaled and narrowed again. Take a format
                // with red in bits 11 to 15 and a loss of 3 at scale 0.5: red 31 becomes 248,
                // scales to 124 and is stored as 15.
                const Uint32 value = ((pixel & masks[channel]) >> shifts[channel]) << losses[channel];
                const Uint32 scaled = static_cast<Uint32>(value * scale);
                darkened |= ((scaled >> losses[channel]) << shifts[channel]) & masks[channel];
            }
            table[pixel] = static_cast<Uint16>(darkened);
        }
        tableLevel = level;
        std::copy(masks, masks + 3, tableMasks);
    }

    Lock();
    Uint8* row = static_cast<Uint8*>(m_surface->pixels);
    for (int y = 0; y < m_surface->h; ++y, row += m_surface->pitch)
    {
        Uint16* pixel = reinterpret_cast<Uint16*>(row);
        for (int x = 0; x < m_surface->w; ++x)
            pixel[x] = table[pixel[x]];
    }
    Unlock();
}

void GUI_Surface::SetSurface(SDL_Surface* image, bool freeOld)
{
    // With freeOld false, the previous image is left to whoever else holds it.
    if (freeOld && m_surface)
        SDL_FreeSurface(m_surface);
    m_surface = image;
}

void GUI_Surface::WarnLoadFailure(const char* name, const char* reason)
{
    // A missing picture is asked for again by every sprite that uses it; say
    // so once per name.
    if (m_dbFailed.insert(name).second)
        kaError::Warning("image %s could not be loaded: %s\n", name, reason);
}

SDL_Surface* GUI_Surface::GetObject(const char* name)
{
    // An unknown name gives null.
    const auto entry = m_dbMap.find(name);
    return entry == m_dbMap.end() ? nullptr : entry->second;
}

SDL_Surface* GUI_Surface::DecodeImage(const char* name)
{
    const kaAssetSource source(name, kaAssetSource::KIND_PICTURE);
    if (!source.IsFound())
    {
        WarnLoadFailure(name, source.GetFailure());
        return nullptr;
    }
    SDL_ClearError();
    // Loose files are opened by name. Other assets are read from a memory stream.
    SDL_RWops* stream = source.IsLooseFile() ? SDL_RWFromFile(name, "rb") : source.OpenMemoryStream();
    if (!stream)
    {
        WarnLoadFailure(name, *SDL_GetError() ? SDL_GetError() : "it cannot be opened");
        return nullptr;
    }
    // The header is read before decoding, so an image whose stated size is too large is refused
    // before its pixels are decoded.
    const GUI_ImageHeader header(stream);
    if (!header.Fits())
    {
        SDL_RWclose(stream);
        char reason[128];
        std::snprintf(reason, sizeof(reason), "its header gives %lld x %lld pixels, more than %lld",
                      header.GetWidth(), header.GetHeight(), GUI_ImageHeader::MAX_PIXELS);
        WarnLoadFailure(name, reason);
        return nullptr;
    }
    const kaString hint = source.GetTypeHint();
    SDL_ClearError();
    SDL_Surface* decoded =
        IMG_LoadTyped_RW(stream, 1, hint.IsEmpty() ? nullptr : const_cast<char*>(hint.GetString()));
    if (!decoded)
        WarnLoadFailure(name, *SDL_GetError() ? SDL_GetError() : "it cannot be decoded");
    return decoded;
}

SDL_Surface* GUI_Surface::AddSurfaceToDatabase(const char* name, bool alpha)
{
    // A name already decoded returns the cached image, so every surface of that name shares it.
    if (SDL_Surface* stored = GetObject(name))
        return stored;

    SDL_Surface* decoded = DecodeImage(name);
    // DecodeImage has already warned, so only the exception is added here.
    if (!decoded)
        throw GUI_Exception("failed to load image %s", name);

    if (alpha)
        SDL_SetAlpha(decoded, SDL_SRCALPHA, 255);
    SDL_SetColorKey(decoded, SDL_SRCCOLORKEY | SDL_RLEACCEL, 0);
    SDL_ClearError();
    SDL_Surface* converted = SDL_DisplayFormat(decoded);
    // The decoded image is freed whether or not conversion worked. Only the converted copy is
    // cached.
    SDL_FreeSurface(decoded);
    if (!converted)
    {
        WarnLoadFailure(name, SDL_GetError());
        throw GUI_Exception("failed to format surface for display: %s", SDL_GetError());
    }
    std::printf((converted->flags & SDL_HWSURFACE) ? "surface %s is hardware!\n" : "surface %s is software!\n",
                name);
    m_dbMap[name] = converted;
    return converted;
}

void GUI_Surface::ClearSurfaceDatabase()
{
    for (auto& entry : m_dbMap)
        SDL_FreeSurface(entry.second);
    m_dbMap.clear();
    // Clearing the failure list means names that failed are warned about again on their next load.
    m_dbFailed.clear();
}

void GUI_Surface::WaterEffect(GUI_Surface* surface, float speed, int maxWaves, int linesPerWave, float amplitude,
                              bool keepRows)
{
    SDL_Surface* image = surface ? surface->m_surface : nullptr;
    // Only 16-bit surfaces take the effect. The lock below is held for the rest of the call.
    if (!image || image->format->BytesPerPixel != 2)
        return;
    const int width = image->w;
    const int height = image->h;

    surface->Lock();
    // While fewer than maxWaves * linesPerWave lines are moving, each call starts a new wave with
    // a chance of 5 in 500.
    if (static_cast<long>(m_nLineList.size()) < static_cast<long>(maxWaves) * linesPerWave &&
        kaMathRandom::Next() % 500 < 5)
    {
        // All lines of a wave share one speed factor of 0.25, 0.5 or 0.75.
        const float velocity = (kaMathRandom::Next() % 3 + 1) * 0.25f;
        for (int i = 0; i < linesPerWave; ++i)
        {
            WATEREFFECT_LINE line;
            // A wave's lines start just below the image, one row apart, with phases spread over
            // half a turn. With 4 lines, the phases are 0, pi/4, pi/2 and 3pi/4.
            line.y = static_cast<float>(height + i);
            line.velocity = velocity;
            line.phase = static_cast<float>(i * kaMath::PI / linesPerWave);
            line.offset = std::sin(line.phase) * amplitude;
            // The starting offset caps the later swing. A line that starts at phase 0 has offset 0
            // and never shifts its row.
            line.maxOffset = std::fabs(line.offset);
            m_nLineList.push_back(line);
        }
    }

    for (WATEREFFECT_LINE& line : m_nLineList)
    {
        // Each call moves a line up by speed times its factor and turns its phase back by 0.025. y
        // stops at 0.
        line.y -= speed * line.velocity;
        line.phase -= 0.025f;
        line.offset = std::sin(line.phase) * amplitude;
        if (line.offset > line.maxOffset)
            line.offset = line.maxOffset;
        else if (line.offset < -line.maxOffset)
            line.offset = -line.maxOffset;
        if (line.y < 0.0f)
            line.y = 0.0f;
    }

    Uint8* pixels = static_cast<Uint8*>(image->pixels);
    for (const WATEREFFECT_LINE& line : m_nLineList)
    {
        // Lines start below the image; only rows inside it are touched.
        const int row = static_cast<int>(line.y);
        if (row >= height)
            continue;
        // A shift of zero, or of the whole width or more, leaves the row alone.
        const int shift = static_cast<int>(std::fabs(line.offset));
        if (shift <= 0 || shift >= width)
            continue;
        Uint16* pixel = reinterpret_cast<Uint16*>(pixels + row * image->pitch);
        // A row two lines push is kept once, before the first.
        if (keepRows && std::find(m_keptRows.begin(), m_keptRows.end(), row) == m_keptRows.end())
        {
            m_keptRows.push_back(row);
            const Uint8* bytes = reinterpret_cast<const Uint8*>(pixel);
            m_keptPixels.insert(m_keptPixels.end(), bytes, bytes + width * 2);
        }
        // The row moves left by shift pixels, and its last shift pixels keep their old values.
        // With width 320 and shift 3, pixels 3 to 319 move to 0 to 316.
        for (int x = 0; x < width - shift; ++x)
            pixel[x] = pixel[x + shift];
    }

    // At most one line that has reached the top is removed per call. The others are removed on
    // later calls.
    for (auto line = m_nLineList.begin(); line != m_nLineList.end(); ++line)
    {
        if (line->y <= 0.0f)
        {
            m_nLineList.erase(line);
            break;
        }
    }
    surface->Unlock();
}

void GUI_Surface::RestoreWaterRows(GUI_Surface* surface)
{
    SDL_Surface* image = surface ? surface->m_surface : nullptr;
    if (image && image->format->BytesPerPixel == 2)
    {
        const size_t rowBytes = static_cast<size_t>(image->w) * 2;
        surface->Lock();
        // Rows are written back in the order they were saved, and only while saved pixels remain
        // for a whole row at the current width. Rows below the image are skipped.
        for (size_t i = 0; i < m_keptRows.size() && (i + 1) * rowBytes <= m_keptPixels.size(); ++i)
        {
            if (m_keptRows[i] < image->h)
                std::memcpy(PixelAddress(image, 0, m_keptRows[i]), m_keptPixels.data() + i * rowBytes, rowBytes);
        }
        surface->Unlock();
    }
    // The saved rows are dropped even when the surface is null or not 16-bit.
    m_keptRows.clear();
    m_keptPixels.clear();
}

void GUI_Surface::ResetWaterEffect()
{
    m_nLineList.clear();
    m_keptRows.clear();
    m_keptPixels.clear();
}

// Loads by name through the shared cache. The caller owns the returned object, and a failed load
// throws instead of returning null.
GUI_Surface* GUI_SurfaceLoad(const char* name)
{
    return new GUI_Surface(name, false);
}

GUI_Surface* GUI_SurfaceCreate(const char* name, Uint32 flags, int w, int h, int depth, Uint32 rmask, Uint32 gmask,
                               Uint32 bmask, Uint32 amask)
{
    return new GUI_Surface(name, flags, w, h, depth, rmask, gmask, bmask, amask);
}

void GUI_SurfaceBlit(GUI_Surface* source, SDL_Rect* sourceRect, GUI_Surface* destination,
                     SDL_Rect* destinationRect)
{
    // These free functions pass straight to the matching member and expect a non-null surface.
    source->Blit(sourceRect, destination, destinationRect);
}

void GUI_SurfaceUpdateRect(GUI_Surface* surface, int x, int y, int w, int h)
{
    surface->UpdateRect(x, y, w, h);
}

void GUI_SurfaceUpdateRects(GUI_Surface* surface, int count, SDL_Rect* rects)
{
    surface->UpdateRects(count, rects);
}

void GUI_SurfaceFill(GUI_Surface* surface, SDL_Rect* rect, Uint32 color)
{
    surface->Fill(rect, color);
}

int GUI_SurfaceGetWidth(GUI_Surface* surface)
{
    return surface->GetWidth();
}

int GUI_SurfaceGetHeight(GUI_Surface* surface)
{
    return surface->GetHeight();
}

Uint32 GUI_SurfaceMapRGB(GUI_Surface* surface, Uint8 r, Uint8 g, Uint8 b)
{
    return surface->MapRGB(r, g, b);
}
