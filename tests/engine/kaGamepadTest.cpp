/*
 * Feeds hand-built SDL joystick events to kaGamepad and reads back the keyboard events it queues,
 * naming each by SDL_GetKeyName with + for a press and - for a release. Take consumes an event at
 * a time in milliseconds, Tick lets a held direction repeat, and NextKey drains the queue. Button,
 * Hat and Axis fill only the fields their event type needs on a zeroed event. The table test shows
 * which buttons, hat positions and stick moves become which keys, including the stick's dead zones
 * and how one held direction gives way to another.
 */
#include "engine/kaGamepad.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
SDL_Event Button(int button, bool down)
{
    // Zero-initialised so fields the pad might read but this helper does not set are 0.
    SDL_Event event{};
    event.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    event.jbutton.button = static_cast<Uint8>(button);
    event.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

SDL_Event Hat(Uint8 value)
{
    SDL_Event event{};
    event.type = SDL_JOYHATMOTION;
    event.jhat.value = value;
    return event;
}

SDL_Event Axis(int axis, int value)
{
    SDL_Event event{};
    event.type = SDL_JOYAXISMOTION;
    event.jaxis.axis = static_cast<Uint8>(axis);
    event.jaxis.value = static_cast<Sint16>(value);
    return event;
}

// The keys waiting, as "+up" for a press and "-up" for a release.
std::vector<std::string> Keys(kaGamepad& pad)
{
    std::vector<std::string> keys;
    SDL_Event key;
    while (pad.NextKey(key))
    {
        EXPECT_TRUE(key.type == SDL_KEYDOWN || key.type == SDL_KEYUP);
        EXPECT_EQ(key.key.state, key.type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED);
        keys.push_back((key.type == SDL_KEYDOWN ? "+" : "-") + std::string(SDL_GetKeyName(key.key.keysym.sym)));
    }
    return keys;
}

using Keys_ = std::vector<std::string>;
}

TEST(kaGamepad, EachEventBecomesTheKeysItStandsFor)
{
    // In "stick resting near the edge" -30000 presses up, -12000 and -17000 keep it held without a
    // new press, and only -7000 lets go, so letting go needs less than 12000 while a press needs
    // more than 15000, which stays silent, and 20000 is enough. A later d-pad press or hat takes
    // over, releasing the held key, and releasing the earlier source then gives nothing.
    const struct
    {
        const char* what;
        std::vector<SDL_Event> events;
        Keys_ keys;
    } cases[] = {
        {"A", {Button(kaGamepad::BUTTON_A, true), Button(kaGamepad::BUTTON_A, false)}, {"+return", "-return"}},
        {"B", {Button(kaGamepad::BUTTON_B, true), Button(kaGamepad::BUTTON_B, false)}, {"+escape", "-escape"}},
        {"X", {Button(kaGamepad::BUTTON_X, true)}, {"+h"}},
        {"Start", {Button(kaGamepad::BUTTON_START, true)}, {"+p"}},
        {"Y and the shoulders mean nothing", {Button(3, true), Button(9, true), Button(10, false)}, {}},
        {"d-pad", {Button(kaGamepad::BUTTON_DPAD_LEFT, true), Button(kaGamepad::BUTTON_DPAD_LEFT, false)},
         {"+left", "-left"}},
        {"a second d-pad button takes over",
         {Button(kaGamepad::BUTTON_DPAD_UP, true), Button(kaGamepad::BUTTON_DPAD_RIGHT, true),
          Button(kaGamepad::BUTTON_DPAD_UP, false), Button(kaGamepad::BUTTON_DPAD_RIGHT, false)},
         {"+up", "-up", "+right", "-right"}},
        {"hat", {Hat(SDL_HAT_DOWN), Hat(SDL_HAT_CENTERED)}, {"+down", "-down"}},
        {"a diagonal hat is up or down", {Hat(SDL_HAT_RIGHTUP), Hat(SDL_HAT_RIGHT), Hat(SDL_HAT_CENTERED)},
         {"+up", "-up", "+right", "-right"}},
        {"stick inside the dead zone", {Axis(0, 15000), Axis(1, -15000), Axis(0, 0)}, {}},
        {"stick out and back", {Axis(0, 20000), Axis(0, 0)}, {"+right", "-right"}},
        // Between the zones the held direction stays; only inside the
        // inner one does it let go.
        {"stick resting near the edge", {Axis(1, -30000), Axis(1, -12000), Axis(1, -17000), Axis(1, -7000)},
         {"+up", "-up"}},
        {"the stronger axis picks the way", {Axis(0, 15000), Axis(1, -20000)}, {"+up"}},
        {"a held way stays while the stick leans that way", {Axis(0, -20000), Axis(1, 30000)}, {"+left"}},
        {"stick turned from one side to another",
         {Axis(0, 30000), Axis(1, 30000), Axis(0, 0), Axis(1, 0)},
         {"+right", "-right", "+down", "-down"}},
        {"the right stick and triggers mean nothing", {Axis(2, 32767), Axis(3, -32768), Axis(5, 32767)}, {}},
        {"the stick lets go of its own only",
         {Axis(0, 30000), Hat(SDL_HAT_UP), Axis(0, 0), Hat(SDL_HAT_CENTERED)},
         {"+right", "-right", "+up", "-up"}},
    };
    for (const auto& c : cases)
    {
        // A fresh pad per case, so no held direction carries over between cases.
        kaGamepad pad;
        for (const SDL_Event& event : c.events)
            EXPECT_TRUE(pad.Take(event, 1000)) << c.what;
        EXPECT_EQ(Keys(pad), c.keys) << c.what;
    }
}

TEST(kaGamepad, OtherEventsAreLeftToTheGame)
{
    kaGamepad pad;
    SDL_Event event{};
    // Keyboard, mouse, quit and resize events are refused and queue no key.
    for (Uint8 type : {SDL_KEYDOWN, SDL_MOUSEBUTTONDOWN, SDL_QUIT, SDL_VIDEORESIZE})
    {
        event.type = type;
        EXPECT_FALSE(pad.Take(event, 1000)) << int(type);
    }
    EXPECT_EQ(Keys(pad), Keys_());
}

TEST(kaGamepad, AHeldDirectionRepeatsUntilLetGo)
{
    kaGamepad pad;
    pad.Take(Hat(SDL_HAT_LEFT), 1000);
    EXPECT_EQ(Keys(pad), Keys_({"+left"}));
    // The first repeat comes exactly REPEAT_DELAY_MS after the press, then one every
    // REPEAT_INTERVAL_MS.
    pad.Tick(1000 + kaGamepad::REPEAT_DELAY_MS - 1);
    EXPECT_EQ(Keys(pad), Keys_()) << "not before the delay";
    pad.Tick(1000 + kaGamepad::REPEAT_DELAY_MS);
    EXPECT_EQ(Keys(pad), Keys_({"+left"}));
    pad.Tick(1000 + kaGamepad::REPEAT_DELAY_MS + kaGamepad::REPEAT_INTERVAL_MS - 1);
    EXPECT_EQ(Keys(pad), Keys_());
    pad.Tick(1000 + kaGamepad::REPEAT_DELAY_MS + kaGamepad::REPEAT_INTERVAL_MS);
    EXPECT_EQ(Keys(pad), Keys_({"+left"}));
    pad.Take(Hat(SDL_HAT_CENTERED), 2000);
    // The release queued at 2000 comes out, and no repeat follows it however late the tick.
    pad.Tick(5000);
    EXPECT_EQ(Keys(pad), Keys_({"-left"}));

    // A new direction waits the whole delay again; buttons never repeat.
    pad.Take(Axis(1, 32767), 6000);
    pad.Take(Button(kaGamepad::BUTTON_A, true), 6000);
    pad.Tick(6000 + kaGamepad::REPEAT_DELAY_MS - 1);
    EXPECT_EQ(Keys(pad), Keys_({"+down", "+return"}));
    // The stick moving within the held direction neither presses again nor restarts the delay, so
    // the repeat still comes at 6000 + REPEAT_DELAY_MS, while button A never repeats.
    pad.Take(Axis(1, 32767), 6300);
    pad.Tick(6000 + kaGamepad::REPEAT_DELAY_MS);
    EXPECT_EQ(Keys(pad), Keys_({"+down"})) << "the stick moving within its direction is no new press";
}

TEST(kaGamepad, InUseFromAPressUntilTheKeyboardIsUsed)
{
    kaGamepad pad;
    EXPECT_FALSE(pad.IsInUse());
    // Only a press sets the in-use flag, and KeyboardUsed clears it.
    pad.Take(Axis(0, 5000), 1000);
    EXPECT_FALSE(pad.IsInUse()) << "a stick inside its dead zone presses nothing";
    pad.Take(Button(kaGamepad::BUTTON_B, true), 1000);
    EXPECT_TRUE(pad.IsInUse());
    pad.KeyboardUsed();
    EXPECT_FALSE(pad.IsInUse());
}
