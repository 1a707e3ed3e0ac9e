/*
 * Feeds a recording back into a board one frame at a time. m_step indexes the recording's steps
 * and m_frameInStep counts the frames of a run already played, so a run of three takes three Step
 * calls. Clicks, keys and hints are handed over before the frame that follows them.
 */
#include "board/RoundReplayer.h"

#include "board/PuzzleBoard.h"

#include <SDL.h>

RoundReplayer::RoundReplayer(const RoundRecording& recording) : m_recording(recording) {}

bool RoundReplayer::IsFinished() const
{
    return m_step >= m_recording.GetSteps().size();
}

bool RoundReplayer::Step(PuzzleBoard& board)
{
    const std::vector<RoundRecording::sStep>& steps = m_recording.GetSteps();
    // Non-frame steps after the last frame are delivered by the call that then returns false.
    // Example: for click, frame 1.02 x3, call one delivers the click and plays one frame, calls
    // two and three play the rest, and call four returns false.
    while (m_step < steps.size() && steps[m_step].kind != RoundRecording::STEP_FRAME)
        Deliver(board, steps[m_step++]);
    if (m_step >= steps.size())
        return false;
    const RoundRecording::sStep& frame = steps[m_step];
    board.Update(frame.frameFactor);
    ++m_framesPlayed;
    if (++m_frameInStep >= frame.count)
    {
        m_frameInStep = 0;
        ++m_step;
    }
    return true;
}

void RoundReplayer::Run(PuzzleBoard& board)
{
    while (Step(board))
    {
    }
}

void RoundReplayer::Deliver(PuzzleBoard& board, const RoundRecording::sStep& step) const
{
    // The board reads the event record as the game shell hands it over.
    SDL_Event event{};
    switch (step.kind)
    {
    case RoundRecording::STEP_CLICK:
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.type = SDL_MOUSEBUTTONDOWN;
        event.button.button = static_cast<Uint8>(step.a);
        event.button.state = SDL_PRESSED;
        event.button.x = static_cast<Uint16>(step.x);
        event.button.y = static_cast<Uint16>(step.y);
        // The event's address is passed as an integer, so the event must live until DispatchEvent
        // returns.
        board.DispatchEvent(SDL_MOUSEBUTTONDOWN, nullptr, reinterpret_cast<unsigned long>(&event), 0, 0, 0);
        break;
    case RoundRecording::STEP_KEY:
        event.type = SDL_KEYUP;
        event.key.type = SDL_KEYUP;
        event.key.state = SDL_RELEASED;
        event.key.keysym.sym = static_cast<SDLKey>(step.a);
        board.DispatchEvent(SDL_KEYUP, nullptr, reinterpret_cast<unsigned long>(&event), 0, 0, 0);
        break;
    case RoundRecording::STEP_HINT:
        board.ShowHint();
        break;
    case RoundRecording::STEP_FRAME:
        break;
    }
}

bool RoundReplayer::Differs(const PuzzleBoard& board) const
{
    // Without a noted outcome there is nothing to compare, so the result is false.
    return m_recording.HasOutcome() && RoundRecording::DescribeBoard(board) != m_recording.GetOutcome();
}
