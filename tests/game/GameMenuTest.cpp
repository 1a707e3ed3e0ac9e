/*
 * Drives the game's menus through the real frame loop, pushing mouse and key events into SDL's
 * queue and then checking the state machine, the menu controllers and the profile store. Each test
 * starts from the fixture's freshly started game, most name a first player through
 * StartWithPlayer, and then they click widgets found by their face name. A queued event only takes
 * effect in the frame that Click or Type runs, and many transitions need one more RunFrame before
 * the new screen is active. Checks of what was saved load a second ProfileStore, which reads the
 * save file in the scratch folder.
 */
#include "GameMenuTestSupport.h"

#include "board/PuzzleBoard.h"
#include "engine/kaGuiButton.h"
#include "engine/kaGuiSlider.h"
#include "engine/kaGuiSurface.h"
#include "engine/kaGuiTextEntry.h"
#include "engine/kaGuiToggleButton.h"
#include "engine/kaMessageBox.h"
#include "engine/kaMusic.h"
#include "engine/kaSoundManager.h"
#include "engine/kaVideoSystem.h"
#include "game/PlayerProfile.h"
#include "game/ProfileStore.h"
#include "game/menu/CreditsController.h"
#include "game/menu/GameMenu.h"
#include "game/menu/HelpController.h"
#include "game/menu/HighscoreController.h"
#include "game/menu/InGameController.h"
#include "game/menu/MainMenuController.h"
#include "game/menu/NameEntryController.h"
#include "game/menu/OptionsController.h"
#include "game/menu/ProfilesController.h"
#include "game/menu/QuestionController.h"
#include "game/menu/ResultController.h"
#include "oldgui/Label.h"

#include <SDL_mixer.h>

namespace
{
// Adds two helpers to the shared fixture: finding main menu buttons and dragging a slider's knob.
class GameMenuFlow : public GameMenuTest
{
protected:
    // Searches only the main menu screen. A face that is not shown there gives null, and Click
    // then fails its assertion.
    GUI_Widget* MainButton(const char* face) { return Named(Menu().GetMainMenu().GetScreen(), face); }

    // Drags the knob as far as the pointer goes, one way or the other.
    void DragKnobToEnd(kaGuiSlider* slider, bool right)
    {
        // The track's screen rectangle, with its parents' offsets added, so the press lands on the
        // knob wherever the options panel sits.
        const SDL_Rect track = OnScreen(slider);
        // Aims at the knob's middle: track x plus the knob's offset plus half its width. For
        // example, a track at 300, position 50 and a 20-pixel knob give 360.
        const int knobX = track.x + slider->GetPosition() + slider->GetKnobSurface()->GetWidth() / 2;
        const int y = track.y + track.h / 2;
        Push(Mouse(SDL_MOUSEMOTION, knobX, y));
        Push(Mouse(SDL_MOUSEBUTTONDOWN, knobX, y));
        // 0 and 799 are the canvas's outer columns, past either end of any track, so the knob is
        // carried fully to its end rather than to a measured spot.
        Push(Mouse(SDL_MOUSEMOTION, right ? 799 : 0, y));
        Push(Mouse(SDL_MOUSEBUTTONUP, right ? 799 : 0, y));
        // All four events are queued first and handled in this one frame, as a fast drag would be.
        app->RunFrame();
    }
};
}

TEST_F(GameMenuFlow, TitleGoesToTheMainMenuOnAClickAfterTheFade)
{
    EXPECT_EQ(State(), GameApplication::STATE_TITLE);
    // Sixty frames without input must leave the title in place, so the change needs a press and
    // not just elapsed time.
    Frames(60);
    EXPECT_EQ(State(), GameApplication::STATE_TITLE) << "nothing was pressed";
    // Press and release between two frames, as a quick tap does.
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 400, 300));
    Push(Mouse(SDL_MOUSEBUTTONUP, 400, 300));
    // Two frames run before the check, so the change may take effect in either of them.
    app->RunFrame();
    app->RunFrame();
    EXPECT_EQ(State(), GameApplication::STATE_MAIN_MENU);
    EXPECT_EQ(Menu().GetActiveMenuScreen(), Menu().GetMainMenu().GetScreen());
}

TEST_F(GameMenuFlow, MainMenuGivesAFirstStartOneNamelessProfile)
{
    GoTo(GameApplication::STATE_MAIN_MENU);
    // A first start creates exactly one profile with an empty name and makes it current, and the
    // name entry panel asks for a name.
    ASSERT_EQ(Store().GetProfileCount(), 1);
    EXPECT_TRUE(Store().GetProfile(0).GetName().IsEmpty());
    EXPECT_EQ(app->GetCurrentProfile(), &Store().GetProfile(0));
    EXPECT_TRUE(Menu().GetNameEntry().IsOpen());

    // Entering again adds none; nor does a list without a current profile.
    GoTo(GameApplication::STATE_MAIN_MENU);
    EXPECT_EQ(Store().GetProfileCount(), 1);
    // Selecting a name that no profile has leaves no current profile, as the check further on
    // shows.
    Store().SelectProfile("Nobody");
    // Re-entering the menu with one unnamed profile, or with no current profile, must not create
    // another.
    GoTo(GameApplication::STATE_MAIN_MENU);
    EXPECT_EQ(Store().GetProfileCount(), 1);
    EXPECT_EQ(app->GetCurrentProfile(), nullptr);
}

TEST_F(GameMenuFlow, FirstPlayerIsNamedAndShownOnTheMainMenu)
{
    StartWithPlayer("Ann");
    ASSERT_NE(app->GetCurrentProfile(), nullptr);
    EXPECT_STREQ(app->GetCurrentProfile()->GetName().GetString(), "Ann");
    EXPECT_STREQ(Menu().GetMainMenu().GetShownName(), "Ann");
    // A fresh store reads from the save file, so a successful load proves the name was written
    // straight away.
    ProfileStore saved;
    EXPECT_TRUE(saved.Load()) << "the name is saved at once";
}

TEST_F(GameMenuFlow, NameEntryRefusesEmptyAndTakenNamesAndStopsAtFourteen)
{
    StartWithPlayer("Ann");
    Click(MainButton("btn_profiles"));
    Click(Menu().GetProfiles().GetNewProfileButton());
    NameEntryController& entry = Menu().GetNameEntry();
    ASSERT_TRUE(entry.IsOpen());
    GUI_Widget* ok = Named(entry.GetScreen(), "btn_name_ok");
    Click(ok);
    EXPECT_TRUE(entry.IsOpen()) << "an empty name is refused";
    // "Ann" is already taken by the first player and must keep the panel open.
    Type("Ann");
    Click(ok);
    EXPECT_TRUE(entry.IsOpen()) << "a taken name is refused";
    // The field still holds "Ann", and only 11 of these 17 letters fit before the 14-character
    // limit, giving "Annabcdefghijk".
    Type("abcdefghijklmnopq");
    EXPECT_EQ(std::string(entry.GetEntry()->GetText()), "Annabcdefghijk");
    Click(ok);
    EXPECT_FALSE(entry.IsOpen());
    EXPECT_EQ(Store().GetProfileCount(), 2);
    EXPECT_STREQ(Menu().GetProfiles().GetProfileButton(1)->GetText(), "Annabcdefghijk");
}

TEST_F(GameMenuFlow, PlayShowsHelpFirstAndContinueStartsTheRound)
{
    StartWithPlayer("Ann");
    // A new profile starts with the help flag set, which is why Play opens the help screen first.
    ASSERT_TRUE(app->GetCurrentProfile()->GetHelpFlag());
    Click(MainButton("btn_play"));
    EXPECT_EQ(State(), GameApplication::STATE_MAIN_MENU);
    EXPECT_EQ(Menu().GetActiveMenuScreen(), Menu().GetHelp().GetScreen());
    // "Don't show again" both clears the flag and starts the round, so the state becomes
    // ARCADE_INIT in this same frame.
    Click(Named(Menu().GetHelp().GetScreen(), "btn_help_never"));
    EXPECT_EQ(State(), GameApplication::STATE_ARCADE_INIT) << "Don't show again, then into the round";
    EXPECT_FALSE(app->GetCurrentProfile()->GetHelpFlag());
    // One frame takes the round from its init state to running, with the in-game screen active.
    app->RunFrame();
    EXPECT_EQ(State(), GameApplication::STATE_ARCADE);
    EXPECT_EQ(Menu().GetActiveMenuScreen(), Menu().GetInGame().GetScreen());

    // Opened from the main menu, help leads back to it.
    GoTo(GameApplication::STATE_MAIN_MENU);
    Click(MainButton("btn_help"));
    Click(Named(Menu().GetHelp().GetScreen(), "btn_help_continue"));
    // Continue from help opened on the main menu needs a frame to show the main menu again.
    app->RunFrame();
    EXPECT_EQ(State(), GameApplication::STATE_MAIN_MENU);
    EXPECT_EQ(Menu().GetActiveMenuScreen(), Menu().GetMainMenu().GetScreen());
}

TEST_F(GameMenuFlow, NewPlayerButtonDoesNothingWithEightPlayers)
{
    StartWithPlayer("P0");
    // Seven more players, made without the panels.
    for (int i = 1; i < ProfileStore::MAX_PROFILES; ++i)
    {
        Store().AddProfile("");
        Store().NameSelectedProfile(("P" + std::to_string(i)).c_str(), true);
    }
    ASSERT_EQ(Store().GetProfileCount(), ProfileStore::MAX_PROFILES);
    Click(MainButton("btn_profiles"));
    ASSERT_TRUE(Menu().GetProfiles().IsOpen());
    Click(Menu().GetProfiles().GetNewProfileButton());
    EXPECT_EQ(Store().GetProfileCount(), ProfileStore::MAX_PROFILES);
    EXPECT_FALSE(Menu().GetNameEntry().IsOpen());
    // The New button stays unlit, and no panel or profile comes from the click.
    EXPECT_FALSE(Menu().GetProfiles().GetNewProfileButton()->GetState());
}

TEST_F(GameMenuFlow, ARenameIsSavedAndCancelOnlyClosesThePanel)
{
    StartWithPlayer("Ann");
    Click(MainButton("btn_profiles"));
    ProfilesController& profiles = Menu().GetProfiles();
    ASSERT_TRUE(profiles.IsOpen());
    EXPECT_STREQ(profiles.GetProfileButton(0)->GetText(), "Ann");
    EXPECT_TRUE(profiles.GetProfileButton(0)->GetState()) << "the current player's button is lit";
    // An unused slot is still drawn but is disabled, so it cannot be chosen.
    EXPECT_FALSE(profiles.GetProfileButton(1)->GetFlags() & GUI_FLAG_HIDDEN);
    EXPECT_TRUE(profiles.GetProfileButton(1)->GetFlags() & GUI_FLAG_DISABLED) << "no second player";

    Click(Named(profiles.GetScreen(), "btn_rename"));
    NameEntryController& entry = Menu().GetNameEntry();
    ASSERT_TRUE(entry.IsOpen());
    EXPECT_EQ(std::string(entry.GetEntry()->GetText()), "Ann") << "renaming starts from the old name";
    // Backspace drops the "n" of "Ann", and typing "y" gives "Any".
    PressKey(SDLK_BACKSPACE);
    Type("y");
    Click(Named(entry.GetScreen(), "btn_name_ok"));
    EXPECT_FALSE(entry.IsOpen());
    EXPECT_STREQ(profiles.GetProfileButton(0)->GetText(), "Any");

    Click(Named(profiles.GetScreen(), "btn_prof_cancel"));
    EXPECT_FALSE(profiles.IsOpen());
    EXPECT_STREQ(app->GetCurrentProfile()->GetName().GetString(), "Any") << "Cancel undoes nothing";
    EXPECT_STREQ(Menu().GetMainMenu().GetShownName(), "Any");
    ProfileStore saved;
    ASSERT_TRUE(saved.Load());
    // A fresh store loading "Any" shows the rename was saved on OK, before Cancel closed the
    // panel.
    EXPECT_STREQ(saved.GetCurrentProfile()->GetName().GetString(), "Any") << "saved when it was confirmed";
    // The main menu screen and its buttons are enabled again once the panel closes.
    EXPECT_FALSE(Menu().GetMainMenu().GetScreen()->GetFlags() & GUI_FLAG_DISABLED);
    EXPECT_FALSE(MainButton("btn_play")->GetFlags() & GUI_FLAG_DISABLED) << "the main menu works again";
}

TEST_F(GameMenuFlow, ChooseMakesAPlayerCurrentAndShowsTheName)
{
    StartWithPlayer("Ann");
    Click(MainButton("btn_profiles"));
    ProfilesController& profiles = Menu().GetProfiles();
    Click(profiles.GetNewProfileButton());
    Type("Bob");
    Click(Named(Menu().GetNameEntry().GetScreen(), "btn_name_ok"));
    ASSERT_EQ(Store().GetProfileCount(), 2);
    // While the players panel is open, the main menu's buttons are disabled.
    EXPECT_TRUE(MainButton("btn_play")->GetFlags() & GUI_FLAG_DISABLED) << "the players panel is still open";

    // Clicking a player's button only moves the highlight, and one button at most stays lit;
    // Choose makes the lit player current.
    Click(profiles.GetProfileButton(0));
    EXPECT_TRUE(profiles.GetProfileButton(0)->GetState());
    EXPECT_FALSE(profiles.GetProfileButton(1)->GetState());
    Click(profiles.GetProfileButton(1));
    EXPECT_FALSE(profiles.GetProfileButton(0)->GetState());
    Click(Named(profiles.GetScreen(), "btn_choose"));
    EXPECT_FALSE(profiles.IsOpen());
    EXPECT_STREQ(app->GetCurrentProfile()->GetName().GetString(), "Bob");
    EXPECT_STREQ(Menu().GetMainMenu().GetShownName(), "Bob");
    ProfileStore saved;
    ASSERT_TRUE(saved.Load());
    EXPECT_STREQ(saved.GetCurrentProfile()->GetName().GetString(), "Bob");
}

TEST_F(GameMenuFlow, DeletingAPlayerAsksFirst)
{
    StartWithPlayer("Ann");
    Click(MainButton("btn_profiles"));
    ProfilesController& profiles = Menu().GetProfiles();
    Click(Named(profiles.GetScreen(), "btn_delete"));
    // The yes/no question is built inside the players screen, so Named finds its buttons there,
    // and finds null once it has been answered.
    ASSERT_NE(Named(profiles.GetScreen(), "btn_no"), nullptr) << "the question is open";
    Click(Named(profiles.GetScreen(), "btn_no"));
    EXPECT_EQ(Named(profiles.GetScreen(), "btn_no"), nullptr);
    EXPECT_EQ(Store().GetProfileCount(), 1) << "No keeps the player";
    Click(Named(profiles.GetScreen(), "btn_delete"));
    Click(Named(profiles.GetScreen(), "btn_yes"));
    // Deleting the only player leaves no profile and no current player.
    EXPECT_EQ(Store().GetProfileCount(), 0);
    EXPECT_EQ(app->GetCurrentProfile(), nullptr);
    // An empty slot shows a single space and the main menu shows an empty name.
    EXPECT_STREQ(profiles.GetProfileButton(0)->GetText(), " ");
    EXPECT_STREQ(Menu().GetMainMenu().GetShownName(), "");
}

TEST_F(GameMenuFlow, EffectSliderSetsTheVolumeAndPlaysTheSample)
{
    StartWithPlayer("Ann");
    Click(MainButton("btn_options"));
    OptionsController& options = Menu().GetOptions();
    ASSERT_TRUE(options.IsOpen());
    // Options open as a panel over the main menu, without a state of their own.
    EXPECT_EQ(State(), GameApplication::STATE_MAIN_MENU) << "over the main menu the state stays";
    // With the device paused the sample cannot end before it is looked for.
    SDL_PauseAudio(1);
    DragKnobToEnd(options.GetEffectSlider(), false);
    // The left end of the track stores 0 and also sets the sound manager's effect volume.
    EXPECT_EQ(Store().GetOptions().GetEffectVolume(), 0);
    EXPECT_EQ(kaSoundManager::GetInstance()->GetFxVolume(), 0);
    DragKnobToEnd(options.GetEffectSlider(), true);
    // The right end gives 128, SDL_mixer's full volume, and the speech volume follows the effect
    // volume.
    EXPECT_EQ(Store().GetOptions().GetEffectVolume(), 128);
    EXPECT_EQ(kaSoundManager::GetInstance()->GetFxVolume(), 128);
    EXPECT_EQ(kaSoundManager::GetInstance()->GetSpeechVolume(), 128);
    EXPECT_TRUE(Mix_Playing(0)) << "the sample of slot 1 plays on channel 0";
    EXPECT_GT(Mix_Volume(0, -1), 0) << "at the effect volume, shared with the clicks playing";
    // The audio device is unpaused again so the later drags run with sound as usual.
    SDL_PauseAudio(0);
    DragKnobToEnd(options.GetMusicSlider(), false);
    EXPECT_EQ(Store().GetOptions().GetMusicVolume(), 0);
    Click(Named(options.GetScreen(), "btn_opt_close"));
    EXPECT_FALSE(options.IsOpen());
}

TEST_F(GameMenuFlow, OptionsDuringARoundHoldTheRoundUntilClosed)
{
    StartWithPlayer("Ann");
    StartRound();
    PuzzleBoard* board = app->GetBoard();
    // The clock runs once the board has filled.
    for (int frame = 0; frame < 1000 && board->GetTimeLeft() >= 60.0f; ++frame)
        app->RunFrame();
    ASSERT_LT(board->GetTimeLeft(), 60.0f);
    Click(Named(Menu().GetInGame().GetScreen(), "btn_ig_options"));
    // Opening options during a round gives a state of its own, which holds the round.
    EXPECT_EQ(State(), GameApplication::STATE_ROUND_UNDER_PANEL);
    EXPECT_TRUE(Menu().GetOptions().IsOpen());
    const float timeLeft = board->GetTimeLeft();
    Frames(30);
    // Thirty frames under the panel must leave the time left exactly as it was.
    EXPECT_FLOAT_EQ(board->GetTimeLeft(), timeLeft) << "the round stands still";
    Click(Named(Menu().GetOptions().GetScreen(), "btn_opt_close"));
    EXPECT_EQ(State(), GameApplication::STATE_ARCADE);
    Frames(5);
    // After Close, five frames must take time off the clock again.
    EXPECT_LT(board->GetTimeLeft(), timeLeft);

    // Escape in the round opens them the same way.
    SDL_Event released{};
    released.type = SDL_KEYUP;
    released.key.keysym.sym = SDLK_ESCAPE;
    Push(released);
    Frames(2);
    EXPECT_EQ(State(), GameApplication::STATE_ROUND_UNDER_PANEL);
    EXPECT_TRUE(Menu().GetOptions().IsOpen());
}

TEST_F(GameMenuFlow, QuitRoundAsksAndYesRecordsTheRound)
{
    StartWithPlayer("Ann");
    StartRound();
    // A known score set before quitting, so the recorded row and the labels can be compared with
    // 46000.
    app->GetCurrentProfile()->SetRoundScore(46000);
    kaMenuScreen* round = Menu().GetInGame().GetScreen();
    GUI_Widget* quit = Named(round, "btn_ig_quit");

    Click(quit);
    // The quit question holds the round just as the options panel does.
    EXPECT_EQ(State(), GameApplication::STATE_ROUND_UNDER_PANEL);
    ASSERT_NE(Named(round, "btn_no"), nullptr) << "the question is open";
    Click(Named(round, "btn_no"));
    EXPECT_EQ(State(), GameApplication::STATE_ARCADE) << "No goes back to the round";

    Click(quit);
    Click(Named(round, "btn_yes"));
    EXPECT_EQ(State(), GameApplication::STATE_ARCADE_QUIT);
    // The ARCADE_QUIT frame frees the board, records the round in the table, where it lands in row
    // 1, and opens the result panel.
    app->RunFrame();
    EXPECT_EQ(app->GetBoard(), nullptr);
    EXPECT_EQ(State(), GameApplication::STATE_ROUND_RESULT);
    EXPECT_STREQ(Store().RowAt(1).GetName().GetString(), "Ann");
    ASSERT_TRUE(Menu().GetResult().IsOpen());
    Click(Named(Menu().GetResult().GetScreen(), "btn_result_scores"));
    app->RunFrame();
    EXPECT_EQ(State(), GameApplication::STATE_HIGHSCORE);
    EXPECT_EQ(Menu().GetActiveMenuScreen(), Menu().GetHighscore().GetScreen());
    HighscoreController& table = Menu().GetHighscore();
    EXPECT_STREQ(table.GetNameLabel(1)->GetText(), "Ann");
    EXPECT_STREQ(table.GetScoreLabel(1)->GetText(), "46000");
    EXPECT_STREQ(table.GetStatistic(0)->GetText(), "46000") << "best score";
    // The new entry leaves the submit button enabled, and MaySubmit agrees.
    EXPECT_FALSE(table.GetSubmitButton()->GetFlags() & GUI_FLAG_DISABLED) << "a new entry may be sent";
    EXPECT_TRUE(table.MaySubmit());
}

TEST_F(GameMenuFlow, ClosingTheWindowDuringARoundRecordsItAndQuitsAtOnce)
{
    // Whether the round runs, waits under the options or under its own
    // question, the close button ends the game with the round recorded.
    enum eUnder
    {
        NOTHING,
        OPTIONS,
        QUESTION
    };
    // The same checks run for a round left running, under the options panel, and under its own
    // quit question.
    for (eUnder under : {NOTHING, OPTIONS, QUESTION})
    {
        if (under != NOTHING)
        {
            // A fresh game in a fresh folder for each case.
            TearDown();
            std::remove("Marblefall.dat");
            SetUp();
        }
        StartWithPlayer("Ann");
        StartRound();
        app->GetCurrentProfile()->SetRoundScore(46000);
        if (under == OPTIONS)
            Click(Named(Menu().GetInGame().GetScreen(), "btn_ig_options"));
        else if (under == QUESTION)
            Click(Named(Menu().GetInGame().GetScreen(), "btn_ig_quit"));
        SDL_Event closed{};
        closed.type = SDL_QUIT;
        Push(closed);
        // One frame with SDL_QUIT must end the round, record it, save it and ask the game to quit.
        app->RunFrame();
        // Streaming the enum prints its number, which names the case that failed.
        EXPECT_TRUE(app->IsQuitRequested()) << under;
        EXPECT_EQ(app->GetBoard(), nullptr) << under;
        EXPECT_STREQ(Store().RowAt(1).GetName().GetString(), "Ann") << "the round was recorded, " << under;
        ProfileStore saved;
        // The result of Load is not checked here; the row comparison below fails if nothing was
        // saved.
        saved.Load();
        EXPECT_STREQ(saved.RowAt(1).GetName().GetString(), "Ann") << "and saved, " << under;
    }
}

TEST_F(GameMenuFlow, QuitRoundYesGoesBackToTheMenuNeverOutOfTheGame)
{
    StartWithPlayer("Ann");
    StartRound();
    kaMenuScreen* round = Menu().GetInGame().GetScreen();
    Click(Named(round, "btn_ig_quit"));
    Click(Named(round, "btn_no"));
    EXPECT_EQ(State(), GameApplication::STATE_ARCADE);
    Click(Named(round, "btn_ig_quit"));
    Click(Named(round, "btn_yes"));
    // Two frames cover both the ARCADE_QUIT step and the opening of the result panel.
    Frames(2);
    EXPECT_EQ(State(), GameApplication::STATE_ROUND_RESULT);
    Click(Named(Menu().GetResult().GetScreen(), "btn_menu"));
    app->RunFrame();
    EXPECT_EQ(State(), GameApplication::STATE_MAIN_MENU);
    // Menu from the result panel goes back to the main menu without asking the program to end.
    EXPECT_FALSE(app->IsQuitRequested());
}

TEST_F(GameMenuFlow, ResetTableAnsweredYesGivesTheDefaultRows)
{
    StartWithPlayer("Ann");
    // Overwrites the top row so the reset can be seen to replace it.
    Store().RowAt(0) = HighscoreEntry("Someone", 99999, 3, 0);
    Click(MainButton("btn_highscore"));
    HighscoreController& table = Menu().GetHighscore();
    EXPECT_EQ(Menu().GetActiveMenuScreen(), table.GetScreen());
    EXPECT_STREQ(table.GetNameLabel(0)->GetText(), "Someone");
    Click(table.GetResetButton());
    ASSERT_NE(Named(table.GetScreen(), "btn_yes"), nullptr) << "the question is open";
    Click(Named(table.GetScreen(), "btn_yes"));
    // After Yes the default rows return, with "Quillon" on top and 5000 in the tenth row.
    EXPECT_STREQ(Store().RowAt(0).GetName().GetString(), "Quillon");
    EXPECT_STREQ(table.GetNameLabel(0)->GetText(), "Quillon");
    EXPECT_STREQ(table.GetScoreLabel(9)->GetText(), "5000");

    // Show online and back swap the two buttons in one place.
    Click(table.GetShowOnlineButton());
    // In the online view the reset button is hidden and the Show local button takes its place at x
    // 149.
    EXPECT_TRUE(table.IsOnlineShown());
    EXPECT_TRUE(table.GetResetButton()->GetFlags() & GUI_FLAG_HIDDEN);
    EXPECT_EQ(table.GetShowLocalButton()->GetArea().x, 149);
    Click(table.GetShowLocalButton());
    EXPECT_FALSE(table.IsOnlineShown());
    EXPECT_FALSE(table.GetResetButton()->GetFlags() & GUI_FLAG_HIDDEN);
    // Back in the local view, Show local is parked at x -200, off the canvas.
    EXPECT_EQ(table.GetShowLocalButton()->GetArea().x, -200);
    Click(Named(table.GetScreen(), "btn_hs_back"));
    // Back needs a frame before the main menu is active again.
    app->RunFrame();
    EXPECT_EQ(Menu().GetActiveMenuScreen(), Menu().GetMainMenu().GetScreen());
}

TEST_F(GameMenuFlow, LeavingTheHighscoresKeepsSettingsChangedSinceTheLastSave)
{
    StartWithPlayer("Ann");
    // The default options are full screen with help shown, so both changes below can be seen.
    ASSERT_TRUE(Store().GetOptions().IsFullScreen());
    ASSERT_TRUE(app->GetCurrentProfile()->GetHelpFlag());
    Click(MainButton("btn_options"));
    OptionsController& options = Menu().GetOptions();
    DragKnobToEnd(options.GetMusicSlider(), false);
    Click(options.GetFullScreenToggle());
    Click(Named(options.GetScreen(), "btn_opt_close"));
    Click(MainButton("btn_help"));
    Click(Named(Menu().GetHelp().GetScreen(), "btn_help_never"));
    // The frame lets "Don't show again" take the player back to the main menu.
    app->RunFrame();
    ASSERT_EQ(Store().GetOptions().GetMusicVolume(), 0);
    ASSERT_FALSE(Store().GetOptions().IsFullScreen());
    ASSERT_FALSE(app->GetCurrentProfile()->GetHelpFlag());

    Click(MainButton("btn_highscore"));
    Click(Named(Menu().GetHighscore().GetScreen(), "btn_hs_back"));
    app->RunFrame();
    ASSERT_EQ(Menu().GetActiveMenuScreen(), Menu().GetMainMenu().GetScreen());
    // Leaving the highscores must not restore settings from the save file; music, display mode,
    // help flag and slider all keep the changes made since.
    EXPECT_EQ(Store().GetOptions().GetMusicVolume(), 0);
    EXPECT_EQ(app->GetMusic()->GetVolume(), 0);
    EXPECT_FALSE(Store().GetOptions().IsFullScreen());
    EXPECT_FALSE(kaVideoSystem::GetInstance()->IsFullscreen());
    EXPECT_FALSE(app->GetCurrentProfile()->GetHelpFlag());
    EXPECT_EQ(options.GetMusicSlider()->GetPosition(), 0) << "the slider shows what the game uses";

    // Quit writes the save file, which a fresh store then reads back.
    app->Quit();
    ProfileStore saved;
    ASSERT_TRUE(saved.Load());
    EXPECT_EQ(saved.GetOptions().GetMusicVolume(), 0);
    EXPECT_FALSE(saved.GetOptions().IsFullScreen());
    EXPECT_FALSE(saved.GetCurrentProfile()->GetHelpFlag());
}

TEST_F(GameMenuFlow, ButtonFacesFollowThePointerWhenAScreenIsShown)
{
    StartWithPlayer("Ann");
    Click(MainButton("btn_highscore"));
    GUI_Widget* back = Named(Menu().GetHighscore().GetScreen(), "btn_hs_back");
    Click(back);
    app->RunFrame();
    ASSERT_EQ(Menu().GetActiveMenuScreen(), Menu().GetMainMenu().GetScreen());
    // The table is hidden with its Back face still marked as under the pointer.
    EXPECT_TRUE(back->GetFlags() & GUI_FLAG_INSIDE) << "the table is gone with Back lit";

    // Back on the table with the pointer over the main menu's Highscore
    // button: nothing is under it there, so no face stays lit.
    Click(MainButton("btn_highscore"));
    // The table is shown again with the pointer where the main menu's Highscore button was.
    app->RunFrame();
    int x = 0;
    int y = 0;
    kaVideoSystem::GetInstance()->GetMouseState(&x, &y);
    const SDL_Rect area = OnScreen(back);
    // The pointer is asserted to be outside Back, so the flag must be cleared when the table is
    // shown and cannot be left over from the earlier click.
    ASSERT_FALSE(x >= area.x && x < area.x + area.w && y >= area.y && y < area.y + area.h);
    EXPECT_FALSE(back->GetFlags() & GUI_FLAG_INSIDE);
}

TEST_F(GameMenuFlow, CreditsRiseThirtyPixelsASecondAndStartAgainFromBelow)
{
    StartWithPlayer("Ann");
    Click(MainButton("btn_credits"));
    // Credits have a state of their own, and their screen becomes active one frame later.
    EXPECT_EQ(State(), GameApplication::STATE_CREDITS);
    app->RunFrame();
    CreditsController& credits = Menu().GetCredits();
    EXPECT_EQ(Menu().GetActiveMenuScreen(), credits.GetScreen());

    credits.ResetScroll();
    // ResetScroll puts the scroll at -400, so the lines start below the window.
    EXPECT_FLOAT_EQ(credits.GetScroll(), -400.0f);
    for (int frame = 0; frame < 60; ++frame)
        credits.Scroll(1.0f);
    EXPECT_FLOAT_EQ(credits.GetScroll(), -370.0f) << "30 pixels in one second at 60 frames a second";
    GUI_Label* first = credits.GetLine(0);
    // The first line's y is 130 minus the scroll: 130 + 370 = 500.
    EXPECT_EQ(first->GetArea().y, 370 + 130);
    EXPECT_FALSE(first->GetFlags() & GUI_FLAG_HIDDEN);
    EXPECT_TRUE(credits.GetLine(1)->GetFlags() & GUI_FLAG_HIDDEN) << "still below the window";
    // Each line is centred on the 800-pixel canvas.
    EXPECT_EQ(first->GetArea().x, (800 - first->GetArea().w) / 2);

    // 2,320 frames from the start reach 760 exactly; the next goes past.
    for (int frame = 60; frame < 2320; ++frame)
        credits.Scroll(1.0f);
    EXPECT_FLOAT_EQ(credits.GetScroll(), 760.0f);
    credits.Scroll(1.0f);
    // One call past 760 sets the scroll back to -400 instead of 760.5.
    EXPECT_FLOAT_EQ(credits.GetScroll(), -400.0f) << "past 760 the lines start from below again";
    Click(Named(credits.GetScreen(), "btn_credits_back"));
    // Back leaves the credits for the main menu in the same frame.
    EXPECT_EQ(State(), GameApplication::STATE_MAIN_MENU);
}
