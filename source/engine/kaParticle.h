#ifndef KA_PARTICLE_H
#define KA_PARTICLE_H

#include "engine/kaGuiObject.h"
#include "engine/kaRect.h"
#include "engine/kaVector2.h"

class kaParticleEffect;

// One particle of an effect: it moves from its start towards its end speed,
// fades and shrinks over its lifetime and is drawn with the effect's shared
// sprite. Its position is relative to the effect's emitter.
class kaParticle : public kaGuiObject
{
public:
    kaParticle();
    ~kaParticle() override;

    // The effect is not owned; it owns this particle.
    void Init(kaParticleEffect* effect);
    // Comes alive again with fresh random values from the effect's ranges.
    void Respawn();
    void Update(float frameFactor) override;
    void Draw(kaGuiSurface* surface) override;
    void Draw(kaGuiSurface* surface, int offsetX, int offsetY);
    // Ends the life: the particle dies at its next update that ages it.
    void Shutdown() { m_lifeTime = 0; }

    bool IsActive() const { return m_alive; }
    float GetAlpha() const { return m_alpha; }
    const kaRect& GetCollisionRect() const { return m_collisionRect; }
    void SetPos(const kaVector2& position) { m_position = position; }
    const kaVector2& GetPos() const { return m_position; }
    const kaVector2& GetSpeed() const { return m_speed; }
    float GetSize() const { return m_size; }
    float GetAnimFrame() const { return m_animFrame; }
    int GetAge() const { return m_age; }
    int GetLifeTime() const { return m_lifeTime; }

private:
    kaParticle(const kaParticle&) = delete;
    kaParticle& operator=(const kaParticle&) = delete;

    // Frame count and speed of the first animation of the effect's sprite;
    // 0 without one.
    void GetSpriteAnim(int& frames, int& framesPerSecond) const;

    kaVector2 m_position;
    kaVector2 m_speed;
    kaVector2 m_speedChange;
    float m_alpha;
    float m_alphaChange;
    float m_size;
    float m_sizeChange;
    float m_animFrame;
    float m_animStep;
    float m_frameAccumulator;
    int m_age;
    int m_lifeTime;
    bool m_alive;
    kaParticleEffect* m_effect;
    kaRect m_collisionRect;
};

#endif
