#include "BenchSprite.h"
#include "engine/kaGuiSurface.h"
#include "engine/kaParticle.h"
#include "engine/kaParticleEffect.h"
#include "engine/kaSprite.h"
#include "engine/kaVideoSystem.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

// One frame of a large effect: 2,000 live 8 x 8 particles spread over the
// 800 x 600 x 16 screen, fading and stepping through four frames, updated
// and drawn. Compare with the full-screen blit of the surface benchmarks.
static void BM_ParticleEffect2000(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    kaVideoSystem* video = kaVideoSystem::GetInstance();
    if (!video->Init(800, 600, false, 16))
    {
        state.SkipWithError("no display");
        return;
    }
    const std::string path = WriteBenchSprite("particle", 8, 4, 15);
    kaSprite* sprite = new kaSprite(kaString(path.c_str()));
    kaParticleEffect* effect = new kaParticleEffect();
    effect->SetParticleSprite(sprite);
    sprite->DecRef();
    // Everything spawns at once and lives for the whole run.
    effect->SetNumParticles(2000);
    effect->SetNumRespawn(2000);
    effect->SetRespawnTime(1000000000);
    effect->SetLiveTime(1000000000);
    effect->SetStartPosX(396.0f);
    effect->SetStartPosY(296.0f);
    effect->SetRandomPosX(396.0f);
    effect->SetRandomPosY(296.0f);
    effect->SetMaxSpeedX(1.0f);
    effect->SetMaxSpeedY(1.0f);
    effect->SetStartAlpha(255);
    effect->SetAnimType(kaParticleEffect::ANIM_SPRITE_SPEED);
    effect->Restart();

    kaGuiSurface* screen = video->GetScreenSurface();
    for (auto _ : state)
    {
        effect->Update(1.0f);
        effect->Draw(screen);
        benchmark::ClobberMemory();
    }
    int live = 0;
    for (int i = 0; i < effect->GetParticleCount(); ++i)
        live += effect->GetParticle(i)->IsActive() ? 1 : 0;
    if (!sprite->IsLoaded() || live != 2000)
        state.SkipWithError("the effect did not keep 2,000 live particles");
    state.counters["live"] = live;
    state.SetItemsProcessed(state.iterations() * live);
    effect->DecRef();
    video->Quit();
    RemoveBenchSprite(path);
}
BENCHMARK(BM_ParticleEffect2000);
