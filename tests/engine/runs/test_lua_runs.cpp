// Lua tests: the engine runs a script from the test tree with --lua-test and --stats-only; the
// exit code is the verdict, and the console lines show what the script and the host reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "lua_test_run.h"

namespace {

using zbtest::LuaTestCase;

const std::string WrongCount = "Wrong number of parameters! (is: ";
const std::string NoResult = "WARNING: Lua test terminated before the test was properly finished with EndLuaTest()!";
const std::string TurnTimeWarning =
    "LUA WARNING: Writing to TurnTimeLeft directly is deprecated! Use SetTurnTimeLeft instead!";

const LuaTestCase LuaRunCases[] = {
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
    // One warning per direct write.
    {"turn_time.lua", 0, {TurnTimeWarning, "Lua test finished, result: Success"}, {}, {TurnTimeWarning}},
};

class LuaRun : public zbtest::LuaTestRun {};

TEST_P(LuaRun, EndsWithItsExitCodeAndLines) {
    ExpectOutcome();
}

INSTANTIATE_TEST_SUITE_P(Scripts, LuaRun, ::testing::ValuesIn(LuaRunCases), zbtest::LuaTestName);

// Scripts written to hang, exhaust or crash the engine: each ends with its Lua error (exit 61),
// well before the time limit and holding little more than the scripts' memory limit.
const std::string InitError = "LUA ERROR: Error while calling onGameInit: ";
const std::string Budget = "instruction budget exceeded in onGameInit";
const LuaTestCase HostileCases[] = {
    {"hostile_endless_hook.lua", 61, {InitError + Budget}},
    {"hostile_endless_chunk.lua",
     61,
     {"LUA ERROR: Error while running hostile_endless_chunk.lua: instruction budget exceeded in "
      "hostile_endless_chunk.lua"}},
    {"hostile_memory.lua", 61, {InitError + "not enough memory"}},
    {"hostile_collector.lua", 61, {InitError + Budget}},
    {"hostile_pattern_depth.lua", 61, {InitError + "[string \"//hostile_pattern_depth.lua\"]:10: pattern too complex"}},
    {"hostile_pattern_backtracking.lua", 61, {InitError + Budget}},
    {"hostile_string_rep.lua", 61, {InitError + Budget}},
    // Before, it ran for more than ten minutes: the pieces a C reader gives were not charged.
    {"hostile_endless_reader.lua", 61, {InitError + Budget}},
    // Before, the engine's own global writes ran into the handlers: "PANIC: unprotected error".
    {"hostile_global_metatable.lua",
     61,
     {InitError + "[string \"//hostile_global_metatable.lua\"]:5: bad argument #2 to '?' (number expected, got "
                  "string)"}},
    {"hostile_findplace_band.lua", 0, {zbtest::LuaTestSuccess}},
};

class HostileLuaRun : public ::testing::TestWithParam<LuaTestCase> {
  protected:
    zbtest::TempDir user;
};

TEST_P(HostileLuaRun, EndsWithItsErrorSoonAndWithinMemory) {
    const LuaTestCase& c = GetParam();
    zbtest::ProcessOptions o = zbtest::LuaTestOptions(c.script, user.path());
    // Each ends within a second or two; the limit only keeps a hang from stalling the suite.
    o.timeout = std::chrono::seconds(60);
    const zbtest::ProcessResult r = zbtest::RunProcess(o);
    ASSERT_TRUE(r.started) << r.error;
    ASSERT_FALSE(r.timedOut) << r.err;
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    const std::vector<std::string> lines = zbtest::SplitLines(r.err);
    for (const std::string& expected : c.lines)
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected << "\n" << r.err;
    // The scripts may hold 256 MiB; the allocator's own overhead comes on top.
    EXPECT_LT(r.maxRssKb, 512L * 1024);
}

INSTANTIATE_TEST_SUITE_P(Scripts, HostileLuaRun, ::testing::ValuesIn(HostileCases), zbtest::LuaTestName);

}  // namespace
