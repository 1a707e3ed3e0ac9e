/*
 * Holds counted references to a multi-sprite and a label, plus a position for each. Every Update
 * pushes both positions onto their objects. It copies the wanted text to the label only when that
 * text differs from what was last shown, so the label is re-set only on change.
 */
#include "engine/kaStatusObject.h"

#include "engine/kaMultiSprite.h"
#include "oldgui/Label.h"

kaStatusObject::kaStatusObject(kaMultiSprite* sprite, GUI_Label* label)
    : kaGuiObject("statusobject"), m_spriteX(0), m_spriteY(0), m_labelX(0), m_labelY(0)
{
    SetSprite(sprite);
    SetLabel(label);
}

kaStatusObject::~kaStatusObject() = default;

void kaStatusObject::SetSprite(kaMultiSprite* sprite)
{
    m_sprite.Assign(sprite);
}

void kaStatusObject::SetLabel(GUI_Label* label)
{
    m_label.Assign(label);
    if (label)
    {
        label->SetTextColor(255, 255, 255);
        label->SetAlign(GUI_FLAG_HORIZ_LEFT);
    }
}

void kaStatusObject::SetSpritePos(int x, int y)
{
    m_spriteX = x;
    m_spriteY = y;
}

void kaStatusObject::SetLabelPos(int x, int y)
{
    m_labelX = x;
    m_labelY = y;
}

void kaStatusObject::SetLabelText(const kaString* text)
{
    // A null text asks for an empty label.
    m_wantedText = text ? *text : kaString("");
}

void kaStatusObject::Update(float frameFactor)
{
    if (m_sprite)
    {
        m_sprite->SetPos(m_spriteX, m_spriteY);
        m_sprite->Update(frameFactor);
    }
    if (!m_label)
        return;
    m_label->SetPosition(m_labelX, m_labelY);
    if (m_wantedText.Compare(m_shownText) != 0)
    {
        m_shownText = m_wantedText;
        // A null pointer from the string is passed on as empty text.
        m_label->SetText(m_shownText.GetString() ? m_shownText.GetString() : "");
    }
}

void kaStatusObject::Draw(kaGuiSurface* surface)
{
    if (m_sprite)
        m_sprite->Draw(surface, 0, 0);
}
