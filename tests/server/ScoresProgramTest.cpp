#include "engine/kaFileTestSupport.h"
#include "game/HighscoreEntry.h"
#include "game/OnlineHighscores.h"
#include "game/ProfileStore.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// marblefall-scores as a child process on a port it picks, with its first
// line of output read to learn the port.
class ScoresProgram
{
public:
    explicit ScoresProgram(const std::string& database)
    {
        int output[2];
        EXPECT_EQ(pipe(output), 0);
        m_pid = fork();
        if (m_pid == 0)
        {
            dup2(output[1], STDOUT_FILENO);
            close(output[0]);
            close(output[1]);
            execl(MARBLEFALL_SCORES_PROGRAM, MARBLEFALL_SCORES_PROGRAM, "--port", "0", "--db", database.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(output[1]);
        m_output = fdopen(output[0], "r");
        const std::string first = ReadLine();
        const size_t colon = first.rfind(':', first.find(" with "));
        if (colon != std::string::npos)
            m_port = std::atoi(first.c_str() + colon + 1);
        EXPECT_GT(m_port, 0) << first;
    }

    ~ScoresProgram()
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_output)
            std::fclose(m_output);
    }

    std::string Address() const { return "http://127.0.0.1:" + std::to_string(m_port); }

    std::string ReadLine()
    {
        char line[1024] = "";
        return m_output && std::fgets(line, sizeof(line), m_output) ? line : "";
    }

    // Sends the signal and waits for the program to end; its exit status.
    int StopWith(int signal)
    {
        kill(m_pid, signal);
        int status = -1;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return status;
    }

private:
    pid_t m_pid = -1;
    FILE* m_output = nullptr;
    int m_port = 0;
};

TEST(ScoresProgram, ServesKeepsItsTableAndStopsCleanlyOnEitherSignal)
{
    ScratchFolder folder;
    const std::string database = folder / "scores.db";
    for (const int signal : {SIGTERM, SIGINT})
    {
        SCOPED_TRACE(signal);
        ScoresProgram program(database);
        const OnlineHighscores game(program.Address().c_str());
        EXPECT_TRUE(game.Submit(signal == SIGTERM ? "First" : "Second", signal, 1));
        HighscoreEntry rows[ProfileStore::TABLE_ROWS];
        ASSERT_TRUE(game.Fetch(1, rows));
        EXPECT_STREQ(rows[0].GetName(), "First") << "kept from the first run";

        // A request's line is written after its answer went out, so the
        // two lines may come in either order.
        const std::string first = program.ReadLine();
        const std::string second = program.ReadLine();
        EXPECT_NE(first.find(" 200 "), std::string::npos) << first;
        EXPECT_NE(second.find(" 200 "), std::string::npos) << second;
        const std::string lines = first + second;
        EXPECT_NE(lines.find("update_highscore.php"), std::string::npos) << lines;
        EXPECT_NE(lines.find("get_highscore.php"), std::string::npos) << lines;
        const int status = program.StopWith(signal);
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(program.ReadLine(), "marblefall-scores: stopped\n");
    }
}
}
