/*
 * Builds a toggle button from four face pictures, each named by inserting a suffix before the
 * given file name's extension. The off-highlighted face sets the size, or the fixed fallback size
 * when that face fails to load. Placeholders of that size then cover every face, and each face
 * that did load replaces its placeholder. The caption, the click handler and the enabled state are
 * set last.
 */
#include "engine/kaGuiToggleButton.h"

#include "engine/kaFile.h"
#include "engine/kaGuiSurface.h"
#include "engine/kaString.h"

kaGuiToggleButton::kaGuiToggleButton(const char* fileName, int x, int y, GUI_Font* font, const char* text,
                                     GUI_Callback::Function function)
    : kaGuiAbstractButton<GUI_ToggleButton>(fileName, x, y, 10, 10)
{
    struct Face
    {
        const char* suffix;
        void (GUI_ToggleButton::*setter)(GUI_Surface*);
    };
    const Face faces[] = {
        {"_no", &GUI_ToggleButton::SetOnNormalImage},
        {"_ho", &GUI_ToggleButton::SetOnHighlightImage},
        {"_nf", &GUI_ToggleButton::SetOffNormalImage},
        {"_hf", &GUI_ToggleButton::SetOffHighlightImage},
    };
    kaRefPtr<kaGuiSurface> loaded[4];
    for (int i = 0; i < 4; ++i)
        loaded[i].Adopt(kaGuiSurface::Load(kaFile::InsertBeforeExtention(fileName, faces[i].suffix)));
    const kaRefPtr<kaGuiSurface>& sizeFace = loaded[3];
    if (sizeFace)
        SetSize(sizeFace->GetWidth(), sizeFace->GetHeight());
    else
        SetSize(MISSING_FACE_WIDTH, MISSING_FACE_HEIGHT);
    // Faces that could not be loaded stay placeholders of the button's size.
    MakePlaceholders(GetArea().w, GetArea().h);
    // A face that failed to load is skipped here, so its placeholder from above stays.
    for (int i = 0; i < 4; ++i)
    {
        if (loaded[i])
            (this->*faces[i].setter)(loaded[i].Get());
    }

    AddCaption(font, text);
    if (function)
        SetClick(function);
    SetEnabled(true);
}
