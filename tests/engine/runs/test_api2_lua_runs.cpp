// Lua tests of the gear, hedgehog, team and crate functions: the engine runs a script from the
// test tree with --lua-test and --stats-only; the exit code is the verdict, and the console lines
// show what the script and the host reported.
#include <gtest/gtest.h>

#include <string>

#include "lua_test_run.h"

namespace {

using zbtest::LuaTestCase;
const std::string& Success = zbtest::LuaTestSuccess;

const LuaTestCase ApiLuaCases[] = {
    {"api2_gears.lua", 0, {Success}},
    {"api2_bad_gear_kind.lua", 61, {"LUA ERROR: [ ... pi2_bad_gear_kind:2]: AddGear: Invalid gearType!"}},
    {"api2_hogs.lua", 0, {Success}},
    {"api2_ammo.lua", 0, {Success}},
    {"api2_all_kinds.lua", 0, {Success}},
    {"api2_gear_facts.lua", 0, {Success}},
    {"api2_mission_team.lua", 0, {Success}},
    {"api2_mission_team_full.lua",
     54,
     {"Can't add hedgehog to \"Heroes\"! (already 8 hogs)"},
     {"Lua error: AddMissionHog: Error adding hog. Maybe function was called outside of onGameInit."}},
    {"api2_hide_on_delete.lua", 0, {Success}},
    {"api2_hidden_hogs.lua", 0, {Success}},
    {"hooks_raised.lua", 0, {Success}},
    {"api2_crates_from_hooks.lua", 0, {Success}},
    {"api2_script_stores.lua", 0, {Success}, {"Invalid ammo store number"}},
    {"api2_extreme_values.lua", 0, {Success}},
    {"api2_clan_range.lua",
     61,
     {"LUA ERROR: [ ... //api2_clan_range:5]: Argument 'clanIdx' out of range! (There are currently 2 clans, so "
      "valid range is: 0-1)"}},
    {"api2_team_color.lua", 54, {"Lua error: AddTeam: Invalid 'color' argument, must be between -9 and 0xffffffff!"}},
};

class ApiLuaRun : public zbtest::LuaTestRun {};

TEST_P(ApiLuaRun, EndsWithItsExitCodeAndLines) {
    ExpectOutcome();
}

INSTANTIATE_TEST_SUITE_P(Scripts, ApiLuaRun, ::testing::ValuesIn(ApiLuaCases), zbtest::LuaTestName);

}  // namespace
