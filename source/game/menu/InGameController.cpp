/*
 * The in-game screen around the board: a frame picture out of five, the Hint, Options and
 * Back-to-menu buttons, a line of text centred under the board, and four numbers drawn over the
 * frame. Init must run before the other methods, since it makes the widgets and the question they
 * use. Back to menu opens the question and pauses the round under it; the answer then ends or
 * resumes the round through the host.
 */
#include "game/menu/InGameController.h"

#include "engine/kaGuiButton.h"
#include "engine/kaGuiFocusArea.h"
#include "engine/kaGuiPicture.h"
#include "engine/kaGuiSurface.h"
#include "engine/kaIndicator.h"
#include "game/menu/GameMenu.h"
#include "game/menu/MenuHost.h"
#include "game/menu/OptionsController.h"
#include "oldgui/Label.h"

#include <cstring>

namespace
{
// The frames are the texts 55 to 59: Init shows 55, and SetPicture(n) loads FIRST_FRAME + n for n
// from 0 to 4.
const int FIRST_FRAME = 55;
const int FRAME_COUNT = 5;
const int FACE_HINT = 31;
const int FACE_OPTIONS = 32;
const int FACE_QUIT = 33;
const int QUIT_X = 11;
const int QUIT_Y = 522;
const int BACK_TO_MENU_QUESTION = 51;
const int BOARD_X = 240;
const int BOARD_Y = 48;
const int BOARD_SIZE = 512;
const int LINE_Y = 570;
const int LINE_POINT_SIZE = 16;
const Uint32 LINE_COLOUR = 0xFFD080;
}

InGameController::InGameController(GameMenu& menu)
    : MenuController(menu, "InGameMenu"), m_picture(nullptr), m_quit(nullptr), m_line(nullptr)
{
}

void InGameController::Init()
{
    MakeScreen(800, 600, true);
    m_picture = AddPicture(FIRST_FRAME, 0, 0, 800, 600);
    AddButton(FACE_HINT, 12, 361, [this] { Hint(); });
    AddButton(FACE_OPTIONS, 13, 442, [this] { Options(); });
    m_quit = AddButton(FACE_QUIT, QUIT_X, QUIT_Y, [this] { AskBackToMenu(); });
    // Centred under the board: a label without alignment centres its text.
    m_line = AddLabel(BOARD_X, LINE_Y, BOARD_SIZE, 0, LINE_POINT_SIZE, " ", LINE_COLOUR, 0);
    // The board takes the arrows, Return and Space while it has the focus;
    // Tab leads to the buttons.
    kaGuiFocusArea* board = new kaGuiFocusArea("board", BOARD_X, BOARD_Y, BOARD_SIZE, BOARD_SIZE);
    GetScreen()->AddWidget(board);
    board->DecRef();
    GetScreen()->SetFirstFocus(board);
    m_backToMenu.reset(
        new QuestionController(BACK_TO_MENU_QUESTION, "Back To Menu?", [this](bool yes) { BackToMenuAnswered(yes); }));
    // Numbers of the frame's own, which nothing starts, so they stay
    // blank.
    const struct
    {
        int digits;
        int x;
        int y;
        int alignment;
    } numbers[] = {{198, 105, 90, kaIndicator::ALIGN_CENTRE},
                   {199, 620, 15, kaIndicator::ALIGN_RIGHT},
                   {200, 105, 170, kaIndicator::ALIGN_CENTRE},
                   {201, 100, 0, kaIndicator::ALIGN_CENTRE}};
    for (int i = 0; i < 4; ++i)
    {
        // Each indicator starts from the text whose number is in digits; DrawOverFrame draws all
        // four after the frame.
        m_numbers[i].Adopt(new kaIndicator(kaString(Text(numbers[i].digits)), numbers[i].x, numbers[i].y));
        m_numbers[i]->SetAlignment(numbers[i].alignment);
    }
}

void InGameController::DrawOverFrame(kaGuiSurface* screen)
{
    for (kaRefPtr<kaIndicator>& number : m_numbers)
        number->Draw(screen);
}

void InGameController::SetPicture(int n)
{
    // Any other n leaves the frame in view; n = 5, for one, would ask for text 60, past the last
    // frame.
    if (n < 0 || n >= FRAME_COUNT)
        return;
    kaRefPtr<kaGuiSurface> picture;
    picture.Adopt(kaGuiSurface::Load(Text(FIRST_FRAME + n)));
    m_picture->SetImage(picture.Get());
}

void InGameController::EnableQuitButton()
{
    m_quit->SetEnabled(true);
    // The button goes back to the place Init gave it.
    m_quit->SetPosition(QUIT_X, QUIT_Y);
}

void InGameController::AskBackToMenu()
{
    m_backToMenu->Ask(GetScreen());
    Host().PauseRoundUnderPanel();
}

void InGameController::CloseQuestion()
{
    m_backToMenu->Close();
}

bool InGameController::IsQuestionOpen() const
{
    return m_backToMenu->IsOpen();
}

void InGameController::Hint()
{
    Host().AskForHint();
}

void InGameController::Options()
{
    m_menu.GetOptions().OpenOverRound();
}

void InGameController::BackToMenuAnswered(bool yes)
{
    // Either way the host is told, so the round paused by AskBackToMenu never stays paused.
    if (yes)
        Host().EndRound();
    else
        Host().ResumeRound();
}

void InGameController::SetLine(const std::string& text)
{
    // An empty line is kept as one space, and GetLine turns that space back into an empty string;
    // a line set to a single space therefore also reads back as empty.
    m_line->SetText(text.empty() ? " " : text.c_str());
}

std::string InGameController::GetLine() const
{
    const char* text = m_line->GetText();
    return std::strcmp(text, " ") == 0 ? "" : text;
}
