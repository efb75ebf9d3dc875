// Lua tests of the gear kinds of the strikes, tools and sprayers: the engine runs a script from the
// test tree with --lua-test and --stats-only; the exit code is the verdict, and the console lines
// show what the script and the host reported.
#include <gtest/gtest.h>

#include <string>

#include "lua_test_run.h"

namespace {

using zbtest::LuaTestCase;
const std::string& Success = zbtest::LuaTestSuccess;

const LuaTestCase GearsLuaCases[] = {
    {"gears34_air_strikes.lua", 0, {Success}},
    {"gears34_water_rise.lua", 0, {Success}},
    {"gears34_cake.lua", 0, {Success}},
    {"gears34_sprayers.lua", 0, {Success}},
    {"gears34_seduction.lua", 0, {Success}},
    {"gears34_teleport_girder.lua", 0, {Success}},
    // A rope whose hedgehog has no gear reports it and ends itself.
    {"gears34_no_owner.lua", 0, {"ERROR: doStepRopeAttach called while HHGear = nil", Success}},
    {"gears34_payloads.lua", 0, {Success}},
    {"gears34_piano.lua", 0, {Success}},
    {"gears34_jetpack.lua", 0, {Success}},
    {"gears34_time_box.lua", 0, {Success}},
    {"gears34_freezer.lua", 0, {Success}},
    {"gears34_freeze_hog.lua", 0, {Success}},
    {"gears34_freeze_land.lua", 0, {Success}},
    {"gears34_rc_plane.lua", 0, {Success}},
    {"gears34_switcher.lua", 0, {Success}},
    {"gears34_time_box_sudden_death.lua", 0, {Success}},
    {"gears34_birdy.lua", 0, {Success}},
    {"gears34_freeze_water.lua", 0, {Success}},
    {"gears34_rope.lua", 0, {Success}},
    {"gears34_portal.lua", 0, {Success}},
};

class GearsLuaRun : public zbtest::LuaTestRun {};

TEST_P(GearsLuaRun, EndsWithItsExitCodeAndLines) {
    ExpectOutcome();
}

INSTANTIATE_TEST_SUITE_P(Scripts, GearsLuaRun, ::testing::ValuesIn(GearsLuaCases), zbtest::LuaTestName);

}  // namespace
