#include "game/menu/HighscoreController.h"

#include "board/PuzzleBoard.h"
#include "engine/kaGuiButton.h"
#include "engine/kaString.h"
#include "game/OnlineHighscores.h"
#include "game/PlayerProfile.h"
#include "game/menu/GameMenu.h"
#include "game/menu/MenuHost.h"
#include "oldgui/Font.h"
#include "oldgui/Label.h"

namespace
{
const int BACKGROUND = 12;
const int TABLE = 22;
const int FACE_BACK = 23;
const int FACE_SUBMIT = 89;
const int FACE_SHOW_ONLINE = 90;
const int FACE_SHOW_LOCAL = 91;
const int FACE_RESET = 92;
const int FIRST_CAPTION = 235;
const int TABLE_POINT_SIZE = 20;
const int STATISTICS_POINT_SIZE = 16;
const int TABLE_X = 230;
const int TABLE_Y = 160;
const Uint32 RANK_COLOUR = 0x003280;
const Uint32 ROW_COLOUR = 0x80C0FF;
const Uint32 HIGHLIGHT_COLOUR = 0xFFFFFF;
const Uint32 STATISTICS_COLOUR = 0x80C0FF;
const int SWITCH_X = 149;
const int SWITCH_Y = 460;
const int RESET_QUESTION = 93;

// A button out of sight, where no click reaches it.
void Park(kaGuiButton* button)
{
    button->SetEnabled(false);
    button->SetPosition(-200, 0);
}

void Place(kaGuiButton* button, int x, int y)
{
    button->SetEnabled(true);
    button->SetPosition(x, y);
}
}

HighscoreController::HighscoreController(GameMenu& menu)
    : MenuController(menu, "highscore"), m_submit(nullptr), m_showOnline(nullptr), m_showLocal(nullptr),
      m_reset(nullptr), m_ranks{}, m_names{}, m_scores{}, m_statistics{}, m_gameMode(PuzzleBoard::MODE_ARCADE),
      m_onlineShown(false), m_onlineRowsShown(false), m_maySubmit(false)
{
}

void HighscoreController::Init()
{
    MakeScreen(800, 600, true);
    AddPicture(BACKGROUND, 0, 0, 800, 600);
    AddPicture(TABLE, 69, 61, 688, 520);
    AddButton(FACE_BACK, 339, 474, [this] { Back(); });
    m_submit = AddButton(FACE_SUBMIT, 477, 464, [this] { Submit(); });
    m_showOnline = AddButton(FACE_SHOW_ONLINE, SWITCH_X, SWITCH_Y, [this] { ShowOnlineTable(); });
    m_showLocal = AddButton(FACE_SHOW_LOCAL, SWITCH_X, SWITCH_Y, [this] { ShowLocal(); });
    Park(m_showLocal);
    m_reset = AddButton(FACE_RESET, 629, 73, [this] { Reset(); });
    m_resetQuestion.reset(new QuestionController(RESET_QUESTION, " ", [this](bool yes) { ResetAnswered(yes); }));

    GUI_Font* font = m_menu.GetFont(TABLE_POINT_SIZE);
    const int rowHeight = (font ? font->GetTextSize("TEST").h : 20) + 1;
    const int scoreWidth = font ? font->GetTextSize("999999999").w : 100;
    for (int i = 0; i < ProfileStore::TABLE_ROWS; ++i)
    {
        const int y = TABLE_Y + i * rowHeight;
        kaString rank;
        rank.Format("%i.", i + 1);
        m_ranks[i] = AddLabel(TABLE_X, y, 0, 0, TABLE_POINT_SIZE, rank, RANK_COLOUR, 0);
        m_names[i] = AddLabel(TABLE_X + 100, y, 180, rowHeight - 1, TABLE_POINT_SIZE, " ", ROW_COLOUR,
                              GUI_FLAG_HORIZ_LEFT);
        m_scores[i] = AddLabel(TABLE_X + 280, y, scoreWidth, rowHeight - 1, TABLE_POINT_SIZE, "0", ROW_COLOUR,
                               GUI_FLAG_HORIZ_RIGHT);
    }

    // Captions left aligned at the left, values right aligned so that they
    // end where the next caption or the unit begins.
    const int columns[2] = {170, 400};
    const int valueEnds[2] = {370, 580};
    for (int i = 0; i < 4; ++i)
    {
        const int column = i / 2;
        const int y = 390 + (i % 2) * 20;
        AddLabel(columns[column], y, 190, 0, STATISTICS_POINT_SIZE, Text(FIRST_CAPTION + i), STATISTICS_COLOUR,
                 GUI_FLAG_HORIZ_LEFT);
        m_statistics[i] =
            AddLabel(valueEnds[column], y, 20, 0, STATISTICS_POINT_SIZE, "0", STATISTICS_COLOUR, GUI_FLAG_HORIZ_RIGHT);
    }
    AddLabel(600, 390, 0, 0, STATISTICS_POINT_SIZE, "m", STATISTICS_COLOUR, GUI_FLAG_HORIZ_LEFT);

    DisallowSubmit();
    m_onlineShown = false;
    m_onlineRowsShown = false;
    m_gameMode = PuzzleBoard::MODE_ARCADE;
}

void HighscoreController::Show()
{
    if (m_onlineShown)
        ShowOnlineTable();
    ShowTable(-1);
    m_menu.ShowScreen(*this);
}

void HighscoreController::RoundRecorded(int row)
{
    if (m_onlineShown)
        ShowOnlineView(false);
    ShowTable(row);
    // Only the round just ended may be sent.
    if (row >= 0)
        AllowSubmit();
    else
        DisallowSubmit();
}

const HighscoreEntry& HighscoreController::RowInView(int row) const
{
    return m_onlineRowsShown ? m_onlineRows[row] : Store().RowAt(row);
}

void HighscoreController::ShowTable(int highlightRow)
{
    if (!m_names[0])
        return;
    for (int i = 0; i < ProfileStore::TABLE_ROWS; ++i)
    {
        const HighscoreEntry& row = RowInView(i);
        kaString score;
        score.Format("%i", row.GetScore());
        m_names[i]->SetText(row.GetName());
        m_scores[i]->SetText(score);
        const Uint32 colour = i == highlightRow ? HIGHLIGHT_COLOUR : ROW_COLOUR;
        m_ranks[i]->SetTextColor(colour);
        m_names[i]->SetTextColor(colour);
        m_scores[i]->SetTextColor(colour);
    }
    const PlayerProfile* profile = Store().GetCurrentProfile();
    if (!profile)
        return;
    const long seconds = static_cast<long>(profile->GetPlayTime());
    kaString values[4];
    values[0].Format("%i", profile->GetBestScore());
    values[1].Format("%i.%02i.%02i", static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                     static_cast<int>(seconds % 60));
    values[2].Format("%i", profile->GetBestLevel() * 5);
    values[3].Format("%i", profile->GetBestCombo());
    for (int i = 0; i < 4; ++i)
        m_statistics[i]->SetText(values[i]);
}

void HighscoreController::AllowSubmit()
{
    m_submit->SetEnabled(true);
    m_maySubmit = true;
}

void HighscoreController::DisallowSubmit()
{
    m_submit->SetEnabled(false);
    m_maySubmit = false;
}

void HighscoreController::ShowOnlineView(bool online)
{
    m_onlineShown = online;
    if (!online)
        m_onlineRowsShown = false;
    if (online)
    {
        Place(m_showLocal, SWITCH_X, SWITCH_Y);
        Park(m_showOnline);
        m_reset->SetEnabled(false);
        m_reset->SetFlags(GUI_FLAG_HIDDEN);
    }
    else
    {
        Park(m_showLocal);
        Place(m_showOnline, SWITCH_X, SWITCH_Y);
        m_reset->SetEnabled(true);
        m_reset->ClearFlags(GUI_FLAG_HIDDEN);
    }
}

void HighscoreController::Back()
{
    DisallowSubmit();
    // The buttons go back to the local view; whether the online table was
    // shown is remembered for the next visit.
    Park(m_showLocal);
    Place(m_showOnline, SWITCH_X, SWITCH_Y);
    m_onlineRowsShown = false;
    ShowTable(-1);
    Host().ShowMainMenu();
}

void HighscoreController::ShowOnlineTable()
{
    ShowOnlineView(true);
    const OnlineHighscores server(OnlineHighscores::FindServerAddress());
    HighscoreEntry rows[ProfileStore::TABLE_ROWS];
    if (!server.Fetch(m_gameMode, rows))
        return;
    for (int i = 0; i < ProfileStore::TABLE_ROWS; ++i)
        m_onlineRows[i] = rows[i];
    m_onlineRowsShown = true;
    ShowTable(-1);
}

void HighscoreController::Submit()
{
    DisallowSubmit();
    const PlayerProfile* profile = Store().GetCurrentProfile();
    if (!profile)
        return;
    const OnlineHighscores server(OnlineHighscores::FindServerAddress());
    server.Submit(profile->GetName(), profile->GetRoundScore(), m_gameMode);
}

void HighscoreController::ShowLocal()
{
    ShowOnlineView(false);
    ShowTable(-1);
}

void HighscoreController::Reset()
{
    m_resetQuestion->Ask(GetScreen());
}

void HighscoreController::ResetAnswered(bool yes)
{
    if (yes)
    {
        Store().ResetTable(true);
        ShowTable(-1);
        DisallowSubmit();
    }
    else if (!m_maySubmit)
    {
        m_submit->SetEnabled(false);
    }
}
