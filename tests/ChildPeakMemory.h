#ifndef CHILD_PEAK_MEMORY_H
#define CHILD_PEAK_MEMORY_H

#include <cstdio>
#include <fstream>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs work in a child process and gives how far the child's peak resident
// size rose above the resident size of this process at the fork, in bytes;
// -1 when the child did not end normally or work returned false. The peak
// is the kernel's count, so it holds whatever allocator or sanitizer runs.
inline long long PeakGrowthInChild(const std::function<bool()>& work)
{
    std::ifstream statm("/proc/self/statm");
    long long pages = 0;
    long long resident = 0;
    statm >> pages >> resident;
    const long long before = resident * sysconf(_SC_PAGESIZE);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
        _exit(work() ? 0 : 1);
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss * 1024ll - before;
}

#endif
