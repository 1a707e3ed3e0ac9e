#ifndef KA_INDICATOR_H
#define KA_INDICATOR_H

#include "engine/kaObject.h"
#include "engine/kaRefPtr.h"
#include "engine/kaSprite.h"

// A short-lived marker or a number on screen: a sprite that either shows one
// of its animations or draws a number digit by digit from its frames 0 to 9,
// rising and fading over a lifetime; or, static, staying where it is.
class kaIndicator : public kaObject
{
public:
    enum eAlignment
    {
        ALIGN_CENTRE = 1,
        // Ends at the anchor.
        ALIGN_RIGHT = 2,
        // Starts at the anchor.
        ALIGN_LEFT = 4
    };

    static float m_fStandardLifeTime;
    static float m_fMaxFadeTime;
    static float m_fStandardSpeedX;
    static float m_fStandardSpeedY;

    // Inactive until one of the Init calls starts it.
    kaIndicator(const kaString& spriteName, int x, int y);
    ~kaIndicator() override;

    // Plays the animation at (x, y) for lifetime frame units (0: the
    // standard lifetime), fading out over it when asked.
    void Init(int anim, int x, int y, float lifetime, bool fade);
    void Init(int x, int y, float lifetime, bool fade);
    // Shows the number, centred on (x, y).
    void Init(unsigned int number, int x, int y, float lifetime, bool fade);
    void Init(float lifetime, bool fade);
    // Shows the number centred on (x, y) for as long as the game runs.
    void InitStatic(int number, int x, int y);

    void Update(float frameFactor) override;
    void Draw(kaGuiSurface* surface) override;

    void SetShowNumber(int number);
    int GetShowNumber() const { return m_number; }
    void SetAlignment(int alignment);
    int GetAlignment() const { return m_alignment; }
    // The anchor, which the next alignment places the indicator by.
    void SetPosition(int x, int y);
    void Show();
    void Hide();
    int GetWidth() const override;
    int GetHeight() const override;

    float GetAge() const { return m_age; }
    float GetLifetime() const { return m_lifetime; }
    float GetAlpha() const { return m_alpha; }
    bool IsStatic() const { return m_static; }
    kaSprite* GetIndicatorSprite() const { return m_sprite.Get(); }

private:
    // How far one digit is from the next: they overlap by 2 pixels.
    int DigitStep() const;
    int DigitCount() const;
    void PlaceSprite();

    kaRefPtr<kaSprite> m_sprite;
    int m_alignment;
    int m_anchorX;
    int m_anchorY;
    int m_number;
    float m_lifetime;
    float m_age;
    float m_alpha;
    float m_fadeSpeed;
    bool m_static;
};

#endif
