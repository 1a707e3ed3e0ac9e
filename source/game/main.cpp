/*
 * Program entry. It reads the command line and answers help or version without starting the game.
 * Otherwise it catches end signals, sets up recording or replay, and runs the game application
 * through Init and Run, then Quit. A bad command line exits with 2, an unreadable or differing
 * replay with 1, a failed Init with -1, and a normal end with 0.
 */
#include "game/CommandLine.h"
#include "game/GameApplication.h"
#include "platform/kaPlatform.h"

#include <SDL.h>

#include <cstdio>

int main(int argc, char** argv)
{
    CommandLine commandLine;
    if (!commandLine.Parse(argc, argv))
    {
        // The error is followed by the usage text, both on stderr.
        std::fprintf(stderr, "marblefall: %s\n%s", commandLine.GetError().c_str(),
                     CommandLine::Usage(argv[0]).c_str());
        return 2;
    }
    const CommandLine::sSettings& settings = commandLine.GetSettings();
    if (settings.action == CommandLine::ACTION_HELP)
    {
        std::fputs(CommandLine::Usage(argv[0]).c_str(), stdout);
        return 0;
    }
    if (settings.action == CommandLine::ACTION_VERSION)
    {
        std::printf("Marblefall %s\n", MARBLEFALL_VERSION);
        return 0;
    }

    // Before SDL starts, so that the signals stay ours.
    kaPlatform::CatchEndSignals();
    GameApplication* application = GameApplication::GetInstance();
    application->ApplyCommandLine(settings);
    if (!settings.recordPath.empty())
        application->RecordRoundsTo(settings.recordPath);
    // A replay that cannot be read ends the program before Init, so Quit is never called.
    if (!settings.replayPath.empty() && !application->ReplayFrom(settings.replayPath))
        return 1;
    int result = -1;
    if (application->Init())
    {
        application->SetWindowIcon();
        SDL_WM_SetCaption("Marblefall", nullptr);
        application->LoadResources();
        application->Run();
        // A replay that came to another board, score or time fails.
        result = application->ReplayDiffered() ? 1 : 0;
    }
    // Quit runs whether or not Init succeeded.
    application->Quit();
    return result;
}
