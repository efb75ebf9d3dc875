// Lua tests of the gear, hedgehog, team and crate functions: the engine runs a script from the
// test tree with --lua-test and --stats-only; the exit code is the verdict, and the console lines
// show what the script and the host reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "process.h"

namespace {

struct ApiLuaCase {
    const char* script;
    int exitCode;
    // Console lines that must appear, in this order (other lines may come between them).
    std::vector<std::string> lines;
};

void PrintTo(const ApiLuaCase& c, std::ostream* os) {
    *os << c.script;
}

const std::string Success = "Lua test finished, result: Success";

const ApiLuaCase ApiLuaCases[] = {
    {"api2_gears.lua", 0, {Success}},
    {"api2_bad_gear_kind.lua", 61, {"LUA ERROR: [ ... pi2_bad_gear_kind:2]: AddGear: Invalid gearType!"}},
    {"api2_hogs.lua", 0, {Success}},
    {"api2_ammo.lua", 0, {Success}},
    {"api2_all_kinds.lua", 0, {Success}},
    {"api2_gear_facts.lua", 0, {Success}},
    {"api2_mission_team.lua", 0, {Success}},
    {"api2_hide_on_delete.lua", 0, {Success}},
    {"api2_extreme_values.lua", 0, {Success}},
    {"api2_clan_range.lua",
     61,
     {"LUA ERROR: [ ... //api2_clan_range:5]: Argument 'clanIdx' out of range! (There are currently 2 clans, so "
      "valid range is: 0-1)"}},
    {"api2_team_color.lua", 54, {"Lua error: AddTeam: Invalid 'color' argument, must be between -9 and 0xffffffff!"}},
};

class ApiLuaRun : public ::testing::TestWithParam<ApiLuaCase> {
  protected:
    zbtest::TempDir user;

    zbtest::ProcessResult Run(const std::string& Script) const {
        zbtest::ProcessOptions o;
        o.args = {ZB_ENGINE_BINARY,
                  "--user-prefix",
                  user.path(),
                  "--lua-test",
                  std::string(ZB_TEST_SOURCE_DIR) + "/lua/" + Script,
                  "--stats-only"};
        o.env = {{"SDL_AUDIODRIVER", "dummy"}, {"SDL_VIDEODRIVER", "dummy"}};
        o.workingDir = user.path();
        o.timeout = std::chrono::seconds(120);
        return zbtest::RunProcess(o);
    }
};

TEST_P(ApiLuaRun, EndsWithItsExitCodeAndLines) {
    const ApiLuaCase& c = GetParam();
    const zbtest::ProcessResult r = Run(c.script);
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
}

INSTANTIATE_TEST_SUITE_P(Scripts, ApiLuaRun, ::testing::ValuesIn(ApiLuaCases),
                         [](const ::testing::TestParamInfo<ApiLuaCase>& Case) {
                             std::string name = Case.param.script;
                             return name.substr(0, name.size() - 4);
                         });

}  // namespace
