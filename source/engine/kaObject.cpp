/*
 * A kaObject moves by clamped acceleration and velocity, keeps its multi-sprite at the truncated
 * position, and passes collision tests on to that multi-sprite. Update must run before Draw or a
 * collision test in a frame: it is what moves the multi-sprite and refreshes the pivot. Every
 * collision path first checks that the object is active and has a multi-sprite.
 */
#include "engine/kaObject.h"

#include "engine/kaDatabase.h"
#include "engine/kaLevel.h"
#include "engine/kaMultiSprite.h"
#include "engine/kaPrimitives.h"

// Shared by every object; set through SetShowBBoxes and off until then.
bool kaObject::m_bShowBBox = false;

// The pivot starts at the position. Speed and acceleration may each reach 1000 per axis until the
// setters lower the limits.
kaObject::kaObject(const char* name, float x, float y)
    : kaGuiObject(name), m_position(x, y), m_pivot(x, y), m_collisionFlags(0), m_type(0),
      m_maxSpeed(1000.0f, 1000.0f), m_maxAccel(1000.0f, 1000.0f), m_active(true)
{
}

kaObject::kaObject(const char* name, float x, float y, kaMultiSprite* multiSprite)
    : kaObject(name, x, y)
{
    // The delegating constructor has already set the defaults; Create only places the object and
    // attaches the multi-sprite.
    Create(x, y, multiSprite);
}

kaObject::kaObject(const char* name, float x, float y, const kaString& descriptionPath)
    : kaObject(name, x, y)
{
    Create(x, y, descriptionPath);
}

kaObject::~kaObject() = default;

void kaObject::Create(float x, float y, kaMultiSprite* multiSprite)
{
    SetMapPos(x, y);
    m_pivot = m_position;
    m_multiSprite.Assign(multiSprite);
}

void kaObject::Create(float x, float y, const kaString& descriptionPath)
{
    // The multi-sprite is named after the description path. It gets the position truncated to
    // whole pixels.
    kaMultiSprite* multiSprite = new kaMultiSprite();
    multiSprite->SetName(descriptionPath.GetString());
    multiSprite->Create(descriptionPath, static_cast<int>(x), static_cast<int>(y));
    Create(x, y, multiSprite);
    // Releases the reference that came with new and keeps the one Create took through Assign.
    multiSprite->DecRef();
}

int kaObject::GetWidth() const
{
    return m_multiSprite ? m_multiSprite->GetWidth() : -1;
}

int kaObject::GetHeight() const
{
    return m_multiSprite ? m_multiSprite->GetHeight() : -1;
}

kaRect kaObject::GetCollisionRect() const
{
    return m_multiSprite ? m_multiSprite->GetCollisionRect() : kaRect::EmptyBounds();
}

void kaObject::Update(float frameFactor)
{
    if (!m_active)
        return;
    // The order matters: the acceleration is clamped, added, then the speed is clamped before it
    // moves the object. With max speed (5,5), speed (4,0) and acceleration (3,0), the speed
    // becomes 7 and is clamped to 5, and a frameFactor of 2 moves the object 10 pixels.
    m_accel.ReduceToMaxVector(m_maxAccel);
    m_speed += m_accel;
    m_speed.ReduceToMaxVector(m_maxSpeed);
    m_position += m_speed * frameFactor;
    // Cleared here so that an acceleration set once acts for exactly one update.
    m_accel.Clear();
    if (!m_multiSprite)
    {
        // With no size to centre on, the pivot is the position itself.
        m_pivot = m_position;
        return;
    }
    // The pivot is the centre: at (10,20) with a 32x16 multi-sprite it is (26,28).
    m_pivot = m_position + kaVector2(static_cast<float>(GetWidth()) * 0.5f, static_cast<float>(GetHeight()) * 0.5f);
    // The multi-sprite gets the truncated position before its own update, so its animation and
    // collision bounds follow this move.
    m_multiSprite->SetPos(GetXMapPos(), GetYMapPos());
    m_multiSprite->Update(frameFactor);
}

void kaObject::Draw(kaGuiSurface* surface)
{
    if (!m_active || !m_multiSprite)
        return;
    // The offsets are 0 because the multi-sprite already holds the map position set in Update.
    m_multiSprite->Draw(surface, 0, 0);
    if (!m_bShowBBox)
        return;
    // Drawn where the multi-sprite itself is drawn.
    const kaRect& bounds = m_multiSprite->GetCollisionRect();
    kaPrimitives::Rect(surface, bounds.x1, bounds.y1, bounds.x2, bounds.y2, 255, 255, 255);
}

bool kaObject::CheckObjectCollision(kaObject* other, int& x, int& y, bool exact)
{
    // A null other, either side inactive, or either side without a multi-sprite means no
    // collision.
    if (!other || !m_active || !other->m_active || !m_multiSprite || !other->m_multiSprite)
        return false;
    kaMultiSprite* theirs = other->m_multiSprite.Get();
    return exact ? m_multiSprite->CheckCollisionSpriteExact(theirs, x, y)
                 : m_multiSprite->CheckCollisionSprite(theirs, x, y);
}

bool kaObject::CheckObjectCollision(kaDatabase* objects, std::vector<kaObject*>& hits, int& x, int& y,
                                    bool exact)
{
    if (!objects || !m_active || !m_multiSprite)
        return false;
    // Cleared only past the guard above; an early false leaves the caller's vector as it was.
    hits.clear();
    for (kaGuiObject* element = objects->GetFirstElement(); element; element = objects->GetNextElement())
    {
        // Elements that are not kaObjects, and this object itself, are skipped. x and y go to
        // every test in turn, so they hold what the last test left.
        kaObject* other = dynamic_cast<kaObject*>(element);
        if (other && other != this && CheckObjectCollision(other, x, y, exact))
            hits.push_back(other);
    }
    return !hits.empty();
}

bool kaObject::CheckObjectCollision(kaLevel* level, std::vector<kaObject*>& hits, int& x, int& y, bool exact)
{
    // A null level gives false and leaves hits untouched.
    return level && CheckObjectCollision(level->GetObjectDatabase(), hits, x, y, exact);
}

int kaObject::CheckBackgroundCollision(kaMap* map, int& x, int& y, bool exact, int key)
{
    // Returns 0 here, not the -1 that means no tile.
    if (!m_active || !m_multiSprite)
        return 0;
    return exact ? m_multiSprite->CheckCollisionMapExact(map, x, y, key)
                 : m_multiSprite->CheckCollisionMap(map, x, y, key);
}
