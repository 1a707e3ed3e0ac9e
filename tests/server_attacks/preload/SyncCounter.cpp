// Preloaded into a program, counts its calls that bring written data to
// the disk (fsync, fdatasync) and keeps the count, as decimal text, in the
// file that MARBLEFALL_SYNC_COUNT names, written anew after each call.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace
{
std::atomic<long> g_syncs(0);

void Count()
{
    const long syncs = ++g_syncs;
    static const int file = [] {
        const char* path = std::getenv("MARBLEFALL_SYNC_COUNT");
        return path ? open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0644) : -1;
    }();
    char text[24];
    const int length = std::snprintf(text, sizeof(text), "%20ld\n", syncs);
    if (file >= 0 && pwrite(file, text, static_cast<size_t>(length), 0) != length)
        std::abort();
}

template <typename Call> Call Next(const char* name)
{
    return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}
}

extern "C" int fsync(int file)
{
    static const auto next = Next<int (*)(int)>("fsync");
    Count();
    return next(file);
}

extern "C" int fdatasync(int file)
{
    static const auto next = Next<int (*)(int)>("fdatasync");
    Count();
    return next(file);
}
