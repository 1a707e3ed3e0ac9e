/*
 * Loads the named picture file into a surface and hands it to the picture. A failed load passes a
 * null image, which leaves the picture empty. The second constructor takes a surface that was
 * already made.
 */
#include "engine/kaGuiPicture.h"

#include "engine/kaGuiSurface.h"
#include "engine/kaRefPtr.h"

kaGuiPicture::kaGuiPicture(const char* fileName, int x, int y, int w, int h)
    : GUI_Picture(fileName, x, y, w, h)
{
    kaRefPtr<kaGuiSurface> image;
    image.Adopt(kaGuiSurface::Load(fileName));
    SetImage(image.Get());
}

kaGuiPicture::kaGuiPicture(const char* name, int x, int y, int w, int h, GUI_Surface* image)
    : GUI_Picture(name, x, y, w, h, image)
{
}
