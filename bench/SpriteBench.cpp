#include "engine/kaGuiSurface.h"
#include "engine/kaSprite.h"
#include "engine/kaVideoSystem.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

// A round's worth of sprites: 64 animated 64 x 64 sprites drawn onto the
// 800 x 600 x 16 screen.
namespace
{
// Writes an eight-frame 64 x 64 strip and its description into a fresh
// folder and returns the description's path without extension.
std::string WriteMarbleSprite()
{
    char folder[] = "/tmp/marblefall_bench_XXXXXX";
    if (!mkdtemp(folder))
        return "";
    const std::string base = std::string(folder) + "/marble";
    SDL_Surface* strip = SDL_CreateRGBSurface(SDL_SWSURFACE, 64 * 8, 64, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_FillRect(strip, nullptr, SDL_MapRGB(strip->format, 255, 0, 255));
    for (int frame = 0; frame < 8; ++frame)
    {
        SDL_Rect disc{static_cast<Sint16>(frame * 64 + 8), 8, 48, 48};
        SDL_FillRect(strip, &disc, SDL_MapRGB(strip->format, 40, 80 + frame * 20, 220));
    }
    SDL_SaveBMP(strip, (base + ".bmp").c_str());
    SDL_FreeSurface(strip);
    FILE* description = std::fopen((base + ".anm").c_str(), "w");
    if (!description)
        return "";
    std::fprintf(description,
                 "SPRANIM\nanimations= 1\nbitmap= %s.bmp\ncollision= 0\nalpha= 0\nwidth= 64\nheight= 64\n"
                 "name= spin\nmode= 1\nframes= 8\nfps= 30\n",
                 base.c_str());
    std::fclose(description);
    return base;
}
}

static void BM_Draw64AnimatedSprites(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    kaVideoSystem* video = kaVideoSystem::GetInstance();
    if (!video->Init(800, 600, false, 16))
    {
        state.SkipWithError("no display");
        return;
    }
    const std::string path = WriteMarbleSprite();
    std::vector<kaSprite*> sprites;
    for (int i = 0; i < 64; ++i)
    {
        kaSprite* sprite = new kaSprite(kaString(path.c_str()));
        sprite->SetPos(240 + (i % 8) * 64, 48 + (i / 8) * 64);
        sprite->PlayAnim(0, -1);
        sprites.push_back(sprite);
    }
    if (!sprites[0]->IsLoaded())
        state.SkipWithError("sprite did not load");
    kaGuiSurface* screen = video->GetScreenSurface();
    for (auto _ : state)
    {
        for (kaSprite* sprite : sprites)
        {
            sprite->Update(1.0f);
            sprite->Draw(screen);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 64);
    for (kaSprite* sprite : sprites)
        sprite->DecRef();
    video->Quit();
    std::remove((path + ".bmp").c_str());
    std::remove((path + ".anm").c_str());
    rmdir(path.substr(0, path.rfind('/')).c_str());
}
BENCHMARK(BM_Draw64AnimatedSprites);
