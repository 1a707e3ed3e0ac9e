/*
 * Load clears the old masks, tile views and flags, reads the map through the reader, then wraps
 * each block graphic's tile in an engine surface and keeps that surface's first collision mask.
 * When the constructor asked for them, Load also builds default collision flags. Update and both
 * draws hand straight to the reader. The two getters check the graphic index against what the last
 * Load built.
 */
#include "engine/kaMap.h"

#include "engine/kaGuiSurface.h"

kaMap::kaMap(bool createDefaultFlags)
    : kaGuiObject("map"), m_createDefaultFlags(createDefaultFlags)
{
}

kaMap::~kaMap() = default;

int kaMap::Load(const char* name, int x, int y, int viewWidth, int viewHeight)
{
    // Cleared first, so a failed load leaves no masks or flags from the previous map behind.
    m_collisionMasks.clear();
    m_tileViews.clear();
    m_collisionFlags.clear();
    if (m_reader.LoadMap(name, x, y, viewWidth, viewHeight) != 0)
        return -1;
    const int graphics = m_reader.GetNumBlockGraphics();
    for (int i = 0; i < graphics; ++i)
    {
        kaRefPtr<kaGuiSurface> tile;
        tile.Adopt(new kaGuiSurface(*m_reader.GetTileSurface(i)));
        // Only the first mask of the returned set is kept, so index i of m_collisionMasks,
        // m_tileViews and the flags all mean block graphic i.
        m_collisionMasks.push_back(tile->CreateCollisionBitmasks(tile->GetWidth(), tile->GetHeight(), 1, 1, 0)[0]);
        m_tileViews.push_back(tile);
    }
    if (m_createDefaultFlags)
    {
        // With 4 graphics the flags become {0, 1, 1, 1}; with 0 graphics they stay empty.
        m_collisionFlags.assign(static_cast<size_t>(graphics), 1);
        if (graphics > 0)
            m_collisionFlags[0] = 0;
    }
    return 0;
}

void kaMap::Update(float)
{
    m_reader.MapUpdateAnims();
}

void kaMap::Draw(kaGuiSurface* surface)
{
    m_reader.MapDrawBG(surface);
}

void kaMap::DrawTrans(kaGuiSurface* surface)
{
    m_reader.MapDrawBGT(surface);
}

int kaMap::GetBlockCollFlag(int graphic) const
{
    // Any graphic out of range reads 0, so without default flags every graphic reads 0.
    if (graphic < 0 || graphic >= static_cast<int>(m_collisionFlags.size()))
        return 0;
    return m_collisionFlags[static_cast<size_t>(graphic)];
}

kaBitmask* kaMap::GetBlockCollBitmask(int graphic) const
{
    if (graphic < 0 || graphic >= static_cast<int>(m_collisionMasks.size()))
        return nullptr;
    return m_collisionMasks[static_cast<size_t>(graphic)];
}
