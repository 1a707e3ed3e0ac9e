#include "game/GameApplication.h"
#include "platform/kaPlatform.h"

#include <SDL.h>

int main(int, char**)
{
    // Before SDL starts, so that the signals stay ours.
    kaPlatform::CatchEndSignals();
    GameApplication* application = GameApplication::GetInstance();
    int result = -1;
    if (application->Init(127, 60, 800, 600, false, 16))
    {
        kaPlatform::SetWindowIcon();
        SDL_WM_SetCaption("Marblefall", nullptr);
        application->LoadResources();
        application->Run();
        result = 0;
    }
    application->Quit();
    return result;
}
