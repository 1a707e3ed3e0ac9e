/*
 * Wraps a kaMessageBox whose picture and yes and no captions come from Text, and turns its result
 * into one call of the given function: true when the box ends in STATE_OK, false otherwise. Ask
 * centres the box on the given screen before opening it, and the destructor closes the box.
 */
#include "game/menu/QuestionController.h"

#include "engine/kaMessageBox.h"
#include "game/menu/MenuController.h"

#include <utility>

namespace
{
const int YES_FACE = 49;
const int NO_FACE = 50;
const int WIDTH = 479;
const int HEIGHT = 178;
}

QuestionController::QuestionController(int pictureId, const char* text, Answered answered)
{
    m_box.Adopt(new kaMessageBox(MenuController::Text(pictureId), MenuController::Text(YES_FACE),
                                 MenuController::Text(NO_FACE), nullptr, nullptr, text, 0, 0, WIDTH, HEIGHT));
    kaMessageBox* box = m_box.Get();
    m_box->SetResultAction(
        [box, answered = std::move(answered)] { answered(box->GetState() == kaMessageBox::STATE_OK); });
}

QuestionController::~QuestionController()
{
    m_box->Close();
}

void QuestionController::Ask(kaMenuScreen* screen)
{
    // A null screen leaves the question unasked.
    if (!screen)
        return;
    const SDL_Rect area = screen->GetArea();
    // The box is centred in the screen's area; an 800 by 600 screen puts it at 160, 211.
    m_box->SetPosition((area.w - WIDTH) / 2, (area.h - HEIGHT) / 2);
    m_box->Open(screen);
}

void QuestionController::Close()
{
    m_box->Close();
}

bool QuestionController::IsOpen() const
{
    return m_box->GetState() == kaMessageBox::STATE_OPEN;
}
