// Games played by computer players alone, as Lua tests: a game of two bot teams reaches its
// result and takes the same course on every run, and a bot with nothing to attack says so once
// per turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "process.h"

namespace {

struct BotRun {
    zbtest::ProcessResult Process;
    std::vector<std::string> GameLog;  // the game log from the first turn on
};

BotRun RunScript(const std::string& Script) {
    zbtest::TempDir User;
    zbtest::ProcessOptions o;
    o.args = {ZB_ENGINE_BINARY,
              "--user-prefix",
              User.path(),
              "--lua-test",
              std::string(ZB_TEST_SOURCE_DIR) + "/lua/" + Script,
              "--stats-only"};
    o.env = {{"SDL_AUDIODRIVER", "dummy"}, {"SDL_VIDEODRIVER", "dummy"}};
    o.workingDir = User.path();
    o.timeout = std::chrono::seconds(120);
    BotRun R;
    R.Process = zbtest::RunProcess(o);
    std::ifstream Log(User.path() + "/Logs/game0.log");
    std::string Line;
    bool Started = false;
    while (std::getline(Log, Line)) {
        Started = Started || Line.find("Next turn") != std::string::npos;
        if (Started) R.GameLog.push_back(Line);
    }
    return R;
}

long CountLines(const std::string& Text, const std::string& Line) {
    const std::vector<std::string> Lines = zbtest::SplitLines(Text);
    return std::count(Lines.begin(), Lines.end(), Line);
}

std::vector<std::string> ScriptLines(const std::string& Text) {
    std::vector<std::string> Out;
    for (const std::string& L : zbtest::SplitLines(Text))
        if (L.rfind("Lua: ", 0) == 0) Out.push_back(L);
    return Out;
}

TEST(BotRuns, TwoBotTeamsPlayToTheEndTheSameWayTwice) {
    const BotRun First = RunScript("ai2_bots_game.lua");
    ASSERT_TRUE(First.Process.started) << First.Process.error;
    ASSERT_FALSE(First.Process.timedOut) << First.Process.err;
    ASSERT_TRUE(First.Process.exited) << First.Process.err;
    EXPECT_EQ(First.Process.exitCode, 0) << First.Process.err;
    EXPECT_EQ(First.Process.err.find("Engine bug"), std::string::npos) << First.Process.err;
    const std::vector<std::string> Lines = ScriptLines(First.Process.err);
    ASSERT_FALSE(Lines.empty());
    EXPECT_EQ(Lines.back().rfind("Lua: winner ", 0), 0u) << First.Process.err;
    // The bots fired: something they shot went off.
    EXPECT_NE(std::find_if(First.GameLog.begin(), First.GameLog.end(),
                           [](const std::string& L) { return L.find("[Cmd] +attack") != std::string::npos; }),
              First.GameLog.end());

    const BotRun Second = RunScript("ai2_bots_game.lua");
    ASSERT_TRUE(Second.Process.exited) << Second.Process.err;
    EXPECT_EQ(ScriptLines(Second.Process.err), Lines);
    // Every command, gear and explosion at the same tick with the same values.
    EXPECT_EQ(Second.GameLog, First.GameLog);
}

TEST(BotRuns, LoneBotReportsNoTargetsOncePerTurn) {
    const BotRun R = RunScript("ai2_lone_bot.lua");
    ASSERT_TRUE(R.Process.exited) << R.Process.err;
    EXPECT_EQ(R.Process.exitCode, 0) << R.Process.err;
    // Three whole turns ran out before the fourth began.
    EXPECT_EQ(CountLines(R.Process.err, "AI: no targets!?"), 3) << R.Process.err;
    EXPECT_EQ(CountLines(R.Process.err, "Lua: turn 4"), 1);
}

}  // namespace
