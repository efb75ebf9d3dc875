// Whole runs of the game-flow, panel and sound, land and visual-gear API: Lua tests without a
// window or front end, and a local game whose script stores and asks for campaign and mission
// variables through a fake front end that answers them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine_run.h"
#include "fake_frontend.h"
#include "lua_test_run.h"
#include "process.h"
#include "record_writer.h"

namespace {

using namespace std::chrono_literals;

using zbtest::LuaTestCase;

const LuaTestCase Api3LuaCases[] = {
    {"api3_world.lua", 0, {zbtest::LuaTestSuccess}},
    {"api3_land_before_built.lua",
     0,
     {"Lua: obstacle before the land: false", "Lua: game started", "Lua test finished, result: Success"}},
    {"api3_bad_var_name.lua",
     61,
     {"LUA ERROR: [ ... api3_bad_var_name:3]: SaveCampaignVar: Variable name must not contain a blank or a zero "
      "byte!"}},
};

// A query that waited for a front end would never end; the runner's time limit stops it.
class Api3LuaRun : public zbtest::LuaTestRun {};

TEST_P(Api3LuaRun, EndsWithItsExitCodeAndLines) {
    ExpectOutcome();
}

INSTANTIATE_TEST_SUITE_P(Scripts, Api3LuaRun, ::testing::ValuesIn(Api3LuaCases), zbtest::LuaTestName);

using zbtest::DataReady;

const std::string VarStyle = R"(
function onGameStart()
    SaveCampaignVar("Progress", 3)
    SaveMissionVar("Stars", "two")
    WriteLnToConsole("campaign x = [" .. tostring(GetCampaignVar("x")) .. "]")
    WriteLnToConsole("mission y = [" .. tostring(GetMissionVar("y")) .. "]")
    WriteLnToConsole("mission z = [" .. tostring(GetMissionVar("z")) .. "]")
end
)";

bool HasText(const std::string& Payload, const std::string& Text) {
    return Payload.size() == Text.size() + 2 && zbtest::StampedText(Payload) == Text;
}

TEST(Api3FrontEndRun, StoredVariablesGoToTheFrontEndAndItsAnswersComeBack) {
    if (!DataReady()) GTEST_SKIP() << "the generated data set is not there yet";
    zbtest::TempDir User;
    std::filesystem::create_directories(User.path() + "/Data/Scripts");
    std::ofstream(User.path() + "/Data/Scripts/Vars.lua", std::ios::binary) << VarStyle;
    zbtest::FakeFrontEnd Front;
    ASSERT_TRUE(Front.Listening());
    ASSERT_TRUE(Front.Start(ZB_ENGINE_BINARY, {"--user-prefix", User.path(), "--stats-only"}, 300s));
    ASSERT_TRUE(Front.Accept());
    ASSERT_TRUE(Front.Next() && Front.Next() && Front.Send("TL"));
    std::vector<std::string> Config = {"seed 42",      "theme Nature", "minesnum 0",
                                       "explosives 0", "airmines 0",   "script Scripts/Vars.lua"};
    for (const auto& Cmd : zbtest::TeamCommands("p1", 16711680u, "Red", 1)) Config.push_back(Cmd);
    for (const auto& Cmd : zbtest::TeamCommands("p2", 255u, "Blue", 1)) Config.push_back(Cmd);
    for (const std::string& Cmd : Config) ASSERT_TRUE(Front.SendCommand(Cmd));
    ASSERT_TRUE(Front.Send("!"));

    const std::string Zero(1, '\0');
    const auto Expect = [&](const std::string& Text) {
        return Front.WaitFor([&](const std::string& M) { return HasText(M, Text); }, 60s).has_value();
    };
    EXPECT_TRUE(Expect("V!Progress 3" + Zero));
    EXPECT_TRUE(Expect("v!Stars two" + Zero));
    // Each query is followed by the ping; the engine waits for the answer and the pong.
    ASSERT_TRUE(Expect("V?x" + Zero));
    ASSERT_TRUE(Expect("?"));
    ASSERT_TRUE(Front.Send("V.hi") && Front.Send("!"));
    ASSERT_TRUE(Expect("v?y" + Zero));
    ASSERT_TRUE(Expect("?"));
    ASSERT_TRUE(Front.Send("v.") && Front.Send("!"));  // a variable the front end does not know
    ASSERT_TRUE(Expect("v?z" + Zero));
    ASSERT_TRUE(Expect("?"));
    ASSERT_TRUE(Front.Send("!"));  // no value: the one received last
    Front.WaitFor([](const std::string& M) { return M.size() == 7 && M[0] == 'N'; }, 60s);
    Front.SendCommand("halt");
    const zbtest::ProcessResult R = Front.Finish();
    const std::vector<std::string> Lines = zbtest::SplitLines(R.err);
    auto At = Lines.begin();
    for (const char* E : {"Lua: campaign x = [hi]", "Lua: mission y = []", "Lua: mission z = []"}) {
        At = std::find(At, Lines.end(), E);
        ASSERT_NE(At, Lines.end()) << "missing or out of order: " << E << "\n" << R.err;
    }
}

}  // namespace
