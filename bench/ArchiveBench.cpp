#include "engine/kaDataArchive.h"

#include <benchmark/benchmark.h>
#include <unzip.h>

#include <string>
#include <vector>

namespace
{
// The data archive as shipped, and the names of its last members: the
// pictures of the languages after English, which a start in Spanish or
// Russian looks up by the hundred.
struct ShippedArchive
{
    ShippedArchive()
    {
        kaDataArchive::Open(MARBLEFALL_DATA_ARCHIVE);
        unzFile archive = kaDataArchive::Get();
        char name[1024];
        std::vector<std::string> all;
        for (int at = archive ? unzGoToFirstFile(archive) : UNZ_END_OF_LIST_OF_FILE; at == UNZ_OK;
             at = unzGoToNextFile(archive))
        {
            unz_file_info info;
            if (unzGetCurrentFileInfo(archive, &info, name, sizeof(name), nullptr, 0, nullptr, 0) == UNZ_OK)
                all.push_back(name);
        }
        const size_t count = all.size() < LOOKED_UP ? all.size() : LOOKED_UP;
        names.assign(all.end() - static_cast<long>(count), all.end());
    }
    ~ShippedArchive() { kaDataArchive::Close(); }

    static const size_t LOOKED_UP = 200;
    std::vector<std::string> names;
};
}

// What each lookup cost before the index: minizip walks the directory from
// its start, comparing names without case.
static void BM_ArchiveLookupByWalkingTheDirectory(benchmark::State& state)
{
    ShippedArchive shipped;
    if (shipped.names.empty())
    {
        state.SkipWithError("no data archive");
        return;
    }
    const int caseInsensitive = 2;
    for (auto _ : state)
    {
        for (const std::string& name : shipped.names)
            benchmark::DoNotOptimize(unzLocateFile(kaDataArchive::Get(), name.c_str(), caseInsensitive));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(shipped.names.size()));
}
BENCHMARK(BM_ArchiveLookupByWalkingTheDirectory)->Unit(benchmark::kMicrosecond);

static void BM_ArchiveLookupByIndex(benchmark::State& state)
{
    ShippedArchive shipped;
    if (shipped.names.empty())
    {
        state.SkipWithError("no data archive");
        return;
    }
    for (auto _ : state)
    {
        for (const std::string& name : shipped.names)
            benchmark::DoNotOptimize(kaDataArchive::Locate(name.c_str()));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(shipped.names.size()));
}
BENCHMARK(BM_ArchiveLookupByIndex)->Unit(benchmark::kMicrosecond);
