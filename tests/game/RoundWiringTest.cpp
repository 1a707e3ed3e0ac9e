#include "ManualTickSource.h"
#include "board/BoardItem.h"
#include "board/PuzzleBoard.h"
#include "engine/kaFileTestSupport.h"
#include "engine/kaFiniteStateMachine.h"
#include "engine/kaTessera.h"
#include "game/GameApplication.h"
#include "game/PlayerProfile.h"
#include "game/ProfileStore.h"

#include <gtest/gtest.h>

namespace
{
void PushKeyRelease(SDLKey key)
{
    SDL_Event event{};
    event.type = SDL_KEYUP;
    event.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&event), 0);
}
}

// The application's own round: started in the round's first state, fed with
// the input the running state drains, closed once the board has ended it.
TEST(RoundWiring, RoundIsStartedPlayedThroughTheEventQueueAndRecorded)
{
    ScratchFolder folder;
    ScopedWorkingFolder inside(folder.Path());
    ASSERT_EQ(kaTessera::GetInstance()->Init(0x31, 60, 800, 600, false, 16), 0);
    SDL_Event scratch;
    SDL_PumpEvents();
    while (SDL_PollEvent(&scratch))
    {
    }
    ManualTickSource clock;
    GameApplication* application = GameApplication::GetInstance();
    application->LoadStore();
    application->GetStore()->AddProfile("Ann");
    PlayerProfile& profile = *application->GetCurrentProfile();
    profile.SetRoundScore(77);
    profile.RaiseBestCombo(3);

    application->GetStateMachine()->StateTransition(GameApplication::STATE_ARCADE_INIT);
    PuzzleBoard* board = application->GetBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->GetRefCount(), 1);
    EXPECT_EQ(profile.GetRoundScore(), 0);
    EXPECT_EQ(board->GetOriginX(), 240);
    EXPECT_EQ(board->GetOriginY(), 48);
    EXPECT_EQ(board->GetMode(), PuzzleBoard::MODE_ARCADE);
    application->RunFrame();
    EXPECT_EQ(application->GetStateMachine()->GetCurrentState(), GameApplication::STATE_ARCADE);

    // The first frame of the running state starts the board's round.
    application->RunFrame();
    EXPECT_EQ(board->GetItems().size(), 64u);
    EXPECT_FLOAT_EQ(board->GetTimeLeft(), 60.0f);

    PushKeyRelease(SDLK_p);
    application->RunFrame();
    EXPECT_TRUE(board->IsPaused());
    PushKeyRelease(SDLK_p);
    application->RunFrame();
    EXPECT_FALSE(board->IsPaused());

    // A combo of five, then the round's end takes the running state to the
    // closing one, which records the best combo and the round, and lets the
    // board go. A round below the whole table goes back to the main menu.
    BoardItem member;
    PuzzleBoard::ItemList line;
    for (int lines = 0; lines < 4; ++lines)
    {
        line.assign(3, &member);
        board->ProcessLine(line);
    }
    board->GetRoundMachine()->StateTransition(PuzzleBoard::ROUND_QUIT);
    EXPECT_EQ(application->GetStateMachine()->GetCurrentState(), GameApplication::STATE_ARCADE);
    application->RunFrame();
    EXPECT_EQ(application->GetBoard(), nullptr);
    EXPECT_EQ(profile.GetBestCombo(), 5);
    EXPECT_EQ(application->GetStateMachine()->GetCurrentState(), GameApplication::STATE_ROUND_RESULT);
    EXPECT_EQ(application->GetStore()->RowAt(9).GetScore(), 5000);
    const int roundScore = profile.GetRoundScore();
    EXPECT_EQ(profile.GetBestScore(), roundScore);

    // The closing state saved the round: a fresh read of the file has it.
    ProfileStore saved;
    EXPECT_TRUE(saved.Load());
    ASSERT_NE(saved.GetCurrentProfile(), nullptr);
    EXPECT_EQ(saved.GetCurrentProfile()->GetName().Compare("Ann"), 0);
    EXPECT_EQ(saved.GetCurrentProfile()->GetBestScore(), roundScore);
    EXPECT_EQ(saved.GetCurrentProfile()->GetBestCombo(), 5);

    // A round as good as row 1 goes in above it.
    application->GetStateMachine()->StateTransition(GameApplication::STATE_ARCADE_INIT);
    application->RunFrame();
    profile.AddRoundScore(45000);
    application->GetBoard()->GetRoundMachine()->StateTransition(PuzzleBoard::ROUND_QUIT);
    application->RunFrame();
    EXPECT_EQ(application->GetStateMachine()->GetCurrentState(), GameApplication::STATE_ROUND_RESULT);
    EXPECT_EQ(application->GetStore()->RowAt(1).GetName().Compare("Ann"), 0);
    EXPECT_EQ(application->GetStore()->RowAt(2).GetScore(), 45000);

    kaTessera::GetInstance()->Quit();
}
