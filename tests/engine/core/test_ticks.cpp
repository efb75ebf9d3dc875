// The tick driver: tick budgets per run mode, the queued commands of a remote team, the end of a
// demo, the hand-over of a saved game and the pause.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/commands.h"
#include "core/entry.h"
#include "core/errors.h"
#include "core/game.h"
#include "core/link.h"
#include "core/link_in.h"
#include "core/ticks.h"
#include "core/variables.h"
#include "terrain/land.h"
#include "world/teams.h"

namespace {

// Filled by the two handlers below and cleared in SetUp. The recorded time lets a test check when
// a queued command ran, not just that it did.
std::vector<std::pair<std::string, uint32_t>> Ran;  // command and the game time it ran at

void RecordLeft(std::string&) {
    Ran.emplace_back("+left", GameTime);
}
void RecordRelease(std::string&) {
    Ran.emplace_back("-left", GameTime);
}

// Builds a message as the queue expects it: the text followed by a 16-bit tick stamp, high byte
// first. Stamped("L", 5) is the three bytes 'L', 0, 5. The zero byte is why the result must be
// handled as a std::string with its length.
std::string Stamped(std::string_view Text, uint16_t Stamp) {
    std::string Msg(Text);
    Msg += static_cast<char>(Stamp >> 8);
    Msg += static_cast<char>(Stamp & 0xFF);
    return Msg;
}

class TicksTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PreInitVariables();
        InitModules({modVariables, modCommands, modLink, modLand, modTeams, modStats, modGears, modGearSteps});
        // The ticks step the game world, whose end of turn works on the land.
        SetLandSize(256, 128);
        // Both spellings of the release share one handler, so Ran shows "-left" whichever of them
        // the engine uses.
        RegisterCommand("+left", RecordLeft, true);
        RegisterCommand("/-left", RecordRelease, true);
        RegisterCommand("-left", RecordRelease, true);
        // The count carries over between frames, and the pause test checks its exact value, so
        // each test starts it from zero.
        TickSliceAccum = 0;
        EngineState = esRunning;
        Ran.clear();
    }
    // The statistics hold the clans that died each turn, and a one-team game makes its finishing
    // gear: both go with the teams.
    void TearDown() override {
        FreeModules({modCommands, modLink, modLand, modTeams, modStats, modGears, modGearSteps});
    }
    // Sets up a game with a single team. A remote-driven team takes its moves from the messages
    // given to HandleIpcMessage; a local one lets time run without them.
    void TeamPlays(bool Remote) {
        AddTeam(0)->RemoteDriven = Remote;
        SetUpTeamsForGame();
    }
};

TEST_F(TicksTest, BudgetPerRunMode) {
    struct Case {
        const char* What;
        TRunMode Mode;
        int32_t Lag;
        bool CatchUp;
        bool FastForward;
        uint32_t HeldMs;
        bool Headless;
        int32_t Ticks;
    };
    // The catch-up of 2500 ticks depends on a short frame: a saved game gets it at a lag of 16 but
    // falls back to the 100-tick clamp at 150. Fast-forward multiplies the lag of 16 by 5 when
    // just pressed, by 10 after 3 s and by 80 after 9 s. The headless budget is three hours of
    // milliseconds, 10,800,000, plus one more minute. Video recording is not clamped at all.
    const Case Cases[] = {
        {"local frame", rmLocalGame, 16, false, false, 0, false, 16},
        {"slow local frame is clamped", rmLocalGame, 250, false, false, 0, false, 100},
        {"saved game catches up", rmSavedGame, 16, false, false, 0, false, 2500},
        {"slow saved-game frame gets no catch-up", rmSavedGame, 150, false, false, 0, false, 100},
        {"spectator catching up", rmNetGame, 20, true, false, 0, false, 2500},
        {"network game", rmNetGame, 20, false, false, 0, false, 20},
        {"demo fast-forward held 3 s", rmDemo, 16, false, true, 3000, false, 160},
        {"demo fast-forward held 9 s", rmDemo, 16, false, true, 9000, false, 1280},
        {"demo fast-forward just pressed", rmDemo, 16, false, true, 0, false, 80},
        {"headless demo runs to its end", rmDemo, 16, false, false, 0, true, 10860000},
        {"video ticks come from the camera track", rmVideoRecord, 5000, false, false, 0, false, 5000},
    };
    for (const Case& C : Cases) {
        RunMode = C.Mode;
        SpectateCatchUp = C.CatchUp;
        FastForwardActive = C.FastForward;
        WallClockTicks = 100000;
        // The start is counted back from a fixed clock, so the held time is exact: 9000 ms gives
        // 91000.
        FastForwardStart = WallClockTicks - C.HeldMs;
        HeadlessMode = C.Headless;
        EXPECT_EQ(FrameTickBudget(C.Lag), C.Ticks) << C.What;
    }
}

TEST_F(TicksTest, HeadlessDemoStopsAtThreeHoursWithoutEndOfInput) {
    RunMode = rmDemo;
    HeadlessMode = true;
    TeamPlays(true);
    HandleIpcMessage(Stamped("L", 1));  // still queued: the input has not ended
    // Starting right at the limit avoids simulating three hours; the frame must then exit without
    // stepping a tick.
    GameTime = HeadlessDemoTimeLimit;
    ::testing::internal::CaptureStdout();
    AdvanceGameTicks(16);
    const std::string Out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(EngineState, esExit);
    EXPECT_EQ(GameTime, HeadlessDemoTimeLimit);
    // The missing text shows that the time limit ended the run, not an empty queue.
    EXPECT_EQ(Out.find("End of input"), std::string::npos);
}

TEST_F(TicksTest, LocalFrameRunsItsLagInTicks) {
    TeamPlays(false);
    AdvanceGameTicks(16);
    EXPECT_EQ(GameTime, 16u);
    // A lag of 250 is clamped to 100 ticks, so the time goes from 16 to 116.
    AdvanceGameTicks(250);
    EXPECT_EQ(GameTime, 116u);
}

TEST_F(TicksTest, PauseStopsTimeAndQueueButNotHousekeeping) {
    TeamPlays(true);
    // Stamp 0 makes the command due at once, so only the pause can hold it back.
    HandleIpcMessage(Stamped("L", 0));
    GamePaused = true;
    // A lag of 60 exceeds the 50-ms step, so the step is due within this one frame.
    AdvanceGameTicks(60);
    EXPECT_EQ(GameTime, 0u);
    EXPECT_TRUE(Ran.empty());
    EXPECT_EQ(TickSliceAccum, 0u) << "the 50-ms step ran and restarted the count";
}

TEST_F(TicksTest, DemoRunsMovesAtTheirTicksAndEndsWhenInputRunsOut) {
    RunMode = rmDemo;
    TeamPlays(true);
    HandleIpcMessage(Stamped("L", 5));
    HandleIpcMessage(Stamped("l", 9));
    ::testing::internal::CaptureStdout();
    // Sixteen ticks are enough to reach both stamps, 5 and 9, so the queue runs dry inside this
    // frame.
    AdvanceGameTicks(16);
    const std::string Out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(Ran, (std::vector<std::pair<std::string, uint32_t>>{{"+left", 5}, {"-left", 9}}));
    EXPECT_EQ(EngineState, esExit);
    EXPECT_EQ(GameTime, 9u) << "the last message runs at its tick and no further tick is stepped";
    EXPECT_NE(Out.find("End of input, halting now"), std::string::npos) << Out;
}

TEST_F(TicksTest, NetworkGameWaitsForThePeer) {
    RunMode = rmNetGame;
    TeamPlays(true);
    HandleIpcMessage(Stamped("L", 3));
    AdvanceGameTicks(20);
    EXPECT_EQ(GameTime, 3u) << "steps until the queue runs dry, then waits";
    EXPECT_TRUE(WaitingForInput);
    // With the queue still empty, a further frame must not move the time.
    AdvanceGameTicks(20);
    EXPECT_EQ(GameTime, 3u);
    HandleIpcMessage(Stamped("l", 5));
    AdvanceGameTicks(20);
    EXPECT_EQ(GameTime, 5u) << "moves that arrive let the game go on to them";
    // An empty queue ends a demo but only suspends a network game.
    EXPECT_EQ(EngineState, esRunning);
}

TEST_F(TicksTest, SavedGameContinuesLocallyInTheSameFrame) {
    RunMode = rmSavedGame;
    TeamPlays(true);
    HandleIpcMessage(Stamped("L", 10));
    AdvanceGameTicks(16);
    EXPECT_EQ(RunMode, rmLocalGame);
    EXPECT_FALSE(ActiveTeam->RemoteDriven);
    // The tick of the hand-over is not stepped; every later tick of the frame runs locally.
    EXPECT_EQ(GameTime, 2499u);
    // front() and back() are undefined on an empty vector, so the test has to stop here if nothing
    // ran.
    ASSERT_FALSE(Ran.empty());
    EXPECT_EQ(Ran.front(), (std::pair<std::string, uint32_t>{"+left", 10}));
    // Only "+left" was queued, so this release can come from nowhere but the hand-over.
    EXPECT_EQ(Ran.back().first, "-left") << "held movement is released at the hand-over";
}

}  // namespace
