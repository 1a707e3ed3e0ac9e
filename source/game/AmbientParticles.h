#ifndef AMBIENT_PARTICLES_H
#define AMBIENT_PARTICLES_H

#include "engine/kaGuiObject.h"
#include "engine/kaLinearRandom.h"
#include "engine/kaRefPtr.h"

#include <vector>

class kaSprite;

// Bubbles rising in the left column during a round, and the sparkles the
// board spawns: each a frame of one sprite that rises and wobbles sideways.
// Their random numbers come from a generator of their own, so that nothing
// else draws from it and the bubbles start the same way every time.
class AmbientParticles : public kaGuiObject
{
public:
    enum eKind
    {
        // Rises once and is gone.
        KIND_ONCE = 0,
        // Rises and starts again from the bottom.
        KIND_WRAPPING = 1
    };

    struct sParticle
    {
        int kind;
        float x;
        float y;
        float xSpeed;
        float ySpeed;
        int frame;
    };

    static constexpr int SEEDED_COUNT = 30;

    AmbientParticles();
    ~AmbientParticles() override;

    // Starts again with 30 wrapping bubbles spread over the left column,
    // their places and speeds following from the seed.
    void Seed(unsigned int seed);
    // Ignored far off the screen.
    void Add(int kind, int x, int y);
    void Update(float frameFactor) override;
    void Draw(kaGuiSurface* surface) override;
    // Only the particles of one kind: the bubbles go behind the HUD's
    // numbers, the sparkles over the board.
    void DrawKind(kaGuiSurface* surface, int kind);
    // Empties the list.
    void Clear() { m_particles.clear(); }

    const std::vector<sParticle>& GetParticles() const { return m_particles; }
    kaSprite* GetSprite() const { return m_sprite.Get(); }

private:
    kaRefPtr<kaSprite> m_sprite;
    kaLinearRandom m_random;
    std::vector<sParticle> m_particles;
};

#endif
