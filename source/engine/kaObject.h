#ifndef KA_OBJECT_H
#define KA_OBJECT_H

#include "engine/kaGuiObject.h"
#include "engine/kaRect.h"
#include "engine/kaRefPtr.h"
#include "engine/kaString.h"
#include "engine/kaVector2.h"

#include <vector>

class kaDatabase;
class kaLevel;
class kaMap;
class kaMultiSprite;

// A moving thing in the world: a multi-sprite (or nothing) at a floating-point
// position, with a velocity and a one-update acceleration, each limited per
// axis by its maximum, a type and collision flags that are the owner's to
// use, and collision tests against other objects and a tile map.
class kaObject : public kaGuiObject
{
public:
    kaObject(const char* name, float x, float y);
    // Takes a reference on the multi-sprite.
    kaObject(const char* name, float x, float y, kaMultiSprite* multiSprite);
    // Loads the multi-sprite description path + ".ms" at the position.
    kaObject(const char* name, float x, float y, const kaString& descriptionPath);
    ~kaObject() override;

    void Create(float x, float y, kaMultiSprite* multiSprite);
    void Create(float x, float y, const kaString& descriptionPath);

    // Moves by the velocity times frameFactor after adding the acceleration,
    // which is then used up; the multi-sprite follows.
    void Update(float frameFactor) override;
    // The multi-sprite, and with SetShowBBoxes(true) its bounds in white.
    void Draw(kaGuiSurface* surface) override;
    // The multi-sprite's size; -1 without one.
    virtual int GetWidth() const;
    virtual int GetHeight() const;

    void SetMapPos(float x, float y) { m_position.Set(x, y); }
    void SetMapPos(int x, int y) { SetMapPos(static_cast<float>(x), static_cast<float>(y)); }
    void SetXMapPos(float x) { m_position.SetX(x); }
    void SetXMapPos(int x) { SetXMapPos(static_cast<float>(x)); }
    void SetYMapPos(float y) { m_position.SetY(y); }
    void SetYMapPos(int y) { SetYMapPos(static_cast<float>(y)); }
    // Truncated.
    int GetXMapPos() const { return static_cast<int>(m_position.GetX()); }
    int GetYMapPos() const { return static_cast<int>(m_position.GetY()); }
    const kaVector2& GetMapPos() const { return m_position; }
    // Position plus half the size, refreshed by Update.
    int GetXMapPivotPos() const { return static_cast<int>(m_pivot.GetX()); }
    int GetYMapPivotPos() const { return static_cast<int>(m_pivot.GetY()); }

    void SetSpeed(const kaVector2& speed) { m_speed = speed; }
    void SetSpeed(float x, float y) { m_speed.Set(x, y); }
    const kaVector2& GetSpeed() const { return m_speed; }
    void SetMaxSpeed(const kaVector2& maximum) { m_maxSpeed = maximum; }
    const kaVector2& GetMaxSpeed() const { return m_maxSpeed; }
    // Applies at the next update only.
    void SetAccel(const kaVector2& acceleration) { m_accel = acceleration; }
    const kaVector2& GetAccel() const { return m_accel; }
    void SetMaxAccel(const kaVector2& maximum) { m_maxAccel = maximum; }
    const kaVector2& GetMaxAccel() const { return m_maxAccel; }

    void SetCollisionFlag(int flags) { m_collisionFlags = flags; }
    void AddCollisionFlag(int flags) { m_collisionFlags |= flags; }
    void SubCollisionFlag(int flags) { m_collisionFlags &= ~flags; }
    int GetCollisionFlag() const { return m_collisionFlags; }
    void SetType(int type) { m_type = type; }
    int GetType() const { return m_type; }
    void SetActive(bool active) { m_active = active; }
    bool GetActive() const { return m_active; }
    kaMultiSprite* GetSprite() const { return m_multiSprite.Get(); }
    // The multi-sprite's bounds, or kaRect::EmptyBounds() without one.
    kaRect GetCollisionRect() const;

    // Objects collide only while both are active and have a multi-sprite.
    bool CheckObjectCollision(kaObject* other, int& x, int& y, bool exact);
    // Every other object of objects (a level's object database) that this
    // one hits; true when there is one.
    bool CheckObjectCollision(kaDatabase* objects, std::vector<kaObject*>& hits, int& x, int& y, bool exact);
    // The same over the level's object database.
    bool CheckObjectCollision(kaLevel* level, std::vector<kaObject*>& hits, int& x, int& y, bool exact);
    // The tile index the multi-sprite hits on the map (a level is one), -1
    // for none; 0 while inactive or without a multi-sprite.
    int CheckBackgroundCollision(kaMap* map, int& x, int& y, bool exact, int key);

    static void SetShowBBoxes(bool show) { m_bShowBBox = show; }
    static bool GetShowBBoxes() { return m_bShowBBox; }

private:
    kaObject(const kaObject&) = delete;
    kaObject& operator=(const kaObject&) = delete;

    static bool m_bShowBBox;

    kaVector2 m_position;
    kaVector2 m_pivot;
    int m_collisionFlags;
    int m_type;
    kaVector2 m_speed;
    kaVector2 m_maxSpeed;
    kaVector2 m_accel;
    kaVector2 m_maxAccel;
    kaRefPtr<kaMultiSprite> m_multiSprite;
    bool m_active;
};

#endif
