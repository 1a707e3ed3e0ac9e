#ifndef KA_MAP_H
#define KA_MAP_H

#include "engine/kaGuiObject.h"
#include "engine/kaGuiSurface.h"
#include "engine/kaRefPtr.h"
#include "tilemap/kaMapReader.h"

#include <SDL.h>

#include <vector>

class kaBitmask;

// A tile map as an engine object: the map with its view, block animations
// that advance once per update, and what the sprites' map tests read, a
// collision mask per block graphic and optional collision flags.
class kaMap : public kaGuiObject
{
public:
    // With default flags, block graphic 0 gets collision flag 0 and every
    // other one 1; without them every flag reads 0.
    explicit kaMap(bool createDefaultFlags);
    ~kaMap() override;

    // Loads the map and its view (kaMapReader::LoadMap), then gives each
    // block graphic a mask set where its pixel value is not 0. 0, or -1 with
    // GetErrorCode telling why.
    int Load(const char* name, int x, int y, int viewWidth, int viewHeight);
    bool IsLoaded() const { return m_reader.IsLoaded(); }
    int GetErrorCode() const { return m_reader.GetErrorCode(); }

    // Advances the block animations one step, whatever the frame factor.
    void Update(float frameFactor) override;
    // The current layer over the whole surface, keyed on pixel value 0.
    void Draw(kaGuiSurface* surface) override;
    // The same keyed on the first block graphic's top-left pixel.
    void DrawTrans(kaGuiSurface* surface);
    void DrawParallax(kaGuiSurface* surface) { m_reader.DrawParallax(surface); }
    void CreateParallax(const char* imageName) { m_reader.CreateParallax(imageName); }
    void RestoreParallax() { m_reader.RestoreParallax(); }

    // The view position, kept inside the map.
    void MoveTo(int x, int y) { m_reader.MapMoveTo(x, y); }
    int GetXPos() const { return m_reader.MapGetXPosition(); }
    int GetYPos() const { return m_reader.MapGetYPosition(); }
    // The layer, or -1 keeping the current one (see kaMapReader).
    int ChangeLayer(int layer) { return m_reader.MapChangeLayer(layer); }
    int GetLayer() const { return m_reader.MapGetLayer(); }
    int GetTile(int column, int row) const { return m_reader.MapGetTile(column, row); }
    const sTileStructure* GetBlock(int column, int row) const { return m_reader.MapGetBlock(column, row); }
    // In pixels.
    int GetWidth() const { return m_reader.GetMapWidth(); }
    int GetHeight() const { return m_reader.GetMapHeight(); }
    int GetWidthInBlocks() const { return m_reader.GetMapWidthInBlocks(); }
    int GetHeightInBlocks() const { return m_reader.GetMapHeightInBlocks(); }
    int GetBlockWidth() const { return m_reader.GetMapBlockWidth(); }
    int GetBlockHeight() const { return m_reader.GetMapBlockHeight(); }
    // The number of block graphics, which the flags and masks are indexed by.
    int GetNumBlocks() const { return m_reader.GetNumBlockGraphics(); }
    int GetBlockCollFlag(int graphic) const;
    // Null for a graphic the map lacks.
    kaBitmask* GetBlockCollBitmask(int graphic) const;

private:
    kaMap(const kaMap&) = delete;
    kaMap& operator=(const kaMap&) = delete;

    kaMapReader m_reader;
    // The reader's tiles seen as engine surfaces, which build and keep the
    // collision masks.
    std::vector<kaRefPtr<kaGuiSurface>> m_tileViews;
    std::vector<kaBitmask*> m_collisionMasks;
    std::vector<Uint16> m_collisionFlags;
    bool m_createDefaultFlags;
};

#endif
