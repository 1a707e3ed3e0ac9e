/*
 * Runs one round at a time on the board held in m_board. Start builds it through MakeBoard, which
 * either plays back a loaded or watched recording with a fresh replayer or starts a new recording
 * seeded from the daily date or the clock. Each frame, Forward queues copies of the player's
 * input, and Update has the event handler deliver them, clears the queue, then advances the board
 * or replays a frame. End collects the result: a played round's recording is saved and kept as the
 * last round, while a replay reports its outcome once through EndReplay.
 */
#include "game/RoundSession.h"

#include "board/BoardFeedback.h"
#include "engine/kaEventHandler.h"
#include "engine/kaTessera.h"
#include "game/PlayerProfile.h"
#include "platform/kaPlatform.h"

#include <cstdio>

RoundSession::RoundSession(BoardFeedback& feedback)
    : m_feedback(feedback), m_replayDiffered(false), m_replayOver(false), m_watching(false), m_dailyNext(false)
{
}

RoundSession::~RoundSession() = default;

void RoundSession::RecordTo(const std::string& path)
{
    m_recordPath = path;
}

bool RoundSession::ReplayFrom(const std::string& path, std::string& error)
{
    std::unique_ptr<RoundRecording> replay(new RoundRecording);
    if (!replay->Load(path, error))
        return false;
    // The replay is replaced only after loading succeeds, so a failed load keeps any earlier
    // replay.
    m_replay = std::move(replay);
    m_replayPath = path;
    return true;
}

void RoundSession::PlayDailyNext(const DailyDate& day)
{
    m_dailyNext = true;
    m_dailyDay = day;
}

void RoundSession::Watch(const RoundRecording& round)
{
    m_replay.reset(new RoundRecording(round));
    m_replayPath.clear();
    m_watching = true;
    m_replayOver = false;
    m_replayDiffered = false;
    m_dailyNext = false;
}

void RoundSession::Start()
{
    m_events.clear();
    m_board.Adopt(MakeBoard());
    m_board->Init(BOARD_X, BOARD_Y, PuzzleBoard::MODE_ARCADE, 0);
    if (m_recording)
        m_board->RecordInto(m_recording.get());
}

PuzzleBoard* RoundSession::MakeBoard()
{
    if (m_replay)
    {
        // A new replayer starts from the recording's first frame, and the board gets the recorded
        // seed.
        m_replayer.reset(new RoundReplayer(*m_replay));
        return new PuzzleBoard(m_feedback, m_replay->GetSeed());
    }
    // Every round is recorded: Submit sends the recording.
    const unsigned int seed = m_dailyNext ? m_dailyDay.GetSeed() : kaPlatform::GetTimeMs();
    m_recording.reset(new RoundRecording(seed));
    if (m_dailyNext)
        m_recording->SetDaily(m_dailyDay);
    // The daily flag serves one round only; later rounds are seeded from the clock again.
    m_dailyNext = false;
    return new PuzzleBoard(m_feedback, seed);
}

void RoundSession::Forward(const SDL_Event& event)
{
    if (!m_board || m_replay || event.type < SDL_KEYDOWN || event.type > SDL_MOUSEBUTTONUP)
        return;
    kaEventHandler* events = kaTessera::GetInstance()->GetEventHandler();
    if (!events)
        return;
    // A deque keeps the addresses of earlier elements on push_back, so the pointer passed below
    // stays valid until Update clears the queue.
    m_events.push_back(event);
    events->Trigger(event.type, nullptr, m_board.Get(), reinterpret_cast<unsigned long>(&m_events.back()), 0, 0, 0);
}

void RoundSession::Update(float frameFactor)
{
    if (kaEventHandler* events = kaTessera::GetInstance()->GetEventHandler())
        events->Update();
    // Cleared only after the handler's Update has delivered the queued events that point into this
    // deque.
    m_events.clear();
    if (!m_board)
        return;
    if (!m_replayer)
        m_board->Update(frameFactor);
    else if (!m_replayer->Step(*m_board.Get()))
        EndReplay();
}

RoundResult RoundSession::End(PlayerProfile* player)
{
    RoundResult result;
    if (m_board)
    {
        result.score = m_board->GetScore();
        result.level = m_board->GetLevel();
        result.bestCombo = m_board->GetBestCombo();
        result.linesOfFour = m_board->GetLinesOfFour();
        result.linesOfFive = m_board->GetLinesOfFive();
    }
    // A replay touches neither the profile nor the recordings; unless watching, m_replay stays, so
    // the next Start replays the same recording.
    if (m_replay)
    {
        EndReplay();
        m_board.Reset();
        if (m_watching)
            StopWatching();
        return result;
    }
    if (m_board && player)
        player->RaiseBestCombo(m_board->GetBestCombo());
    m_lastRound.reset();
    if (m_board && m_recording)
    {
        m_board->RecordInto(nullptr);
        m_recording->SetOutcome(*m_board.Get());
        // A failed save is only reported; the recording still becomes the last round.
        if (!m_recordPath.empty() && !m_recording->Save(m_recordPath))
            std::fprintf(stderr, "Marblefall: the round could not be written to %s\n", m_recordPath.c_str());
        m_lastRound = std::move(m_recording);
    }
    m_recording.reset();
    m_board.Reset();
    return result;
}

void RoundSession::Abandon()
{
    m_events.clear();
    // The running recording is dropped without an outcome and never becomes the last round.
    m_recording.reset();
    m_board.Reset();
    if (m_watching)
        StopWatching();
}

void RoundSession::StopWatching()
{
    m_replay.reset();
    m_replayer.reset();
    m_watching = false;
}

void RoundSession::EndReplay()
{
    // m_replayOver makes this run once, though both Update and End call it.
    if (!m_board || !m_replayer || m_replayOver)
        return;
    m_replayOver = true;
    // A round watched on the highscore screen is no check of the rules.
    if (m_watching)
        return;
    const RoundRecording::sOutcome outcome = RoundRecording::DescribeBoard(*m_board.Get());
    m_replayDiffered = m_replayer->Differs(*m_board.Get());
    std::string verdict = ", as recorded";
    if (!m_replay->HasOutcome())
        verdict = " (the recording notes no outcome)";
    else if (m_replayDiffered)
        verdict = ", unlike the recording: " + m_replay->GetOutcome().Describe();
    std::printf("Marblefall: replayed %ld frames of %s: %s%s\n", m_replayer->GetFramesPlayed(), m_replayPath.c_str(),
                outcome.Describe().c_str(), verdict.c_str());
    std::fflush(stdout);
}
