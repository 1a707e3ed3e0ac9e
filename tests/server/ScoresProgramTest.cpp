/*
 * Runs the scores program as a separate process twice on one database, stopping it first with
 * SIGTERM and then with SIGINT. The first run's entry must still top the table in the second run,
 * both requests must log a 200 line, and each stop must exit with status 0 and log a final stopped
 * line.
 */
#include "ScoresProgram.h"
#include "TestStore.h"
#include "engine/kaFileTestSupport.h"
#include "game/HighscoreEntry.h"
#include "game/OnlineHighscores.h"
#include "game/ProfileStore.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>

namespace
{
TEST(ScoresProgram, ServesKeepsItsTableAndStopsCleanlyOnEitherSignal)
{
    if (!TestStore::Missing().empty())
        GTEST_SKIP() << TestStore::Missing();
    ScratchFolder folder;
    const TestStore store(folder / "scores.db");
    const std::string database = store.Location();
    for (const int signal : {SIGTERM, SIGINT})
    {
        SCOPED_TRACE(signal);
        ScoresProgram program(database);
        const OnlineHighscores game(program.Address().c_str());
        EXPECT_TRUE(game.Submit(signal == SIGTERM ? "First" : "Second", signal, 1));
        HighscoreEntry rows[ProfileStore::TABLE_ROWS];
        ASSERT_TRUE(game.Fetch(1, rows));
        EXPECT_STREQ(rows[0].GetName(), "First") << "kept from the first run";

        const std::string submitted = program.WaitForLine("update_highscore.php", 2000);
        const std::string fetched = program.WaitForLine("get_highscore.php", 2000);
        EXPECT_NE(submitted.find(" 200 "), std::string::npos) << submitted;
        EXPECT_NE(fetched.find(" 200 "), std::string::npos) << fetched;
        const int status = program.Stop(signal);
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        // Waiting for the stopped line first ensures that Lines already holds the program's last
        // line.
        program.WaitForLine("stopped", 2000);
        EXPECT_EQ(program.Lines().back(), "marblefall-scores: stopped\n");
    }
}
}
