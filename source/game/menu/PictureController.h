#ifndef PICTURE_CONTROLLER_H
#define PICTURE_CONTROLLER_H

#include "game/menu/MenuController.h"

// A screen that is one full-screen picture and nothing else (the title), or
// nothing at all (the status screen, built and never shown).
class PictureController : public MenuController
{
public:
    // A picture id below 0 leaves the screen empty.
    PictureController(GameMenu& menu, const char* screenName, int pictureId);

    void Init() override;

private:
    int m_pictureId;
};

#endif
