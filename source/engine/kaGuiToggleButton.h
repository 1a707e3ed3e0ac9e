#ifndef KA_GUI_TOGGLE_BUTTON_H
#define KA_GUI_TOGGLE_BUTTON_H

#include "engine/kaGuiAbstractButton.h"
#include "oldgui/ToggleButton.h"

class GUI_Font;

// A toggle button whose faces are picture files named after one file name
// B.png: B_no.png and B_ho.png when on, B_nf.png and B_hf.png when off, the
// second of each under the pointer. It takes the size of B_hf.png.
class kaGuiToggleButton : public kaGuiAbstractButton<GUI_ToggleButton>
{
public:
    // The size a toggle keeps when its faces cannot be loaded.
    static constexpr int MISSING_FACE_WIDTH = 120;
    static constexpr int MISSING_FACE_HEIGHT = 30;

    // With both font and text, a black label of the button's size is its
    // caption. Font, text and function may be null.
    kaGuiToggleButton(const char* fileName, int x, int y, GUI_Font* font, const char* text,
                      GUI_Callback::Function function);

    void On() { SetFlags(GUI_FLAG_TURNED_ON); }
    void Off() { ClearFlags(GUI_FLAG_TURNED_ON); }
};

#endif
