/*
 * Runs the highscores screen. It shows the local table from the ProfileStore, the day's table from
 * the DailyTable file, or rows fetched from the server, and pairs of buttons sharing one spot swap
 * through Park and Place. Network work goes through m_exchange: the first function does the
 * exchange, and the second, which updates the screen, follows through Poll. Callers start one
 * exchange at a time and check IsBusy. A fetch asked for during a send is kept in m_fetchWanted
 * and started when the send finishes. A submission is saved to disk first and removed only once
 * the server gave a final answer, so an unsent one goes out again on the next Show or on Retry.
 */
#include "game/menu/HighscoreController.h"

#include "board/PuzzleBoard.h"
#include "board/RoundRecording.h"
#include "engine/kaGuiButton.h"
#include "engine/kaString.h"
#include "game/DailyTable.h"
#include "game/OnlineHighscores.h"
#include "game/PendingSubmission.h"
#include "game/PlayerProfile.h"
#include "game/TextPattern.h"
#include "game/menu/ClickArea.h"
#include "game/menu/GameMenu.h"
#include "game/menu/InGameController.h"
#include "game/menu/MenuHost.h"
#include "oldgui/Font.h"
#include "oldgui/Label.h"
#include "oldgui/TextFit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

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
const int FACE_RETRY = 405;
const int SUBMIT_X = 477;
const int SUBMIT_Y = 464;
const int SENDING_TEXT = 304;
const int SENT_TEXT = 305;
const int UNREACHABLE_TEXT = 306;
const int LOCAL_TABLE_TEXT = 307;
const int ONLINE_TABLE_TEXT = 308;
const int NO_ONLINE_SCORES_TEXT = 309;
const int FETCHING_TEXT = 317;
const int TIME_PLAYED_PATTERN = 315;
// The name column, up to the scores.
const int NAME_WIDTH = 176;
const int DEPTH_UNIT_TEXT = 316;
const int CHECKED_TEXT = 330;
const int PRACTICE_TEXT = 331;
const int OTHER_VERSION_TEXT = 310;
const int RETRY_LATER_TEXT = 339;
const int REFUSED_TEXT = 341;
// The server's reasons for refusing a round, and what the player reads.
struct sReasonText
{
    const char* reason;
    int text;
    // Refused for now only: the round is kept and may be sent again.
    bool again;
};
// Each reason string from a refusal has its text. Only "rate", "busy", "storage" and "stopped"
// keep the round to be sent again; an unlisted reason falls back to REFUSED_TEXT and is not sent
// again.
const sReasonText REASON_TEXTS[] = {
    {"rules", OTHER_VERSION_TEXT, false}, {"replay", 332, false},          {"damaged", 333, false},
    {"day", 334, false},                  {"board", 335, false},           {"time", 336, false},
    {"name", 337, false},                 {"size", 338, false},            {"rate", RETRY_LATER_TEXT, true},
    {"busy", RETRY_LATER_TEXT, true},     {"storage", 340, true},          {"stopped", 340, true},
};
// The depth column, between the scores and the end of the rows' stripes.
const int DEPTH_X = TABLE_X + 382;
const int DEPTH_WIDTH = 62;
// Metres a level goes down.
const int METRES_A_LEVEL = 5;
const int MESSAGE_POINT_SIZE = 16;
// The heading ends where the table's own heading line does.
const int HEADING_X = 473;
const int HEADING_Y = 127;
const int HEADING_WIDTH = 200;
const int STATUS_X = 139;
const int STATUS_Y = 441;
const int STATUS_WIDTH = 548;
const Uint32 HEADING_COLOUR = 0xFFD080;
const Uint32 STATUS_COLOUR = 0xFFB060;
// The switch between the usual table and the day's, where Reset's twin
// would be.
const int FACE_SHOW_DAILY = 412;
const int FACE_SHOW_BEST = 413;
const int DAY_SWITCH_X = 87;
const int DAY_SWITCH_Y = 73;
const int DAILY_LOCAL_PATTERN = 345;
const int DAILY_ONLINE_PATTERN = 346;
const int WATCHING_PATTERN = 347;
// The watched player's name in the line under the board.
const int WATCHED_NAME_WIDTH = 120;
const int FETCHING_ROUND_TEXT = 348;
const int ROUND_NOT_KEPT_TEXT = 349;
const int ROUND_UNREADABLE_TEXT = 350;
const int ROUND_OTHER_VERSION_TEXT = 351;
const int ROWS_TO_WATCH_TEXT = 352;

// A button out of sight, where no click reaches it.
void Park(kaGuiButton* button)
{
    // Disabled and moved off screen to x -200.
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
      m_reset(nullptr), m_retry(nullptr), m_showDaily(nullptr), m_showBest(nullptr), m_rowAreas{}, m_heading(nullptr),
      m_status(nullptr), m_ranks{}, m_names{}, m_scores{}, m_depths{}, m_statistics{}, m_onlineRounds{},
      m_dailyCount(0), m_dailyView(false), m_lastRoundDaily(DAILY_NONE), m_gameMode(PuzzleBoard::MODE_ARCADE),
      m_onlineShown(false), m_onlineRowsShown(false), m_onlineCount(0), m_maySubmit(false), m_failed(EXCHANGE_NONE),
      m_fetchWanted(false)
{
}

void HighscoreController::Init()
{
    MakeScreen(800, 600, true);
    AddPicture(BACKGROUND, 0, 0, 800, 600);
    AddPicture(TABLE, 69, 61, 688, 520);
    GetScreen()->SetBackButton(AddButton(FACE_BACK, 339, 474, [this] { Back(); }));
    m_submit = AddButton(FACE_SUBMIT, SUBMIT_X, SUBMIT_Y, [this] { Submit(); });
    m_showOnline = AddButton(FACE_SHOW_ONLINE, SWITCH_X, SWITCH_Y, [this] { ShowOnlineTable(); });
    m_showLocal = AddButton(FACE_SHOW_LOCAL, SWITCH_X, SWITCH_Y, [this] { ShowLocal(); });
    // The screen opens on the local view, so Show local waits off screen.
    Park(m_showLocal);
    m_reset = AddButton(FACE_RESET, 629, 73, [this] { Reset(); });
    // Retry takes Submit's place while a failed exchange can be tried again.
    m_retry = AddButton(FACE_RETRY, SUBMIT_X, SUBMIT_Y, [this] { Retry(); });
    // Hides Retry and puts Submit in its place, enabled only as m_maySubmit allows, which is false
    // at this point.
    ShowRetry(false);
    m_showDaily = AddButton(FACE_SHOW_DAILY, DAY_SWITCH_X, DAY_SWITCH_Y, [this] { ShowDailyView(true); });
    m_showBest = AddButton(FACE_SHOW_BEST, DAY_SWITCH_X, DAY_SWITCH_Y, [this] { ShowDailyView(false); });
    Park(m_showBest);
    m_heading = AddLabel(HEADING_X, HEADING_Y, HEADING_WIDTH, 0, MESSAGE_POINT_SIZE, Text(LOCAL_TABLE_TEXT),
                         HEADING_COLOUR, GUI_FLAG_HORIZ_RIGHT);
    m_status = AddLabel(STATUS_X, STATUS_Y, STATUS_WIDTH, 0, MESSAGE_POINT_SIZE, " ", STATUS_COLOUR, 0);
    m_resetQuestion.reset(new QuestionController(RESET_QUESTION, " ", [this](bool yes) { ResetAnswered(yes); }));

    GUI_Font* font = m_menu.GetFont(TABLE_POINT_SIZE);
    // A row is the font's height plus one, or 21 pixels without a font. The labels are one pixel
    // shorter, which leaves a gap between rows.
    const int rowHeight = (font ? font->GetTextSize("TEST").h : 20) + 1;
    // Wide enough for nine digits.
    const int scoreWidth = font ? font->GetTextSize("999999999").w : 100;
    for (int i = 0; i < ProfileStore::TABLE_ROWS; ++i)
    {
        const int y = TABLE_Y + i * rowHeight;
        kaString rank;
        rank.Format("%i.", i + 1);
        m_ranks[i] = AddLabel(TABLE_X, y, 0, 0, TABLE_POINT_SIZE, rank, RANK_COLOUR, 0);
        m_names[i] = AddLabel(TABLE_X + 100, y, NAME_WIDTH, rowHeight - 1, TABLE_POINT_SIZE, " ", ROW_COLOUR,
                              GUI_FLAG_HORIZ_LEFT);
        m_scores[i] = AddLabel(TABLE_X + 280, y, scoreWidth, rowHeight - 1, TABLE_POINT_SIZE, "0", ROW_COLOUR,
                               GUI_FLAG_HORIZ_RIGHT);
        m_depths[i] = AddLabel(DEPTH_X, y, DEPTH_WIDTH, rowHeight - 1, TABLE_POINT_SIZE, " ", ROW_COLOUR,
                               GUI_FLAG_HORIZ_RIGHT);
        // Over the row's labels, taking clicks only while its round can be
        // watched.
        m_rowAreas[i] =
            new ClickArea("row", TABLE_X, y, DEPTH_X + DEPTH_WIDTH - TABLE_X, rowHeight, [this, i] { Watch(i); });
        m_rowAreas[i]->SetFlags(GUI_FLAG_DISABLED);
        GetScreen()->AddWidget(m_rowAreas[i]);
        // The reference made by new is released once the screen has the widget; m_rowAreas keeps
        // only the pointer.
        m_rowAreas[i]->DecRef();
    }

    // Captions left aligned at the left, values right aligned so that they
    // end where the next caption or the unit begins.
    const int columns[2] = {170, 400};
    const int valueEnds[2] = {370, 580};
    // Two columns of two rows: i 0 and 1 fill the left column at y 390 and 410, and i 2 and 3 fill
    // the right one. Each value is a right-aligned label 20 pixels wide placed at valueEnds.
    for (int i = 0; i < 4; ++i)
    {
        const int column = i / 2;
        const int y = 390 + (i % 2) * 20;
        AddLabel(columns[column], y, 190, 0, STATISTICS_POINT_SIZE, Text(FIRST_CAPTION + i), STATISTICS_COLOUR,
                 GUI_FLAG_HORIZ_LEFT);
        m_statistics[i] =
            AddLabel(valueEnds[column], y, 20, 0, STATISTICS_POINT_SIZE, "0", STATISTICS_COLOUR, GUI_FLAG_HORIZ_RIGHT);
    }
    // The unit follows the right column's first value, at y 390, which is the best depth.
    AddLabel(600, 390, 0, 0, STATISTICS_POINT_SIZE, Text(DEPTH_UNIT_TEXT), STATISTICS_COLOUR, GUI_FLAG_HORIZ_LEFT);

    // Nothing may be submitted until RoundRecorded allows it.
    DisallowSubmit();
    m_onlineShown = false;
    m_onlineRowsShown = false;
    m_dailyView = false;
    m_lastRoundDaily = DAILY_NONE;
    m_gameMode = PuzzleBoard::MODE_ARCADE;
    m_failed = EXCHANGE_NONE;
    m_fetchWanted = false;
}

void HighscoreController::Show()
{
    if (m_dailyView)
    {
        // The day view always reopens on today's rows, even when it last showed another day.
        m_day = DailyDate::Today();
        LoadDailyRows();
    }
    ShowTable(-1);
    m_menu.ShowScreen(*this);
    // A round that could not be sent goes first; the online table, when it
    // was shown last time, follows.
    SendPending();
    if (m_onlineShown)
        ShowOnlineTable();
}

void HighscoreController::RoundRecorded(int row, const RoundRecording* round)
{
    if (m_onlineShown)
        ShowOnlineView(false);
    m_lastRoundDaily = DAILY_NONE;
    if (round && round->HasOutcome() && round->IsDaily())
        m_lastRoundDaily = RecordDaily(*round) ? DAILY_COUNTED : DAILY_PRACTICE;
    // A daily dive shows its day's table, its own row lit when it counted.
    m_dailyView = m_lastRoundDaily != DAILY_NONE;
    Place(m_dailyView ? m_showBest : m_showDaily, DAY_SWITCH_X, DAY_SWITCH_Y);
    Park(m_dailyView ? m_showDaily : m_showBest);
    ShowResetButton();
    int highlight = row;
    if (m_dailyView)
    {
        // round is not null here, because the daily view is set only for a daily round.
        m_day = round->GetDailyDate();
        LoadDailyRows();
        const PlayerProfile* profile = Store().GetCurrentProfile();
        highlight = -1;
        // The loop runs only for a counted dive with a profile. It lights the last row carrying
        // the player's name; otherwise no row is lit.
        for (int i = 0; i < m_dailyCount && profile && m_lastRoundDaily == DAILY_COUNTED; ++i)
        {
            if (std::strcmp(m_dailyRows[i].GetName().GetString(), profile->GetName().GetString()) == 0)
                highlight = i;
        }
    }
    ShowTable(highlight);
    // Only the round just ended may be sent, and only with its recording;
    // every daily dive goes to the server, which says whether it counted.
    m_round.reset(round && round->HasOutcome() ? new RoundRecording(*round) : nullptr);
    // A daily practice dive with row -1 may still be sent, because the daily view is set; a local
    // round must have entered the table.
    if ((row >= 0 || m_dailyView) && m_round)
        AllowSubmit();
    else
        DisallowSubmit();
}

bool HighscoreController::DailyDiveCounts(const DailyDate& day) const
{
    const PlayerProfile* profile = Store().GetCurrentProfile();
    DailyTable table;
    std::string error;
    // Without a profile or a readable table, the dive is taken as counting.
    if (!profile || !table.Load(DailyTable::GetFileName(), error))
        return true;
    return table.Counts(day, profile->GetName().GetString());
}

bool HighscoreController::RecordDaily(const RoundRecording& round)
{
    const PlayerProfile* profile = Store().GetCurrentProfile();
    if (!profile)
        return false;
    const std::string path = DailyTable::GetFileName();
    DailyTable table;
    std::string error;
    if (!table.Load(path, error))
    {
        // A table the game cannot read is left as it is, not written over.
        std::fprintf(stderr, "Marblefall: the daily table %s is not kept: %s\n", path.c_str(), error.c_str());
        // Reported as counted, so RoundRecorded shows it as DAILY_COUNTED, although nothing was
        // written.
        return true;
    }
    const RoundRecording::sOutcome& outcome = round.GetOutcome();
    const bool counted =
        table.Record(round.GetDailyDate(), profile->GetName().GetString(), outcome.score, outcome.level);
    // The file is written only when Record counted the dive; a practice dive leaves it untouched.
    if (counted && !table.Save(path, error))
        std::fprintf(stderr, "Marblefall: the daily table could not be written to %s: %s\n", path.c_str(),
                     error.c_str());
    return counted;
}

void HighscoreController::LoadDailyRows()
{
    DailyTable table;
    std::string error;
    // An unreadable file shows as an empty day.
    table.Load(DailyTable::GetFileName(), error);
    const std::vector<DailyTable::sRow> rows = table.GetRows(m_day);
    // At most TABLE_ROWS rows are kept; the remaining entries below are blank " " rows.
    m_dailyCount = static_cast<int>(std::min<size_t>(rows.size(), ProfileStore::TABLE_ROWS));
    for (int i = 0; i < ProfileStore::TABLE_ROWS; ++i)
    {
        m_dailyRows[i] = i < m_dailyCount ? HighscoreEntry(rows[i].name.c_str(), rows[i].score, rows[i].level, 0)
                                          : HighscoreEntry(" ", 0, 0, 0);
    }
}

void HighscoreController::ShowDailyView(bool daily)
{
    m_dailyView = daily;
    // Server rows belong to the table that was showing, so local rows show until a new fetch
    // answers.
    m_onlineRowsShown = false;
    Place(daily ? m_showBest : m_showDaily, DAY_SWITCH_X, DAY_SWITCH_Y);
    Park(daily ? m_showDaily : m_showBest);
    ShowResetButton();
    if (daily)
    {
        m_day = DailyDate::Today();
        LoadDailyRows();
    }
    ShowTable(-1);
    if (m_onlineShown)
        ShowOnlineTable();
}

void HighscoreController::ShowResetButton()
{
    // Reset is offered only on the local best table, the one it clears.
    const bool shown = !m_onlineShown && !m_dailyView;
    m_reset->SetEnabled(shown);
    if (shown)
        m_reset->ClearFlags(GUI_FLAG_HIDDEN);
    else
        m_reset->SetFlags(GUI_FLAG_HIDDEN);
}

const HighscoreEntry& HighscoreController::RowInView(int row) const
{
    // Server rows take precedence over the day's rows and the local rows.
    if (m_onlineRowsShown)
        return m_onlineRows[row];
    return m_dailyView ? m_dailyRows[row] : Store().RowAt(row);
}

void HighscoreController::ShowTable(int highlightRow)
{
    // Before Init has made the labels, this does nothing.
    if (!m_names[0])
        return;
    if (m_dailyView)
        m_heading->SetText(
            TextPattern::Fill(Text(m_onlineRowsShown ? DAILY_ONLINE_PATTERN : DAILY_LOCAL_PATTERN), {m_day.ToText()})
                .c_str());
    else
        m_heading->SetText(Text(m_onlineRowsShown ? ONLINE_TABLE_TEXT : LOCAL_TABLE_TEXT));
    // Only online rows can be clicked to watch.
    if (!m_onlineRowsShown && std::strcmp(GetStatus(), Text(ROWS_TO_WATCH_TEXT)) == 0)
        Say("");
    // The server's rows and the day's say how deep their round went.
    const int rowsWithDepth = m_onlineRowsShown ? m_onlineCount : m_dailyView ? m_dailyCount : 0;
    for (int i = 0; i < ProfileStore::TABLE_ROWS; ++i)
    {
        const HighscoreEntry& row = RowInView(i);
        kaString score;
        score.Format("%i", row.GetScore());
        // Names from the server may be of any width.
        const char* name = row.GetName().IsEmpty() ? " " : row.GetName().GetString();
        GUI_Font* font = m_menu.GetFont(TABLE_POINT_SIZE);
        m_names[i]->SetText(font ? GUI_TextFit::Ellipsize(*font, name, NAME_WIDTH).c_str() : name);
        m_scores[i]->SetText(score);
        kaString depth(" ");
        // Level 0 shows as 5 metres: (0 + 1) * 5.
        if (i < rowsWithDepth)
            depth.Format("%i %s", (row.GetLevel() + 1) * METRES_A_LEVEL, Text(DEPTH_UNIT_TEXT));
        m_depths[i]->SetText(depth);
        m_depths[i]->SetTextColor(i == highlightRow ? HIGHLIGHT_COLOUR : ROW_COLOUR);
        const Uint32 colour = i == highlightRow ? HIGHLIGHT_COLOUR : ROW_COLOUR;
        m_ranks[i]->SetTextColor(colour);
        m_names[i]->SetTextColor(colour);
        m_scores[i]->SetTextColor(colour);
        // Only a server row with a nonzero round number takes clicks.
        if (m_onlineRowsShown && i < m_onlineCount && m_onlineRounds[i] != 0)
            m_rowAreas[i]->ClearFlags(GUI_FLAG_DISABLED);
        else
            m_rowAreas[i]->SetFlags(GUI_FLAG_DISABLED);
    }
    const PlayerProfile* profile = Store().GetCurrentProfile();
    if (!profile)
        return;
    // 3725 seconds fills the pattern with "1", "02" and "05".
    const long seconds = static_cast<long>(profile->GetPlayTime());
    kaString values[4];
    values[0].Format("%i", profile->GetBestScore());
    kaString minutes, secondsText;
    minutes.Format("%02i", static_cast<int>(seconds / 60 % 60));
    secondsText.Format("%02i", static_cast<int>(seconds % 60));
    values[1] = TextPattern::Fill(Text(TIME_PLAYED_PATTERN), {std::to_string(seconds / 3600), minutes.GetString(),
                                                               secondsText.GetString()})
                    .c_str();
    values[2].Format("%i", profile->GetBestLevel() * 5);
    values[3].Format("%i", profile->GetBestCombo());
    for (int i = 0; i < 4; ++i)
        m_statistics[i]->SetText(values[i]);
}

void HighscoreController::AllowSubmit()
{
    m_submit->SetEnabled(true);
    // m_maySubmit is what ShowRetry(false) restores Submit's state from.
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
    }
    else
    {
        Park(m_showLocal);
        Place(m_showOnline, SWITCH_X, SWITCH_Y);
    }
    ShowResetButton();
}

void HighscoreController::Back()
{
    DisallowSubmit();
    // The buttons go back to the local view; whether the online table was
    // shown is remembered for the next visit.
    Park(m_showLocal);
    Place(m_showOnline, SWITCH_X, SWITCH_Y);
    // m_onlineShown stays as it was, so the next Show fetches again.
    m_onlineRowsShown = false;
    ShowTable(-1);
    Host().ShowMainMenu();
}

void HighscoreController::ShowOnlineTable()
{
    ShowOnlineView(true);
    if (m_exchange.IsBusy())
    {
        // Started later by the send's completion, which is the only place that calls Fetch for a
        // waiting request.
        m_fetchWanted = true;
        return;
    }
    Fetch();
}

void HighscoreController::Fetch()
{
    m_fetchWanted = false;
    Say(Text(FETCHING_TEXT));
    ShowRetry(false);
    struct sFetched
    {
        std::vector<OnlineRounds::sRow> rows;
        bool answered = false;
    };
    std::shared_ptr<sFetched> fetched = std::make_shared<sFetched>();
    OnlineRounds server(OnlineHighscores::FindServerAddress());
    server.SetCancel(m_exchange.GetCancelFlag());
    // The view and day are copied, so the answer can be checked against the table it was asked
    // for.
    const bool daily = m_dailyView;
    const DailyDate day = m_day;
    m_exchange.Start(
        [fetched, server, daily, day] {
            // The job reads only its copies and the shared result, never the controller itself.
            fetched->answered = daily ? server.FetchDaily(day, fetched->rows) : server.FetchTable(fetched->rows);
        },
        [this, fetched, daily] {
            // The player may have gone back to the local view, or to the
            // other table, meanwhile.
            if (!fetched->answered)
                Failed(EXCHANGE_FETCH);
            else if (m_onlineShown && daily == m_dailyView)
            {
                // Reached only when the view is still online and still the same table; otherwise
                // the answer is dropped without a message. Rows past TABLE_ROWS are ignored, and
                // round 0 means the row has no recording.
                m_onlineCount = 0;
                bool watchable = false;
                for (const OnlineRounds::sRow& row : fetched->rows)
                {
                    if (m_onlineCount == ProfileStore::TABLE_ROWS)
                        break;
                    m_onlineRounds[m_onlineCount] = row.round;
                    watchable = watchable || row.round != 0;
                    m_onlineRows[m_onlineCount++] = HighscoreEntry(row.name, row.score, row.level, 0);
                }
                for (int i = m_onlineCount; i < ProfileStore::TABLE_ROWS; ++i)
                {
                    m_onlineRows[i] = HighscoreEntry(" ", 0, 0, 0);
                    m_onlineRounds[i] = 0;
                }
                m_onlineRowsShown = true;
                // An empty table gets its own text. Any watchable row gets the watch hint;
                // otherwise the status is cleared.
                Say(m_onlineCount == 0 ? Text(NO_ONLINE_SCORES_TEXT) : watchable ? Text(ROWS_TO_WATCH_TEXT) : "");
                ShowTable(-1);
            }
        });
}

void HighscoreController::Watch(int row)
{
    // The click is ignored for a row with nothing to watch, or while any exchange is running.
    if (!m_onlineRowsShown || row < 0 || row >= m_onlineCount || m_onlineRounds[row] == 0 || m_exchange.IsBusy())
        return;
    Say(Text(FETCHING_ROUND_TEXT));
    ShowRetry(false);
    struct sFetched
    {
        RoundRecording round;
        OnlineRounds::eFetch result = OnlineRounds::NO_ANSWER;
        std::string why;
    };
    std::shared_ptr<sFetched> fetched = std::make_shared<sFetched>();
    OnlineRounds server(OnlineHighscores::FindServerAddress());
    server.SetCancel(m_exchange.GetCancelFlag());
    // The round number and the name are copied now, because the table may be fetched again before
    // the answer comes.
    const long long round = m_onlineRounds[row];
    const std::string player = m_onlineRows[row].GetName().GetString();
    m_exchange.Start(
        [fetched, server, round] { fetched->result = server.FetchRecording(round, fetched->round, fetched->why); },
        [this, fetched, player] {
            if (fetched->result != OnlineRounds::FETCHED)
                std::fprintf(stderr, "Marblefall: the round cannot be watched: %s\n", fetched->why.c_str());
            Fetched(fetched->result, fetched->round, player);
        });
}

void HighscoreController::Fetched(OnlineRounds::eFetch result, const RoundRecording& round, const std::string& player)
{
    // Clicking the row again tries again.
    if (result == OnlineRounds::NO_ANSWER)
        Say(Text(UNREACHABLE_TEXT));
    else if (result == OnlineRounds::NOT_KEPT)
        Say(Text(ROUND_NOT_KEPT_TEXT));
    else if (result == OnlineRounds::UNREADABLE)
        Say(Text(ROUND_UNREADABLE_TEXT));
    // Replayed by other rules, a round would not play as it was played.
    else if (round.GetRulesVersion() != PuzzleBoard::RULES_VERSION)
        Say(Text(ROUND_OTHER_VERSION_TEXT));
    // The player may have left the screen while the round came.
    else if (m_menu.GetActiveMenuScreen() == GetScreen())
    {
        Say(Text(ROWS_TO_WATCH_TEXT));
        // The in-game screen is set up with its quit button and its "watching" line before the
        // host starts the replay.
        m_menu.GetInGame().EnableQuitButton();
        GUI_Font* font = m_menu.GetFont(MESSAGE_POINT_SIZE);
        const std::string name = font ? GUI_TextFit::Ellipsize(*font, player.c_str(), WATCHED_NAME_WIDTH) : player;
        m_menu.GetInGame().SetLine(TextPattern::Fill(Text(WATCHING_PATTERN), {name}));
        Host().WatchRound(round);
    }
}

void HighscoreController::Submit()
{
    // Disabled at once, so a second click cannot save the submission twice.
    DisallowSubmit();
    const PlayerProfile* profile = Store().GetCurrentProfile();
    if (!profile)
        return;
    // Kept until a server has it, whatever happens to the game meanwhile.
    PendingSubmission submission;
    submission.name = profile->GetName().GetString();
    submission.points = profile->GetRoundScore();
    submission.mode = m_gameMode;
    submission.hasRound = m_round != nullptr;
    if (m_round)
        submission.round = *m_round;
    // Saved to disk before anything is sent. SendPending reads it back, so every send goes from
    // the stored copy.
    submission.Save();
    SendPending();
}

bool HighscoreController::SendPending()
{
    PendingSubmission submission;
    // Returns false when an exchange is already running or nothing is stored.
    if (m_exchange.IsBusy() || !submission.Load())
        return false;
    Say(Text(SENDING_TEXT));
    ShowRetry(false);
    // A submission with a recording goes to OnlineRounds for a verdict; one without it sends only
    // the name, points and mode through OnlineHighscores.
    if (submission.hasRound)
    {
        // The recording is large: the exchange shares it rather than copy it.
        std::shared_ptr<const PendingSubmission> sending = std::make_shared<PendingSubmission>(submission);
        std::shared_ptr<OnlineRounds::sVerdict> verdict = std::make_shared<OnlineRounds::sVerdict>();
        OnlineRounds rounds(OnlineHighscores::FindServerAddress());
        rounds.SetCancel(m_exchange.GetCancelFlag());
        m_exchange.Start([verdict, rounds, sending] { *verdict = rounds.Submit(sending->round, sending->name.c_str()); },
                         [this, verdict] { Answered(*verdict); });
        return true;
    }
    std::shared_ptr<bool> sent = std::make_shared<bool>(false);
    OnlineHighscores server(OnlineHighscores::FindServerAddress());
    server.SetCancel(m_exchange.GetCancelFlag());
    m_exchange.Start([sent, server, submission] {
        *sent = server.Submit(submission.name.c_str(), submission.points, submission.mode);
    },
                     [this, sent] {
                         // The stored submission stays for Retry or the next Show.
                         if (!*sent)
                         {
                             Failed(EXCHANGE_SUBMIT);
                             return;
                         }
                         // Removed only after the server has taken it.
                         PendingSubmission::Remove();
                         Say(Text(SENT_TEXT));
                         // A fetch asked for during the send follows now.
                         if (m_fetchWanted)
                             Fetch();
                     });
    return true;
}

void HighscoreController::Answered(const OnlineRounds::sVerdict& verdict)
{
    if (verdict.result == OnlineRounds::sVerdict::NO_ANSWER)
    {
        Failed(EXCHANGE_SUBMIT);
        return;
    }
    // REFUSED with reason "busy" gives RETRY_LATER_TEXT and keeps the round. An unknown reason
    // keeps REFUSED_TEXT, and the round is removed below.
    int text = REFUSED_TEXT;
    bool again = false;
    if (verdict.result == OnlineRounds::sVerdict::STORED)
        text = CHECKED_TEXT;
    else if (verdict.result == OnlineRounds::sVerdict::PRACTICE)
        text = PRACTICE_TEXT;
    for (const sReasonText& reason : REASON_TEXTS)
    {
        // Only a refusal can match, so STORED and PRACTICE keep the text chosen above.
        if (verdict.result == OnlineRounds::sVerdict::REFUSED && verdict.reason == reason.reason)
        {
            text = reason.text;
            again = reason.again;
        }
    }
    if (again)
    {
        // The round is kept for Retry, or the next visit.
        m_failed = EXCHANGE_SUBMIT;
        // A waiting fetch is dropped; showing the online table asks for it again.
        m_fetchWanted = false;
        Say(Text(text));
        ShowRetry(true);
        return;
    }
    // A round the server checked, or will never take, is not sent again.
    PendingSubmission::Remove();
    Say(Text(text));
    if (m_fetchWanted)
        Fetch();
}

void HighscoreController::Failed(eExchange exchange)
{
    m_failed = exchange;
    // A waiting fetch is dropped along with the failed exchange.
    m_fetchWanted = false;
    Say(Text(UNREACHABLE_TEXT));
    ShowRetry(true);
}

void HighscoreController::Retry()
{
    ShowRetry(false);
    if (m_failed == EXCHANGE_SUBMIT)
        SendPending();
    else if (m_failed == EXCHANGE_FETCH)
        ShowOnlineTable();

    // Cleared after the new attempt starts; if it fails, Failed sets it again when its answer
    // comes.
    m_failed = EXCHANGE_NONE;
}

void HighscoreController::ShowRetry(bool shown)
{
    if (shown)
    {
        Park(m_submit);
        Place(m_retry, SUBMIT_X, SUBMIT_Y);
        return;
    }
    Park(m_retry);
    // Not Place, which would always enable Submit. Its enabled state comes back from m_maySubmit.
    m_submit->SetPosition(SUBMIT_X, SUBMIT_Y);
    m_submit->SetEnabled(m_maySubmit);
}

void HighscoreController::Poll()
{
    // This is what runs the follow-up of a finished exchange.
    m_exchange.Poll();
}

void HighscoreController::Say(const char* text)
{
    // An empty text is shown as a single blank, which GetStatus turns back into "".
    m_status->SetText(*text ? text : " ");
}

const char* HighscoreController::GetStatus() const
{
    const char* text = m_status->GetText();
    // This lets callers compare the status with "", as ShowTable does.
    return std::strcmp(text, " ") == 0 ? "" : text;
}

const char* HighscoreController::GetHeading() const
{
    return m_heading->GetText();
}

void HighscoreController::ShowLocal()
{
    ShowOnlineView(false);
    m_fetchWanted = false;
    // A failed fetch's message and Retry go away with the online view; a failed send keeps them.
    if (m_failed == EXCHANGE_FETCH)
    {
        m_failed = EXCHANGE_NONE;
        ShowRetry(false);
        Say("");
    }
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
        // After the reset the table is redrawn, and Submit is disallowed because the round's row
        // is gone.
        Store().ResetTable(true);
        ShowTable(-1);
        DisallowSubmit();
    }
    else if (!m_maySubmit)
    {
        m_submit->SetEnabled(false);
    }
}
