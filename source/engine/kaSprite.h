#ifndef KA_SPRITE_H
#define KA_SPRITE_H

#include "engine/kaGuiObject.h"
#include "engine/kaRect.h"
#include "engine/kaRefPtr.h"
#include "engine/kaString.h"
#include "engine/kaVector2.h"

#include <SDL.h>

#include <vector>

class kaBitmask;
class kaGuiSurface;
class kaMap;
class kaSpriteAnim;

// An animated image described by a SPRANIM text file: one bitmap holding
// every frame of every animation in rows, a frame size, the animations, a
// position, a draw rectangle, colour key, alpha, scale and collision data.
// A description that cannot be read leaves the sprite empty and inactive.
class kaSprite : public kaGuiObject
{
public:
    enum eCollision
    {
        COLLISION_BOX = 1,
        COLLISION_MAP = 2,
        COLLISION_EXACT = 4
    };

    kaSprite();
    explicit kaSprite(const kaString& path);
    kaSprite(const kaString& path, int number);
    kaSprite(const kaSprite& other);
    kaSprite& operator=(const kaSprite& other);
    ~kaSprite() override;

    // Loads path + ".anm"; with a number of 0 or more, "##" in the bitmap
    // name becomes that number in two digits. Returns false, leaving the
    // sprite empty and inactive, when the description or its bitmap cannot
    // be used.
    bool Create(const kaString& path, int number = -1);
    bool IsLoaded() const { return static_cast<bool>(m_surface); }

    void Draw(kaGuiSurface* target) override;
    void Draw(kaGuiSurface* target, int offsetX, int offsetY);
    // Animations run on the engine's tick counter; the factor is not used.
    void Update(float frameFactor) override;

    void PlayAnim(int index, int loops);
    void StopAnim();
    void SetAnimSpeed(int index, int framesPerSecond);
    void SetAnimFrame(int frame) { m_animFrame = frame; }
    int GetAnimFrame() const { return m_animFrame; }
    int GetCurrentAnim() const { return m_currentAnim; }
    kaSpriteAnim* GetCurrentSpriteAnim() const { return GetSpriteAnim(m_currentAnim); }
    kaSpriteAnim* GetSpriteAnim(int index) const;
    int GetAnimCount() const { return static_cast<int>(m_anims.size()); }
    void SetDefaultAnim(int index) { m_defaultAnim = index; }
    int GetDefaultAnim() const { return m_defaultAnim; }

    void SetPos(int x, int y)
    {
        m_x = x;
        m_y = y;
    }
    void SetXPos(int x) { m_x = x; }
    void SetYPos(int y) { m_y = y; }
    int GetXPos() const { return m_x; }
    int GetYPos() const { return m_y; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    void SetDrawRect(const kaRect& rect) { m_drawRect = rect; }
    const kaRect& GetDrawRect() const { return m_drawRect; }

    void SetColorKey();
    void SetColorKey(Uint8 r, Uint8 g, Uint8 b);
    Uint32 GetColorKey() const { return m_colorKey; }
    void SetAlphaValue(unsigned int alpha) { m_alphaValue = alpha; }
    unsigned int GetAlphaValue() const { return m_alphaValue; }
    void SetScale(float scale) { m_wantedScale.Set(scale, scale); }
    void SetScale(const kaVector2& scale) { m_wantedScale = scale; }
    void SetScaleX(float scale) { m_wantedScale.SetX(scale); }
    void SetScaleY(float scale) { m_wantedScale.SetY(scale); }
    const kaVector2& GetScale() const { return m_wantedScale; }
    float GetScaleX() const { return m_wantedScale.GetX(); }
    float GetScaleY() const { return m_wantedScale.GetY(); }
    void SetTemporarySurface(kaGuiSurface* surface);
    void RestoreOriginalSurface();
    kaGuiSurface* GetSpriteSurface() const { return m_surface.Get(); }
    const kaString& GetBitmapName() const { return m_bitmapName; }

    void SetActive(bool active) { m_active = active; }
    bool GetActive() const { return m_active; }
    int GetMultiXOffset() const { return m_multiXOffset; }
    int GetMultiYOffset() const { return m_multiYOffset; }
    void SetMultiXOffset(int offset) { m_multiXOffset = offset; }
    void SetMultiYOffset(int offset) { m_multiYOffset = offset; }
    void SetMultiOffset(int x, int y)
    {
        m_multiXOffset = x;
        m_multiYOffset = y;
    }

    // Bounding boxes are inclusive; an overlap reports this sprite's centre.
    bool CheckCollisionSprite(kaSprite* other, int& x, int& y);
    bool CheckCollisionSpriteExact(kaSprite* other, int& x, int& y);
    // Probes eight points around the frame (its corners and edge middles,
    // the right and bottom ones just outside it) on the map's current layer;
    // a probe hits when its cell's block has the top-left collision bit. The
    // first probe whose tile equals key (with key -1, any block, not an
    // animation) gives the tile; -1 for none. Points off the map read its
    // nearest cell. x and y are left alone.
    int CheckCollisionMap(kaMap* map, int& x, int& y, int key);
    // As CheckCollisionMap, then the frame's mask against the mask of each
    // matching probe's block graphic; x and y get the contact point.
    int CheckCollisionMapExact(kaMap* map, int& x, int& y, int key);
    // The results of the last map test: the tile, column and row of each
    // probe in the order above, all -1 where it hit nothing.
    struct sMapProbe
    {
        int tile;
        int column;
        int row;
    };
    static constexpr int MAP_PROBES = 8;
    const sMapProbe& GetMapProbe(int index) const { return m_mapProbes[index]; }
    int GetCollisionFlag() const { return m_collisionFlags; }
    const kaRect& GetCollisionRect() const { return m_collisionRect; }
    const kaRect& GetExcatCollisionRect() const { return m_exactCollisionRect; }
    const std::vector<kaBitmask*>* GetCollBitmaskList() const { return m_collisionMasks; }
    kaBitmask* GetCollBitmask(int frame) const;

private:
    // The values of a description in file order, after the magic word.
    bool LoadFromFile(const kaString& name, std::vector<kaString>& values);
    bool LoadFromZipFile(const kaString& name, std::vector<kaString>& values);
    bool BuildFromValues(const std::vector<kaString>& values, int number);
    void CopyFrom(const kaSprite& other);
    void Discard();
    void Rescale();
    void UseSurface(kaGuiSurface* surface);
    void ApplyColorKey(Uint32 key);

    sMapProbe m_mapProbes[MAP_PROBES];
    kaString m_bitmapName;
    int m_x;
    int m_y;
    int m_width;
    int m_height;
    // The frame size the description gives; width and height follow the scale.
    int m_frameWidth;
    int m_frameHeight;
    int m_framesPerRow;
    int m_centreX;
    int m_centreY;
    kaVector2 m_appliedScale;
    kaVector2 m_wantedScale;
    Uint32 m_colorKey;
    unsigned int m_alphaValue;
    // The image drawn, which is the original one or a scaled or temporary
    // stand-in for it.
    kaRefPtr<kaGuiSurface> m_surface;
    kaRefPtr<kaGuiSurface> m_originalSurface;
    std::vector<kaSpriteAnim*> m_anims;
    const std::vector<kaBitmask*>* m_collisionMasks;
    int m_currentAnim;
    int m_defaultAnim;
    kaRect m_collisionRect;
    kaRect m_exactCollisionRect;
    kaRect m_drawRect;
    int m_collisionFlags;
    int m_animFrame;
    int m_totalFrames;
    int m_multiXOffset;
    int m_multiYOffset;
    bool m_active;
    bool m_alphaImage;
};

#endif
