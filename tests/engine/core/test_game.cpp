// The frame step's state machine and the window-resize rules of the event loop.
#include <gtest/gtest.h>

#include <string>

#include "core/commands.h"
#include "core/entry.h"
#include "core/game.h"
#include "core/link.h"
#include "core/link_in.h"
#include "core/variables.h"
#include "world/teams.h"

namespace {

class GameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PreInitVariables();
        HeadlessMode = true;
        InitModules({modVariables, modCommands, modLink, modTeams, modGears, modGearSteps});
    }
    // The one-team game ends at its first turn end and makes its finishing gear: freeing the gear
    // list returns it.
    void TearDown() override { FreeModules({modCommands, modLink, modTeams, modGears, modGearSteps}); }
};

// Land generation and game start need the data set; whole runs go through them. Here the frame
// step is checked from the running game on.
TEST_F(GameTest, RunningStatesAdvanceTheGameUntilExit) {
    AddTeam(0);
    SetUpTeamsForGame();
    EngineState = esRunning;
    EXPECT_FALSE(FrameStep(16));
    EXPECT_EQ(GameTime, 16u);
    EngineState = esQuitAsked;
    EXPECT_FALSE(FrameStep(10)) << "the game goes on while the quit question shows";
    EXPECT_EQ(GameTime, 26u);
    EngineState = esExit;
    EXPECT_TRUE(FrameStep(10));
    EXPECT_EQ(GameTime, 26u);
    EXPECT_EQ(WallClockTicks, 36u) << "every frame's lag counts, whatever the state";
}

TEST_F(GameTest, ResizeIsEvenAtLeastTheMinimumAndAppliedOnceAfterTheLastEvent) {
    struct Case {
        int32_t W, H, ExpectW, ExpectH;
    };
    MinWindowWidth = 640;
    MinWindowHeight = 480;
    for (const Case& C : {Case{801, 601, 800, 600}, Case{300, 200, 640, 480}, Case{1025, 479, 1024, 480}}) {
        WallClockTicks = 1000;
        NoteWindowResize(C.W, C.H);
        EXPECT_EQ(PendingWindowWidth, C.ExpectW);
        EXPECT_EQ(PendingWindowHeight, C.ExpectH);
        EXPECT_EQ(ResizeDueAt, 1500u);
    }

    // Three events within 500 ms: only the last size, once, 500 ms after the last event.
    ScreenWidth = 1024;
    ScreenHeight = 768;
    WallClockTicks = 0;
    NoteWindowResize(900, 700);
    WallClockTicks = 200;
    NoteWindowResize(910, 710);
    WallClockTicks = 400;
    NoteWindowResize(1200, 900);
    ::testing::internal::CaptureStderr();
    WallClockTicks = 900;
    ApplyPendingResize();
    EXPECT_EQ(ScreenWidth, 1024) << "not before 500 ms have passed";
    WallClockTicks = 901;
    ApplyPendingResize();
    EXPECT_EQ(ScreenWidth, 1200);
    EXPECT_EQ(ScreenHeight, 900);
    EXPECT_EQ(WindowWidth, 1200);
    EXPECT_EQ(ResizeDueAt, 0u);
    const std::string Err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(Err.find("window resize: 1200 x 900"), std::string::npos) << Err;
    EXPECT_EQ(Err.find("window resize", Err.find("window resize") + 1), std::string::npos) << "applied once";
}

TEST(ScreenshotNames, KindPrefixDateTimeAndTicksWithoutSeparators) {
    EXPECT_EQ(ScreenshotName(false, "2026-12-17_20-15-00", 1234), "/Screenshots/zb_2026-12-17_20-15-001234");
    EXPECT_EQ(ScreenshotName(true, "2026-12-17_20-15-00", 0), "/Screenshots/mapdump_2026-12-17_20-15-000");
}

}  // namespace
