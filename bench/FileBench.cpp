#include "engine/kaFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// Text records are parsed one byte at a time through the handle table; this
// measures what a description of a few hundred numbers costs to read.
static void BM_kaFileReadAsciiNumbers(benchmark::State& state)
{
    char folder[] = "/tmp/marblefall_bench_XXXXXX";
    if (!mkdtemp(folder))
    {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = std::string(folder) + "/numbers.txt";
    const int count = static_cast<int>(state.range(0));
    {
        kaFile file;
        file.Open(path.c_str(), kaFile::OPEN_WRITE);
        file.WriteConstAscii(kaString("// generated record\n"));
        for (int i = 0; i < count; ++i)
            file.WriteAscii(i * 37);
    }
    for (auto _ : state)
    {
        kaFile file;
        file.Open(path.c_str(), kaFile::OPEN_READ);
        int value = 0;
        for (int i = 0; i < count; ++i)
            file.ReadAscii(value, ';');
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations() * count);
    std::remove(path.c_str());
    rmdir(folder);
}
BENCHMARK(BM_kaFileReadAsciiNumbers)->Arg(256);
