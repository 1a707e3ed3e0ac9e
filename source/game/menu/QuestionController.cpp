#include "game/menu/QuestionController.h"

#include "engine/kaMessageBox.h"
#include "game/menu/MenuController.h"

namespace
{
const int YES_FACE = 49;
const int NO_FACE = 50;
const int WIDTH = 479;
const int HEIGHT = 178;
}

QuestionController::QuestionController(int pictureId, const char* text, GUI_Callback::Function answered)
{
    m_box.Adopt(new kaMessageBox(MenuController::Text(pictureId), MenuController::Text(YES_FACE),
                                 MenuController::Text(NO_FACE), answered, nullptr, text, 0, 0, WIDTH, HEIGHT));
}

QuestionController::~QuestionController()
{
    m_box->Close();
}

void QuestionController::Ask(kaMenuScreen* screen)
{
    if (!screen)
        return;
    const SDL_Rect area = screen->GetArea();
    m_box->SetPosition((area.w - WIDTH) / 2, (area.h - HEIGHT) / 2);
    m_box->Open(screen);
}

bool QuestionController::IsYes(void* box)
{
    return static_cast<kaMessageBox*>(box)->GetState() == kaMessageBox::STATE_OK;
}
