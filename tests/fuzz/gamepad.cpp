// A pad's events, as a device sends them: whatever their order and values,
// the arrows they become are pressed one at a time and let go only when
// down, and every event comes out as a handful of keys at most.
#include "engine/kaGamepad.h"

#include <SDL.h>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kaGamepad pad;
    Uint32 now = 0;
    SDLKey held = SDLK_UNKNOWN;
    for (size_t i = 0; i + 4 <= size; i += 4)
    {
        static const Uint8 TYPES[] = {SDL_JOYBUTTONDOWN, SDL_JOYBUTTONUP, SDL_JOYHATMOTION, SDL_JOYAXISMOTION,
                                      SDL_JOYBALLMOTION, SDL_KEYDOWN};
        SDL_Event event{};
        event.type = TYPES[data[i] % sizeof(TYPES)];
        const Sint16 value = static_cast<Sint16>(data[i + 2] | data[i + 3] << 8);
        switch (event.type)
        {
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            event.jbutton.button = data[i + 1];
            break;
        case SDL_JOYHATMOTION:
            event.jhat.value = data[i + 2];
            break;
        case SDL_JOYAXISMOTION:
            event.jaxis.axis = data[i + 1];
            event.jaxis.value = value;
            break;
        default:
            break;
        }
        now += data[i + 1];
        pad.Take(event, now);
        pad.Tick(now);
        SDL_Event key;
        int count = 0;
        while (pad.NextKey(key))
        {
            if (++count > 3)
                std::abort();
            const SDLKey sym = key.key.keysym.sym;
            if (sym != SDLK_UP && sym != SDLK_DOWN && sym != SDLK_LEFT && sym != SDLK_RIGHT)
                continue;
            if (key.type == SDL_KEYDOWN)
            {
                if (held != SDLK_UNKNOWN && held != sym)
                    std::abort();
                held = sym;
            }
            else
            {
                if (held != sym)
                    std::abort();
                held = SDLK_UNKNOWN;
            }
        }
    }
    return 0;
}
