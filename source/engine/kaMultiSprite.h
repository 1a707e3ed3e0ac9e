#ifndef KA_MULTI_SPRITE_H
#define KA_MULTI_SPRITE_H

#include "engine/kaGuiObject.h"
#include "engine/kaParticleEffect.h"
#include "engine/kaRect.h"
#include "engine/kaRefPtr.h"
#include "engine/kaString.h"

#include <SDL.h>

#include <vector>

class kaMap;
class kaSprite;

// One drawable made of sprites and particle effects, each at a fixed offset
// from a common position, described by a MULTISPR text file (path + ".ms"):
// the magic word, the number of sprites and of effects, then a sprite
// description path with its x and y offset for every sprite and an effect
// name with its offsets for every effect, each value after a key word.
class kaMultiSprite : public kaGuiObject
{
public:
    // One part named by a description.
    struct sPart
    {
        kaString name;
        int x = 0;
        int y = 0;
    };
    struct sDescription
    {
        std::vector<sPart> sprites;
        std::vector<sPart> effects;
    };

    // Descriptions that ask for more sprites or effects are refused.
    static constexpr int MAX_PARTS = 256;
    // The pools of all effects together hold at most what one effect may:
    // each within its own limit, 256 effects could ask for 25.6 million.
    static constexpr int MAX_PARTICLES = kaParticleEffect::MAX_PARTICLES;

    kaMultiSprite();
    // Create(path, 0, 0).
    explicit kaMultiSprite(const kaString& path);
    ~kaMultiSprite() override;

    // Loads path + ".ms" (a loose file, else the data-archive member) in
    // place of the parts held so far. A description that is cut short keeps
    // the parts before the cut; one that is unreadable or asks for absurd
    // counts gives none. A part that cannot be loaded, and an effect whose
    // pool would take the effects past MAX_PARTICLES, keeps its place, empty
    // and inactive, so the indices stay those of the description. False
    // unless every part was loaded, with one warning for the parts missing
    // and one for the effects left empty.
    bool Create(const kaString& path, int x, int y);
    // Reads the text of a description, in the disk form or the archive form,
    // into description: the parts that are whole. False when the text is no
    // description, asks for absurd counts or is cut short.
    static bool ParseDescription(const char* text, unsigned long size, bool archiveForm, sDescription& description);

    void Draw(kaGuiSurface* surface) override;
    void Draw(kaGuiSurface* surface, int offsetX, int offsetY);
    void Update(float frameFactor) override;
    // The parts take the priority too, so they sort together in a database.
    void SetPriority(int priority) override;

    // Takes a reference on the sprite; returns its index, -1 for none.
    int AddSprite(kaSprite* sprite);
    void RemoveSprite(kaSprite* sprite);
    void RemoveSprite(int index);
    void ChangeSprite(int index, kaSprite* sprite);
    kaSprite* GetSprite(int index) const;
    kaParticleEffect* GetEffect(int index) const;
    int GetSpriteCount() const { return static_cast<int>(m_sprites.size()); }
    int GetEffectCount() const { return static_cast<int>(m_effects.size()); }
    // The pools of all its effects together, at most MAX_PARTICLES as loaded.
    int GetNumParticles() const;
    void PlayAnim(int index, int anim, int loops);
    int GetCurrentAnim(int index) const;

    // Given to every sprite; the colour is kept as 0xRRGGBB.
    void SetColorKey(Uint8 r, Uint8 g, Uint8 b);
    Uint32 GetColorKey() const { return m_colorKey; }
    void SetAlphaValue(unsigned int alpha);
    unsigned int GetAlphaValue() const { return m_alphaValue; }
    void SetAnimFrame(int frame) { m_animFrame = frame; }
    int GetAnimFrame() const { return m_animFrame; }

    void SetPos(int x, int y)
    {
        m_x = x;
        m_y = y;
    }
    void SetXPos(int x) { m_x = x; }
    void SetYPos(int y) { m_y = y; }
    int GetXPos() const { return m_x; }
    int GetYPos() const { return m_y; }
    // Position plus half the bounds, refreshed by Update.
    int GetCentreX() const { return m_centreX; }
    int GetCentreY() const { return m_centreY; }
    // Of the bounds; with nothing in them -10999998 and -19999998.
    int GetWidth() const { return m_bounds.x2 - m_bounds.x1; }
    int GetHeight() const { return m_bounds.y2 - m_bounds.y1; }
    // The union of the active sprites' and running effects' rectangles,
    // refreshed by Update; kaRect::EmptyBounds() around nothing.
    const kaRect& GetCollisionRect() const { return m_bounds; }
    void SetActive(bool active) { m_active = active; }
    bool GetActive() const { return m_active; }

    // Nothing collides while either multi-sprite is inactive. The first
    // pair of sprites that meet decides; x and y get the contact point.
    bool CheckCollisionSprite(kaMultiSprite* other, int& x, int& y);
    // Pairs of sprites that both have collision masks are tested pixel by
    // pixel, other pairs by their boxes.
    bool CheckCollisionSpriteExact(kaMultiSprite* other, int& x, int& y);
    // The tile index hit, -1 for none, also while inactive. The plain test
    // probes with the first sprite only; the exact one asks each sprite in
    // turn for a block (not an animation) it touches.
    int CheckCollisionMap(kaMap* map, int& x, int& y, int key);
    int CheckCollisionMapExact(kaMap* map, int& x, int& y, int key);

private:
    kaMultiSprite(const kaMultiSprite&) = delete;
    kaMultiSprite& operator=(const kaMultiSprite&) = delete;

    bool LoadFromFile(const kaString& name, sDescription& description);
    bool LoadFromZipFile(const kaString& name, sDescription& description);
    // False when a part could not be loaded; leftEmpty counts the effects
    // left empty for the particles they would have taken past MAX_PARTICLES.
    bool Build(const sDescription& description, int& leftEmpty);
    void Clear();
    bool CheckPairs(kaMultiSprite* other, int& x, int& y, bool exact);

    int m_x;
    int m_y;
    int m_centreX;
    int m_centreY;
    Uint32 m_colorKey;
    unsigned int m_alphaValue;
    kaRect m_bounds;
    int m_animFrame;
    bool m_active;
    // Each holds one reference.
    std::vector<kaRefPtr<kaParticleEffect>> m_effects;
    std::vector<kaRefPtr<kaSprite>> m_sprites;
};

#endif
