/*
 * Renames the toolkit bar's two image setters: image 1 is the empty bar and image 2 the full bar.
 */
#include "engine/kaGuiProgressBar.h"

#include "engine/kaGuiSurface.h"

void kaGuiProgressBar::SetImageBar(kaGuiSurface* image)
{
    SetImage1(image);
}

void kaGuiProgressBar::SetImageFill(kaGuiSurface* image)
{
    SetImage2(image);
}
