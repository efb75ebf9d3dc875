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
};

inline void PrintTo(const LuaTestCase& c, std::ostream* os) {
    *os << c.script;
}

inline const std::string LuaTestSuccess = "Lua test finished, result: Success";

// Runs the case's script with UserDir as the user folder and checks its exit code and lines.
inline void ExpectLuaTestOutcome(const LuaTestCase& c, const std::string& UserDir) {
    ProcessOptions o;
    o.args = {
        ZB_ENGINE_BINARY, "--user-prefix", UserDir, "--lua-test", std::string(ZB_TEST_SOURCE_DIR) + "/lua/" + c.script,
        "--stats-only"};
    o.env = {{"SDL_AUDIODRIVER", "dummy"}, {"SDL_VIDEODRIVER", "dummy"}};
    o.workingDir = UserDir;
    o.timeout = std::chrono::seconds(120);
    const ProcessResult r = RunProcess(o);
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
}

// The test's name: the script's name without ".lua".
inline std::string LuaTestName(const ::testing::TestParamInfo<LuaTestCase>& Case) {
    const std::string name = Case.param.script;
    return name.substr(0, name.size() - 4);
}

}  // namespace zbtest
