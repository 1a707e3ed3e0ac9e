/*
 * Joins a loaded map with a database of objects. Init stores the name, replaces the object
 * database and loads name.fmp. AddObject admits objects within a particle limit, and Update runs
 * the objects and recounts their particles. Draw interleaves the layers by priority with the
 * objects. Quit drops the database and priorities, after which the object methods do nothing.
 */
#include "engine/kaLevel.h"

#include "engine/kaDatabaseUnique.h"
#include "engine/kaError.h"
#include "engine/kaMultiSprite.h"
#include "engine/kaObject.h"
#include "engine/kaVideoSystem.h"

namespace
{
// A null object, or one without a sprite, counts as 0.
int ParticlesOf(const kaObject* object)
{
    return object && object->GetSprite() ? object->GetSprite()->GetNumParticles() : 0;
}
}

// A layer count of 0 or less gives no layers. Every layer starts at priority 0, which Draw skips,
// until SetLayerDrawPriority sets it.
kaLevel::kaLevel(int layerCount)
    : kaMap(true), m_objects(nullptr), m_layerPriorities(static_cast<size_t>(layerCount > 0 ? layerCount : 0), 0),
      m_particles(0)
{
}

kaLevel::~kaLevel()
{
    delete m_objects;
}

void kaLevel::Init(const kaString& name)
{
    m_name = name;
    // Calling Init on a running level drops the previous database first.
    delete m_objects;
    m_objects = new kaDatabaseUnique(name.GetString() ? name.GetString() : "");
    m_particles = 0;
    Load();
}

void kaLevel::Load()
{
    kaString file(m_name);
    file += ".fmp";
    const kaVideoSystem* video = kaVideoSystem::GetInstance();
    Load(file.GetString(), 0, 0, video->GetScreenResolutionX(), video->GetScreenResolutionY());
}

void kaLevel::Quit()
{
    delete m_objects;
    m_objects = nullptr;
    // Init does not resize the priorities, so after Quit even a new Init leaves the level drawing
    // no layers.
    m_layerPriorities.clear();
    m_particles = 0;
}

bool kaLevel::AddObject(kaObject* object)
{
    if (!m_objects || !object)
        return false;
    const int particles = ParticlesOf(object);
    // With the level at MAX_PARTICLES - 10, an object holding 11 particles is refused, while one
    // holding 10 fits exactly.
    if (m_particles + particles > MAX_PARTICLES)
    {
        kaError::Warning("level %s: object %s left out, for the effects of all its objects may hold at most %d "
                         "particles\n",
                         m_name.GetString(), object->GetName(), MAX_PARTICLES);
        return false;
    }
    m_particles += particles;
    m_objects->AddObject(object);
    return true;
}

void kaLevel::Update(float frameFactor)
{
    if (!m_objects)
        return;
    m_objects->Update(frameFactor);
    // The count is rebuilt from the objects left after the update, so removed objects free their
    // share.
    m_particles = 0;
    for (kaGuiObject* element = m_objects->GetFirstElement(); element; element = m_objects->GetNextElement())
        m_particles += ParticlesOf(dynamic_cast<kaObject*>(element));
}

void kaLevel::Draw(kaGuiSurface* surface)
{
    const int layers = static_cast<int>(m_layerPriorities.size());
    for (int priority = 1; priority <= 3; ++priority)
    {
        if (priority == 2 && m_objects)
            m_objects->Draw(surface);
        for (int layer = 0; layer < layers; ++layer)
        {
            if (m_layerPriorities[static_cast<size_t>(layer)] == priority)
                DrawLayer(surface, layer);
        }
    }
}

void kaLevel::DrawLayer(kaGuiSurface* surface, int layer)
{
    const int current = GetLayer();
    // A negative result means the map lacks the layer. The previous layer is restored afterwards,
    // so the map's active layer is unchanged.
    if (ChangeLayer(layer) < 0)
        return;
    DrawTrans(surface);
    ChangeLayer(current);
}

void kaLevel::SetLayerDrawPriority(int layer, int priority)
{
    if (layer >= 0 && layer < static_cast<int>(m_layerPriorities.size()))
        m_layerPriorities[static_cast<size_t>(layer)] = priority;
}

int kaLevel::GetLayerDrawPriority(int layer) const
{
    if (layer < 0 || layer >= static_cast<int>(m_layerPriorities.size()))
        return 0;
    return m_layerPriorities[static_cast<size_t>(layer)];
}

void kaLevel::GetObjectsNearby(int x, int y, std::vector<kaObject*>& hits, int radius, int type)
{
    if (!m_objects)
        return;
    for (kaGuiObject* element = m_objects->GetFirstElement(); element; element = m_objects->GetNextElement())
    {
        kaObject* object = dynamic_cast<kaObject*>(element);
        if (!object || object->GetType() != type)
            continue;
        const kaRect bounds = object->GetCollisionRect();
        // The test is inclusive on every side: with radius 5 at (100, 100), a rectangle ending at
        // x 95 still counts.
        if (bounds.x2 >= x - radius && bounds.x1 <= x + radius && bounds.y2 >= y - radius &&
            bounds.y1 <= y + radius)
            hits.push_back(object);
    }
}
