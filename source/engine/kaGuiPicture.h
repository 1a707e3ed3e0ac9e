#ifndef KA_GUI_PICTURE_H
#define KA_GUI_PICTURE_H

#include "oldgui/Picture.h"

// A picture that shows the picture file it is named after.
class kaGuiPicture : public GUI_Picture
{
public:
    // Without the file the picture stays empty.
    kaGuiPicture(const char* fileName, int x, int y, int w, int h);
    kaGuiPicture(const char* name, int x, int y, int w, int h, GUI_Surface* image);
};

#endif
