#ifndef KA_GUI_TEXT_ENTRY_H
#define KA_GUI_TEXT_ENTRY_H

#include "engine/kaRefPtr.h"
#include "engine/kaSprite.h"
#include "oldgui/Callback.h"
#include "oldgui/TextEntry.h"

// A text entry whose cursor is a sprite's picture.
class kaGuiTextEntry : public GUI_TextEntry
{
public:
    kaGuiTextEntry(const char* name, int x, int y, int w, int h, kaSprite* cursor, GUI_Font* font, int maxLength);

    using GUI_TextEntry::SetFocusCallback;
    using GUI_TextEntry::SetUnfocusCallback;
    // The function gets the entry; a null function keeps the callback set.
    void SetFocusCallback(GUI_Callback::Function function);
    void SetUnfocusCallback(GUI_Callback::Function function);

private:
    kaRefPtr<kaSprite> m_cursor;
};

#endif
