// What the game holds must not depend on whether it is drawn: one script reads every gear, team
// and visual-gear accessor over a game with explosions, barrels, crates and captions, headless and
// in a window, and the two runs must write the very same lines. As a Lua test the whole game runs
// between two frames; as the script of a local game played in real time, frames are drawn between
// the ticks while the pointer moves over the window, so that the drawing's own state (the camera,
// the labels) gets every chance to reach what the game holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine_run.h"
#include "fake_frontend.h"
#include "lua_test_run.h"
#include "process.h"
#include "x_server.h"
#include "x_test.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* Script = "layers_same_in_every_mode.lua";
const std::string Same = "Lua: same: ";
const std::string EndLine = Same + "end";

// The lines the script wrote to compare, in order, from the game log, where each starts with the
// game tick it was written at.
std::vector<std::string> SameLines(const std::string& Log) {
    std::vector<std::string> Lines;
    for (const std::string& Line : zbtest::SplitLines(Log))
        if (Line.find(Same) != std::string::npos) Lines.push_back(Line);
    return Lines;
}

bool Written(const std::string& Line, const std::string& What) {
    return Line.find(Same + What) != std::string::npos;
}

// The first line where the two runs differ, for the failure message.
std::string FirstDifference(const std::vector<std::string>& Headless, const std::vector<std::string>& Window) {
    const auto [H, W] = std::mismatch(Headless.begin(), Headless.end(), Window.begin(), Window.end());
    return "headless: " + (H != Headless.end() ? *H : std::string("(ended)")) +
           "\nwindow:   " + (W != Window.end() ? *W : std::string("(ended)"));
}

// The script's own records must be there headless too: a nil visual gear would read "none".
void ExpectWholeRecord(const std::vector<std::string>& Lines) {
    ASSERT_FALSE(Lines.empty());
    EXPECT_TRUE(Lines.back().ends_with(EndLine)) << Lines.back();
    for (const char* Own : {"own explosion ", "own circle ", "set circle ", "own tag "}) {
        const std::string What = Own;
        EXPECT_EQ(std::count_if(Lines.begin(), Lines.end(), [&](const std::string& L) { return Written(L, What); }), 1)
            << Own;
        EXPECT_EQ(
            std::count_if(Lines.begin(), Lines.end(), [&](const std::string& L) { return Written(L, What + "none"); }),
            0)
            << Own;
    }
    EXPECT_TRUE(std::any_of(Lines.begin(), Lines.end(), [](const std::string& L) { return Written(L, "made "); }))
        << "no visual gear reached the add hook";
}

class SameInEveryMode : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!zbtest::DataReady()) GTEST_SKIP() << "the generated data set is not there yet";
        Server.emplace(600s, 23);
        if (!Server->Ready()) GTEST_SKIP() << "no Xvfb";
    }

    std::optional<zbtest::XServer> Server;
};

TEST_F(SameInEveryMode, LuaTestReadsTheSameHeadlessAndInAWindow) {
    zbtest::TempDir HeadlessUser, WindowUser;
    const zbtest::ProcessResult Headless = zbtest::RunProcess(zbtest::LuaTestOptions(Script, HeadlessUser.path()));
    ASSERT_TRUE(Headless.exited) << Headless.err;
    ASSERT_EQ(Headless.exitCode, 0) << Headless.err;

    zbtest::ProcessOptions Windowed = zbtest::LuaTestOptions(Script, WindowUser.path());
    Windowed.args.pop_back();  // --stats-only
    Windowed.args.insert(Windowed.args.end(), {"--width", "640", "--height", "480"});
    Windowed.env = zbtest::WindowEnv(Server->Display());
    const zbtest::ProcessResult Window = zbtest::RunProcess(Windowed);
    ASSERT_TRUE(Window.exited) << Window.err;
    ASSERT_EQ(Window.exitCode, 0) << Window.err;
    ASSERT_NE(zbtest::GameLog(WindowUser.path()).find("OpenGL-- Renderer"), std::string::npos) << "no window";

    const std::vector<std::string> H = SameLines(zbtest::GameLog(HeadlessUser.path())),
                                   W = SameLines(zbtest::GameLog(WindowUser.path()));
    ExpectWholeRecord(H);
    EXPECT_TRUE(H == W) << FirstDifference(H, W);
}

// Plays the script in a local game of two teams of two until it writes its end line, then halts;
// in a window on Display (moving the pointer over it all the while) or headless when it is empty.
// The lines the script wrote.
std::vector<std::string> PlayScriptedGame(const std::string& Display) {
    zbtest::TempDir User;
    for (const char* File : {Script, "checks.lua", "teams.lua"})
        std::filesystem::copy_file(std::string(ZB_TEST_SOURCE_DIR) + "/lua/" + File, User.path() + "/" + File);
    std::vector<std::string> Args = {"--user-prefix", User.path()};
    if (Display.empty())
        Args.push_back("--stats-only");
    else
        Args.insert(Args.end(), {"--width", "640", "--height", "480"});
    const zbtest::EnvList Env = Display.empty() ? zbtest::EnvList{} : zbtest::WindowEnv(Display);
    zbtest::FakeFrontEnd Front;
    const bool Started =
        zbtest::StartLocalGame(
            Front, Args,
            zbtest::TwoTeamConfig({"seed 42", "theme Nature", std::string("script ") + Script, "scriptparam game"}, 2),
            Env)
            .has_value();
    EXPECT_TRUE(Started);

    // The pointer wanders over the window while the game runs: the camera stops following what it
    // followed, which must leave the gear the game follows as it is.
    std::atomic<bool> Done = false;
    std::thread Pointer([&] {
        zbtest::XTest X;
        if (Display.empty() || !X.Ready()) return;
        void* D = X.Open(Display.c_str());
        if (D == nullptr) return;
        for (int Step = 0; !Done; ++Step) {
            X.Point(D, 100 + (Step * 37) % 440, 100 + (Step * 23) % 280);
            std::this_thread::sleep_for(20ms);
        }
        X.Close(D);
    });
    std::string Log;
    for (int Wait = 0; Started && Wait < 600 && Log.find(EndLine) == std::string::npos; ++Wait) {
        std::this_thread::sleep_for(100ms);
        Log = zbtest::GameLog(User.path());
    }
    Done = true;
    Pointer.join();
    Front.SendCommand("halt");
    const zbtest::ProcessResult Result = Front.Finish();
    EXPECT_EQ(Result.exitCode, 0) << Result.err;
    // The log holds every line; a halted engine may not have passed all of them to its error stream.
    return SameLines(zbtest::GameLog(User.path()));
}

TEST_F(SameInEveryMode, GameScriptReadsTheSameWhileFramesAreDrawnAndThePointerMoves) {
    const std::vector<std::string> H = PlayScriptedGame(""), W = PlayScriptedGame(Server->Display());
    ExpectWholeRecord(H);
    EXPECT_TRUE(H == W) << FirstDifference(H, W);
}

}  // namespace
