#include "engine/kaGuiSurface.h"
#include "engine/kaMathRandom.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

// Full-screen passes over the game's 800 x 600 x 16 screen, set against a
// plain copy of the same 960,000 bytes: the floor such a pass can reach.
namespace
{
const int SCREEN_WIDTH = 800;
const int SCREEN_HEIGHT = 600;
const long SCREEN_BYTES = SCREEN_WIDTH * SCREEN_HEIGHT * 2;

std::unique_ptr<kaGuiSurface> MakeScreen(int w, int h)
{
    std::unique_ptr<kaGuiSurface> surface(
        new kaGuiSurface("bench", SDL_SWSURFACE, w, h, 16, 0xF800, 0x07E0, 0x001F, 0));
    surface->Lock();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            surface->PutPixel16(x, y, static_cast<Uint32>((x * 37 + y * 101) & 0xFFFF));
    surface->Unlock();
    return surface;
}
}

static void BM_MemcpyScreenFloor(benchmark::State& state)
{
    std::vector<unsigned char> from(SCREEN_BYTES, 0x5A);
    std::vector<unsigned char> to(SCREEN_BYTES);
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), SCREEN_BYTES);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * SCREEN_BYTES);
}
BENCHMARK(BM_MemcpyScreenFloor);

static void BM_FadeToBlackScreen(benchmark::State& state)
{
    auto screen = MakeScreen(SCREEN_WIDTH, SCREEN_HEIGHT);
    for (auto _ : state)
    {
        screen->FadeToBlack(0.9f);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * SCREEN_BYTES);
}
BENCHMARK(BM_FadeToBlackScreen);

// The title screen's setting: three waves of a hundred lines each, after
// enough frames for waves to be under way.
static void BM_WaterEffectScreen(benchmark::State& state)
{
    auto screen = MakeScreen(SCREEN_WIDTH, SCREEN_HEIGHT);
    GUI_Surface::ResetWaterEffect();
    kaMathRandom::Seed(7);
    for (int frame = 0; frame < 3000 && GUI_Surface::GetWaterLines().size() < 200; ++frame)
        GUI_Surface::WaterEffect(screen.get(), 1.0f, 3, 100, 10.0f);
    state.counters["lines"] = static_cast<double>(GUI_Surface::GetWaterLines().size());
    for (auto _ : state)
    {
        GUI_Surface::WaterEffect(screen.get(), 1.0f, 3, 100, 10.0f);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * SCREEN_BYTES);
    GUI_Surface::ResetWaterEffect();
}
BENCHMARK(BM_WaterEffectScreen);

// Every surface is colour keyed on magenta, so this is the keyed blit that
// screens and backgrounds go through.
static void BM_FullScreenBlit(benchmark::State& state)
{
    auto background = MakeScreen(SCREEN_WIDTH, SCREEN_HEIGHT);
    auto screen = MakeScreen(SCREEN_WIDTH, SCREEN_HEIGHT);
    for (auto _ : state)
    {
        background->Blit(nullptr, screen.get(), nullptr);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * SCREEN_BYTES);
}
BENCHMARK(BM_FullScreenBlit);

// What a sprite pays to make its doubled, smoothed copy of one frame.
static void BM_SmoothScale2xFrame(benchmark::State& state)
{
    auto frame = MakeScreen(64, 64);
    for (auto _ : state)
    {
        frame->Lock();
        std::unique_ptr<kaGuiSurface> scaled(
            frame->TransformSurface(0xF81F, 0.0f, 2.0f, 2.0f, kaGuiSurface::TRANSFORM_SMOOTH));
        frame->Unlock();
        benchmark::DoNotOptimize(scaled->GetSurface()->pixels);
    }
    state.SetItemsProcessed(state.iterations() * 128 * 128);
}
BENCHMARK(BM_SmoothScale2xFrame);
