#ifndef KA_GUI_BUTTON_H
#define KA_GUI_BUTTON_H

#include "engine/kaGuiAbstractButton.h"
#include "oldgui/Button.h"

class GUI_Font;

// A push button whose faces are picture files named after one base name:
// base_N.png when normal, base_D.png when disabled (the normal face where
// there is none), base_H.png under the pointer and when pressed. It takes
// the size of its normal face.
class kaGuiButton : public kaGuiAbstractButton<GUI_Button>
{
public:
    // The size a button keeps when its normal face cannot be loaded, so it
    // can still be seen and clicked.
    static constexpr int MISSING_FACE_WIDTH = 120;
    static constexpr int MISSING_FACE_HEIGHT = 40;

    // With both font and text, a black label of the button's size is its
    // caption. Font, text and function may be null.
    kaGuiButton(const char* name, int x, int y, GUI_Font* font, const char* text, GUI_Callback::Function function);
};

#endif
