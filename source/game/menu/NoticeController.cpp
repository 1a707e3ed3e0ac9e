/*
 * Shows a message on a panel of four fixed labels. Show wraps the text to the recess width, folds
 * any overflow into the last line behind an ellipsis, and opens the panel over the active menu
 * screen when it is not open yet. Close takes it off whatever screen is its parent, and GetMessage
 * rebuilds the text from the labels, where a lone blank marks an empty line.
 */
#include "game/menu/NoticeController.h"

#include "engine/kaGuiButton.h"
#include "game/menu/GameMenu.h"
#include "oldgui/Label.h"
#include "oldgui/TextFit.h"

#include <cstring>
#include <vector>

namespace
{
const int BACKGROUND = 410;
const int FACE_OK = 16;
const int POINT_SIZE = 16;
const Uint32 TEXT_COLOUR = 0xFFFFFF;
// The panel's recess for the text, and the strip for OK below it.
const int TEXT_X = 30;
const int TEXT_Y = 24;
const int TEXT_WIDTH = 419;
const int LINE_HEIGHT = 22;
const int OK_Y = 126;
}

NoticeController::NoticeController(GameMenu& menu) : MenuController(menu, "notice"), m_lines{}
{
}

void NoticeController::Init()
{
    kaMenuScreen* panel = MakeScreenOver(BACKGROUND, false);
    for (int i = 0; i < LINES; ++i)
        m_lines[i] = AddLabel(TEXT_X, TEXT_Y + i * LINE_HEIGHT, TEXT_WIDTH, LINE_HEIGHT, POINT_SIZE, " ",
                              TEXT_COLOUR, 0);
    kaGuiButton* ok = AddButton(FACE_OK, 0, OK_Y, [this] { Close(); });
    // OK is centred across the panel once its width is known from the background.
    ok->SetPosition((GetWidth() - ok->GetWidth()) / 2, OK_Y);
    panel->SetDefaultButton(ok);
    panel->SetBackButton(ok);
}

void NoticeController::Show(const std::string& message)
{
    GUI_Font* font = m_menu.GetFont(POINT_SIZE);
    std::vector<std::string> lines;
    if (font)
        lines = GUI_TextFit::Wrap(*font, message, TEXT_WIDTH);
    else
        lines.push_back(message);
    // What does not fit ends the last line with an ellipsis.
    if (lines.size() > LINES)
    {
        std::string rest = lines[LINES - 1];
        for (size_t i = LINES; i < lines.size(); ++i)
            rest += " " + lines[i];
        lines.resize(LINES);
        lines[LINES - 1] = font ? GUI_TextFit::Ellipsize(*font, rest, TEXT_WIDTH) : rest;
    }
    for (int i = 0; i < LINES; ++i)
        m_lines[i]->SetText(i < static_cast<int>(lines.size()) && !lines[i].empty() ? lines[i].c_str() : " ");
    // An open panel keeps its place and only takes the new text.
    if (IsOpen())
        return;
    kaMenuScreen* under = m_menu.GetActiveMenuScreen();
    // With no active screen the panel stays shut, though its labels already hold the message.
    if (!under)
        return;
    Centre(GetScreen(), under->GetWidth(), under->GetHeight());
    under->Open(GetScreen());
}

bool NoticeController::IsOpen() const
{
    return GetScreen()->GetParent() != nullptr;
}

void NoticeController::Close()
{
    // A parent that is not a kaMenuScreen leaves the panel where it is.
    if (kaMenuScreen* under = dynamic_cast<kaMenuScreen*>(GetScreen()->GetParent()))
        under->Close(GetScreen());
}

std::string NoticeController::GetMessage() const
{
    std::string message;
    for (GUI_Label* line : m_lines)
    {
        if (std::strcmp(line->GetText(), " ") == 0)
            continue;
        message += message.empty() ? "" : " ";
        message += line->GetText();
    }
    return message;
}
