#ifndef GAME_MENU_TEST_SUPPORT_H
#define GAME_MENU_TEST_SUPPORT_H

#include "board/BoardItem.h"
#include "board/PuzzleBoard.h"
#include "engine/kaFileTestSupport.h"
#include "engine/kaFiniteStateMachine.h"
#include "engine/kaTickSource.h"
#include "engine/kaTimer.h"
#include "engine/kaVideoSystem.h"
#include "engine/kaGuiButton.h"
#include "engine/kaMenuScreen.h"
#include "engine/kaTessera.h"
#include "game/GameApplication.h"
#include "game/ProfileStore.h"
#include "game/menu/GameMenu.h"
#include "game/menu/NameEntryController.h"
#include "oldgui/Container.h"
#include "oldgui/Widget.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// A clock that moves on by a frame's worth whenever it is read, so that
// every frame of the loop takes time without anyone waiting.
class SteppingClock : public kaTickSource
{
public:
    SteppingClock() { kaTimer::GetInstance()->SetTickSource(this); }
    ~SteppingClock() override { kaTimer::GetInstance()->SetTickSource(nullptr); }
    Uint32 GetTicks() override { return m_now += 17; }
    void Delay(Uint32 milliseconds) override { m_now += milliseconds; }

private:
    Uint32 m_now = 1000;
};

// The game as it starts: its process-wide application with the real data
// archive and every screen, in a scratch folder for its save file, on a
// headless display. Input goes through SDL's queue and the frame loop.
class GameMenuTest : public testing::Test
{
protected:
    // The engine object opens "data.dat" of the working folder when it is
    // made, so it is made before the archive is put in place.
    GameMenuTest()
        : m_engine(kaTessera::GetInstance()), m_inside(m_scratch.Path()), m_archive(MARBLEFALL_DATA_ARCHIVE)
    {
    }

    void SetUp() override
    {
        app = GameApplication::GetInstance();
        ASSERT_NO_FATAL_FAILURE(StartGame());
    }

    // The game as it starts, with no event of an earlier start left over.
    void StartGame()
    {
        ASSERT_TRUE(app->Init(kaTessera::SUBSYSTEM_VIDEO | kaTessera::SUBSYSTEM_AUDIO | kaTessera::SUBSYSTEM_GUI |
                              kaTessera::SUBSYSTEM_INPUT | kaTessera::SUBSYSTEM_EVENTS));
        SDL_Event scratch;
        while (SDL_PollEvent(&scratch))
        {
        }
        app->LoadResources();
        app->LoadSounds();
    }

    void TearDown() override { app->Quit(); }

    int State() const { return app->GetStateMachine()->GetCurrentState(); }
    void GoTo(int state)
    {
        app->GetStateMachine()->StateTransition(state);
        app->RunFrame();
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            app->RunFrame();
    }

    static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 0); }

    // A pointer event at a canvas position, as the window reports it: the
    // test display may be full screen at another size than the canvas.
    static SDL_Event Mouse(Uint8 type, int x, int y)
    {
        kaVideoSystem::GetInstance()->GetViewport().CanvasToWindow(x, y);
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION)
        {
            event.motion.x = static_cast<Uint16>(x);
            event.motion.y = static_cast<Uint16>(y);
        }
        else
        {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = static_cast<Uint16>(x);
            event.button.y = static_cast<Uint16>(y);
        }
        return event;
    }

    // Where the widget lies on the screen.
    static SDL_Rect OnScreen(GUI_Widget* widget)
    {
        SDL_Rect area = widget->GetArea();
        for (GUI_Widget* parent = dynamic_cast<GUI_Widget*>(widget->GetParent()); parent;
             parent = dynamic_cast<GUI_Widget*>(parent->GetParent()))
        {
            area.x = static_cast<Sint16>(area.x + parent->GetArea().x);
            area.y = static_cast<Sint16>(area.y + parent->GetArea().y);
        }
        return area;
    }

    // Moves to the middle of the widget and clicks it, then runs a frame.
    void Click(GUI_Widget* widget)
    {
        ASSERT_NE(widget, nullptr);
        PushClick(widget);
        app->RunFrame();
    }

    // Queues a move to the middle of the widget and a click there.
    void PushClick(GUI_Widget* widget)
    {
        const SDL_Rect area = OnScreen(widget);
        const int x = area.x + area.w / 2;
        const int y = area.y + area.h / 2;
        Push(Mouse(SDL_MOUSEMOTION, x, y));
        Push(Mouse(SDL_MOUSEBUTTONDOWN, x, y));
        Push(Mouse(SDL_MOUSEBUTTONUP, x, y));
    }

    // Types the text as the keyboard would, then runs a frame.
    void Type(const std::string& text)
    {
        for (char c : text)
        {
            SDL_Event event{};
            event.type = SDL_KEYDOWN;
            event.key.keysym.sym = static_cast<SDLKey>(c);
            event.key.keysym.unicode = static_cast<Uint16>(c);
            Push(event);
        }
        app->RunFrame();
    }

    // Types characters as SDL gives them: each key's 16-bit Unicode, with
    // a key code of its own beyond ASCII. Then runs a frame.
    void TypeCharacters(const std::vector<Uint16>& characters)
    {
        for (Uint16 character : characters)
        {
            SDL_Event event{};
            event.type = SDL_KEYDOWN;
            event.key.keysym.sym = character < 0x80 ? static_cast<SDLKey>(character) : SDLK_WORLD_0;
            event.key.keysym.unicode = character;
            Push(event);
        }
        app->RunFrame();
    }

    void PressKey(SDLKey key)
    {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        Push(event);
        app->RunFrame();
    }

    GameMenu& Menu() { return *app->GetMenu(); }
    ProfileStore& Store() { return *app->GetStore(); }

    // The main menu, its first player named as a person would on a first
    // start.
    void StartWithPlayer(const char* name)
    {
        GoTo(GameApplication::STATE_MAIN_MENU);
        ASSERT_TRUE(Menu().GetNameEntry().IsOpen()) << "a first start asks for a name";
        Type(name);
        Click(Named(Menu().GetNameEntry().GetScreen(), "btn_name_ok"));
        ASSERT_FALSE(Menu().GetNameEntry().IsOpen());
    }

    // The widget under root named after its face or picture file, such as
    // "btn_play" for "data/gui/btn_play"; null when none is shown there.
    static GUI_Widget* Named(GUI_Widget* root, const std::string& face)
    {
        if (!root)
            return nullptr;
        const std::string name = root->GetName();
        const size_t slash = name.rfind('/');
        std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
        base = base.substr(0, base.find('.'));
        if (base == face)
            return root;
        if (GUI_Container* container = dynamic_cast<GUI_Container*>(root))
        {
            for (int i = 0; i < container->GetWidgetCount(); ++i)
            {
                if (GUI_Widget* found = Named(container->GetWidget(i), face))
                    return found;
            }
        }
        return nullptr;
    }

    void StartRound()
    {
        GoTo(GameApplication::STATE_ARCADE_INIT);
        app->RunFrame();
        ASSERT_EQ(State(), GameApplication::STATE_ARCADE);
        ASSERT_NE(app->GetBoard(), nullptr);
    }

    // Runs frames until the board waits for a move.
    void SettleBoard()
    {
        PuzzleBoard* board = app->GetBoard();
        for (int frame = 0; frame < 1000 && board->GetRoundState() != PuzzleBoard::ROUND_IDLE; ++frame)
            app->RunFrame();
        ASSERT_EQ(board->GetRoundState(), PuzzleBoard::ROUND_IDLE);
    }

    // The first marble that has a move, and its column and row.
    void FindAMove(BoardItem*& marble, int& column, int& row)
    {
        PuzzleBoard* board = app->GetBoard();
        PuzzleBoard::Grid grid;
        board->BuildGrid(grid);
        PuzzleBoard::ItemList moves;
        board->FindMoves(grid, moves);
        ASSERT_FALSE(moves.empty());
        marble = moves.front();
        column = (marble->GetX() - 240) / 64;
        row = (marble->GetY() - 48) / 64;
    }

    kaTessera* m_engine;
    ScratchFolder m_scratch;
    ScopedWorkingFolder m_inside;
    DataArchive m_archive;
    SteppingClock m_clock;
    GameApplication* app = nullptr;
};

#endif
