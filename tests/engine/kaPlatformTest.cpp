#include "engine/kaPlatformTestSupport.h"
#include "engine/kaVideoSystem.h"
#include "platform/kaPlatform.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Whether the game window can be seen needs a real X server: the tests start
// one of their own, open the engine's display on it and put plain windows
// of their own over the game's.
namespace
{
using Clock = std::chrono::steady_clock;

const char* const XVFB = "/usr/bin/Xvfb";
const int SCREEN_WIDTH = 1024;
const int SCREEN_HEIGHT = 768;

// An Xvfb on a display number it picks itself, ended with the object.
class OwnXServer
{
public:
    OwnXServer()
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0)
        {
            close(ready[0]);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            const std::string fd = std::to_string(ready[1]);
            const std::string screen = std::to_string(SCREEN_WIDTH) + "x" + std::to_string(SCREEN_HEIGHT) + "x24";
            execl(XVFB, XVFB, "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        // The server writes its display number once it takes connections.
        std::string number;
        const Clock::time_point until = Clock::now() + std::chrono::seconds(20);
        pollfd wait{ready[0], POLLIN, 0};
        while (m_pid > 0 && number.find('\n') == std::string::npos && Clock::now() < until)
        {
            if (poll(&wait, 1, 100) <= 0)
                continue;
            char c = '\0';
            if (read(ready[0], &c, 1) != 1)
                break;
            number += c;
        }
        close(ready[0]);
        if (number.find('\n') != std::string::npos)
            m_name = ":" + number.substr(0, number.find('\n'));
    }
    ~OwnXServer()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    // ":N", or empty when the server did not come up.
    const std::string& Name() const { return m_name; }

private:
    pid_t m_pid = -1;
    std::string m_name;
};

// The engine's 800x600 window on an X server of the test's own, and a
// connection of the test's own to the same server.
class GameWindowOnX : public testing::Test
{
protected:
    void SetUp() override
    {
        if (access(XVFB, X_OK) != 0)
            GTEST_SKIP() << "needs an X server: " << XVFB << " (Debian package xvfb) is not there";
        m_server = std::make_unique<OwnXServer>();
        ASSERT_FALSE(m_server->Name().empty()) << "Xvfb did not come up";
        m_displayName = std::make_unique<ScopedVariable>("DISPLAY", m_server->Name().c_str());
        m_driver = std::make_unique<ScopedVariable>("SDL_VIDEODRIVER", "x11");
        ASSERT_NE(kaVideoSystem::GetInstance()->Init(800, 600, false, 16), nullptr) << SDL_GetError();
        m_videoOpen = true;

        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_GT(SDL_GetWMInfo(&info), 0) << "SDL names no X11 window: " << SDL_GetError();
        m_game = info.info.x11.window;
        m_display = XOpenDisplay(m_server->Name().c_str());
        ASSERT_NE(m_display, nullptr);
        Window child = 0;
        XTranslateCoordinates(m_display, m_game, DefaultRootWindow(m_display), 0, 0, &m_gameX, &m_gameY, &child);
    }

    void TearDown() override
    {
        if (m_display)
            XCloseDisplay(m_display);
        // Every connection to the server closes before it ends.
        if (m_videoOpen)
            kaVideoSystem::GetInstance()->Quit();
        m_driver.reset();
        m_displayName.reset();
        m_server.reset();
    }

    // A plain window that no window manager handles, shown on top of all.
    Window Cover(int x, int y, int width, int height)
    {
        const Window cover = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), x, y, width, height, 0,
                                                 0, BlackPixel(m_display, DefaultScreen(m_display)));
        XSetWindowAttributes attributes;
        attributes.override_redirect = True;
        XChangeWindowAttributes(m_display, cover, CWOverrideRedirect, &attributes);
        XMapRaised(m_display, cover);
        XSync(m_display, False);
        return cover;
    }

    void Uncover(Window cover)
    {
        XUnmapWindow(m_display, cover);
        XSync(m_display, False);
    }

    // True once GameWindowIsHidden answers expected, within a few seconds.
    static bool HiddenBecomes(bool expected)
    {
        const Clock::time_point until = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < until)
        {
            SDL_PumpEvents();
            if (kaPlatform::GameWindowIsHidden() == expected)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    std::unique_ptr<OwnXServer> m_server;
    std::unique_ptr<ScopedVariable> m_displayName;
    std::unique_ptr<ScopedVariable> m_driver;
    bool m_videoOpen = false;
    Display* m_display = nullptr;
    Window m_game = 0;
    int m_gameX = 0;
    int m_gameY = 0;
};
}

TEST_F(GameWindowOnX, AFullCoverHidesTheWindowUntilItGoesAway)
{
    EXPECT_FALSE(kaPlatform::GameWindowIsHidden()) << "a window just shown is seen";
    const Window cover = Cover(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    EXPECT_TRUE(HiddenBecomes(true)) << "covered from " << m_gameX << "," << m_gameY;
    Uncover(cover);
    EXPECT_TRUE(HiddenBecomes(false));
}

// A window that still shows a strip is seen. The full cover comes and goes
// over it: the answer only returns to false if a partly covered window
// counts as seen.
TEST_F(GameWindowOnX, APartCoverLeavesTheWindowSeen)
{
    EXPECT_FALSE(kaPlatform::GameWindowIsHidden());
    Cover(m_gameX, m_gameY, 700, 600);
    const Window full = Cover(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    ASSERT_TRUE(HiddenBecomes(true));
    Uncover(full);
    EXPECT_TRUE(HiddenBecomes(false)) << "100 pixels of the window still show";
}

TEST_F(GameWindowOnX, AnUnmappedWindowIsHiddenUntilMappedAgain)
{
    EXPECT_FALSE(kaPlatform::GameWindowIsHidden());
    XUnmapWindow(m_display, m_game);
    XSync(m_display, False);
    EXPECT_TRUE(HiddenBecomes(true));
    XMapWindow(m_display, m_game);
    XSync(m_display, False);
    EXPECT_TRUE(HiddenBecomes(false));
}

// The headless driver has no window system to ask: never hidden.
TEST(kaPlatformGameWindow, WithoutX11TheWindowCountsAsSeen)
{
    ASSERT_NE(kaVideoSystem::GetInstance()->Init(320, 240, false, 16), nullptr) << SDL_GetError();
    EXPECT_FALSE(kaPlatform::GameWindowIsHidden());
    kaVideoSystem::GetInstance()->Quit();
}

TEST(kaPlatform, TheMessagesLocaleIsTheFirstSetOfLcAllLcMessagesAndLang)
{
    struct Case
    {
        const char* all; // null: not set
        const char* messages;
        const char* lang;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", "de_DE.UTF-8"},
        {nullptr, "pl_PL.UTF-8", "de_DE.UTF-8", "pl_PL.UTF-8"},
        {"fr_FR.UTF-8", "pl_PL.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"},
        // Empty counts as not set; "C" is a choice like any other.
        {"", "", "ru_RU.UTF-8", "ru_RU.UTF-8"},
        {"C", nullptr, "de_DE.UTF-8", "C"},
        {nullptr, nullptr, nullptr, ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases)
    {
        ScopedVariable all("LC_ALL", c.all);
        ScopedVariable messages("LC_MESSAGES", c.messages);
        ScopedVariable lang("LANG", c.lang);
        EXPECT_EQ(kaPlatform::GetMessagesLocale(), c.expected)
            << (c.all ? c.all : "-") << " / " << (c.messages ? c.messages : "-") << " / " << (c.lang ? c.lang : "-");
    }
}
