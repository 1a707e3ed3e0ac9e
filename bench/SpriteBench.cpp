/*
 * Times one frame's sprite work. It starts the video system on the dummy SDL driver unless another
 * is already set, then loads 64 sprites from a sprite file written for the run. Each iteration
 * updates and draws all 64 onto the screen surface. Afterwards the sprites are released before the
 * video system quits and the file is removed.
 */
#include "BenchSprite.h"
#include "engine/kaGuiSurface.h"
#include "engine/kaSprite.h"
#include "engine/kaVideoSystem.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

// A round's worth of sprites: 64 animated 64 x 64 sprites drawn onto the
// 800 x 600 x 16 screen.
static void BM_Draw64AnimatedSprites(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    kaVideoSystem* video = kaVideoSystem::GetInstance();
    if (!video->Init(800, 600, false, 16))
    {
        state.SkipWithError("no display");
        return;
    }
    const std::string path = WriteBenchSprite("marble", 64, 8, 30);
    std::vector<kaSprite*> sprites;
    for (int i = 0; i < 64; ++i)
    {
        kaSprite* sprite = new kaSprite(kaString(path.c_str()));
        // Column i % 8 and row i / 8, 64 pixels apart: sprite 9 lands at (304, 112), and the grid
        // spans x 240 to 752 and y 48 to 560.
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
    RemoveBenchSprite(path);
}
BENCHMARK(BM_Draw64AnimatedSprites);
