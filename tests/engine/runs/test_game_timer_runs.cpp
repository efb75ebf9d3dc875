// Whole run of a game that is decided at once: the finish timer's closing messages reach the front
// end as the last ones, stamped with the same tick, and the engine ends cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine_run.h"
#include "fake_frontend.h"
#include "process.h"
#include "record_writer.h"

namespace {

using namespace std::chrono_literals;

using zbtest::DataReady;

TEST(GameTimerRun, FinishSendsABareStampedNThenQuitAsTheLastMessages) {
    if (!DataReady()) GTEST_SKIP() << "the generated data set has no misc/keys.csv or Locale/en.txt yet";
    zbtest::TempDir User;
    zbtest::FakeFrontEnd Front;
    ASSERT_TRUE(zbtest::StartHeadless(Front, User.path()));
    // Two teams of one clan: the game is won before anybody moves.
    std::vector<std::string> Cmds = {"seed 7", "theme Nature"};
    for (const char* Name : {"Alpha", "Beta"})
        for (const std::string& C : zbtest::TeamCommands(std::string("p") + Name, 255u, Name, 1)) Cmds.push_back(C);
    ASSERT_TRUE(Front.Handshake(Cmds));
    const auto All = Front.ReadUntilClosed(60s);
    const auto Result = Front.Finish();
    EXPECT_EQ(Result.exitCode, 0) << Result.err;
    ASSERT_GE(All.size(), 2u);
    const std::string& Quit = All.back();
    const std::string& TurnEnd = All[All.size() - 2];
    ASSERT_EQ(Quit.size(), 3u) << "q and its stamp";
    EXPECT_EQ(zbtest::StampedText(Quit), "q");
    ASSERT_EQ(TurnEnd.size(), 3u) << "N carries nothing but its stamp";
    EXPECT_EQ(zbtest::StampedText(TurnEnd), "N");
    EXPECT_EQ(zbtest::StampOf(TurnEnd), zbtest::StampOf(Quit)) << "both go out on the finish timer's last tick";
    // No developer Lua command was used, so there is no "m" anywhere.
    EXPECT_EQ(std::count_if(All.begin(), All.end(), [](const std::string& M) { return !M.empty() && M[0] == 'm'; }), 0);
}

}  // namespace
