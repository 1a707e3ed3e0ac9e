/*
 * Builds and fills the end-of-round panel that opens over the in-game frame. Init lays out six
 * right-aligned value labels, the new-record picture, a daily-dive label and three buttons. Show
 * formats the round's numbers into the labels, shows or hides the record picture, picks the daily
 * line from HighscoreController's last round, arranges that row and centres the panel on the
 * frame. Each button closes the panel before handing over to the host or the main menu. An empty
 * text is stored as a single space, which GetDailyLine maps back to an empty string.
 */
#include "game/menu/ResultController.h"

#include "engine/kaGuiButton.h"
#include "engine/kaGuiPicture.h"
#include "engine/kaGuiSurface.h"
#include "engine/kaString.h"
#include "game/menu/GameMenu.h"
#include "game/menu/HighscoreController.h"
#include "game/menu/InGameController.h"
#include "game/menu/MainMenuController.h"
#include "game/menu/MenuHost.h"
#include "oldgui/Label.h"

namespace
{
const int BACKGROUND = 400;
const int NEW_RECORD = 401;
const int FACE_PLAY_AGAIN = 402;
const int FACE_HIGHSCORES = 403;
const int FACE_MENU = 404;
const int DEPTH_UNIT = 316;
const int POINT_SIZE = 20;
const Uint32 VALUE_COLOUR = 0xFFFFFF;
// Where the baked captions leave room for the values, right aligned.
const int VALUE_X = 304;
const int VALUE_WIDTH = 172;
const int VALUE_HEIGHT = 32;
const int FIRST_VALUE_Y = 74;
const int VALUE_STEP = 40;
const int NEW_RECORD_X = 160;
const int NEW_RECORD_Y = 326;
const int BUTTONS_Y = 380;
const int BUTTON_X[3] = {20, 182, 344};
// Whether a daily dive counted, in the row of "New record!", beside it when
// both show.
const int DAILY_X = 20;
const int DAILY_WIDTH = 480;
const int DAILY_BESIDE_X = 236;
const int DAILY_BESIDE_WIDTH = 264;
const int NEW_RECORD_BESIDE_X = 20;
const int DAILY_POINT_SIZE = 16;
const Uint32 DAILY_COLOUR = 0xFFD080;
const int DAILY_COUNTED_TEXT = 344;
const int DAILY_PRACTICE_TEXT = 353;
}

ResultController::ResultController(GameMenu& menu)
    : MenuController(menu, "roundresult"), m_values{}, m_newRecord(nullptr), m_daily(nullptr)
{
}

void ResultController::Init()
{
    MakeScreenOver(BACKGROUND, false);
    // Value i sits at y 74 + 40 * i, so the score is at 74 and the best score, value 5, at 274.
    for (int i = 0; i < VALUE_COUNT; ++i)
        m_values[i] = AddLabel(VALUE_X, FIRST_VALUE_Y + i * VALUE_STEP, VALUE_WIDTH, VALUE_HEIGHT, POINT_SIZE, "0",
                               VALUE_COLOUR, GUI_FLAG_HORIZ_RIGHT);
    kaRefPtr<kaGuiSurface> badge;
    // The badge image is loaded only for its size; when loading fails, the picture and the daily
    // label get 0 for that size.
    badge.Adopt(kaGuiSurface::Load(Text(NEW_RECORD)));
    m_newRecord = AddPicture(NEW_RECORD, NEW_RECORD_X, NEW_RECORD_Y, badge ? badge->GetWidth() : 0,
                             badge ? badge->GetHeight() : 0);
    // The daily label shares the record picture's row and takes the badge's height.
    m_daily = AddLabel(DAILY_X, NEW_RECORD_Y, DAILY_WIDTH, badge ? badge->GetHeight() : 0, DAILY_POINT_SIZE, " ",
                       DAILY_COLOUR, 0);
    // Play again gets the first focus, and Menu is the back button.
    GetScreen()->SetFirstFocus(AddButton(FACE_PLAY_AGAIN, BUTTON_X[0], BUTTONS_Y, [this] { PlayAgain(); }));
    AddButton(FACE_HIGHSCORES, BUTTON_X[1], BUTTONS_Y, [this] { Highscores(); });
    GetScreen()->SetBackButton(AddButton(FACE_MENU, BUTTON_X[2], BUTTONS_Y, [this] { Menu(); }));
}

void ResultController::Show(const RoundResult& result, int bestScoreBefore)
{
    kaString values[VALUE_COUNT];
    values[VALUE_SCORE].Format("%d", result.score);
    // The depth is (level + 1) * 5, so level 0 shows 5 and level 3 shows 20, followed by the unit
    // text.
    values[VALUE_DEPTH].Format("%d %s", (result.level + 1) * 5, Text(DEPTH_UNIT));
    values[VALUE_BEST_COMBO].Format("%d", result.bestCombo);
    values[VALUE_LINES_OF_FOUR].Format("%d", result.linesOfFour);
    values[VALUE_LINES_OF_FIVE].Format("%d", result.linesOfFive);
    values[VALUE_BEST_SCORE].Format("%d", bestScoreBefore);
    for (int i = 0; i < VALUE_COUNT; ++i)
        m_values[i]->SetText(values[i]);
    // Only a score strictly above the earlier best counts; equalling it shows no record.
    const bool record = result.score > bestScoreBefore;
    if (record)
        m_newRecord->ClearFlags(GUI_FLAG_HIDDEN);
    else
        m_newRecord->SetFlags(GUI_FLAG_HIDDEN);
    const HighscoreController::eDailyRound daily = m_menu.GetHighscore().GetLastRoundDaily();
    if (daily == HighscoreController::DAILY_COUNTED)
        m_daily->SetText(Text(DAILY_COUNTED_TEXT));
    else if (daily == HighscoreController::DAILY_PRACTICE)
        m_daily->SetText(Text(DAILY_PRACTICE_TEXT));
    else
        m_daily->SetText(" ");
    // Only with both shown do they share the row: the record at x 20 and the daily line at 236,
    // 264 wide. Otherwise the record sits at 160 and the daily line at 20, 480 wide.
    const bool beside = record && daily != HighscoreController::DAILY_NONE;
    m_newRecord->SetPosition(beside ? NEW_RECORD_BESIDE_X : NEW_RECORD_X, NEW_RECORD_Y);
    m_daily->SetPosition(beside ? DAILY_BESIDE_X : DAILY_X, NEW_RECORD_Y);
    // Only the width changes; the label keeps its height.
    m_daily->SetSize(beside ? DAILY_BESIDE_WIDTH : DAILY_WIDTH, m_daily->GetArea().h);
    kaMenuScreen* frame = m_menu.GetInGame().GetScreen();
    Centre(GetScreen(), frame->GetWidth(), frame->GetHeight());
    frame->Open(GetScreen());
}

bool ResultController::IsOpen() const
{
    // The panel counts as open whenever its screen has any parent.
    return GetScreen()->GetParent() != nullptr;
}

void ResultController::Close()
{
    // Close acts only while the panel is open, so a second call does nothing.
    if (IsOpen())
        m_menu.GetInGame().GetScreen()->Close(GetScreen());
}

const char* ResultController::GetValue(int value) const
{
    return m_values[value]->GetText();
}

bool ResultController::ShowsNewRecord() const
{
    return !(m_newRecord->GetFlags() & GUI_FLAG_HIDDEN);
}

void ResultController::PlayAgain()
{
    Close();
    // After a daily dive, Play again starts another one through the main menu rather than a plain
    // round.
    if (m_menu.GetHighscore().GetLastRoundDaily() != HighscoreController::DAILY_NONE)
    {
        m_menu.GetMainMenu().DailyDive();
        return;
    }
    // A plain round starts with the in-game line cleared.
    m_menu.GetInGame().SetLine("");
    Host().StartRound();
}

std::string ResultController::GetDailyLine() const
{
    const std::string text = m_daily->GetText();
    return text == " " ? "" : text;
}

void ResultController::Highscores()
{
    Close();
    Host().ShowHighscores();
}

void ResultController::Menu()
{
    Close();
    Host().ShowMainMenu();
}
