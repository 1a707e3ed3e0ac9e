#ifndef ROUND_TEST_BOARD_H
#define ROUND_TEST_BOARD_H

#include "BoardTestSprites.h"
#include "board/BoardFeedback.h"
#include "board/BoardItem.h"
#include "board/PuzzleBoard.h"
#include "engine/kaFiniteStateMachine.h"
#include "game/PlayerProfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The world around a board as a test sees it: it notes what the round asks
// for instead of doing it, and its player is one of its own.
class RecordingFeedback : public WatchedFeedback
{
public:
    std::vector<int> sounds;
    std::vector<int> backgrounds;
    int menuRequests = 0;
    int sparkles = 0;
    PlayerProfile player{"Tester"};

    void PlaySound(int slot) override { sounds.push_back(slot); }
    void AddSparkle(int, int) override { ++sparkles; }
    void ChangeDepth(int depth) override { backgrounds.push_back(depth); }
    PlayerProfile* GetPlayer() override { return &player; }
    void OpenOptions() override { ++menuRequests; }
};

// A board that also notes what it shows of itself.
class RecordingBoard : public PuzzleBoard
{
public:
    struct sScore
    {
        int points;
        int x;
        int y;
    };

    explicit RecordingBoard(RecordingFeedback& feedback) : PuzzleBoard(feedback), m_feedback(feedback) {}
    RecordingBoard(RecordingFeedback& feedback, unsigned int seed)
        : PuzzleBoard(feedback, seed), m_feedback(feedback)
    {
    }

    std::vector<int> indicators;
    std::vector<sScore> scores;

    bool Played(int slot) const
    {
        for (int sound : m_feedback.sounds)
        {
            if (sound == slot)
                return true;
        }
        return false;
    }

    void Forget()
    {
        m_feedback.sounds.clear();
        m_feedback.backgrounds.clear();
        m_feedback.menuRequests = 0;
        indicators.clear();
        scores.clear();
    }

protected:
    void ShowIndicator(int indicator) override { indicators.push_back(indicator); }
    void ShowScore(int points, int x, int y) override { scores.push_back({points, x, y}); }

private:
    RecordingFeedback& m_feedback;
};

// A round of the first level whose board the test lays out itself: the
// round has been started (kinds 0 to 3, 60 seconds, 100 items to clear), its
// fill removed, and it waits in Idle. The current profile is a fresh one in
// the feedback's and the game is not paused. No game shell is involved.
class RoundTest : public testing::Test
{
protected:
    void SetUp() override
    {
        board.Init(240, 48, PuzzleBoard::MODE_ARCADE, 0);
        board.GetRoundMachine()->Reset();
        board.Update(1.0f);
        board.DeleteAllItems();
        feedback.player = PlayerProfile("Tester");
        board.GetRoundMachine()->SetCurrentStateAfterLoad(PuzzleBoard::ROUND_IDLE);
        board.Forget();
        board.GetRandom().Seed(4711);
    }

    void TearDown() override {}

    PlayerProfile& Profile() { return feedback.player; }
    static int CellX(int column) { return 240 + column * 64; }
    static int CellY(int row) { return 48 + row * 64; }

    // A settled item in the cell.
    BoardItem* Place(int column, int row, int kind)
    {
        BoardItem* item = board.CreateItem(nullptr, CellX(column), CellY(row), kind);
        board.InsertItem(item);
        item->Update(1.0f);
        return item;
    }

    // Rows from the top; digits are plain kinds, 'J' a joker, 'X' a
    // blocker, 'a' to 'h' bombs of kinds 0 to 7, '.' an empty cell. Rows
    // not given stay empty; the last row given is the bottom row.
    void Lay(const std::vector<std::string>& rows)
    {
        const int top = 8 - static_cast<int>(rows.size());
        for (size_t r = 0; r < rows.size(); ++r)
        {
            for (size_t column = 0; column < rows[r].size() && column < 8; ++column)
            {
                const char c = rows[r][column];
                const int row = top + static_cast<int>(r);
                if (c >= '0' && c <= '7')
                    Place(static_cast<int>(column), row, c - '0');
                else if (c == 'J')
                    Place(static_cast<int>(column), row, BoardItem::KIND_JOKER);
                else if (c == 'X')
                    Place(static_cast<int>(column), row, BoardItem::KIND_BLOCKER);
                else if (c >= 'a' && c <= 'h')
                {
                    BoardItem* bomb = Place(static_cast<int>(column), row, c - 'a');
                    bomb->MakeBomb();
                    bomb->Update(1.0f);
                }
            }
        }
    }

    BoardItem* At(int column, int row) const
    {
        PuzzleBoard::Grid grid;
        board.BuildGrid(grid);
        return grid[column * 8 + row];
    }

    int CountInState(int state) const
    {
        int count = 0;
        for (const BoardItem* item : board.GetItems())
            count += item->GetState() == state ? 1 : 0;
        return count;
    }

    // A left click at the centre of the cell, through the board's event
    // entry as the game shell delivers it.
    void Click(int column, int row)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = static_cast<Uint16>(CellX(column) + 32);
        event.button.y = static_cast<Uint16>(CellY(row) + 32);
        board.DispatchEvent(SDL_MOUSEBUTTONDOWN, nullptr, reinterpret_cast<unsigned long>(&event), 0, 0, 0);
    }

    void ReleaseKey(SDLKey key)
    {
        SDL_Event event{};
        event.type = SDL_KEYUP;
        event.key.keysym.sym = key;
        board.DispatchEvent(SDL_KEYUP, nullptr, reinterpret_cast<unsigned long>(&event), 0, 0, 0);
    }

    // Frames of the round until it is in the state; false if it never got
    // there.
    bool RunUntil(int state, int maxFrames = 2000)
    {
        for (int frame = 0; frame < maxFrames; ++frame)
        {
            if (board.GetRoundState() == state)
                return true;
            board.Update(1.0f);
        }
        return board.GetRoundState() == state;
    }

    // Counts lines of three into the combo; nothing explodes.
    void RaiseCombo(int combo)
    {
        BoardItem member;
        PuzzleBoard::ItemList line;
        while (board.GetCombo() < combo)
        {
            line.assign(3, &member);
            board.ProcessLine(line);
        }
    }

    BoardTestSprites sprites;
    RecordingFeedback feedback;
    RecordingBoard board{feedback};
};

#endif
