/*
 * Adds pixel access for 1- to 4-byte formats, rotation and scaling, and per-frame collision masks
 * to the toolkit surface. PutPixel and PutPixelAlpha clip against the surface's clip rectangle,
 * and GetPixel checks the full bounds. The writers named by size or with X check nothing.
 * Transform takes a bounding box from CalcRect and builds an inverse mapping with 13 fraction bits
 * in sTransformWalk. It then hands the walk to one of three walkers: nearest pixel with a bounds
 * test per pixel, a four-sample blend, or a texture map that narrows each row to its valid span
 * first. The surface owns its collision masks and deletes them on assignment and destruction.
 */
#include "engine/kaGuiSurface.h"

#include "engine/kaBitmask.h"
#include "engine/kaMath.h"
#include "oldgui/Exception.h"

#include <cmath>

// Sections:
//   Local helpers
//   Making, copying and discarding
//   Writing pixels
//   Reading pixels and colours
//   Blitting and saving
//   Turning and scaling
//   Collision masks

// ==== Local helpers ====
namespace
{
// With 13 fraction bits FIXED_ONE is 8192, so 1.5 pixels is 12288 and FIXED_HALF is half a pixel.
const int FIXED_SHIFT = 13;
const long long FIXED_ONE = 1LL << FIXED_SHIFT;
const long long FIXED_HALF = FIXED_ONE / 2;
// Scales below 1/32 in magnitude would push 8192 / scale past 2^18.
const float MIN_SCALE = 1.0f / 32.0f;

// There is no bounds test here; every caller checks or clamps the coordinates first.
Uint8* PixelAddress(SDL_Surface* image, int x, int y)
{
    return static_cast<Uint8*>(image->pixels) + y * image->pitch + x * image->format->BytesPerPixel;
}

float LimitScale(float scale)
{
    // Tiny scales are raised to 1/32 with their sign kept: 0.01 becomes 1/32 and −0.01 becomes
    // −1/32; 0 becomes +1/32.
    if (std::fabs(scale) >= MIN_SCALE)
        return scale;
    return scale < 0.0f ? -MIN_SCALE : MIN_SCALE;
}

// Quarter turns come out exact, so a picture turned by 90 degrees lands on
// whole pixels.
void SinCos(double radians, double& sine, double& cosine)
{
    sine = std::sin(radians);
    cosine = std::cos(radians);
    // A value within 1e-6 of 0, 1 or −1 is set to it, so the small residue that the sine of π
    // leaves becomes exactly 0.
    const auto snap = [](double& value) {
        if (std::fabs(value) < 1e-6)
            value = 0.0;
        else if (std::fabs(value - 1.0) < 1e-6)
            value = 1.0;
        else if (std::fabs(value + 1.0) < 1e-6)
            value = -1.0;
    };
    snap(sine);
    snap(cosine);
}

long long FloorDiv(long long a, long long b)
{
    // C++ division truncates toward zero, so a nonzero remainder with opposite signs steps down
    // once. Example: −7 / 2 gives −3 with remainder −1, so the result is −4.
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

long long CeilDiv(long long a, long long b)
{
    // Example: CeilDiv(7, 2) = −FloorDiv(−7, 2) = 4.
    return -FloorDiv(-a, b);
}

// Narrows [first, last] to the steps k for which low <= base + step * k <= high.
void NarrowSpan(long long base, long long step, long long low, long long high, long long& first, long long& last)
{
    // With a zero step the coordinate is the same for every k: either all of the span is in range
    // or none is, and none is marked by making last less than first.
    if (step == 0)
    {
        if (base < low || base > high)
            last = first - 1;
        return;
    }
    long long from = 0;
    long long to = 0;
    if (step > 0)
    {
        // Example: base 100, step 50, low 0 and high 299 give from = ceil(−100 / 50) = −2 and to =
        // floor(199 / 50) = 3.
        from = CeilDiv(low - base, step);
        to = FloorDiv(high - base, step);
    }
    else
    {
        // Dividing by a negative step flips the inequalities, so high gives the lower bound and
        // low the upper.
        from = CeilDiv(high - base, step);
        to = FloorDiv(low - base, step);
    }
    // Only ever narrows, so the two calls per row together give the intersection of the u and v
    // spans.
    if (from > first)
        first = from;
    if (to < last)
        last = to;
}

bool SameFormat(const SDL_PixelFormat* a, const SDL_PixelFormat* b)
{
    // The palette is not compared, so two 8-bit surfaces match on size and masks alone.
    return a->BytesPerPixel == b->BytesPerPixel && a->Rmask == b->Rmask && a->Gmask == b->Gmask &&
           a->Bmask == b->Bmask && a->Amask == b->Amask;
}

// Blends the channels of four samples, each channel masked in place, with
// weights summing to 128.
Uint32 BlendSamples(const Uint32 masks[4], const Uint32 samples[4], const Uint32 weights[4])
{
    Uint32 result = 0;
    // The masks come packed with the present channels first, and the loop stops at the first zero
    // mask.
    for (int channel = 0; channel < 4 && masks[channel]; ++channel)
    {
        const Uint32 mask = masks[channel];
        // Each channel stays in place and is multiplied by weights summing to 128, held in 64
        // bits; >> 7 then divides by 128. Example: red samples 0x80, 0x80, 0, 0 with weights 32
        // each give (0x80 · 64) >> 7 = 0x40.
        const unsigned long long sum = static_cast<unsigned long long>(samples[0] & mask) * weights[0] +
                                       static_cast<unsigned long long>(samples[1] & mask) * weights[1] +
                                       static_cast<unsigned long long>(samples[2] & mask) * weights[2] +
                                       static_cast<unsigned long long>(samples[3] & mask) * weights[3];
        // The & mask drops the fractional bits that the division leaves below the channel's lowest
        // bit.
        result |= static_cast<Uint32>(sum >> 7) & mask;
    }
    return result;
}

Uint32 ReadRaw(const Uint8* pixels, int pitch, int bytes, int x, int y)
{
    const Uint8* address = pixels + y * pitch + x * bytes;
    // Used only for 2- and 4-byte formats; any other size is read as 32 bits.
    return bytes == 2 ? *reinterpret_cast<const Uint16*>(address) : *reinterpret_cast<const Uint32*>(address);
}
}

// ==== Making, copying and discarding ====
kaGuiSurface::kaGuiSurface(const char* name, SDL_Surface* image)
    : GUI_Surface(name, image)
{
}

kaGuiSurface::kaGuiSurface(const char* name, Uint32 flags, int w, int h, int depth, Uint32 rmask, Uint32 gmask,
                           Uint32 bmask, Uint32 amask)
    : GUI_Surface(name, flags, w, h, depth, rmask, gmask, bmask, amask)
{
}

kaGuiSurface::kaGuiSurface(const char* name, void* pixels, int w, int h, int depth, int pitch, Uint32 rmask,
                           Uint32 gmask, Uint32 bmask, Uint32 amask)
    : GUI_Surface(name, pixels, w, h, depth, pitch, rmask, gmask, bmask, amask)
{
}

kaGuiSurface::kaGuiSurface(const char* name, bool alpha)
    : GUI_Surface(name, alpha)
{
}

kaGuiSurface::kaGuiSurface(const GUI_Surface& image)
    : GUI_Surface(image)
{
}

kaGuiSurface* kaGuiSurface::Load(const char* fileName)
{
    try
    {
        // A failed load throws GUI_Exception; it is turned into a null result here.
        return new kaGuiSurface(fileName, false);
    }
    catch (const GUI_Exception&)
    {
        return nullptr;
    }
}

kaGuiSurface::kaGuiSurface(const kaGuiSurface& other)
    : GUI_Surface(other)
{
}

kaGuiSurface& kaGuiSurface::operator=(const kaGuiSurface& other)
{
    if (this != &other)
    {
        // The masks describe the old pixels, so they go before the copy; new ones need another
        // CreateCollisionBitmasks call.
        ReleaseBitmasks();
        GUI_Surface::operator=(other);
    }
    return *this;
}

kaGuiSurface::~kaGuiSurface()
{
    ReleaseBitmasks();
}

void kaGuiSurface::ReleaseBitmasks()
{
    for (kaBitmask* mask : m_collisionMasks)
        delete mask;
    m_collisionMasks.clear();
}

// ==== Writing pixels ====
void kaGuiSurface::PutPixel(int x, int y, Uint32 pixel)
{
    const SDL_Rect& clip = GetSurface()->clip_rect;
    // The clip bounds are inclusive: a clip at x = 0 with w = 640 admits x from 0 to 639.
    if (x < clip.x || y < clip.y || x > clip.x + clip.w - 1 || y > clip.y + clip.h - 1)
        return;
    PutPixelX(x, y, pixel);
}

void kaGuiSurface::PutPixel(int x, int y, Uint8 r, Uint8 g, Uint8 b)
{
    PutPixel(x, y, GetMapRGB(r, g, b));
}

void kaGuiSurface::PutPixel(int x, long rowOffset, Uint32 pixel)
{
    SDL_Surface* image = GetSurface();
    const SDL_Rect& clip = image->clip_rect;
    // rowOffset comes from CalcYPitch, which returns −1 for a row outside the clip, so that write
    // is skipped.
    if (rowOffset < 0 || x < clip.x || x > clip.x + clip.w - 1)
        return;
    switch (image->format->BytesPerPixel)
    {
    case 1:
        // For 1-byte pixels the offset counts bytes; for 2 and 4 it counts pixels, so it indexes a
        // Uint16 or Uint32 array. Example: 32-bit, pitch 2560, y = 3 gives 1920, and the index is
        // 1920 + x.
        static_cast<Uint8*>(image->pixels)[rowOffset + x] = static_cast<Uint8>(pixel);
        break;
    case 2:
        static_cast<Uint16*>(image->pixels)[rowOffset + x] = static_cast<Uint16>(pixel);
        break;
    case 3:
        // For 3-byte pixels the offset is in bytes, so dividing by pitch gives the row back.
        PutPixel24(x, static_cast<int>(rowOffset / image->pitch), pixel);
        break;
    default:
        static_cast<Uint32*>(image->pixels)[rowOffset + x] = pixel;
        break;
    }
}

void kaGuiSurface::PutPixel8(int x, int y, Uint32 pixel)
{
    *PixelAddress(GetSurface(), x, y) = static_cast<Uint8>(pixel);
}

void kaGuiSurface::PutPixel16(int x, int y, Uint32 pixel)
{
    *reinterpret_cast<Uint16*>(PixelAddress(GetSurface(), x, y)) = static_cast<Uint16>(pixel);
}

void kaGuiSurface::PutPixel24(int x, int y, Uint32 pixel)
{
    SDL_Surface* image = GetSurface();
    const SDL_PixelFormat* format = image->format;
    Uint8* address = PixelAddress(image, x, y);
    // Each channel goes to the byte its shift names: shift / 8, e.g. an Rshift of 16 writes byte
    // 2.
    address[format->Rshift / 8] = static_cast<Uint8>(pixel >> format->Rshift);
    address[format->Gshift / 8] = static_cast<Uint8>(pixel >> format->Gshift);
    address[format->Bshift / 8] = static_cast<Uint8>(pixel >> format->Bshift);
    if (format->Amask)
        address[format->Ashift / 8] = static_cast<Uint8>(pixel >> format->Ashift);
}

void kaGuiSurface::PutPixel32(int x, int y, Uint32 pixel)
{
    *reinterpret_cast<Uint32*>(PixelAddress(GetSurface(), x, y)) = pixel;
}

void kaGuiSurface::PutPixelX(int x, int y, Uint32 pixel)
{
    switch (GetSurface()->format->BytesPerPixel)
    {
    case 1:
        PutPixel8(x, y, pixel);
        break;
    case 2:
        PutPixel16(x, y, pixel);
        break;
    case 3:
        PutPixel24(x, y, pixel);
        break;
    default:
        PutPixel32(x, y, pixel);
        break;
    }
}

void kaGuiSurface::PutPixelAlpha(int x, int y, Uint32 pixel, Uint8 alpha)
{
    SDL_Surface* image = GetSurface();
    const SDL_Rect& clip = image->clip_rect;
    if (x < clip.x || y < clip.y || x > clip.x + clip.w - 1 || y > clip.y + clip.h - 1)
        return;
    // Full alpha is a plain write, without reading the old pixel.
    if (alpha == 255)
    {
        PutPixelX(x, y, pixel);
        return;
    }
    const SDL_PixelFormat* format = image->format;
    const Uint32 old = static_cast<Uint32>(GetPixel(x, y));
    // A palette pixel is blended in RGB and mapped back, and SDL_MapRGB picks the closest palette
    // entry. Example: from 0 to 200 at alpha 128 gives 0 + (200 · 128 >> 8) = 100.
    if (format->BytesPerPixel == 1)
    {
        Uint8 r0 = 0, g0 = 0, b0 = 0, r1 = 0, g1 = 0, b1 = 0;
        SDL_GetRGB(old, image->format, &r0, &g0, &b0);
        SDL_GetRGB(pixel, image->format, &r1, &g1, &b1);
        const auto blend = [alpha](int from, int to) {
            return static_cast<Uint8>(from + (((to - from) * alpha) >> 8));
        };
        PutPixel8(x, y, SDL_MapRGB(image->format, blend(r0, r1), blend(g0, g1), blend(b0, b1)));
        return;
    }
    const Uint32 masks[4] = {format->Rmask, format->Gmask, format->Bmask, format->Amask};
    Uint32 blended = 0;
    for (Uint32 mask : masks)
    {
        if (!mask)
            continue;
        // Channels stay in place and signed, so the difference can be negative. Example: 565 red
        // mask 0xF800, from 0 to 0xF800 at alpha 128 gives 0x7C00, masked to 0x7800.
        const long long from = old & mask;
        const long long to = pixel & mask;
        blended |= static_cast<Uint32>(from + ((alpha * (to - from)) >> 8)) & mask;
    }
    PutPixelX(x, y, blended);
}

void kaGuiSurface::PutPixelAlpha(int x, int y, Uint8 r, Uint8 g, Uint8 b, Uint8 alpha)
{
    PutPixelAlpha(x, y, GetMapRGB(r, g, b), alpha);
}

// ==== Reading pixels and colours ====
long kaGuiSurface::GetPixel(int x, int y)
{
    SDL_Surface* image = GetSurface();
    // Outside the surface the result is 0, which is also a valid pixel value.
    if (x < 0 || y < 0 || x >= image->w || y >= image->h)
        return 0;
    const SDL_PixelFormat* format = image->format;
    const Uint8* address = PixelAddress(image, x, y);
    switch (format->BytesPerPixel)
    {
    case 1:
        return *address;
    case 2:
        return *reinterpret_cast<const Uint16*>(address);
    case 3:
    {
        // The three or four bytes are put back at their shifts, the reverse of PutPixel24.
        Uint32 value = (static_cast<Uint32>(address[format->Rshift / 8]) << format->Rshift) |
                       (static_cast<Uint32>(address[format->Gshift / 8]) << format->Gshift) |
                       (static_cast<Uint32>(address[format->Bshift / 8]) << format->Bshift);
        if (format->Amask)
            value |= static_cast<Uint32>(address[format->Ashift / 8]) << format->Ashift;
        return static_cast<long>(value);
    }
    default:
        return static_cast<long>(*reinterpret_cast<const Uint32*>(address));
    }
}

long kaGuiSurface::CalcYPitch(int y) const
{
    const SDL_Surface* image = GetSurface();
    const SDL_Rect& clip = image->clip_rect;
    // −1 marks a row outside the clip, which the PutPixel overload taking an offset rejects.
    if (y < clip.y || y > clip.y + clip.h - 1)
        return -1;
    switch (image->format->BytesPerPixel)
    {
    case 2:
        // The offset is in pixels for 2- and 4-byte formats and in bytes otherwise. Example:
        // 16-bit with pitch 1280 and y = 10 gives 6400.
        return static_cast<long>(y) * image->pitch / 2;
    case 4:
        return static_cast<long>(y) * image->pitch / 4;
    default:
        return static_cast<long>(y) * image->pitch;
    }
}

Uint32 kaGuiSurface::GetMapRGB(Uint8 r, Uint8 g, Uint8 b) const
{
    return SDL_MapRGB(GetSurface()->format, r, g, b);
}

Uint32 kaGuiSurface::GetMapRGBA(Uint8 r, Uint8 g, Uint8 b, Uint8 a) const
{
    return SDL_MapRGBA(GetSurface()->format, r, g, b, a);
}

void kaGuiSurface::GetRGBA(Uint32 pixel, Uint8& r, Uint8& g, Uint8& b, Uint8& a) const
{
    SDL_GetRGBA(pixel, GetSurface()->format, &r, &g, &b, &a);
}

// ==== Blitting and saving ====
void kaGuiSurface::Blit(SDL_Rect* sourceRect, kaGuiSurface* destination, SDL_Rect* destinationRect)
{
    GUI_Surface::Blit(sourceRect, destination, destinationRect);
}

bool kaGuiSurface::SaveBitmap(const char* name)
{
    return SaveBMP(name);
}

// ==== Turning and scaling ====
kaRect kaGuiSurface::CalcRect(kaGuiSurface* destination, float radians, float scaleX, float scaleY, int centerX,
                              int centerY, int destX, int destY) const
{
    double sine = 0.0;
    double cosine = 0.0;
    // Projects the four corners of the clip rectangle: offset from the centre, scale, rotate, then
    // move to the destination point; the box spans their extremes.
    SinCos(radians, sine, cosine);
    const SDL_Rect& clip = GetSurface()->clip_rect;
    // The right and bottom corners use clip.x + clip.w and clip.y + clip.h, the edges just past
    // the last pixel.
    const double cornersX[4] = {static_cast<double>(clip.x), static_cast<double>(clip.x + clip.w),
                                static_cast<double>(clip.x), static_cast<double>(clip.x + clip.w)};
    const double cornersY[4] = {static_cast<double>(clip.y), static_cast<double>(clip.y),
                                static_cast<double>(clip.y + clip.h), static_cast<double>(clip.y + clip.h)};
    double minX = 0.0, maxX = 0.0, minY = 0.0, maxY = 0.0;
    for (int i = 0; i < 4; ++i)
    {
        const double relX = (cornersX[i] - centerX) * scaleX;
        const double relY = (cornersY[i] - centerY) * scaleY;
        const double x = relX * cosine - relY * sine + destX;
        const double y = relX * sine + relY * cosine + destY;
        minX = (i == 0 || x < minX) ? x : minX;
        maxX = (i == 0 || x > maxX) ? x : maxX;
        minY = (i == 0 || y < minY) ? y : minY;
        maxY = (i == 0 || y > maxY) ? y : maxY;
    }
    // Pixels whose centres lie inside the picture, plus one on every side.
    kaRect box;
    // Example: minX = 10.3 gives ceil(9.8) − 1 = 9, and maxX = 20.7 gives ceil(20.2) = 21.
    box.x1 = static_cast<int>(std::ceil(minX - 0.5)) - 1;
    box.y1 = static_cast<int>(std::ceil(minY - 0.5)) - 1;
    box.x2 = static_cast<int>(std::ceil(maxX - 0.5));
    box.y2 = static_cast<int>(std::ceil(maxY - 0.5));
    // Clamping to the destination's clip can leave an empty box, with x1 > x2, when the picture
    // lands wholly outside.
    if (destination)
    {
        const SDL_Rect& target = destination->GetSurface()->clip_rect;
        box.x1 = box.x1 < target.x ? target.x : box.x1;
        box.y1 = box.y1 < target.y ? target.y : box.y1;
        box.x2 = box.x2 > target.x + target.w - 1 ? target.x + target.w - 1 : box.x2;
        box.y2 = box.y2 > target.y + target.h - 1 ? target.y + target.h - 1 : box.y2;
    }
    return box;
}

kaRect kaGuiSurface::Transform(kaGuiSurface* destination, float angle, float scaleX, float scaleY, int centerX,
                               int centerY, int destX, int destY, int flags)
{
    // The angle arrives in degrees.
    const float radians = static_cast<float>(angle * kaMath::PI / 180.0);
    scaleX = LimitScale(scaleX);
    scaleY = LimitScale(scaleY);
    sTransformWalk walk;
    walk.box = CalcRect(destination, radians, scaleX, scaleY, centerX, centerY, destX, destY);
    // Without a destination or pixels only the box is returned, so a caller can measure without
    // drawing.
    if (!destination || !GetSurface()->pixels || !destination->GetSurface()->pixels)
        return walk.box;

    // Inverse mapping of a destination pixel centre back into the source.
    double sine = 0.0;
    double cosine = 0.0;
    SinCos(radians, sine, cosine);
    // The steps invert the turn and scale: one destination pixel to the right moves u by
    // cos/scaleX and v by −sin/scaleY. Example: angle 0 and scale 2 give uStepX = 4096, half a
    // source pixel.
    walk.uStepX = std::llround(cosine / scaleX * FIXED_ONE);
    walk.uStepY = std::llround(sine / scaleX * FIXED_ONE);
    walk.vStepX = std::llround(-sine / scaleY * FIXED_ONE);
    walk.vStepY = std::llround(cosine / scaleY * FIXED_ONE);
    // The first pixel's centre lies at x1 + 0.5; doubling keeps it whole, as 2·(x1 − destX) + 1,
    // and the >> 1 below halves it again after the multiply.
    const long long twiceX = 2LL * (walk.box.x1 - destX) + 1;
    const long long twiceY = 2LL * (walk.box.y1 - destY) + 1;
    walk.uOrigin = ((walk.uStepX * twiceX + walk.uStepY * twiceY) >> 1) + centerX * FIXED_ONE;
    walk.vOrigin = ((walk.vStepX * twiceX + walk.vStepY * twiceY) >> 1) + centerY * FIXED_ONE;

    // An empty box draws nothing.
    if (walk.box.x1 > walk.box.x2 || walk.box.y1 > walk.box.y2)
        return walk.box;
    // TRANSFORM_TEXTUREMAP takes precedence over TRANSFORM_SMOOTH; with neither the nearest pixel
    // is used.
    if (flags & TRANSFORM_TEXTUREMAP)
        TransformTextureMap(destination, walk, flags);
    else if (flags & TRANSFORM_SMOOTH)
        TransformAA(destination, walk, flags);
    else
        TransformNorm(destination, walk, flags);
    return walk.box;
}

void kaGuiSurface::CopyPixel(kaGuiSurface* destination, int sourceX, int sourceY, int x, int y, bool raw)
{
    // A raw copy moves the bits unchanged. Callers choose it only for matching 1-, 2- or 4-byte
    // formats, so the 32-bit default never meets 3-byte pixels.
    if (raw)
    {
        const Uint8* from = PixelAddress(GetSurface(), sourceX, sourceY);
        Uint8* to = PixelAddress(destination->GetSurface(), x, y);
        switch (GetSurface()->format->BytesPerPixel)
        {
        case 1:
            *to = *from;
            break;
        case 2:
            *reinterpret_cast<Uint16*>(to) = *reinterpret_cast<const Uint16*>(from);
            break;
        default:
            *reinterpret_cast<Uint32*>(to) = *reinterpret_cast<const Uint32*>(from);
            break;
        }
        return;
    }
    // Otherwise the pixel goes through RGBA, which converts between formats.
    Uint8 r = 0, g = 0, b = 0, a = 0;
    GetRGBA(static_cast<Uint32>(GetPixel(sourceX, sourceY)), r, g, b, a);
    destination->PutPixelX(x, y, destination->GetMapRGBA(r, g, b, a));
}

void kaGuiSurface::TransformNorm(kaGuiSurface* destination, const sTransformWalk& walk, int flags)
{
    SDL_Surface* source = GetSurface();
    SDL_Surface* target = destination->GetSurface();
    const SDL_Rect& clip = source->clip_rect;
    const int bytes = source->format->BytesPerPixel;
    // A raw copy needs no TRANSFORM_SAFE flag, a pixel size other than 3 bytes, and the same
    // format on both surfaces.
    const bool raw = !(flags & TRANSFORM_SAFE) && bytes != 3 && SameFormat(source->format, target->format);
    for (int y = walk.box.y1; y <= walk.box.y2; ++y)
    {
        // Each row starts from the origin moved by the per-row steps; along the row the x steps
        // add up.
        long long u = walk.uOrigin + (y - walk.box.y1) * walk.uStepY;
        long long v = walk.vOrigin + (y - walk.box.y1) * walk.vStepY;
        for (int x = walk.box.x1; x <= walk.box.x2; ++x, u += walk.uStepX, v += walk.vStepX)
        {
            // The shift rounds toward minus infinity, so a u of −0.5 pixel gives −1 and is skipped
            // instead of landing on column 0.
            const long long sx = u >> FIXED_SHIFT;
            const long long sy = v >> FIXED_SHIFT;
            if (sx < clip.x || sy < clip.y || sx > clip.x + clip.w - 1 || sy > clip.y + clip.h - 1)
                continue;
            const int px = static_cast<int>(sx);
            const int py = static_cast<int>(sy);
            CopyPixel(destination, px, py, x, y, raw);
        }
    }
}

void kaGuiSurface::TransformAA(kaGuiSurface* destination, const sTransformWalk& walk, int flags)
{
    SDL_Surface* source = GetSurface();
    SDL_Surface* target = destination->GetSurface();
    const SDL_Rect& clip = source->clip_rect;
    const int bytes = source->format->BytesPerPixel;
    // Raw reads go through ReadRaw, which handles only 2- and 4-byte pixels.
    const bool raw = !(flags & TRANSFORM_SAFE) && (bytes == 2 || bytes == 4) &&
                     SameFormat(source->format, target->format);
    const int lastX = clip.x + clip.w - 1;
    const int lastY = clip.y + clip.h - 1;
    const Uint8* pixels = static_cast<const Uint8*>(source->pixels);
    // The channels present, in a row, so the blend stops at the first gap.
    Uint32 masks[4] = {0, 0, 0, 0};
    int present = 0;
    for (Uint32 mask : {source->format->Rmask, source->format->Gmask, source->format->Bmask, source->format->Amask})
    {
        if (mask)
            masks[present++] = mask;
    }
    for (int y = walk.box.y1; y <= walk.box.y2; ++y)
    {
        long long u = walk.uOrigin + (y - walk.box.y1) * walk.uStepY;
        long long v = walk.vOrigin + (y - walk.box.y1) * walk.vStepY;
        for (int x = walk.box.x1; x <= walk.box.x2; ++x, u += walk.uStepX, v += walk.vStepX)
        {
            // The in-range test uses the pixel the centre falls in; the neighbours are clamped
            // below.
            if ((u >> FIXED_SHIFT) < clip.x || (v >> FIXED_SHIFT) < clip.y || (u >> FIXED_SHIFT) > lastX ||
                (v >> FIXED_SHIFT) > lastY)
                continue;
            // Samples sit at pixel centres; at the picture's edge the edge
            // pixel stands in for the missing neighbour.
            const long long su = u - FIXED_HALF;
            const long long sv = v - FIXED_HALF;
            // fx and fy run from 0 to 8191: how far the sample point lies past the left or top
            // sample centre.
            const long long fx = su & (FIXED_ONE - 1);
            const long long fy = sv & (FIXED_ONE - 1);
            const int left = static_cast<int>(su >> FIXED_SHIFT);
            const int top = static_cast<int>(sv >> FIXED_SHIFT);
            // Clamped neighbours can repeat the edge pixel; e.g. left = −1 uses clip.x for both
            // columns.
            const int x0 = left < clip.x ? clip.x : left;
            const int y0 = top < clip.y ? clip.y : top;
            const int x1 = left + 1 > lastX ? lastX : left + 1;
            const int y1 = top + 1 > lastY ? lastY : top + 1;
            if (raw)
            {
                const Uint32 samples[4] = {ReadRaw(pixels, source->pitch, bytes, x0, y0),
                                           ReadRaw(pixels, source->pitch, bytes, x1, y0),
                                           ReadRaw(pixels, source->pitch, bytes, x0, y1),
                                           ReadRaw(pixels, source->pitch, bytes, x1, y1)};
                // The fractions are cut to 5 bits, 0 to 31, to match the 128-sum weights.
                const Uint32 fx5 = static_cast<Uint32>(fx >> 8);
                const Uint32 fy5 = static_cast<Uint32>(fy >> 8);
                // The four weights always sum to 128; e.g. fx5 = 16 and fy5 = 0 give 48, 48, 16,
                // 16.
                const Uint32 weights[4] = {64 - fx5 - fy5, 32 + fx5 - fy5, 32 - fx5 + fy5, fx5 + fy5};
                destination->PutPixelX(x, y, BlendSamples(masks, samples, weights));
                continue;
            }
            const Uint32 samples[4] = {static_cast<Uint32>(GetPixel(x0, y0)), static_cast<Uint32>(GetPixel(x1, y0)),
                                       static_cast<Uint32>(GetPixel(x0, y1)), static_cast<Uint32>(GetPixel(x1, y1))};
            // The same weights at full precision sum to 4 · FIXED_ONE, which is why the shift
            // below is FIXED_SHIFT + 2. Example: four samples of 200 give 200 · 32768 >> 15 = 200.
            const long long weights[4] = {2 * FIXED_ONE - fx - fy, FIXED_ONE + fx - fy, FIXED_ONE - fx + fy, fx + fy};
            Uint8 channels[4][4];
            for (int i = 0; i < 4; ++i)
                GetRGBA(samples[i], channels[i][0], channels[i][1], channels[i][2], channels[i][3]);
            Uint8 mixed[4];
            for (int c = 0; c < 4; ++c)
            {
                long long sum = 0;
                for (int i = 0; i < 4; ++i)
                    sum += channels[i][c] * weights[i];
                mixed[c] = static_cast<Uint8>(sum >> (FIXED_SHIFT + 2));
            }
            destination->PutPixelX(x, y, destination->GetMapRGBA(mixed[0], mixed[1], mixed[2], mixed[3]));
        }
    }
}

void kaGuiSurface::TransformTextureMap(kaGuiSurface* destination, const sTransformWalk& walk, int flags)
{
    SDL_Surface* source = GetSurface();
    SDL_Surface* target = destination->GetSurface();
    const SDL_Rect& clip = source->clip_rect;
    const int bytes = source->format->BytesPerPixel;
    const bool raw = !(flags & TRANSFORM_SAFE) && bytes != 3 && SameFormat(source->format, target->format);
    // The valid u range in fixed point, so that u >> 13 lands on a clip column. Example: clip.x =
    // 0 and w = 100 give 0 to 819199.
    const long long lowU = clip.x * FIXED_ONE;
    const long long highU = (clip.x + clip.w) * FIXED_ONE - 1;
    const long long lowV = clip.y * FIXED_ONE;
    const long long highV = (clip.y + clip.h) * FIXED_ONE - 1;
    for (int y = walk.box.y1; y <= walk.box.y2; ++y)
    {
        const long long rowU = walk.uOrigin + (y - walk.box.y1) * walk.uStepY;
        const long long rowV = walk.vOrigin + (y - walk.box.y1) * walk.vStepY;
        // The span of this row that falls inside the source, found once so
        // the copy below needs no test per pixel.
        long long first = 0;
        // k counts pixels from box.x1; the span starts as the whole row and is narrowed by both
        // coordinates.
        long long last = walk.box.x2 - walk.box.x1;
        NarrowSpan(rowU, walk.uStepX, lowU, highU, first, last);
        NarrowSpan(rowV, walk.vStepX, lowV, highV, first, last);
        long long u = rowU + first * walk.uStepX;
        long long v = rowV + first * walk.vStepX;
        // When the row misses the source, first exceeds last and nothing is copied.
        for (long long k = first; k <= last; ++k, u += walk.uStepX, v += walk.vStepX)
        {
            const int x = walk.box.x1 + static_cast<int>(k);
            const int px = static_cast<int>(u >> FIXED_SHIFT);
            const int py = static_cast<int>(v >> FIXED_SHIFT);
            CopyPixel(destination, px, py, x, y, raw);
        }
    }
}

kaGuiSurface* kaGuiSurface::TransformSurface(Uint32 background, float angle, float scaleX, float scaleY, int flags)
{
    const float radians = static_cast<float>(angle * kaMath::PI / 180.0);
    // The box is measured around the origin with no destination, so it is not clamped.
    const kaRect box = CalcRect(nullptr, radians, LimitScale(scaleX), LimitScale(scaleY), 0, 0, 0, 0);
    const SDL_PixelFormat* format = GetSurface()->format;
    // The new surface has the source's depth and masks, and it is handed to the caller.
    kaGuiSurface* scaled = new kaGuiSurface("scaled", SDL_SWSURFACE, box.x2 - box.x1 - 1, box.y2 - box.y1 - 1,
                                            format->BitsPerPixel, format->Rmask, format->Gmask, format->Bmask,
                                            format->Amask);
    // Filled first, so the pixels the turned picture does not cover keep the background colour.
    scaled->Fill(nullptr, background);
    // The lock spans the whole Transform, which writes the pixels directly.
    scaled->Lock();
    // The box counts one spare pixel on each side; the picture's first
    // pixel goes to (0, 0).
    Transform(scaled, angle, scaleX, scaleY, 0, 0, -box.x1 - 1, -box.y1 - 1, flags);
    scaled->Unlock();
    return scaled;
}

// ==== Collision masks ====
std::vector<kaBitmask*>& kaGuiSurface::CreateCollisionBitmasks(int frameWidth, int frameHeight, int framesPerRow,
                                                                int frameCount, Uint32 key)
{
    // Masks are made once: a second call returns the existing ones unchanged, whatever its
    // arguments. A frame size that does not fit returns the empty list.
    if (!m_collisionMasks.empty() || framesPerRow <= 0 || frameWidth <= 0 || frameHeight <= 0 ||
        frameWidth > GetWidth() || frameHeight > GetHeight())
        return m_collisionMasks;
    // Frames past the image have no pixels to test, so they get no mask.
    const long long framesInImage = static_cast<long long>(framesPerRow) * (GetHeight() / frameHeight);
    // Example: a 128-pixel-high image, 32×32 frames and 2 per row allow 2 · 4 = 8 frames, so a
    // request for 10 makes 8.
    if (frameCount > framesInImage)
        frameCount = static_cast<int>(framesInImage);
    // Locked once around all the GetPixel reads.
    Lock();
    for (int frame = 0; frame < frameCount; ++frame)
    {
        kaBitmask* mask = new kaBitmask(frameWidth, frameHeight);
        // Frames are laid out in rows: with 2 per row and 32×32 frames, frame 5 starts at (32,
        // 64).
        const int left = (frame % framesPerRow) * frameWidth;
        const int top = (frame / framesPerRow) * frameHeight;
        for (int y = 0; y < frameHeight; ++y)
        {
            for (int x = 0; x < frameWidth; ++x)
            {
                // Whatever lies past the image is empty, not solid.
                const int px = left + x;
                const int py = top + y;
                // The key is the transparent colour: each pixel that differs from it sets its bit.
                if (px < GetWidth() && py < GetHeight() && static_cast<Uint32>(GetPixel(px, py)) != key)
                    mask->SetBit(x, y);
            }
        }
        m_collisionMasks.push_back(mask);
    }
    Unlock();
    // The returned list stays owned by the surface; its masks are deleted on assignment or
    // destruction.
    return m_collisionMasks;
}
