#include "game/GameApplication.h"
#include "platform/kaPlatform.h"

#include <SDL.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    // Before SDL starts, so that the signals stay ours.
    kaPlatform::CatchEndSignals();
    GameApplication* application = GameApplication::GetInstance();
    for (int i = 1; i < argc; i += 2)
    {
        const std::string option = argv[i];
        if ((option != "--record" && option != "--replay") || i + 1 >= argc)
        {
            std::fprintf(stderr, "usage: marblefall [--record FILE] [--replay FILE]\n");
            return 2;
        }
        if (option == "--record")
            application->RecordRoundsTo(argv[i + 1]);
        else if (!application->ReplayFrom(argv[i + 1]))
            return 1;
    }
    int result = -1;
    if (application->Init(127, 60, 800, 600, false, 16))
    {
        kaPlatform::SetWindowIcon();
        SDL_WM_SetCaption("Marblefall", nullptr);
        application->LoadResources();
        application->Run();
        // A replay that came to another board, score or time fails.
        result = application->ReplayDiffered() ? 1 : 0;
    }
    application->Quit();
    return result;
}
