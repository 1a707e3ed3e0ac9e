#ifndef ROUND_SESSION_H
#define ROUND_SESSION_H

#include "board/PuzzleBoard.h"
#include "board/RoundRecording.h"
#include "board/RoundReplayer.h"
#include "engine/kaRefPtr.h"
#include "game/RoundResult.h"

#include <SDL.h>

#include <deque>
#include <memory>
#include <string>

class BoardFeedback;
class PlayerProfile;

// The round being played: makes its board, hands it the player's input or a
// recording's, writes each round to a recording when asked, and closes it.
// A replayed round takes its input from the recording alone and ends the
// game when the recording does.
class RoundSession
{
public:
    // Where the board sits on the screen: where recorded clicks expect it.
    static constexpr int BOARD_X = RoundRecording::BOARD_X;
    static constexpr int BOARD_Y = RoundRecording::BOARD_Y;

    explicit RoundSession(BoardFeedback& feedback);
    ~RoundSession();
    RoundSession(const RoundSession&) = delete;
    RoundSession& operator=(const RoundSession&) = delete;

    // Every round from now on is written to path as it ends; the file holds
    // the last round played.
    void RecordTo(const std::string& path);
    // The recording of the last round the player finished, with its
    // outcome, for a server to check; null when there is none.
    const RoundRecording* GetLastRound() const { return m_lastRound.get(); }
    // Plays the recorded round instead of the player's. False, with the
    // reason, when the file cannot be used.
    bool ReplayFrom(const std::string& path, std::string& error);
    bool IsReplaying() const { return m_replay != nullptr; }
    // The next round started is the daily dive of that day: it is played
    // on the day's board and its recording names the day.
    void PlayDailyNext(const DailyDate& day);
    // Plays a round someone else recorded for the player to watch: the next
    // Start plays it back, and once it was closed the player's own rounds
    // follow again.
    void Watch(const RoundRecording& round);
    bool IsWatching() const { return m_watching; }
    // After a replay: the board came to something else than the recording
    // notes.
    bool ReplayDiffered() const { return m_replayDiffered; }
    // The replayed round has run out, and what it came to was said.
    bool IsReplayOver() const { return m_replayOver; }

    // A new board in place of any old one, seeded when the round is
    // recorded or replayed.
    void Start();
    // The running round's board; null outside a round.
    PuzzleBoard* GetBoard() const { return m_board.Get(); }
    bool IsRoundOver() const { return m_board && m_board->IsRoundOver(); }

    // Queues a key or mouse event of the player's for the board; ignored
    // outside a round and while replaying.
    void Forward(const SDL_Event& event);
    // Hands the board its queued input and moves it on by one frame, or
    // plays the next recorded frame.
    void Update(float frameFactor);
    // Closes the round: the player's best combo is raised, the recording
    // written, the board let go. A replay says what it came to instead.
    RoundResult End(PlayerProfile* player);
    // Lets the board go unrecorded, as the game does when it shuts down.
    void Abandon();

private:
    PuzzleBoard* MakeBoard();
    void EndReplay();
    void StopWatching();

    BoardFeedback& m_feedback;
    kaRefPtr<PuzzleBoard> m_board;
    // Copies of the events queued for the board this frame; each stays
    // unchanged until the event queue has delivered it.
    std::deque<SDL_Event> m_events;
    std::string m_recordPath;
    // The recording of the running round.
    std::unique_ptr<RoundRecording> m_recording;
    std::unique_ptr<RoundRecording> m_lastRound;
    std::string m_replayPath;
    std::unique_ptr<RoundRecording> m_replay;
    std::unique_ptr<RoundReplayer> m_replayer;
    bool m_replayDiffered;
    bool m_replayOver;
    bool m_watching;
    bool m_dailyNext;
    DailyDate m_dailyDay;
};

#endif
