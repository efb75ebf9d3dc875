// Lua tests of the gear kinds of the strikes, tools and sprayers: the engine runs a script from the
// test tree with --lua-test and --stats-only; the exit code is the verdict, and the console lines
// show what the script and the host reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "process.h"

namespace {

struct GearsLuaCase {
    const char* script;
    int exitCode;
    // Console lines that must appear, in this order (other lines may come between them).
    std::vector<std::string> lines;
};

void PrintTo(const GearsLuaCase& c, std::ostream* os) {
    *os << c.script;
}

const std::string Success = "Lua test finished, result: Success";

const GearsLuaCase GearsLuaCases[] = {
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

class GearsLuaRun : public ::testing::TestWithParam<GearsLuaCase> {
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

TEST_P(GearsLuaRun, EndsWithItsExitCodeAndLines) {
    const GearsLuaCase& c = GetParam();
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

INSTANTIATE_TEST_SUITE_P(Scripts, GearsLuaRun, ::testing::ValuesIn(GearsLuaCases),
                         [](const ::testing::TestParamInfo<GearsLuaCase>& Case) {
                             std::string name = Case.param.script;
                             return name.substr(0, name.size() - 4);
                         });

}  // namespace
