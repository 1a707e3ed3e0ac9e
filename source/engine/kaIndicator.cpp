/*
 * Drives a short-lived or static indicator that is drawn through one sprite. An Init call sets the
 * anchor, lifetime, fade and rising speed, and starts the age at 0. SetAlignment turns the anchor
 * into the map position from the number's digit count and moves the sprite there. Update moves the
 * object, ages it and fades its alpha over the lifetime. Draw shows either the sprite's animation
 * or, for a positive number, one sprite frame per digit. Static indicators skip the aging and
 * fading.
 */
#include "engine/kaIndicator.h"

#include <algorithm>
#include <cstdio>

// Lifetimes are counted in frame units, the sums of frameFactor that Update adds; a fading
// indicator starts at alpha 255.
float kaIndicator::m_fStandardLifeTime = 50.0f;
float kaIndicator::m_fMaxFadeTime = 255.0f;
float kaIndicator::m_fStandardSpeedX = 0.0f;
float kaIndicator::m_fStandardSpeedY = -1.0f;

// An age of -1 keeps Update and Draw idle until an Init runs.
kaIndicator::kaIndicator(const kaString& spriteName, int x, int y)
    : kaObject("indicator", static_cast<float>(x), static_cast<float>(y)), m_alignment(ALIGN_CENTRE),
      m_anchorX(x), m_anchorY(y), m_number(-1), m_lifetime(-1.0f), m_age(-1.0f), m_alpha(-1.0f),
      m_fadeSpeed(0.0f), m_static(false)
{
    m_sprite.Adopt(new kaSprite(spriteName));
    m_sprite->PlayAnim(0, -1);
    m_sprite->SetPos(x, y);
}

kaIndicator::~kaIndicator() = default;

void kaIndicator::Init(int anim, int x, int y, float lifetime, bool fade)
{
    SetPriority(3);
    m_anchorX = x;
    m_anchorY = y;
    // Only exactly 0 picks the standard lifetime; InitStatic passes -1.
    m_lifetime = lifetime == 0.0f ? m_fStandardLifeTime : lifetime;
    m_age = 0.0f;
    m_alpha = -1.0f;
    if (fade)
    {
        m_alpha = m_fMaxFadeTime;
        // A lifetime of 50 gives 255 / 50 = 5.1 alpha per frame unit, so alpha reaches 0 as the
        // lifetime ends.
        m_fadeSpeed = m_fMaxFadeTime / m_lifetime;
    }
    SetSpeed(m_fStandardSpeedX, m_fStandardSpeedY);
    m_sprite->SetPos(static_cast<int>(GetMapPos().GetX()), static_cast<int>(GetMapPos().GetY()));
    m_sprite->SetActive(true);
    m_sprite->PlayAnim(anim, -1);
    m_number = -1;
    // Even for an animation, m_number -1 counts as one digit. The sprite therefore sits half a
    // digit step left of the anchor: with a sprite 12 wide, x is the anchor minus 5.
    SetAlignment(ALIGN_CENTRE);
}

void kaIndicator::Init(int x, int y, float lifetime, bool fade)
{
    Init(0, x, y, lifetime, fade);
}

void kaIndicator::Init(unsigned int number, int x, int y, float lifetime, bool fade)
{
    Init(0, x, y, lifetime, fade);
    // The number is set after the common Init, so the alignment below is redone for its digit
    // count.
    m_number = static_cast<int>(number);
    m_sprite->StopAnim();
    SetAlignment(ALIGN_CENTRE);
}

void kaIndicator::Init(float lifetime, bool fade)
{
    Init(m_anchorX, m_anchorY, lifetime, fade);
}

void kaIndicator::InitStatic(int number, int x, int y)
{
    Init(0, x, y, -1.0f, false);
    m_number = number;
    m_sprite->StopAnim();
    // Static indicators are never aged or faded, so their -1 lifetime is never compared.
    m_static = true;
    SetAlignment(ALIGN_CENTRE);
}

int kaIndicator::DigitStep() const
{
    return m_sprite->GetWidth() - 2;
}

int kaIndicator::DigitCount() const
{
    int count = 1;
    // 345 goes to 34, then 3, giving 3. Any number below 10, negatives included, counts as 1.
    for (int rest = m_number; rest >= 10; rest /= 10)
        ++count;
    return count;
}

void kaIndicator::SetAlignment(int alignment)
{
    m_alignment = alignment;
    // Three digits with a step of 10 are 30 wide, so the centred x is the anchor minus 15 and the
    // right-aligned x is the anchor minus 30.
    const float width = static_cast<float>(DigitCount() * DigitStep());
    switch (alignment)
    {
    case ALIGN_CENTRE:
        SetMapPos(static_cast<float>(m_anchorX) - width * 0.5f, static_cast<float>(m_anchorY));
        break;
    case ALIGN_RIGHT:
        SetMapPos(static_cast<float>(m_anchorX) - width, static_cast<float>(m_anchorY));
        break;
    case ALIGN_LEFT:
        SetMapPos(m_anchorX, m_anchorY);
        break;
    // An unknown alignment is stored but keeps the current position.
    default:
        break;
    }
    PlaceSprite();
}

void kaIndicator::PlaceSprite()
{
    m_sprite->SetPos(static_cast<int>(GetMapPos().GetX()), static_cast<int>(GetMapPos().GetY()));
}

void kaIndicator::SetShowNumber(int number)
{
    m_number = number;
    // Re-aligning places the new number's width around the same anchor.
    SetAlignment(m_alignment);
}

void kaIndicator::SetPosition(int x, int y)
{
    m_anchorX = x;
    m_anchorY = y;
}

void kaIndicator::Show()
{
    m_sprite->SetActive(true);
}

void kaIndicator::Hide()
{
    m_sprite->SetActive(false);
}

int kaIndicator::GetWidth() const
{
    return m_sprite->GetWidth();
}

int kaIndicator::GetHeight() const
{
    return m_sprite->GetHeight();
}

void kaIndicator::Update(float frameFactor)
{
    if (!m_static)
    {
        // A negative age means no Init has run yet.
        if (m_age < 0.0f)
            return;
        kaObject::Update(frameFactor);
        PlaceSprite();
        m_age += frameFactor;
        if (m_age > m_lifetime)
        {
            // Done until the next start.
            m_age = 0.0f;
            m_sprite->SetActive(false);
        }
        // A negative alpha means no fade and is left alone; fading stops at 0.
        if (m_alpha > 0.0f)
            m_alpha = std::max(0.0f, m_alpha - frameFactor * m_fadeSpeed);
    }
    m_sprite->Update(frameFactor);
}

void kaIndicator::Draw(kaGuiSurface* surface)
{
    if (!m_static)
    {
        if (m_age <= 0.0f)
            return;
        if (m_alpha >= 0.0f)
            m_sprite->SetAlphaValue(static_cast<unsigned int>(m_alpha));
    }
    // A number of 0 or below is not drawn as digits; the sprite's current animation frame is drawn
    // instead.
    if (m_number <= 0)
    {
        m_sprite->Draw(surface);
        return;
    }
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%d", m_number);
    int x = static_cast<int>(GetMapPos().GetX());
    const int y = static_cast<int>(GetMapPos().GetY());
    for (const char* digit = digits; *digit; ++digit)
    {
        // Frame n of the sprite stands for digit n; a negative number never reaches here, so no
        // '-' is ever mapped.
        m_sprite->SetAnimFrame(*digit - '0');
        m_sprite->SetPos(x, y);
        m_sprite->Draw(surface);
        x += DigitStep();
    }
}
