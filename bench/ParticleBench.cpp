#include "BenchSprite.h"
#include "engine/kaGuiSurface.h"
#include "engine/kaMultiSprite.h"
#include "engine/kaParticle.h"
#include "engine/kaParticleEffect.h"
#include "engine/kaSprite.h"
#include "engine/kaVideoSystem.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <utility>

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

// What one hostile description can ask for: a multi-sprite naming 256
// effects that each fill a pool of 100,000 particles at once, every effect
// started and updated once. Read the time beside peak_MB, the process's peak
// resident size; run it alone (--benchmark_filter) for that figure to be
// its own.
static void BM_StartMultiSpriteOf256LargestEffects(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    kaVideoSystem* video = kaVideoSystem::GetInstance();
    if (!video->Init(800, 600, false, 16))
    {
        state.SkipWithError("no display");
        return;
    }
    const std::string sprite = WriteBenchSprite("particle", 8, 4, 15);
    const std::string folder = sprite.substr(0, sprite.rfind('/'));
    // Every particle lives for the whole run and all are born at once.
    std::string effect;
    for (const char* line : {"lNumParticles= 100000", "lNumRespawn= 100000", "lNumRespawnRand= 0",
                             "lRespawnTime= 1", "lRespawnTimeRand= 0", "lEffectTime= 0", "vEmitPos= 0 0",
                             "vGravity= 0 0", "lLiveTime= 1000000", "nLiveRandom= 0", "vStartPos= 0 0",
                             "vRandomPos= 400 300", "vStartSpeed= 0 0", "vEndSpeed= 0 0", "vRandomSpeed= 1 1",
                             "vMaxSpeed= 1 1", "nStartAlpha= 255", "nEndAlpha= 255", "nRandomAlpha= 0",
                             "fStartSize= 1", "fEndSize= 1", "fRandomSize= 0"})
        effect += std::string(line) + "\n";
    effect += "szSpriteName= " + sprite + "\n";
    std::string description = "MULTISPR\nsprites= 0\neffects= 256\n";
    for (int i = 0; i < 256; ++i)
        description += "effect= " + folder + "/largest\nx= " + std::to_string(i) + "\ny= 0\n";
    bool saved = true;
    for (const auto& file : {std::make_pair(folder + "/largest.pef", effect),
                             std::make_pair(folder + "/crowd.ms", description)})
    {
        FILE* out = std::fopen(file.first.c_str(), "w");
        saved = saved && out && std::fputs(file.second.c_str(), out) >= 0;
        if (out)
            std::fclose(out);
    }

    int particles = 0;
    for (auto _ : state)
    {
        kaMultiSprite multi(kaString((folder + "/crowd").c_str()));
        for (int i = 0; i < multi.GetEffectCount(); ++i)
            multi.GetEffect(i)->Restart();
        multi.Update(1.0f);
        particles = 0;
        for (int i = 0; i < multi.GetEffectCount(); ++i)
            particles += multi.GetEffect(i)->GetParticleCount();
    }
    if (!saved || particles < kaParticleEffect::MAX_PARTICLES)
        state.SkipWithError("the effects did not start");
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["particles"] = particles;
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    std::remove((folder + "/largest.pef").c_str());
    std::remove((folder + "/crowd.ms").c_str());
    video->Quit();
    RemoveBenchSprite(sprite);
}
BENCHMARK(BM_StartMultiSpriteOf256LargestEffects)->Unit(benchmark::kMillisecond);
