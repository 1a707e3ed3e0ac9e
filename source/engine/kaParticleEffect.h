#ifndef KA_PARTICLE_EFFECT_H
#define KA_PARTICLE_EFFECT_H

#include "engine/kaGuiObject.h"
#include "engine/kaRect.h"
#include "engine/kaRefPtr.h"
#include "engine/kaString.h"
#include "engine/kaVector2.h"

#include <vector>

class kaParticle;
class kaSprite;

// An emitter that spawns, moves, fades and recycles a pool of particles, all
// drawn with one shared sprite. Its behaviour is given by 23 values of a
// ".pef" text file of "key= value" lines, which it can also write. Times
// count in units of the Update argument, truncated at every update.
class kaParticleEffect : public kaGuiObject
{
public:
    // The values of an effect file, in file order. Random ranges are
    // symmetric: a value v with range r comes out between v - r and v + r.
    struct sParameters
    {
        int lNumParticles = 0;
        int lNumRespawn = 0;
        int lNumRespawnRand = 0;
        int lRespawnTime = 0;
        int lRespawnTimeRand = 0;
        // 0 or less runs for ever.
        int lEffectTime = 0;
        kaVector2 vEmitPos;
        // Added to each particle's speed for its move, never accumulated.
        kaVector2 vGravity;
        int lLiveTime = 0;
        int nLiveRandom = 0;
        kaVector2 vStartPos;
        kaVector2 vRandomPos;
        kaVector2 vStartSpeed;
        kaVector2 vEndSpeed;
        kaVector2 vRandomSpeed;
        kaVector2 vMaxSpeed;
        int nStartAlpha = 0;
        int nEndAlpha = 0;
        int nRandomAlpha = 0;
        float fStartSize = 0.0f;
        float fEndSize = 0.0f;
        float fRandomSize = 0.0f;
        kaString szSpriteName;
    };

    enum eAnimType
    {
        ANIM_RANDOM_FRAME = 1,
        // Steps through the sprite's first animation at its own speed.
        ANIM_SPRITE_SPEED = 2,
        // Steps through the first animation once over a particle's life.
        ANIM_LIFETIME = 3
    };

    // What a file may ask for: larger pools, and numbers of larger size,
    // are refused.
    static constexpr int MAX_PARTICLES = 100000;
    static constexpr int MAX_VALUE = 1000000;

    kaParticleEffect();
    ~kaParticleEffect() override;

    // Drops the particle sprite and loads the effect by the asset rule (a
    // loose file, else the data-archive member); the effect is not running.
    bool Init(const char* name);
    // A name without "." gets ".pef". An effect that cannot be read (missing,
    // short, a word where a number belongs, values out of bounds) is left
    // inactive and empty, every value 0, with one warning naming the file.
    bool LoadEffectFromFile(const char* name);
    bool LoadEffectFromZipFile(const char* name);
    // False when the file cannot be written or the effect has no sprite
    // name, which would write a file that cannot be read back.
    bool SaveEffectToFile(const char* name) const;
    // Reads the 23 values from the text of an effect file, either form. On
    // failure parameters is left as it was.
    static bool ParseEffect(const char* text, unsigned long size, sParameters& parameters);

    // Starts again with an empty pool and one respawn.
    void Restart();
    void Start() { m_running = true; }
    void Stop() { m_running = false; }
    bool IsRunning() const { return m_running; }
    // Releases every particle; the effect stops.
    void Shutdown();
    void Respawn();
    void Update(float frameFactor) override;
    void Draw(kaGuiSurface* surface) override;
    void Draw(kaGuiSurface* surface, int offsetX, int offsetY);

    int GetParticleCount() const { return static_cast<int>(m_particles.size()); }
    kaParticle* GetParticle(int index) const;
    const sParameters& GetParameters() const { return m_parameters; }
    const kaString& GetSpriteName() const { return m_parameters.szSpriteName; }
    // Takes a reference on the sprite.
    void SetParticleSprite(kaSprite* sprite);
    kaSprite* GetParticleSprite() const { return m_sprite.Get(); }
    void SetActive(bool active) { m_active = active; }
    bool GetActive() const { return m_active; }
    void SetAnimType(int type) { m_animType = type; }
    int GetAnimType() const { return m_animType; }
    // Only particles more opaque than this widen the collision rectangle.
    void SetMinAlphaCollisionValue(int alpha) { m_minAlphaCollision = alpha; }
    int GetMinAlphaCollisionValue() const { return m_minAlphaCollision; }
    // Bounds of the live particles (empty bounds when there are none).
    const kaRect& GetCollisionRect() const { return m_collisionRect; }
    void SetMultiXOffset(int offset) { m_multiXOffset = offset; }
    void SetMultiYOffset(int offset) { m_multiYOffset = offset; }
    int GetMultiXOffset() const { return m_multiXOffset; }
    int GetMultiYOffset() const { return m_multiYOffset; }

    void SetEmitterPos(const kaVector2& position) { m_parameters.vEmitPos = position; }
    const kaVector2& GetEmitterPos() const { return m_parameters.vEmitPos; }
    void SetEmitPosX(float x) { m_parameters.vEmitPos.SetX(x); }
    void SetEmitPosY(float y) { m_parameters.vEmitPos.SetY(y); }
    float GetEmitPosX() const { return m_parameters.vEmitPos.GetX(); }
    float GetEmitPosY() const { return m_parameters.vEmitPos.GetY(); }

    void SetNumParticles(int count) { m_parameters.lNumParticles = count; }
    int GetNumParticles() const { return m_parameters.lNumParticles; }
    void SetNumRespawn(int count) { m_parameters.lNumRespawn = count; }
    int GetNumRespawn() const { return m_parameters.lNumRespawn; }
    void SetNumRespawnRand(int range) { m_parameters.lNumRespawnRand = range; }
    int GetNumRespawnRand() const { return m_parameters.lNumRespawnRand; }
    void SetRespawnTime(int time) { m_parameters.lRespawnTime = time; }
    int GetRespawnTime() const { return m_parameters.lRespawnTime; }
    void SetRespawnTimeRand(int range) { m_parameters.lRespawnTimeRand = range; }
    int GetRespawnTimeRand() const { return m_parameters.lRespawnTimeRand; }
    void SetEffectTime(int time) { m_parameters.lEffectTime = time; }
    int GetEffectTime() const { return m_parameters.lEffectTime; }
    void SetGravityX(float x) { m_parameters.vGravity.SetX(x); }
    void SetGravityY(float y) { m_parameters.vGravity.SetY(y); }
    float GetGravityX() const { return m_parameters.vGravity.GetX(); }
    float GetGravityY() const { return m_parameters.vGravity.GetY(); }
    void SetLiveTime(int time) { m_parameters.lLiveTime = time; }
    int GetLiveTime() const { return m_parameters.lLiveTime; }
    void SetLiveTimeRandom(int range) { m_parameters.nLiveRandom = range; }
    int GetLiveTimeRandom() const { return m_parameters.nLiveRandom; }
    void SetStartPosX(float x) { m_parameters.vStartPos.SetX(x); }
    void SetStartPosY(float y) { m_parameters.vStartPos.SetY(y); }
    float GetStartPosX() const { return m_parameters.vStartPos.GetX(); }
    float GetStartPosY() const { return m_parameters.vStartPos.GetY(); }
    void SetRandomPosX(float x) { m_parameters.vRandomPos.SetX(x); }
    void SetRandomPosY(float y) { m_parameters.vRandomPos.SetY(y); }
    float GetRandomPosX() const { return m_parameters.vRandomPos.GetX(); }
    float GetRandomPosY() const { return m_parameters.vRandomPos.GetY(); }
    void SetStartSpeedX(float x) { m_parameters.vStartSpeed.SetX(x); }
    void SetStartSpeedY(float y) { m_parameters.vStartSpeed.SetY(y); }
    float GetStartSpeedX() const { return m_parameters.vStartSpeed.GetX(); }
    float GetStartSpeedY() const { return m_parameters.vStartSpeed.GetY(); }
    void SetEndSpeedX(float x) { m_parameters.vEndSpeed.SetX(x); }
    void SetEndSpeedY(float y) { m_parameters.vEndSpeed.SetY(y); }
    float GetEndSpeedX() const { return m_parameters.vEndSpeed.GetX(); }
    float GetEndSpeedY() const { return m_parameters.vEndSpeed.GetY(); }
    void SetRandomSpeedX(float x) { m_parameters.vRandomSpeed.SetX(x); }
    void SetRandomSpeedY(float y) { m_parameters.vRandomSpeed.SetY(y); }
    float GetRandomSpeedX() const { return m_parameters.vRandomSpeed.GetX(); }
    float GetRandomSpeedY() const { return m_parameters.vRandomSpeed.GetY(); }
    void SetMaxSpeedX(float x) { m_parameters.vMaxSpeed.SetX(x); }
    void SetMaxSpeedY(float y) { m_parameters.vMaxSpeed.SetY(y); }
    float GetMaxSpeedX() const { return m_parameters.vMaxSpeed.GetX(); }
    float GetMaxSpeedY() const { return m_parameters.vMaxSpeed.GetY(); }
    void SetStartAlpha(int alpha) { m_parameters.nStartAlpha = alpha; }
    int GetStartAlpha() const { return m_parameters.nStartAlpha; }
    void SetEndAlpha(int alpha) { m_parameters.nEndAlpha = alpha; }
    int GetEndAlpha() const { return m_parameters.nEndAlpha; }
    void SetRandomAlpha(int range) { m_parameters.nRandomAlpha = range; }
    int GetRandomAlpha() const { return m_parameters.nRandomAlpha; }
    void SetStartSize(float size) { m_parameters.fStartSize = size; }
    float GetStartSize() const { return m_parameters.fStartSize; }
    void SetEndSize(float size) { m_parameters.fEndSize = size; }
    float GetEndSize() const { return m_parameters.fEndSize; }
    void SetRandomSize(float range) { m_parameters.fRandomSize = range; }
    float GetRandomSize() const { return m_parameters.fRandomSize; }

private:
    kaParticleEffect(const kaParticleEffect&) = delete;
    kaParticleEffect& operator=(const kaParticleEffect&) = delete;

    // Takes the values of a loose file or an archive member into use, or
    // empties the effect with a warning.
    bool LoadEffect(const char* name, bool fromArchive);

    sParameters m_parameters;
    int m_respawnCountdown;
    int m_elapsedTime;
    bool m_running;
    int m_animType;
    int m_minAlphaCollision;
    std::vector<kaRefPtr<kaParticle>> m_particles;
    kaRefPtr<kaSprite> m_sprite;
    bool m_active;
    int m_multiXOffset;
    int m_multiYOffset;
    kaRect m_collisionRect;
};

#endif
