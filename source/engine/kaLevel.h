#ifndef KA_LEVEL_H
#define KA_LEVEL_H

#include "engine/kaMap.h"
#include "engine/kaParticleEffect.h"
#include "engine/kaString.h"

#include <vector>

class kaDatabase;
class kaObject;

// A map with the objects that live on it: an object database named after
// the level, and a draw priority per map layer that places the layer under
// the objects (1) or over them (2, then 3); layers of any other priority are
// not drawn.
class kaLevel : public kaMap
{
public:
    // The effects of all the level's objects together hold at most what one
    // effect may, as those of one multi-sprite do: each object keeps to
    // that, but a level takes any number of objects.
    static constexpr int MAX_PARTICLES = kaParticleEffect::MAX_PARTICLES;

    explicit kaLevel(int layerCount);
    ~kaLevel() override;

    // Keeps the name, makes the object database and loads the map.
    virtual void Init(const kaString& name);
    // Loads name + ".fmp" with a view the size of the screen; a level
    // without such a file silently has no map.
    virtual void Load();
    using kaMap::Load;
    // Drops the object database and the layer priorities.
    virtual void Quit();

    // Objects enter the level here: the object database takes the object in
    // at its next update, unless the particle pools of its multi-sprite's
    // effects would take the level's past MAX_PARTICLES. Then it is left
    // out, with a warning, and the result is false.
    bool AddObject(kaObject* object);
    // Updates the objects; the block animations stand still in a level.
    void Update(float frameFactor) override;
    // The layers of priority 1, the objects, then the layers of priority 2
    // and those of priority 3, each group in layer order.
    void Draw(kaGuiSurface* surface) override;
    // One layer drawn transparently; nothing for a layer the map lacks.
    virtual void DrawLayer(kaGuiSurface* surface, int layer);
    // Layers outside the level are ignored, and read as priority 0.
    virtual void SetLayerDrawPriority(int layer, int priority);
    virtual int GetLayerDrawPriority(int layer) const;

    const kaString& GetLevelName() const { return m_name; }
    // Null before Init and after Quit.
    kaDatabase* GetObjectDatabase() const { return m_objects; }
    // Appends every object of the type whose collision rectangle meets the
    // square of half side radius around (x, y).
    void GetObjectsNearby(int x, int y, std::vector<kaObject*>& hits, int radius, int type);

private:
    kaString m_name;
    kaDatabase* m_objects;
    std::vector<int> m_layerPriorities;
    // The pools of the objects' effects: counted again at every update, as
    // objects leave and multi-sprites change, and added to by AddObject.
    long long m_particles;
};

#endif
