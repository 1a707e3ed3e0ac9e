#ifndef KA_STATUS_OBJECT_H
#define KA_STATUS_OBJECT_H

#include "engine/kaGuiObject.h"
#include "engine/kaRefPtr.h"
#include "engine/kaString.h"

class GUI_Label;
class kaMultiSprite;

// One entry of a status bar: a multi-sprite and a label beside it whose text
// follows what the owner wants shown.
class kaStatusObject : public kaGuiObject
{
public:
    // Keeps a reference on each; the label gets white, left-aligned text.
    kaStatusObject(kaMultiSprite* sprite, GUI_Label* label);
    ~kaStatusObject() override;

    // Places both and brings the label's text up to the wanted one.
    void Update(float frameFactor) override;
    // The multi-sprite only: the label is drawn by its widget tree.
    void Draw(kaGuiSurface* surface) override;

    void SetSprite(kaMultiSprite* sprite);
    void SetLabel(GUI_Label* label);
    kaMultiSprite* GetSprite() const { return m_sprite.Get(); }
    GUI_Label* GetLabel() const { return m_label.Get(); }
    void SetSpritePos(int x, int y);
    void SetLabelPos(int x, int y);
    // Shown from the next update on.
    void SetLabelText(const kaString* text);

private:
    int m_spriteX;
    int m_spriteY;
    int m_labelX;
    int m_labelY;
    kaRefPtr<kaMultiSprite> m_sprite;
    kaRefPtr<GUI_Label> m_label;
    kaString m_shownText;
    kaString m_wantedText;
};

#endif
