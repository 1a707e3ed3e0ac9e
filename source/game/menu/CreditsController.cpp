/*
 * Builds the credits screen and moves its lines. Init makes one hidden label for each text line.
 * ResetScroll puts the labels below the screen, and Scroll, through GameMenu::ScrollCredits,
 * advances m_scroll and then places and shows each line from that one value.
 */
#include "game/menu/CreditsController.h"

#include "engine/kaGuiButton.h"
#include "engine/kaGuiPicture.h"
#include "engine/kaGuiSurface.h"
#include "game/menu/GameMenu.h"
#include "game/menu/MenuHost.h"
#include "oldgui/Font.h"
#include "oldgui/Label.h"

namespace
{
const int BACKGROUND = 12;
const int HEADER = 13;
const int FIRST_LINE = 250;
const int FACE_BACK = 2;
const int POINT_SIZE = 24;
const Uint32 LINE_COLOUR = 0x002864;
const float SCROLL_START = -400.0f;
const float SCROLL_END = 760.0f;
const int SHOWN_FROM = 130;
const int SHOWN_TO = 520;
}

CreditsController::CreditsController(GameMenu& menu)
    : MenuController(menu, "Credits"), m_background(nullptr), m_scroll(SCROLL_START)
{
}

void CreditsController::Init()
{
    MakeScreen(800, 600, true);
    m_background = AddPicture(BACKGROUND, 0, 0, 800, 600);
    AddPicture(HEADER, 166, 40, 467, 126);
    m_lines.clear();
    GUI_Font* font = m_menu.GetFont(POINT_SIZE);
    for (int k = 0; k < LINE_COUNT; ++k)
    {
        const char* text = Text(FIRST_LINE + k);
        // An empty line is measured as a blank so that its label still gets a height. Without a
        // font, each label is 1 by 1.
        const SDL_Rect size = font ? font->GetTextSize(*text ? text : " ") : SDL_Rect{0, 0, 1, 1};
        // The label starts at y 800, below the 800 by 600 screen, until the first Scroll places
        // it.
        GUI_Label* line = AddLabel(0, 800, size.w, size.h, POINT_SIZE, text, LINE_COLOUR, 0);
        line->SetFlags(GUI_FLAG_HIDDEN);
        m_lines.push_back(line);
    }
    GetScreen()->SetBackButton(AddButton(FACE_BACK, 275, 510, [this] { Back(); }));
}

void CreditsController::ResetScroll()
{
    m_scroll = SCROLL_START;
    for (GUI_Label* line : m_lines)
        line->SetPosition(0, 800);
}

void CreditsController::Scroll(float frameFactor)
{
    m_scroll += frameFactor * 0.5f;
    // Once past the end, the whole list starts again from below.
    if (m_scroll > SCROLL_END)
        m_scroll = SCROLL_START;
    for (size_t k = 0; k < m_lines.size(); ++k)
    {
        GUI_Label* line = m_lines[k];
        const int y = 40 * static_cast<int>(k) - static_cast<int>(m_scroll) + SHOWN_FROM;
        // Each line is centred by its own width.
        line->SetPosition((800 - line->GetArea().w) / 2, y);
        if (y >= SHOWN_FROM && y <= SHOWN_TO)
            line->ClearFlags(GUI_FLAG_HIDDEN);
        else
            line->SetFlags(GUI_FLAG_HIDDEN);
    }
}

void CreditsController::SetBackgroundPicture()
{
    kaRefPtr<kaGuiSurface> picture;
    // The picture is loaded again from its text entry each time this is called.
    picture.Adopt(kaGuiSurface::Load(Text(BACKGROUND)));
    m_background->SetImage(picture.Get());
}

void CreditsController::Back()
{
    Host().ShowMainMenu();
}
