/*
 * Builds an 800 by 600 screen that holds one full-screen picture, or stays empty when the picture
 * id is below 0.
 */
#include "game/menu/PictureController.h"

PictureController::PictureController(GameMenu& menu, const char* screenName, int pictureId)
    : MenuController(menu, screenName), m_pictureId(pictureId)
{
}

void PictureController::Init()
{
    MakeScreen(800, 600, true);
    if (m_pictureId >= 0)
        AddPicture(m_pictureId, 0, 0, 800, 600);
}
