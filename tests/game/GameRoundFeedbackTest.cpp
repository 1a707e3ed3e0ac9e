/*
 * Exercises the feedback a running round gives: sound slots for hints, bursts, combos, level end
 * and game over, sparkle particles, the pause on focus loss, the depth-dependent frame and figure,
 * and the ambient bubbles. RoundFeedback drives the application from the profile store through the
 * arcade init state until the board's round machine idles, then tests poke the board or
 * application directly and check what it shows or plays. The fixtures derived from it change the
 * environment first: FastAudio selects SDL's disk audio driver so fades finish quickly,
 * MissingAssets builds a copy of the data archive without three members, and NoAudioDevice names
 * an audio driver SDL cannot open.
 */
#include "GameMenuTestSupport.h"

#include "board/BoardItem.h"
#include "board/PuzzleBoard.h"
#include "engine/kaFileTestSupport.h"
#include "engine/kaGuiSlider.h"
#include "engine/kaGuiSurface.h"
#include "engine/kaIndicator.h"
#include "engine/kaLinearRandom.h"
#include "engine/kaMusic.h"
#include "engine/kaPlatformTestSupport.h"
#include "engine/kaSound.h"
#include "engine/kaSoundManager.h"
#include "engine/kaSprite.h"
#include "engine/kaVideoSystem.h"
#include "game/AmbientParticles.h"
#include "game/GameHud.h"
#include "game/PlayerProfile.h"
#include "game/ProfileStore.h"
#include "game/menu/GameMenu.h"
#include "game/menu/InGameController.h"
#include "game/menu/MainMenuController.h"
#include "game/menu/OptionsController.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unzip.h>

#include <chrono>
#include <memory>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The round of the real game, started and filled, waiting for a move.
class RoundFeedback : public GameMenuTest
{
protected:
    // Creates and selects the profile "Ann", enters the arcade init state and runs frames, at most
    // 2000, until the board exists and its round machine is idle, waiting for a move.
    void StartRound()
    {
        app->GetStore()->AddProfile("Ann");
        app->GetStore()->NameSelectedProfile("Ann", true);
        app->GetStateMachine()->StateTransition(GameApplication::STATE_ARCADE_INIT);
        // Board() is tested for null before its round state, since the board may not exist during
        // the first frames.
        for (int frame = 0; frame < 2000 && (!Board() || Board()->GetRoundState() != PuzzleBoard::ROUND_IDLE);
             ++frame)
            app->RunFrame();
        ASSERT_NE(Board(), nullptr);
        ASSERT_EQ(Board()->GetRoundState(), PuzzleBoard::ROUND_IDLE);
    }

    PuzzleBoard* Board() const { return app->GetBoard(); }

    // Slots are the PuzzleBoard::SOUND_* ids; the sound manager is asked about the sound the
    // application loaded for that slot.
    bool Playing(int slot) const { return kaSoundManager::GetInstance()->IsSoundPlaying(app->GetSound(slot)); }

    // Explodes the item in the cell, as a line through it would.
    void Explode(int column, int row)
    {
        // The grid is built fresh, so it reflects the board as it is now, including any item just
        // turned into a bomb.
        PuzzleBoard::Grid grid;
        Board()->BuildGrid(grid);
        PuzzleBoard::sBox box;
        // The +32 aims at the middle of a 64-pixel cell, the size the bomb test also uses, e.g.
        // column 3 gives origin + 3 * 64 + 32 = origin + 224.
        const int x = Board()->GetOriginX() + column * PuzzleBoard::CELL_SIZE + 32;
        const int y = Board()->GetOriginY() + row * PuzzleBoard::CELL_SIZE + 32;
        // The item explodes as its own kind, the kind a line of it would carry.
        Board()->ExplodeItem(grid, x, y, Board()->GetGridItem(grid, x, y)->GetKind(), box);
    }

    // Counts only one-shot particles, the sparkles; wrapping bubbles, which come back from below,
    // are left out.
    int Sparkles() const
    {
        int count = 0;
        for (const AmbientParticles::sParticle& particle : app->GetParticles()->GetParticles())
            count += particle.kind == AmbientParticles::KIND_ONCE;
        return count;
    }
};
}

TEST_F(RoundFeedback, EventsOfTheRoundPlayTheirSoundSlots)
{
    StartRound();
    // With the device paused no sound finishes, so each stays findable.
    SDL_PauseAudio(1);
    Board()->ShowHint();
    EXPECT_TRUE(Playing(PuzzleBoard::SOUND_HINT));
    EXPECT_EQ(Sparkles(), 3) << "three sparkles at the hinted marble";

    // The burst sound may start a few updates after the explosion, so up to 60 updates of 1.0 are
    // run until it plays.
    Explode(3, 3);
    for (int frame = 0; frame < 60 && !Playing(PuzzleBoard::SOUND_EXPLODED); ++frame)
        Board()->Update(1.0f);
    EXPECT_TRUE(Playing(PuzzleBoard::SOUND_EXPLODED)) << "a marble of a line burst";

    // Earlier sparkles from the hint may still be alive, so the bomb is judged by the increase
    // over this count.
    const int before = Sparkles();
    PuzzleBoard::Grid grid;
    Board()->BuildGrid(grid);
    // Column 0, row 7 is the same cell Explode(0, 7) hits next.
    BoardItem* bomb = Board()->GetGridItem(grid, Board()->GetOriginX() + 32, Board()->GetOriginY() + 7 * 64 + 32);
    bomb->MakeBomb();
    Explode(0, 7);
    for (int frame = 0; frame < 60 && Sparkles() < before + 5; ++frame)
        Board()->Update(1.0f);
    EXPECT_GE(Sparkles(), before + 5) << "a bomb throws five sparkles";

    // Every entry of each line points at this one item.
    BoardItem member;
    PuzzleBoard::ItemList line;
    for (int lines = 0; lines < 10; ++lines)
    {
        // assign refills the list before each call, so every one of the ten calls sees three
        // entries, whatever ProcessLine did with the list.
        line.assign(3, &member);
        Board()->ProcessLine(line);
    }
    EXPECT_TRUE(Playing(PuzzleBoard::SOUND_COMBO)) << "a combo of ten";
    // Any age above -1 is taken as the combo indicator having been started; the level-complete
    // indicator is checked at exactly 0, started in this very transition.
    EXPECT_GT(Board()->GetIndicator(PuzzleBoard::INDICATOR_COMBO)->GetAge(), -1.0f);

    // Entering the state directly, without winning a level, is enough to trigger its sound and
    // indicator.
    Board()->GetRoundMachine()->StateTransition(PuzzleBoard::ROUND_NEXT_LEVEL);
    EXPECT_TRUE(Playing(PuzzleBoard::SOUND_LEVEL_COMPLETE));
    EXPECT_EQ(Board()->GetIndicator(PuzzleBoard::INDICATOR_LEVEL_COMPLETE)->GetAge(), 0.0f) << "started";
    Board()->GetRoundMachine()->StateTransition(PuzzleBoard::ROUND_GAME_OVER);
    EXPECT_TRUE(Playing(PuzzleBoard::SOUND_GAME_OVER));
    // Unpauses the shared audio device again so sounds started later can finish.
    SDL_PauseAudio(0);
}

TEST_F(RoundFeedback, LosingTheFocusPausesTheRoundVisiblyUntilP)
{
    StartRound();
    // Zero-initialised so fields not set here hold no garbage; gain 0 with the input focus flag
    // means the focus was lost.
    SDL_Event focus{};
    focus.type = SDL_ACTIVEEVENT;
    focus.active.state = SDL_APPINPUTFOCUS;
    focus.active.gain = 0;
    app->HandleEvent(focus);
    ASSERT_FALSE(app->IsActive());
    EXPECT_TRUE(Board()->IsPaused()) << "the board hides behind the pause picture";
    // The focus loss marks the board paused at once, but the HUD phase advances only on the next
    // frame, which draws the pause picture.
    const float phase = app->GetHud()->GetPhase();
    app->RunFrame();
    EXPECT_NE(app->GetHud()->GetPhase(), phase) << "one more frame shows the pause";
    const float shown = app->GetHud()->GetPhase();
    const float timeLeft = Board()->GetTimeLeft();
    Frames(3);
    EXPECT_EQ(app->GetHud()->GetPhase(), shown) << "then the game idles";
    EXPECT_EQ(Board()->GetTimeLeft(), timeLeft);

    // Regaining the focus alone does not resume; the round stays paused until P is released.
    focus.active.gain = 1;
    app->HandleEvent(focus);
    Frames(3);
    EXPECT_TRUE(Board()->IsPaused()) << "as after P, the round waits for P";
    EXPECT_EQ(Board()->GetTimeLeft(), timeLeft);
    SDL_Event p{};
    p.type = SDL_KEYUP;
    p.key.keysym.sym = SDLK_p;
    Push(p);
    Frames(3);
    EXPECT_FALSE(Board()->IsPaused());
    // The countdown running again shows the round has resumed.
    EXPECT_LT(Board()->GetTimeLeft(), timeLeft);
}

TEST_F(RoundFeedback, NextDepthChangesTheFrameAndTheBobbingFigure)
{
    StartRound();
    app->ChangeDepth(0);
    app->RunFrame();
    // The screen surface is read again after the second frame, so both pixels come from the same
    // surface.
    kaGuiSurface* firstFrame = kaVideoSystem::GetInstance()->GetScreenSurface();
    Uint8 r0, g0, b0;
    firstFrame->Lock();
    // A pixel near the bottom-right corner, inside the frame that depends on the depth.
    firstFrame->GetPixel(790, 590, r0, g0, b0);
    firstFrame->Unlock();
    const std::string shallow = app->GetHud()->GetBobbingSprite()->GetBitmapName().GetString();
    app->ChangeDepth(3);
    // The figure changes on ChangeDepth itself, before any frame runs.
    const std::string deep = app->GetHud()->GetBobbingSprite()->GetBitmapName().GetString();
    EXPECT_NE(deep, shallow) << "another figure at another depth";
    app->RunFrame();
    Uint8 r3, g3, b3;
    firstFrame->Lock();
    firstFrame->GetPixel(790, 590, r3, g3, b3);
    firstFrame->Unlock();
    // Each colour is packed into one number, r * 65536 + g * 256 + b, so a change in any channel
    // counts.
    EXPECT_NE(r0 * 65536 + g0 * 256 + b0, r3 * 65536 + g3 * 256 + b3) << "a deeper frame looks different";
}

TEST_F(RoundFeedback, BubblesAreSeededRiseWobbleAndComeBackFromBelow)
{
    AmbientParticles* bubbles = app->GetParticles();
    bubbles->Seed(77);
    // A generator with the same seed replays the draws Seed made, four per particle in this order:
    // y, x, frame, speed.
    kaLinearRandom random(77);
    const int height = kaVideoSystem::GetInstance()->GetScreenResolutionY();
    const std::vector<AmbientParticles::sParticle>& seeded = bubbles->GetParticles();
    ASSERT_EQ(seeded.size(), 30u);
    for (const AmbientParticles::sParticle& particle : seeded)
    {
        const int r1 = random.Next();
        const int r2 = random.Next();
        EXPECT_EQ(particle.kind, AmbientParticles::KIND_WRAPPING);
        EXPECT_EQ(particle.x, static_cast<float>(r2 % 210));
        EXPECT_EQ(particle.y, static_cast<float>(r1 % height));
        const int frame = random.Next() % 3;
        const int speed = random.Next() % 3;
        EXPECT_EQ(particle.frame, frame);
        // speed - frame lies in -2..2, so the factor is 5..9 and ySpeed -1.0..-1.8, e.g. speed 0
        // and frame 2 give 5 * -0.2 = -1.0; the bounds below allow float rounding.
        EXPECT_FLOAT_EQ(particle.ySpeed, (speed - frame + 7) * -0.2f);
        EXPECT_GE(particle.ySpeed, -1.8f - 1e-5f);
        EXPECT_LE(particle.ySpeed, -1.0f + 1e-5f);
    }

    bubbles->Clear();
    // A sparkle left of x -100 or below y 700 is dropped by Add.
    bubbles->Add(AmbientParticles::KIND_ONCE, -101, 10);
    bubbles->Add(AmbientParticles::KIND_ONCE, 10, 701);
    EXPECT_TRUE(bubbles->GetParticles().empty()) << "far off the screen nothing is added";
    bubbles->Add(AmbientParticles::KIND_WRAPPING, 100, 0);
    bubbles->Add(AmbientParticles::KIND_ONCE, 100, 0);
    const float height1 = static_cast<float>(bubbles->GetSprite()->GetHeight());
    // Both start on the top edge; after one update more than the sprite is tall, the sparkle has
    // left sight while the bubble has wrapped to below.
    for (int frame = 0; frame < 1 + static_cast<int>(height1); ++frame)
        bubbles->Update(1.0f);
    ASSERT_EQ(bubbles->GetParticles().size(), 1u) << "a sparkle that rose out of sight is gone";
    EXPECT_GT(bubbles->GetParticles()[0].y, 500.0f) << "a bubble starts again from below";

    // Drawn with its sideways wobble.
    bubbles->Clear();
    bubbles->Add(AmbientParticles::KIND_WRAPPING, 100, 300);
    kaGuiSurface* screen = kaVideoSystem::GetInstance()->GetScreenSurface();
    screen->Fill(nullptr, 0);
    bubbles->Draw(screen);
    const AmbientParticles::sParticle& bubble = bubbles->GetParticles()[0];
    // 0.06666667 is y / 15, so at y 300 the wobble is 7 * sin(x + 20) pixels on x; y is drawn
    // unchanged.
    const int drawnX = static_cast<int>(bubble.x + 7.0f * std::sin(bubble.x + bubble.y * 0.06666667f));
    EXPECT_EQ(bubbles->GetSprite()->GetXPos(), drawnX);
    EXPECT_EQ(bubbles->GetSprite()->GetYPos(), 300);
}

namespace
{
// The game on SDL's disk audio driver writing as fast as it can, so that
// the music's fades run their course in moments.
class FastAudio : public RoundFeedback
{
protected:
    // Runs frames until the music of that id is chosen, for at most two
    // seconds of the wall clock.
    bool WaitForMusic(int id)
    {
        // Bounded by the wall clock, not by frames, since the fades run on the audio thread.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (app->GetMusicId() != id && std::chrono::steady_clock::now() < end)
        {
            app->RunFrame();
            // The short sleep lets the audio thread progress between frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return app->GetMusicId() == id;
    }

    // Set before the game starts in SetUp, restored after it ended.
    ScopedVariable m_driver{"SDL_AUDIODRIVER", "disk"};
    // Output goes to /dev/null, and with zero delay the driver writes without waiting.
    ScopedVariable m_file{"SDL_DISKAUDIOFILE", "/dev/null"};
    ScopedVariable m_delay{"SDL_DISKAUDIODELAY", "0"};
};
}

TEST_F(FastAudio, AGameInTheBackgroundIsSilentUntilItComesBack)
{
    app->RunFrame();
    ASSERT_TRUE(app->GetMusic()->IsPlaying());
    SDL_Event focus{};
    focus.type = SDL_ACTIVEEVENT;
    focus.active.state = SDL_APPINPUTFOCUS;
    focus.active.gain = 0;
    app->HandleEvent(focus);
    Frames(2);
    ASSERT_FALSE(app->IsActive());
    EXPECT_TRUE(app->GetMusic()->IsPaused());
    focus.active.gain = 1;
    app->HandleEvent(focus);
    Frames(2);
    EXPECT_TRUE(app->IsActive());
    EXPECT_FALSE(app->GetMusic()->IsPaused());
    EXPECT_TRUE(app->GetMusic()->IsPlaying());
}

TEST_F(FastAudio, MusicFollowsTheStatesWithTheOptionsVolume)
{
    app->GetStore()->GetOptions().SetMusicVolume(77);
    app->RunFrame();
    // 86 is the menu piece and 87 the round's, as ids of the music.
    EXPECT_EQ(app->GetMusicId(), 86) << "the menu piece from the title on";
    EXPECT_EQ(app->GetMusic()->GetVolume(), 77);
    EXPECT_TRUE(app->GetMusic()->IsPlaying());

    StartRound();
    ASSERT_TRUE(WaitForMusic(87)) << "the round's piece, after the menu's faded out";
    EXPECT_EQ(app->GetMusic()->GetVolume(), 77);

    app->OpenOptions();
    ASSERT_EQ(State(), GameApplication::STATE_ROUND_UNDER_PANEL);
    // This wait runs the full two seconds, giving a fade time to pick the menu piece if it would.
    EXPECT_FALSE(WaitForMusic(86)) << "the options over a round keep the round's piece";
    EXPECT_EQ(app->GetMusicId(), 87);

    app->GetStateMachine()->StateTransition(GameApplication::STATE_MAIN_MENU);
    EXPECT_TRUE(WaitForMusic(86));
}

namespace
{
// The game with a data archive that lacks some members: a sound, a HUD
// picture and the menu music.
class MissingAssets : public RoundFeedback
{
protected:
    void SetUp() override
    {
        // The partial archive is built before the base SetUp starts the game and released only
        // after the base TearDown has ended it.
        m_partial.reset(new DataArchive(CopyWithout(m_scratch / "partial.dat")));
        RoundFeedback::SetUp();
    }

    void TearDown() override
    {
        RoundFeedback::TearDown();
        m_partial.reset();
    }

    static std::string CopyWithout(const std::string& path)
    {
        // Members left out of the copy: a sound, a HUD picture and the menu music.
        static const std::set<std::string> left = {"data/sound/explode.wav", "data/sprites/hud_bar.png",
                                                   "data/music/menu.ogg"};
        std::vector<ZipMember> members;
        unzFile zip = unzOpen(MARBLEFALL_DATA_ARCHIVE);
        EXPECT_NE(zip, nullptr);
        for (int more = unzGoToFirstFile(zip); more == UNZ_OK; more = unzGoToNextFile(zip))
        {
            char name[512];
            unz_file_info info;
            unzGetCurrentFileInfo(zip, &info, name, sizeof(name), nullptr, 0, nullptr, 0);
            // The string is sized to the uncompressed length so the read fills it completely.
            std::string data(info.uncompressed_size, '\0');
            unzOpenCurrentFile(zip);
            unzReadCurrentFile(zip, &data[0], static_cast<unsigned>(data.size()));
            unzCloseCurrentFile(zip);
            // Every member not in the set is copied with its name and bytes.
            if (!left.count(name))
                members.push_back({name, data});
        }
        unzClose(zip);
        WriteZip(path, members);
        return path;
    }

    std::unique_ptr<DataArchive> m_partial;
};
}

TEST_F(MissingAssets, GameGoesOnWithoutThem)
{
    // The explosion's sound is missing while the hint's is still loaded.
    EXPECT_FALSE(app->GetSound(PuzzleBoard::SOUND_EXPLODED)->IsLoaded());
    EXPECT_TRUE(app->GetSound(PuzzleBoard::SOUND_HINT)->IsLoaded());
    app->RunFrame();
    EXPECT_FALSE(app->GetMusic()->IsPlaying()) << "no menu music to play";
    StartRound();
    Frames(30);
    Board()->ShowHint();
    Explode(2, 2);
    Frames(60);
    // Hint, explosion and 90 frames without the missing members leave the round in its arcade
    // state.
    EXPECT_EQ(State(), GameApplication::STATE_ARCADE);
}

namespace
{
// The game where SDL finds no sound device at all.
class NoAudioDevice : public RoundFeedback
{
protected:
    // An unknown driver name, so SDL opens no audio device.
    ScopedVariable m_driver{"SDL_AUDIODRIVER", "nosuchdriver"};
};
}

TEST_F(NoAudioDevice, GameRunsSilentAndItsSlidersStillWork)
{
    app->RunFrame();
    EXPECT_FALSE(app->GetMusic()->IsPlaying());
    app->GetStateMachine()->StateTransition(GameApplication::STATE_MAIN_MENU);
    app->RunFrame();
    app->GetMenu()->GetOptions().OpenOverMainMenu();
    kaGuiSlider* effects = app->GetMenu()->GetOptions().GetEffectSlider();
    const SDL_Rect track = OnScreen(effects);
    // Aims at the knob's middle: the track's x, plus the slider position, plus half the knob
    // width.
    const int knob = track.x + effects->GetPosition() + effects->GetKnobSurface()->GetWidth() / 2;
    // Hover, press on the knob, drag to x 0 and release, all handled in one frame, which should
    // set the effect volume to 0.
    Push(Mouse(SDL_MOUSEMOTION, knob, track.y + 5));
    Push(Mouse(SDL_MOUSEBUTTONDOWN, knob, track.y + 5));
    Push(Mouse(SDL_MOUSEMOTION, 0, track.y + 5));
    Push(Mouse(SDL_MOUSEBUTTONUP, 0, track.y + 5));
    app->RunFrame();
    EXPECT_EQ(app->GetStore()->GetOptions().GetEffectVolume(), 0);
    StartRound();
    Board()->ShowHint();
    Frames(10);
    // With no device the hint's sound cannot play, yet the round keeps running.
    EXPECT_EQ(State(), GameApplication::STATE_ARCADE);
}
