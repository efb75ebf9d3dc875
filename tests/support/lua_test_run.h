// Lua tests run on the built engine: a script from the test tree with --lua-test and
// --stats-only; the exit code is the verdict, and the console lines show what the script and
// the host reported. Used as the parameter of a parameterised whole-run test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "process.h"

namespace zbtest {

struct LuaTestCase {
    const char* script;
    int exitCode;
    // Console lines that must appear, in this order (other lines may come between them).
    std::vector<std::string> lines;
    // Console lines that must not appear.
    std::vector<std::string> absent = {};
    // Console lines that must appear exactly once (a warning given once per cause).
    std::vector<std::string> once = {};
};

inline void PrintTo(const LuaTestCase& c, std::ostream* os) {
    *os << c.script;
}

inline const std::string LuaTestSuccess = "Lua test finished, result: Success";

// Runs Script, a file of the test tree's Lua folder, as a Lua test with UserDir as the user
// folder and the working folder.
inline ProcessOptions LuaTestOptions(const std::string& Script, const std::string& UserDir) {
    ProcessOptions o;
    o.args = {
        ZB_ENGINE_BINARY, "--user-prefix", UserDir, "--lua-test", std::string(ZB_TEST_SOURCE_DIR) + "/lua/" + Script,
        "--stats-only"};
    o.env = {{"SDL_AUDIODRIVER", "dummy"}, {"SDL_VIDEODRIVER", "dummy"}};
    o.workingDir = UserDir;
    // A script that never returns, or a query that waits for a front end, is stopped here.
    o.timeout = std::chrono::seconds(120);
    return o;
}

// Runs the case's script with UserDir as the user folder and checks its exit code and lines.
inline void ExpectLuaTestOutcome(const LuaTestCase& c, const std::string& UserDir) {
    const ProcessResult r = RunProcess(LuaTestOptions(c.script, UserDir));
    ASSERT_TRUE(r.started) << r.error;
    ASSERT_FALSE(r.timedOut) << r.err;
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    const std::vector<std::string> lines = SplitLines(r.err);
    auto at = lines.begin();
    for (const std::string& expected : c.lines) {
        at = std::find(at, lines.end(), expected);
        ASSERT_NE(at, lines.end()) << "missing or out of order: " << expected << "\n" << r.err;
        ++at;
    }
    for (const std::string& unexpected : c.absent)
        EXPECT_EQ(std::count(lines.begin(), lines.end(), unexpected), 0) << unexpected << "\n" << r.err;
    for (const std::string& single : c.once)
        EXPECT_EQ(std::count(lines.begin(), lines.end(), single), 1) << "not exactly once: " << single << "\n" << r.err;
}

// The fixture of a table of Lua tests: each case runs with a fresh user folder.
class LuaTestRun : public ::testing::TestWithParam<LuaTestCase> {
  protected:
    void ExpectOutcome() const { ExpectLuaTestOutcome(GetParam(), user.path()); }

    TempDir user;
};

// The test's name: the script's name without ".lua", any other dot made an underscore.
inline std::string LuaTestName(const ::testing::TestParamInfo<LuaTestCase>& Case) {
    std::string name = Case.param.script;
    name = name.substr(0, name.size() - 4);
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
}

}  // namespace zbtest
