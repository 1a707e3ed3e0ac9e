/*
 * Builds a push button from up to three picture files that share the given name as their base. The
 * _N face sets the size and the normal and disabled images. The _D face is loaded only when the
 * asset source finds it. The _H face serves as both the highlight and the pressed image. Each
 * loaded surface is held in a kaRefPtr for the length of the constructor. When the normal face is
 * missing, placeholders of a fixed size stand in.
 */
#include "engine/kaGuiButton.h"

#include "engine/kaAssetSource.h"
#include "engine/kaFile.h"
#include "engine/kaGuiSurface.h"
#include "engine/kaString.h"

kaGuiButton::kaGuiButton(const char* name, int x, int y, GUI_Font* font, const char* text,
                         GUI_Callback::Function function)
    : kaGuiAbstractButton<GUI_Button>(name, x, y, 1, 1)
{
    kaString normalName(name);
    normalName += "_N";
    kaString highlightName(name);
    highlightName += "_H";
    kaRefPtr<kaGuiSurface> normal;
    normal.Adopt(kaGuiSurface::Load(kaFile::AddFileExtention(normalName, 0)));
    kaRefPtr<kaGuiSurface> highlight;
    highlight.Adopt(kaGuiSurface::Load(kaFile::AddFileExtention(highlightName, 0)));
    // A disabled face of its own is optional.
    kaString disabledName(name);
    disabledName += "_D";
    const kaString disabledFile = kaFile::AddFileExtention(disabledName, 0);
    kaRefPtr<kaGuiSurface> disabled;
    // The optional face is looked up before loading, so a missing _D file is simply never loaded.
    if (kaAssetSource(disabledFile.GetString(), kaAssetSource::KIND_PICTURE).IsFound())
        disabled.Adopt(kaGuiSurface::Load(disabledFile));
    if (normal)
    {
        SetSize(normal->GetWidth(), normal->GetHeight());
        SetNormalImage(normal.Get());
        // Without a _D face the normal face doubles as the disabled one.
        SetDisabledImage(disabled ? disabled.Get() : normal.Get());
    }
    else
    {
        // The placeholders, at a size that can be seen and clicked.
        SetSize(MISSING_FACE_WIDTH, MISSING_FACE_HEIGHT);
        MakePlaceholders(MISSING_FACE_WIDTH, MISSING_FACE_HEIGHT);
    }
    // A missing highlight face shows the normal one.
    GUI_Surface* lit = highlight ? highlight.Get() : normal.Get();
    if (lit)
    {
        SetHighlightImage(lit);
        SetPressedImage(lit);
    }

    AddCaption(font, text);
    // A null function leaves the button with no click callback of its own.
    if (function)
        SetClick(function);
    SetEnabled(true);
}
