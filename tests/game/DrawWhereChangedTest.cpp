/*
 * Walks the whole game frame by frame: the title, name entry, every menu screen, a daily dive
 * round and its result panel. After each frame it compares what the window shows, row by row, with
 * the canvas scaled whole by kaCanvasScaler. WalkClock drives the engine timer and SEED reseeds
 * the random numbers, so every walk takes the same frames. The third test walks once drawing every
 * layer whole and once drawing only what changed, from a fresh start, and requires each frame's
 * state and canvas fingerprint to match. Watch must follow the game's start, and Unwatch must come
 * before it quits or rescales.
 */
#include "GameMenuTestSupport.h"

#include "board/BoardItem.h"
#include "board/DailyDate.h"
#include "board/PuzzleBoard.h"
#include "engine/kaCanvasScaler.h"
#include "engine/kaGuiSlider.h"
#include "engine/kaGuiSurface.h"
#include "engine/kaMathRandom.h"
#include "game/PlayerProfile.h"
#include "game/menu/InGameController.h"
#include "game/menu/MainMenuController.h"
#include "game/menu/OptionsController.h"
#include "game/menu/ResultController.h"
#include "oldgui/Surface.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A clock that moves on by a frame's worth whenever it is read, from a
// start later than any earlier walk's: the engine's frame grid, which
// outlives the game, then starts each walk the same way.
class WalkClock : public kaTickSource
{
public:
    // Becomes the timer's tick source for its lifetime; each read adds 17 ms, so a start of
    // 100000000 is first read as 100000017.
    explicit WalkClock(Uint32 start) : m_now(start) { kaTimer::GetInstance()->SetTickSource(this); }
    ~WalkClock() override { kaTimer::GetInstance()->SetTickSource(nullptr); }
    Uint32 GetTicks() override { return m_now += 17; }
    // Delay moves the clock on without waiting in real time.
    void Delay(Uint32 milliseconds) override { m_now += milliseconds; }

private:
    Uint32 m_now;
};

// The game drawing and showing only what changed, watched after every
// frame of a walk through every screen and a round: the window must show
// the canvas scaled whole, and the canvas must be what drawing every layer
// whole gives.
class DrawWhereChanged : public GameMenuTest
{
protected:
    // The state that ran the frame, a fingerprint of its canvas, and the step named in failure
    // messages.
    struct sFrame
    {
        int state;
        Uint64 canvas;
        std::string step;
    };

    void SetUp() override
    {
        // Clock and random seed are set before GameMenuTest::SetUp, so whatever it runs already
        // reads them.
        m_walkClock.reset(new WalkClock(WALK_START));
        kaMathRandom::Seed(SEED);
        GameMenuTest::SetUp();
        Watch();
    }

    void TearDown() override
    {
        Unwatch();
        // Drawing whole is switched off again so the third test's setting does not carry into a
        // later test.
        kaVideoSystem::GetInstance()->SetDrawWhole(false);
        GameMenuTest::TearDown();
    }

    // Copies of what the window shows and of the canvas scaled whole, at
    // the window's size and format.
    void Watch()
    {
        // The copies take the window's size and pixel format so their rows compare byte for byte.
        const SDL_Surface* display = SDL_GetVideoSurface();
        ASSERT_NE(display, nullptr);
        const SDL_PixelFormat* f = display->format;
        for (SDL_Surface** copy : {&m_shown, &m_whole})
        {
            *copy = SDL_CreateRGBSurface(SDL_SWSURFACE, display->w, display->h, f->BitsPerPixel, f->Rmask, f->Gmask,
                                         f->Bmask, 0);
            ASSERT_NE(*copy, nullptr);
            SDL_FillRect(*copy, nullptr, 0);
        }
        // The video system writes what it shows into m_shown from here on; m_whole is filled by
        // each Frame.
        kaVideoSystem::GetInstance()->SetShownCopy(m_shown);
    }

    void Unwatch()
    {
        kaVideoSystem::GetInstance()->SetShownCopy(nullptr);
        for (SDL_Surface** copy : {&m_shown, &m_whole})
        {
            SDL_FreeSurface(*copy);
            *copy = nullptr;
        }
    }

    // The game as on its first start again, with the same clock, random
    // numbers and no save file, for a second walk.
    void StartAgain()
    {
        // The shown copy is detached before the game quits.
        Unwatch();
        app->Quit();
        // Everything the first walk wrote is removed except data.dat, so the game starts with no
        // save file.
        for (const auto& entry : std::filesystem::directory_iterator(m_scratch.Path()))
        {
            if (entry.path().filename() != "data.dat")
                std::filesystem::remove_all(entry.path());
        }
        // The old clock must go first: reset with a new clock alone would build it and register
        // it, and then the old clock's destructor would clear the tick source.
        m_walkClock.reset();
        // The second walk starts later than any tick the first one could reach, as the WalkClock
        // comment needs.
        m_walkClock.reset(new WalkClock(2 * WALK_START));
        kaMathRandom::Seed(SEED);
        ASSERT_NO_FATAL_FAILURE(StartGame());
        Watch();
        m_frames.clear();
    }

    // 64-bit FNV-1a over each row's pixel bytes, leaving out any pitch padding so that only pixels
    // count.
    static Uint64 Fingerprint(const SDL_Surface* surface)
    {
        Uint64 hash = 14695981039346656037ULL;
        const size_t row = static_cast<size_t>(surface->w) * surface->format->BytesPerPixel;
        for (int y = 0; y < surface->h; ++y)
        {
            const Uint8* bytes = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
            for (size_t i = 0; i < row; ++i)
                hash = (hash ^ bytes[i]) * 1099511628211ULL;
        }
        return hash;
    }

    // One frame of the loop, then what the window shows against the canvas.
    void Frame(const std::string& step)
    {
        // The state that runs the frame draws it.
        const int state = State();
        app->RunFrame();
        kaVideoSystem* video = kaVideoSystem::GetInstance();
        const SDL_Surface* canvas = video->GetScreenSurface()->GetSurface();
        m_frames.push_back({state, Fingerprint(canvas), step});
        // After the first mismatch, frames are still fingerprinted for the third test but no
        // longer compared, so one fault is reported once.
        if (m_failed)
            return;
        kaCanvasScaler whole;
        // The canvas is scaled whole into m_whole through the window's current viewport.
        ASSERT_TRUE(whole.Draw(canvas, m_whole, video->GetViewport()));
        // Only w times the bytes per pixel of each row are compared, not the padding.
        const size_t row = static_cast<size_t>(m_whole->w) * m_whole->format->BytesPerPixel;
        for (int y = 0; y < m_whole->h; ++y)
        {
            if (std::memcmp(static_cast<Uint8*>(m_shown->pixels) + y * m_shown->pitch,
                            static_cast<Uint8*>(m_whole->pixels) + y * m_whole->pitch, row) != 0)
            {
                ADD_FAILURE() << "frame " << m_frames.size() << " (" << step << "): window row " << y
                              << " is not the canvas scaled whole";
                m_failed = true;
                return;
            }
        }
    }

    void Frames(int count, const std::string& step)
    {
        for (int i = 0; i < count; ++i)
            Frame(step);
    }

    // A face lit by the pointer is shown alone, not the whole window.
    void PointAt(GUI_Widget* widget, const std::string& step)
    {
        ASSERT_NE(widget, nullptr) << step;
        const SDL_Rect area = OnScreen(widget);
        // The pointer moves to the widget's centre. The area the frame shows must be above zero
        // and under a quarter of the window, e.g. under 120000 pixels for an 800 x 600 window.
        Push(Mouse(SDL_MOUSEMOTION, area.x + area.w / 2, area.y + area.h / 2));
        Frame(step);
        const SDL_Surface* window = SDL_GetVideoSurface();
        long shown = 0;
        for (const SDL_Rect& rect : kaVideoSystem::GetInstance()->GetShown())
            shown += rect.w * rect.h;
        EXPECT_GT(shown, 0) << step;
        EXPECT_LT(shown, window->w * window->h / 4) << step;
        // A second frame lets the lit face settle.
        Frame(step);
    }

    void ClickOn(GUI_Widget* widget, const std::string& step)
    {
        ASSERT_NE(widget, nullptr) << step;
        PushClick(widget);
        // Three frames give the press and release time to take effect.
        Frames(3, step);
    }

    void Key(Uint8 type, SDLKey key, const std::string& step)
    {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = key;
        // ASCII keys also carry their character, which the name entry types.
        event.key.keysym.unicode = key < 0x80 ? static_cast<Uint16>(key) : 0;
        Push(event);
        Frames(2, step);
    }

    void DragKnob(kaGuiSlider* slider, int toX, const std::string& step)
    {
        ASSERT_NE(slider, nullptr);
        const SDL_Rect track = OnScreen(slider);
        // The drag starts at the knob's centre, the slider's left edge plus its position plus half
        // the knob's width.
        const int knobX = track.x + slider->GetPosition() + slider->GetKnobSurface()->GetWidth() / 2;
        const int y = track.y + track.h / 2;
        Push(Mouse(SDL_MOUSEMOTION, knobX, y));
        Push(Mouse(SDL_MOUSEBUTTONDOWN, knobX, y));
        Frame(step);
        // Moves by at most 37 pixels per frame and lands exactly on toX, e.g. from 100 to 0 it
        // moves through 100, 63 and 26 before the release at 0.
        for (int x = knobX; x != toX; x += (toX > x ? 1 : -1) * std::min(std::abs(toX - x), 37))
        {
            Push(Mouse(SDL_MOUSEMOTION, x, y));
            Frame(step);
        }
        Push(Mouse(SDL_MOUSEBUTTONUP, toX, y));
        Frames(2, step);
    }

    // The window shows nothing new while the screen stands still.
    void ExpectStill(const std::string& step)
    {
        // Three frames let pending changes end; only the five after them must show nothing.
        Frames(3, step);
        for (int i = 0; i < 5; ++i)
        {
            Frame(step);
            EXPECT_TRUE(kaVideoSystem::GetInstance()->GetShown().empty()) << step << ": a still screen shows nothing";
        }
    }

    // Title, first name, every screen of the menu with hovers, the focus
    // frame and the sliders, then a day's round that swaps, bursts, goes a
    // depth down, pauses and is quit, and its result panel.
    void Walk()
    {
        // Reseeded at every walk, so the title's waves rise at the same frames each time.
        kaMathRandom::Seed(SEED);
        Frames(80, "the title fades in under rising water");
        // On until a wave rises into the picture, and while it rises.
        for (int i = 0; i < 2000 && GUI_Surface::GetKeptWaterRows().empty(); ++i)
            Frame("the title waits for a wave");
        // Up to 2000 frames for a wave; without one, the walk stops here.
        ASSERT_FALSE(GUI_Surface::GetKeptWaterRows().empty()) << "no wave rose over the title";
        Frames(30, "a wave rises over the title");
        // The click lands at window position 400, 300, anywhere on the title.
        Push(Mouse(SDL_MOUSEBUTTONDOWN, 400, 300));
        Push(Mouse(SDL_MOUSEBUTTONUP, 400, 300));
        Frames(3, "the title is clicked");
        ASSERT_TRUE(Menu().GetNameEntry().IsOpen());
        for (char c : std::string("Ann"))
            Key(SDL_KEYDOWN, static_cast<SDLKey>(c), "a name is typed");
        ClickOn(Named(Menu().GetNameEntry().GetScreen(), "btn_name_ok"), "the name is taken");
        ASSERT_EQ(State(), GameApplication::STATE_MAIN_MENU);
        ExpectStill("the main menu stands");

        kaMenuScreen* main = Menu().GetMainMenu().GetScreen();
        for (const char* face : {"btn_play", "btn_profiles", "btn_help", "btn_highscore", "btn_options",
                                 "btn_credits", "btn_quit"})
            PointAt(Named(main, face), std::string("the pointer lights ") + face);
        for (int i = 0; i < 3; ++i)
            Key(SDL_KEYDOWN, SDLK_TAB, "Tab moves the focus frame");
        Key(SDL_KEYDOWN, SDLK_UP, "an arrow moves the focus frame");

        ClickOn(Named(main, "btn_options"), "the options open");
        OptionsController& options = Menu().GetOptions();
        ASSERT_TRUE(options.IsOpen());
        // The music knob is dragged toward x 0 and the effects knob toward x 799.
        DragKnob(options.GetMusicSlider(), 0, "the music slider goes down");
        DragKnob(options.GetEffectSlider(), 799, "the effects slider goes up");
        ClickOn(Named(options.GetScreen(), "btn_opt_close"), "the options close");

        ClickOn(Named(main, "btn_help"), "the help opens");
        Frames(5, "the help stands");
        Key(SDL_KEYDOWN, SDLK_ESCAPE, "the help closes");
        ClickOn(Named(main, "btn_highscore"), "the table opens");
        ExpectStill("the table stands");
        Key(SDL_KEYDOWN, SDLK_ESCAPE, "the table closes");
        ClickOn(Named(main, "btn_credits"), "the credits open");
        Frames(60, "the credits scroll");
        Key(SDL_KEYDOWN, SDLK_ESCAPE, "the credits close");
        ASSERT_EQ(State(), GameApplication::STATE_MAIN_MENU);

        // A day's dive, so that every walk plays the same board.
        app->StartDailyDive(DailyDate::FromDays(DAY));
        Frames(120, "the round fills");
        // Board() can be null while the round starts, so the loop checks it before asking the
        // state; it waits up to 2000 more frames for idle.
        for (int frame = 0; frame < 2000 && Board() && Board()->GetRoundState() != PuzzleBoard::ROUND_IDLE;
             ++frame)
            Frame("the round fills");
        ASSERT_NE(Board(), nullptr);
        PlayRound();
        kaMenuScreen* round = Menu().GetInGame().GetScreen();
        ClickOn(Named(round, "btn_ig_options"), "the options open over the round");
        ClickOn(Named(Menu().GetOptions().GetScreen(), "btn_opt_close"), "the round goes on");
        ClickOn(Named(round, "btn_ig_quit"), "quitting is asked");
        // Yes confirms the quit, which leads to the result panel.
        ClickOn(Named(round, "btn_yes"), "the round ends");
        ASSERT_EQ(State(), GameApplication::STATE_ROUND_RESULT);
        ExpectStill("the result panel stands");
        kaMenuScreen* result = Menu().GetResult().GetScreen();
        PointAt(Named(result, "btn_again"), "the pointer lights Play again");
        ClickOn(Named(result, "btn_result_scores"), "the table shows the round");
        ExpectStill("the table stands after the round");
        Key(SDL_KEYDOWN, SDLK_ESCAPE, "back to the main menu");
        EXPECT_EQ(State(), GameApplication::STATE_MAIN_MENU);
    }

    // A swap dragged, a burst, the next depth and a pause.
    void PlayRound()
    {
        // The centre of the top-left cell, dragged one cell to the right for a swap.
        const int x = Board()->GetOriginX() + 32;
        const int y = Board()->GetOriginY() + 32;
        Push(Mouse(SDL_MOUSEMOTION, x, y));
        Push(Mouse(SDL_MOUSEBUTTONDOWN, x, y));
        Frame("a marble is taken");
        Push(Mouse(SDL_MOUSEMOTION, x + PuzzleBoard::CELL_SIZE, y));
        Push(Mouse(SDL_MOUSEBUTTONUP, x + PuzzleBoard::CELL_SIZE, y));
        Frames(90, "two marbles swap");

        PuzzleBoard::Grid grid;
        Board()->BuildGrid(grid);
        PuzzleBoard::sBox box;
        // The centre of cell 3, 3, burst directly through ExplodeItem rather than by input.
        const int bx = Board()->GetOriginX() + 3 * PuzzleBoard::CELL_SIZE + 32;
        const int by = Board()->GetOriginY() + 3 * PuzzleBoard::CELL_SIZE + 32;
        BoardItem* item = Board()->GetGridItem(grid, bx, by);
        ASSERT_NE(item, nullptr);
        Board()->ExplodeItem(grid, bx, by, item->GetKind(), box);
        Frames(120, "a marble bursts and the column falls");

        // The next depth is forced through the round's state machine.
        Board()->GetRoundMachine()->StateTransition(PuzzleBoard::ROUND_NEXT_LEVEL);
        Frames(300, "the next depth");

        // Losing input focus pauses the round, regaining it leaves the pause standing, and P's
        // key-up resumes it.
        SDL_Event focus{};
        focus.type = SDL_ACTIVEEVENT;
        focus.active.state = SDL_APPINPUTFOCUS;
        focus.active.gain = 0;
        app->HandleEvent(focus);
        Frames(3, "the round pauses in the background");
        focus.active.gain = 1;
        app->HandleEvent(focus);
        Frames(10, "the pause stands");
        Key(SDL_KEYUP, SDLK_p, "P goes on");
        Frames(30, "the round goes on");
    }

    PuzzleBoard* Board() const { return app->GetBoard(); }

    // SEED reseeds the random numbers; DAY is a day number as DailyDate counts them, so both walks
    // play the same board.
    static const unsigned int SEED = 20261213;
    static const long DAY = 20800;
    SDL_Surface* m_shown = nullptr;
    SDL_Surface* m_whole = nullptr;
    // WALK_START is the first walk's clock start, and StartAgain starts at twice it.
    static const Uint32 WALK_START = 100000000;
    std::unique_ptr<WalkClock> m_walkClock;
    std::vector<sFrame> m_frames;
    bool m_failed = false;
};
}

TEST_F(DrawWhereChanged, TheWindowShowsEveryFrameAsTheCanvasHoldsIt)
{
    Walk();
    EXPECT_FALSE(m_failed);
}

TEST_F(DrawWhereChanged, AScaledWindowShowsEveryFrameAsTheCanvasHoldsIt)
{
    // The copies are sized to the window, so they are dropped before the scale changes and made
    // again after.
    Unwatch();
    kaVideoSystem* video = kaVideoSystem::GetInstance();
    // 1.5 times: every window pixel mixes canvas pixels.
    video->SetWindowScale(3);
    // At this scale the viewport must report no whole factor.
    ASSERT_EQ(video->GetViewport().GetWholeFactor(), 0);
    Watch();
    Walk();
    EXPECT_FALSE(m_failed);
}

TEST_F(DrawWhereChanged, DrawingWhatChangedGivesTheCanvasOfDrawingWhole)
{
    kaVideoSystem::GetInstance()->SetDrawWhole(true);
    Walk();
    // Copied because StartAgain clears m_frames.
    const std::vector<sFrame> whole = m_frames;
    kaVideoSystem::GetInstance()->SetDrawWhole(false);
    StartAgain();
    Walk();
    // Equal frame counts show both walks took the same path before their canvases are compared.
    ASSERT_EQ(m_frames.size(), whole.size());
    for (size_t i = 0; i < whole.size(); ++i)
    {
        ASSERT_EQ(m_frames[i].state, whole[i].state) << "frame " << i << " (" << whole[i].step << ")";
        ASSERT_EQ(m_frames[i].canvas, whole[i].canvas)
            << "frame " << i << " (" << whole[i].step << ") differs from the frame drawn whole";
    }
}
