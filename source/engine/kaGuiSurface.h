#ifndef KA_GUI_SURFACE_H
#define KA_GUI_SURFACE_H

#include "engine/kaRect.h"
#include "oldgui/Surface.h"

#include <vector>

class kaBitmask;

// The engine's surface: what sprites and drawing primitives draw on. Adds
// pixel writes for every depth, rotation and scaling into another surface
// and per-frame collision bitmasks.
class kaGuiSurface : public GUI_Surface
{
public:
    // Transform flags.
    enum
    {
        TRANSFORM_SMOOTH = 0x1,
        // Goes through RGBA for every pixel even where raw copies would do.
        TRANSFORM_SAFE = 0x2,
        TRANSFORM_TEXTUREMAP = 0x4
    };

    kaGuiSurface(const char* name, SDL_Surface* image);
    kaGuiSurface(const char* name, Uint32 flags, int w, int h, int depth, Uint32 rmask, Uint32 gmask, Uint32 bmask,
                 Uint32 amask);
    // Wraps pixel memory that stays the caller's and must outlive the surface.
    kaGuiSurface(const char* name, void* pixels, int w, int h, int depth, int pitch, Uint32 rmask, Uint32 gmask,
                 Uint32 bmask, Uint32 amask);
    kaGuiSurface(const char* name, bool alpha);
    // Shares a toolkit surface's image, which its owner frees.
    explicit kaGuiSurface(const GUI_Surface& image);
    // The picture file through the image database, owned by the caller; null
    // when it cannot be loaded (the database has said so, once per name).
    static kaGuiSurface* Load(const char* fileName);
    // Copies share the image (only its owner frees it) but never the
    // bitmasks, which belong to the object that built them.
    kaGuiSurface(const kaGuiSurface& other);
    kaGuiSurface& operator=(const kaGuiSurface& other);
    ~kaGuiSurface() override;

    // Writes inside the clip rectangle only.
    void PutPixel(int x, int y, Uint32 pixel);
    void PutPixel(int x, int y, Uint8 r, Uint8 g, Uint8 b);
    // Writes into a row found by CalcYPitch; clips x only.
    void PutPixel(int x, long rowOffset, Uint32 pixel);
    // Unclipped writes for exactly one depth; the caller keeps x and y inside
    // the image.
    void PutPixel8(int x, int y, Uint32 pixel);
    void PutPixel16(int x, int y, Uint32 pixel);
    void PutPixel24(int x, int y, Uint32 pixel);
    void PutPixel32(int x, int y, Uint32 pixel);
    void PutPixelX(int x, int y, Uint32 pixel);
    // Blends pixel over what is there: 255 writes it, 0 changes nothing.
    void PutPixelAlpha(int x, int y, Uint32 pixel, Uint8 alpha);
    void PutPixelAlpha(int x, int y, Uint8 r, Uint8 g, Uint8 b, Uint8 alpha);
    using GUI_Surface::GetPixel;
    // 0 outside the image.
    long GetPixel(int x, int y);
    // Offset of row y in pixel units of this depth (bytes for 1 and 3 bytes
    // per pixel); -1 when the row lies outside the clip rectangle.
    long CalcYPitch(int y) const;

    Uint32 GetMapRGB(Uint8 r, Uint8 g, Uint8 b) const;
    Uint32 GetMapRGBA(Uint8 r, Uint8 g, Uint8 b, Uint8 a) const;
    void GetRGBA(Uint32 pixel, Uint8& r, Uint8& g, Uint8& b, Uint8& a) const;

    void Blit(SDL_Rect* sourceRect, kaGuiSurface* destination, SDL_Rect* destinationRect);
    bool SaveBitmap(const char* name);

    // Draws this image turned by angle degrees and scaled about the source
    // point (centerX, centerY), which lands on (destX, destY). Returns the
    // inclusive bounds (x1, y1, x2, y2) of the destination pixels walked: the
    // picture's box widened by one pixel, clipped to the destination. The
    // caller holds locks on both surfaces.
    kaRect Transform(kaGuiSurface* destination, float angle, float scaleX, float scaleY, int centerX, int centerY,
                     int destX, int destY, int flags);
    // A new surface just large enough for the transformed picture, filled
    // with background around it; the caller locks this surface and owns the
    // new one.
    kaGuiSurface* TransformSurface(Uint32 background, float angle, float scaleX, float scaleY, int flags);

    // One mask per frame of a strip laid out framesPerRow to a row, for the
    // frames that lie inside the image; built on the first call only. A frame
    // larger than the image gets none.
    std::vector<kaBitmask*>& CreateCollisionBitmasks(int frameWidth, int frameHeight, int framesPerRow,
                                                      int frameCount, Uint32 key);
    std::vector<kaBitmask*>& GetCollBitmaskList() { return m_collisionMasks; }

protected:
    // The walk of one transform: the destination box and the source point
    // (u, v), in 13-bit fixed point, of the centre of its pixel (x1, y1) and
    // how it moves one pixel right and one pixel down.
    struct sTransformWalk
    {
        kaRect box;
        long long uStepX;
        long long vStepX;
        long long uStepY;
        long long vStepY;
        long long uOrigin;
        long long vOrigin;
    };

    kaRect CalcRect(kaGuiSurface* destination, float radians, float scaleX, float scaleY, int centerX,
                    int centerY, int destX, int destY) const;
    // Copies one source pixel to (x, y) of destination; raw copies the
    // pixel value as it is, which needs the same format on both sides.
    void CopyPixel(kaGuiSurface* destination, int sourceX, int sourceY, int x, int y, bool raw);
    void TransformNorm(kaGuiSurface* destination, const sTransformWalk& walk, int flags);
    void TransformAA(kaGuiSurface* destination, const sTransformWalk& walk, int flags);
    void TransformTextureMap(kaGuiSurface* destination, const sTransformWalk& walk, int flags);

private:
    void ReleaseBitmasks();

    std::vector<kaBitmask*> m_collisionMasks;
};

#endif
