/*
 * Holds the rising bubbles and sparkles in one list that shares one sprite, moves them each frame
 * and draws them one kind at a time. Seed empties the list and reseeds the private generator. Add
 * then draws two numbers per particle from that generator, so a given seed fixes every seeded
 * bubble's place, frame and speed. Update removes one-shot particles once they are wholly above
 * the screen and moves wrapping ones back to the bottom.
 */
#include "game/AmbientParticles.h"

#include "engine/kaLanguageDatabase.h"
#include "engine/kaSprite.h"
#include "engine/kaVideoSystem.h"

#include <algorithm>
#include <cmath>

namespace
{
const int SPRITE_ID = 65;
const int SEED_COLUMN_WIDTH = 210;
const float WRAP_Y = 600.0f;
}

AmbientParticles::AmbientParticles()
    : kaGuiObject("Particles"), m_random(0)
{
    // The sprite's file name is looked up by id in the language database, and magenta is set as
    // its colour key.
    m_sprite.Adopt(new kaSprite(kaLanguageDatabase::GetInstance()->GetString(SPRITE_ID)));
    m_sprite->SetColorKey(255, 0, 255);
}

AmbientParticles::~AmbientParticles() = default;

void AmbientParticles::Seed(unsigned int seed)
{
    m_random.Seed(seed);
    m_particles.clear();
    // At least 1, so the modulo below never divides by zero.
    const int height = std::max(kaVideoSystem::GetInstance()->GetScreenResolutionY(), 1);
    for (int i = 0; i < SEEDED_COUNT; ++i)
    {
        // Two numbers are drawn here and two more inside Add, in that order. Changing the order or
        // the count shifts every seeded bubble. y comes from the first number and x from the
        // second.
        const int r1 = m_random.Next();
        const int r2 = m_random.Next();
        Add(KIND_WRAPPING, r2 % SEED_COLUMN_WIDTH, r1 % height);
    }
}

void AmbientParticles::Add(int kind, int x, int y)
{
    // Positions outside -100 to 900 across and -100 to 700 down are dropped without adding
    // anything or drawing from the generator.
    if (x < -100 || x > 900 || y < -100 || y > 700)
        return;
    sParticle particle{kind, static_cast<float>(x), static_cast<float>(y), 0.0f, 0.0f, 0};
    if (kind == KIND_ONCE || kind == KIND_WRAPPING)
    {
        const int r1 = m_random.Next();
        const int r2 = m_random.Next();
        particle.frame = r1 % 3;
        // Only these two kinds get a frame and a speed; any other kind stays still on frame 0. The
        // factor r2%3 - frame + 7 ranges from 5 to 9, so ySpeed is -1.0 to -1.8. Example: frame 2
        // and r2%3 0 give 5 * -0.2 = -1.0, the slowest rise.
        particle.ySpeed = static_cast<float>(r2 % 3 - particle.frame + 7) * -0.2f;
    }
    m_particles.push_back(particle);
}

void AmbientParticles::Update(float frameFactor)
{
    // A particle counts as gone only after rising its sprite's full height above the top edge.
    const float top = -static_cast<float>(m_sprite->GetHeight());
    for (auto it = m_particles.begin(); it != m_particles.end();)
    {
        it->x += frameFactor * it->xSpeed;
        it->y += frameFactor * it->ySpeed;
        if (it->y < top)
        {
            if (it->kind == KIND_ONCE)
            {
                it = m_particles.erase(it);
                continue;
            }
            // Wrapping particles restart at the bottom with their x kept. Particles of any other
            // kind just go on rising.
            if (it->kind == KIND_WRAPPING)
                it->y = WRAP_Y;
        }
        ++it;
    }
}

void AmbientParticles::Draw(kaGuiSurface* surface)
{
    DrawKind(surface, KIND_WRAPPING);
    DrawKind(surface, KIND_ONCE);
}

void AmbientParticles::DrawKind(kaGuiSurface* surface, int kind)
{
    for (const sParticle& particle : m_particles)
    {
        if (particle.kind != kind)
            continue;
        // All particles share one sprite, so its frame and position are set again before each
        // draw.
        m_sprite->SetAnimFrame(particle.frame);
        // The bubbles wobble sideways as they rise.
        const float wobble = 7.0f * std::sin(particle.x + particle.y * 0.06666667f);
        m_sprite->SetPos(static_cast<int>(particle.x + wobble), static_cast<int>(particle.y));
        m_sprite->Draw(surface);
    }
}
