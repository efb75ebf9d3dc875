// Lua tests: the engine runs a script from the test tree with --lua-test and --stats-only; the
// exit code is the verdict, and the console lines show what the script and the host reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "process.h"

namespace {

using zbtest::ProcessOptions;
using zbtest::ProcessResult;

struct LuaRunCase {
    const char* script;
    int exitCode;
    // Console lines that must appear, in this order (other lines may come between them).
    std::vector<std::string> lines;
    // Console lines that must not appear.
    std::vector<std::string> absent;
};

void PrintTo(const LuaRunCase& c, std::ostream* os) {
    *os << c.script;
}

const std::string WrongCount = "Wrong number of parameters! (is: ";
const std::string NoResult = "WARNING: Lua test terminated before the test was properly finished with EndLuaTest()!";
const std::string TurnTimeWarning =
    "LUA WARNING: Writing to TurnTimeLeft directly is deprecated! Use SetTurnTimeLeft instead!";

const LuaRunCase LuaRunCases[] = {
    {"end_success.lua", 0, {"Lua: end_success.lua loaded", "Lua test finished, result: Success"}, {NoResult}},
    {"end_failed.lua", 60, {"Lua test finished, result: FAILED"}, {NoResult}},
    {"no_result.lua", 62, {"Freeing resources...", NoResult}, {}},
    // The first error line ends the run: the syntax line never comes.
    {"count_error.lua",
     61,
     {"LUA ERROR: [ ... //count_error.lua:3]: band: " + WrongCount + "1, should be: exactly 2)"},
     {"LUA ERROR: [ ... //count_error.lua:3]: -- SYNTAX: band ( value1, value2 )",
      "Lua test finished, result: Success"}},
    // A long source name shows the 17 characters before its extension.
    {"a_rather_long_script_name.lua",
     61,
     {"LUA ERROR: [ ... _long_script_name:1]: bnot: " + WrongCount + "0, should be: exactly 1)"},
     {}},
    {"sandbox.lua", 0, {"Lua test finished, result: Success"}, {}},
    {"utilities.lua",
     0,
     {"Lua: abc", "ACHIEVEMENT", "maxKills", "Team A", "Beach", "7", "GHOST_POINTS", "2", "-3", "4",
      "Lua: helper.lua loaded", "Lua test finished, result: Success"},
     {"skipped"}},
    {"missing_script.lua", 54, {"Script not found: nope.lua"}, {"Lua test finished, result: Success"}},
    // Loaded as the test itself (no script is running: no location) and from a script.
    {"bad.lua", 61, {"LUA ERROR: Failed to load bad.lua(error 3)"}, {"Lua: bad.lua loaded"}},
    {"load_bad.lua", 61, {"LUA ERROR: [ ... //load_bad.lua:1]: Failed to load bad.lua(error 3)"}, {}},
    {"div_by_zero.lua", 61, {"LUA ERROR: [ ... //div_by_zero.lua:1]: div: Division by zero!"}, {}},
    {"hook_error.lua",
     61,
     {"LUA ERROR: Error while calling onGameInit: [string \"//hook_error.lua\"]:3: broken hook"},
     {}},
    {"turn_time.lua", 0, {TurnTimeWarning, "Lua test finished, result: Success"}, {}},
};

class LuaRun : public ::testing::TestWithParam<LuaRunCase> {
  protected:
    zbtest::TempDir user;

    ProcessResult Run(const std::string& Script) const {
        ProcessOptions o;
        o.args = {ZB_ENGINE_BINARY,
                  "--user-prefix",
                  user.path(),
                  "--lua-test",
                  std::string(ZB_TEST_SOURCE_DIR) + "/lua/" + Script,
                  "--stats-only"};
        o.env = {{"SDL_AUDIODRIVER", "dummy"}, {"SDL_VIDEODRIVER", "dummy"}};
        o.workingDir = user.path();
        // A script that never returns is stopped here.
        o.timeout = std::chrono::seconds(60);
        return zbtest::RunProcess(o);
    }
};

TEST_P(LuaRun, EndsWithItsExitCodeAndLines) {
    const LuaRunCase& c = GetParam();
    const ProcessResult r = Run(c.script);
    ASSERT_TRUE(r.started) << r.error;
    ASSERT_FALSE(r.timedOut) << r.err;
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    const std::vector<std::string> lines = zbtest::SplitLines(r.err);
    auto at = lines.begin();
    for (const std::string& expected : c.lines) {
        at = std::find(at, lines.end(), expected);
        ASSERT_NE(at, lines.end()) << "missing or out of order: " << expected << "\n" << r.err;
        ++at;
    }
    for (const std::string& unexpected : c.absent)
        EXPECT_EQ(std::count(lines.begin(), lines.end(), unexpected), 0) << unexpected << "\n" << r.err;
    if (std::string(c.script) == "turn_time.lua") {
        EXPECT_EQ(std::count(lines.begin(), lines.end(), TurnTimeWarning), 1) << "one warning per direct write";
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, LuaRun, ::testing::ValuesIn(LuaRunCases),
                         [](const ::testing::TestParamInfo<LuaRunCase>& Case) {
                             std::string name = Case.param.script;
                             name = name.substr(0, name.size() - 4);
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

}  // namespace
