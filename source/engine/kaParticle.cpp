#include "engine/kaParticle.h"

#include "engine/kaMathRandom.h"
#include "engine/kaParticleEffect.h"
#include "engine/kaSprite.h"
#include "engine/kaSpriteAnim.h"

#include <algorithm>
#include <cmath>

namespace
{
// value ± range: one draw from the engine's generator.
float Spread(float value, float range)
{
    return value + (kaMathRandom::Rand() * 2.0f * range - range);
}

// The pixel a position falls on, kept well inside the int range however far
// a particle has flown.
int Pixel(float position)
{
    const float limit = 1.0e9f;
    return static_cast<int>(std::max(-limit, std::min(limit, position)));
}
}

kaParticle::kaParticle()
    : kaGuiObject("particle"), m_alpha(255.0f), m_alphaChange(0.0f), m_size(0.0f), m_sizeChange(0.0f),
      m_animFrame(0.0f), m_animStep(0.0f), m_frameAccumulator(0.0f), m_age(0), m_lifeTime(0), m_alive(false),
      m_effect(nullptr), m_collisionRect{0, 0, 0, 0}
{
}

kaParticle::~kaParticle() = default;

void kaParticle::Init(kaParticleEffect* effect)
{
    m_effect = effect;
    Respawn();
}

void kaParticle::GetSpriteAnim(int& frames, int& framesPerSecond) const
{
    frames = 0;
    framesPerSecond = 0;
    kaSprite* sprite = m_effect->GetParticleSprite();
    const kaSpriteAnim* anim = sprite ? sprite->GetSpriteAnim(0) : nullptr;
    if (!anim)
        return;
    frames = anim->GetNumFrames();
    framesPerSecond = anim->GetFramesPerSecond();
}

void kaParticle::Respawn()
{
    if (!m_effect)
        return;
    const kaParticleEffect::sParameters& p = m_effect->GetParameters();
    m_alive = true;
    m_age = 0;
    // A lifetime below 1 would divide by zero or turn every change around;
    // files cannot ask for one, values set in code are raised.
    m_lifeTime = std::max(1, p.lLiveTime + kaMathRandom::Rand(-p.nLiveRandom, p.nLiveRandom));
    const float life = static_cast<float>(m_lifeTime);

    // The draws go position x, position y, speed x, speed y.
    const float x = Spread(p.vStartPos.GetX(), p.vRandomPos.GetX());
    const float y = Spread(p.vStartPos.GetY(), p.vRandomPos.GetY());
    const float speedX = Spread(p.vStartSpeed.GetX(), p.vRandomSpeed.GetX());
    const float speedY = Spread(p.vStartSpeed.GetY(), p.vRandomSpeed.GetY());
    m_position.Set(x, y);
    m_speed.Set(speedX, speedY);
    m_speedChange = (p.vEndSpeed - m_speed) / life;

    int frames = 0;
    int framesPerSecond = 0;
    GetSpriteAnim(frames, framesPerSecond);
    m_animFrame = 0.0f;
    m_frameAccumulator = 0.0f;
    switch (m_effect->GetAnimType())
    {
    case kaParticleEffect::ANIM_RANDOM_FRAME:
    case kaParticleEffect::ANIM_SPRITE_SPEED:
        // The sprite's frames per second in 60-Hz frames.
        m_animStep = static_cast<float>(frames) * static_cast<float>(framesPerSecond) / 60.0f;
        break;
    case kaParticleEffect::ANIM_LIFETIME:
        m_animStep = static_cast<float>(frames) / life;
        break;
    default:
        m_animStep = 0.0f;
        break;
    }
    // A step of a whole animation or more shows frame 0 at every update
    // anyway; keeping it there keeps the frame a small number.
    m_animStep = std::max(0.0f, std::min(static_cast<float>(frames), m_animStep));

    m_size = Spread(p.fStartSize, p.fRandomSize);
    m_sizeChange = std::fabs(p.fEndSize - m_size) / life;
    m_alpha = static_cast<float>(std::max(0, p.nStartAlpha + kaMathRandom::Rand(-p.nRandomAlpha, p.nRandomAlpha)));
    m_alphaChange = (m_alpha - static_cast<float>(p.nEndAlpha)) / life;
}

void kaParticle::Update(float frameFactor)
{
    if (!m_effect || (m_effect->IsRunning() && !m_alive))
        return;
    const kaParticleEffect::sParameters& p = m_effect->GetParameters();
    m_speed += m_speedChange;
    m_speed.ReduceToMaxVector(p.vMaxSpeed);
    m_position += (m_speed + p.vGravity) * frameFactor;
    m_size -= m_sizeChange;
    m_alpha -= m_alphaChange;
    m_age += static_cast<int>(frameFactor);

    int frames = 0;
    int framesPerSecond = 0;
    GetSpriteAnim(frames, framesPerSecond);
    if (m_effect->GetAnimType() == kaParticleEffect::ANIM_RANDOM_FRAME)
    {
        m_frameAccumulator += m_animStep;
        if (m_frameAccumulator > 1.0f)
        {
            m_animFrame = static_cast<float>(static_cast<int>(kaMathRandom::Rand() * static_cast<float>(frames)));
            m_frameAccumulator = 0.0f;
        }
    }
    else
    {
        m_animFrame += m_animStep;
        if (m_animFrame >= static_cast<float>(frames))
            m_animFrame = 0.0f;
    }

    if (m_lifeTime < m_age)
        m_alive = false;

    kaSprite* sprite = m_effect->GetParticleSprite();
    m_collisionRect.x1 = Pixel(p.vEmitPos.GetX() + m_position.GetX());
    m_collisionRect.y1 = Pixel(p.vEmitPos.GetY() + m_position.GetY());
    m_collisionRect.x2 = m_collisionRect.x1 + (sprite ? sprite->GetWidth() : 0);
    m_collisionRect.y2 = m_collisionRect.y1 + (sprite ? sprite->GetHeight() : 0);
}

void kaParticle::Draw(kaGuiSurface* surface)
{
    Draw(surface, 0, 0);
}

void kaParticle::Draw(kaGuiSurface* surface, int offsetX, int offsetY)
{
    if (!m_alive || !m_effect)
        return;
    kaSprite* sprite = m_effect->GetParticleSprite();
    if (!sprite)
        return;
    // Fading can run past the end alpha (and below 0), and a start alpha
    // may lie above 255: the sprite gets what a surface can show.
    if (m_age == 1 || m_alphaChange != 0.0f)
        sprite->SetAlphaValue(static_cast<unsigned int>(std::max(0.0f, std::min(255.0f, m_alpha))));
    sprite->SetAnimFrame(static_cast<int>(m_animFrame));
    const kaVector2& emitter = m_effect->GetEmitterPos();
    sprite->SetPos(Pixel(emitter.GetX() + m_position.GetX() - static_cast<float>(offsetX)),
                   Pixel(emitter.GetY() + m_position.GetY() - static_cast<float>(offsetY)));
    sprite->Update(1.0f);
    sprite->Draw(surface);
}
