/*
 * A text entry that holds its cursor sprite and shows that sprite's surface as the cursor. Plain
 * callback functions are wrapped with the entry itself, so each one receives this widget.
 */
#include "engine/kaGuiTextEntry.h"

#include "engine/kaGuiCallback.h"
#include "engine/kaGuiSurface.h"

kaGuiTextEntry::kaGuiTextEntry(const char* name, int x, int y, int w, int h, kaSprite* cursor, GUI_Font* font,
                               int maxLength)
    : GUI_TextEntry(name, x, y, w, h, font, maxLength)
{
    m_cursor.Assign(cursor);
    // Without a sprite, or a sprite without a surface, the toolkit's own cursor image stays.
    if (cursor && cursor->GetSpriteSurface())
        SetCursorImage(cursor->GetSpriteSurface());
}

void kaGuiTextEntry::SetFocusCallback(GUI_Callback::Function function)
{
    if (function)
        SetFocusCallback(kaGuiCallback::Make(function, this).Get());
}

void kaGuiTextEntry::SetUnfocusCallback(GUI_Callback::Function function)
{
    if (function)
        SetUnfocusCallback(kaGuiCallback::Make(function, this).Get());
}
