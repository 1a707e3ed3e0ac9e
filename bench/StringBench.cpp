/*
 * Times kaString's appends and Format, with std::string appending the same bytes as the reference.
 * Each append iteration starts from an empty string, so the cost of growing the buffer is counted
 * every time. DoNotOptimize keeps each result from being optimized away.
 */
#include "engine/kaString.h"

#include <benchmark/benchmark.h>

#include <string>

// Appending one byte at a time, the way texts are built piece by piece.
// The floor is BM_StdStringAppendChar.
static void BM_kaStringAppendChar(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        kaString s;
        for (int i = 0; i < count; ++i)
            s += 'x';
        benchmark::DoNotOptimize(s.GetString());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
// The three lengths show how the cost per appended byte changes as the buffer grows. Items
// processed are iterations times count bytes.
BENCHMARK(BM_kaStringAppendChar)->Arg(64)->Arg(1024)->Arg(16384);

static void BM_StdStringAppendChar(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        std::string s;
        for (int i = 0; i < count; ++i)
            s += 'x';
        benchmark::DoNotOptimize(s.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_StdStringAppendChar)->Arg(64)->Arg(1024)->Arg(16384);

static void BM_kaStringAppendText(benchmark::State& state)
{
    for (auto _ : state)
    {
        kaString s;
        for (int i = 0; i < 64; ++i)
            s += "data/common/";
        benchmark::DoNotOptimize(s.GetString());
    }
}
BENCHMARK(BM_kaStringAppendText);

static void BM_kaStringFormat(benchmark::State& state)
{
    kaString s;
    int n = 0;
    for (auto _ : state)
    {
        // The string outlives the loop, so Format reuses it, and n changes the text each time: n =
        // 14 gives "score 14 level 2 Marblefall".
        s.Format("score %d level %d %s", n, n / 7, "Marblefall");
        benchmark::DoNotOptimize(s.GetString());
        ++n;
    }
}
BENCHMARK(BM_kaStringFormat);
