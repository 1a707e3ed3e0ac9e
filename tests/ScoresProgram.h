#ifndef SCORES_PROGRAM_H
#define SCORES_PROGRAM_H

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <linux/capability.h>
#include <mutex>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

// marblefall-scores as a child process on a port it picks, with its
// standard output and error read line by line as they come, so that the
// log never fills the pipe. Killed at the end of the test if still alive.
class ScoresProgram
{
public:
    struct sOptions
    {
        // Variables set for the program only, as "NAME=value".
        std::vector<std::string> environment;
        // Runs it, when the tests run as root, without root's power to
        // write any file, so that file permissions hold for it too.
        bool obeyFilePermissions = false;
    };

    explicit ScoresProgram(const std::string& database) : ScoresProgram(database, sOptions()) {}

    ScoresProgram(const std::string& database, const sOptions& options)
    {
        int output[2];
        EXPECT_EQ(pipe(output), 0);
        m_pid = fork();
        if (m_pid == 0)
        {
            dup2(output[1], STDOUT_FILENO);
            dup2(output[1], STDERR_FILENO);
            close(output[0]);
            close(output[1]);
            for (const std::string& variable : options.environment)
                putenv(const_cast<char*>(variable.c_str()));
            if (options.obeyFilePermissions)
            {
                for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
                    prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);
            }
            execl(MARBLEFALL_SCORES_PROGRAM, MARBLEFALL_SCORES_PROGRAM, "--port", "0", "--db", database.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(output[1]);
        m_reader = std::thread([this, input = output[0]] { ReadLines(input); });
        const std::string first = WaitForLine("marblefall-scores:", 10000);
        const size_t colon = first.rfind(':', first.find(" with "));
        if (first.find(" serving ") != std::string::npos && colon != std::string::npos)
            m_port = std::atoi(first.c_str() + colon + 1);
    }

    ~ScoresProgram()
    {
        if (m_pid > 0)
            Stop(SIGKILL);
        m_reader.join();
    }

    ScoresProgram(const ScoresProgram&) = delete;
    ScoresProgram& operator=(const ScoresProgram&) = delete;

    // 0 when the program did not start serving.
    int Port() const { return m_port; }
    pid_t Pid() const { return m_pid; }
    std::string Address() const { return "http://127.0.0.1:" + std::to_string(m_port); }

    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

    // The first line from the given one on that holds the text, waiting
    // up to the time for it; "" when none came.
    std::string WaitForLine(const std::string& text, int milliseconds, size_t from = 0)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        std::string found;
        m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] {
            for (size_t i = from; i < m_lines.size(); ++i)
            {
                if (m_lines[i].find(text) != std::string::npos)
                {
                    found = m_lines[i];
                    return true;
                }
            }
            return m_ended;
        });
        return found;
    }

    // The most memory the program has had resident, in bytes.
    long long PeakMemory() const
    {
        std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
        std::string line;
        while (std::getline(status, line))
        {
            if (line.compare(0, 7, "VmHWM:\t") == 0 || line.compare(0, 6, "VmHWM:") == 0)
                return std::atoll(line.c_str() + 6) * 1024;
        }
        return -1;
    }

    // Sends the signal and waits for the program to end; its exit status,
    // and in seconds how long it took when asked.
    int Stop(int signal, double* seconds = nullptr)
    {
        const auto start = std::chrono::steady_clock::now();
        kill(m_pid, signal);
        return Wait(start, seconds);
    }

    // Waits for a program that ends by itself.
    int Wait(std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now(), double* seconds = nullptr)
    {
        int status = -1;
        waitpid(m_pid, &status, 0);
        if (seconds)
            *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        m_pid = -1;
        // Lines() then holds everything the program wrote, its last words too.
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_ended; });
        return status;
    }

private:
    void ReadLines(int input)
    {
        FILE* output = fdopen(input, "r");
        char* line = nullptr;
        size_t size = 0;
        ssize_t length = 0;
        while (output && (length = getline(&line, &size, output)) > 0)
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.emplace_back(line, static_cast<size_t>(length));
            m_changed.notify_all();
        }
        std::free(line);
        if (output)
            std::fclose(output);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ended = true;
        m_changed.notify_all();
    }

    pid_t m_pid = -1;
    int m_port = 0;
    std::thread m_reader;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
    bool m_ended = false;
};

#endif
