#ifndef SEEDED_ROUND_H
#define SEEDED_ROUND_H

#include "board/BoardFeedback.h"
#include "board/BoardItem.h"
#include "board/DailyDate.h"
#include "board/PuzzleBoard.h"
#include "board/RoundRecording.h"

#include <SDL.h>

#include <algorithm>
#include <array>

// Rounds for the tests and benchmarks of checking rounds, recorded as the
// game records them: a player who, while the round waits for a click,
// swaps the first pair of neighbours that makes a line, at about a swap a
// second, on a game that draws at 60 frames a second (frames of 16 and
// 17 ms in turn). Played on a board nobody watches, from its seed.
class SeededRound
{
public:
    // Plays while playFrames have not passed, then waits; the recording
    // ends when the round is over or maxFrames have passed.
    static RoundRecording Play(unsigned int seed, long playFrames, long maxFrames)
    {
        RoundRecording recording(seed);
        Play(recording, playFrames, maxFrames);
        return recording;
    }

    // The same, on the board of a day's daily dive.
    static RoundRecording PlayDaily(const DailyDate& day, long playFrames, long maxFrames)
    {
        RoundRecording recording(day.GetSeed());
        recording.SetDaily(day);
        Play(recording, playFrames, maxFrames);
        return recording;
    }

private:
    static const int SWAP_EVERY = 60;

    static void Play(RoundRecording& recording, long playFrames, long maxFrames)
    {
        BoardFeedback unseen;
        PuzzleBoard board(unseen, recording.GetSeed());
        board.Init(RoundRecording::BOARD_X, RoundRecording::BOARD_Y, PuzzleBoard::MODE_ARCADE, 0);
        board.RecordInto(&recording);
        long waited = 0;
        for (long frame = 0; frame < maxFrames && !board.IsRoundOver(); ++frame)
        {
            if (frame < playFrames && board.GetRoundState() == PuzzleBoard::ROUND_IDLE && ++waited >= SWAP_EVERY)
            {
                waited = 0;
                SwapSomething(board);
            }
            board.Update(static_cast<float>(16 + frame % 2) * 0.06f);
        }
        board.RecordInto(nullptr);
        recording.SetOutcome(board);
    }

    static int KindAt(const std::array<int, 64>& kinds, int column, int row)
    {
        return column < 0 || column > 7 || row < 0 || row > 7 ? -1 : kinds[column * 8 + row];
    }

    // Whether a plain kind lines up three or more through the cell.
    static bool Lines(const std::array<int, 64>& kinds, int column, int row)
    {
        const int kind = KindAt(kinds, column, row);
        if (kind < 0 || kind > 7)
            return false;
        const int steps[2][2] = {{1, 0}, {0, 1}};
        for (const auto& step : steps)
        {
            int run = 1;
            for (int side = -1; side <= 1; side += 2)
            {
                for (int i = 1; KindAt(kinds, column + side * i * step[0], row + side * i * step[1]) == kind; ++i)
                    ++run;
            }
            if (run >= 3)
                return true;
        }
        return false;
    }

    static void SwapSomething(PuzzleBoard& board)
    {
        PuzzleBoard::Grid grid;
        board.BuildGrid(grid);
        std::array<int, 64> kinds;
        for (int i = 0; i < 64; ++i)
            kinds[i] = grid[i] && grid[i]->IsSettled() && grid[i]->IsMovable() ? grid[i]->GetKind() : -1;
        for (int column = 0; column < 8; ++column)
        {
            for (int row = 0; row < 8; ++row)
            {
                for (const auto& step : {std::array<int, 2>{1, 0}, std::array<int, 2>{0, 1}})
                {
                    const int other = KindAt(kinds, column + step[0], row + step[1]);
                    if (kinds[column * 8 + row] < 0 || other < 0)
                        continue;
                    std::array<int, 64> swapped = kinds;
                    std::swap(swapped[column * 8 + row], swapped[(column + step[0]) * 8 + row + step[1]]);
                    if (!Lines(swapped, column, row) && !Lines(swapped, column + step[0], row + step[1]))
                        continue;
                    Click(board, column, row);
                    Click(board, column + step[0], row + step[1]);
                    return;
                }
            }
        }
    }

    static void Click(PuzzleBoard& board, int column, int row)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = static_cast<Uint16>(RoundRecording::BOARD_X + column * PuzzleBoard::CELL_SIZE + 32);
        event.button.y = static_cast<Uint16>(RoundRecording::BOARD_Y + row * PuzzleBoard::CELL_SIZE + 32);
        board.DispatchEvent(SDL_MOUSEBUTTONDOWN, nullptr, reinterpret_cast<unsigned long>(&event), 0, 0, 0);
    }
};

#endif
