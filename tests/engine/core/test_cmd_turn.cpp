// Turn, protocol and run-control commands: the turn checksum fold and its comparison, the
// protocol check, the quit question, generic requests and the game script. What the engine tells
// the front end is read from a real loopback connection.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/cmd_turn.h"
#include "core/commands.h"
#include "core/data_layer.h"
#include "core/entry.h"
#include "core/game.h"
#include "core/link.h"
#include "core/link_in.h"
#include "core/random.h"
#include "core/variables.h"
#include "files.h"
#include "support/exits.h"
#include "support/loopback_link.h"
#include "world/game_tick.h"
#include "world/gears.h"
#include "world/teams.h"

namespace {

using zbtest::FatalExit;

// Runs turn, protocol and quit commands and checks engine state, fatal exits and the messages sent
// to the front end. The fixture owns one team and three gears, which LinkGears chains into the
// global gear list for the checksum to walk. ExecuteCommand covers ordinary commands, while
// DispatchCommand also says whether the command came from the remote side. That decides if a turn
// checksum is sent or compared. Folding gears also changes the random generator, so tests seed it
// again before each run they compare.
class TurnCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        InitModules({modVariables, modCommands});
        RegisterTurnCommands();
        // The nextturn command is fatal while gears are busy, so tests start idle and the one for
        // that error clears this.
        AllGearsIdle = true;
        team = TTeam{};
        for (TGear& g : gears) g = TGear{};
        SeedRandom("turn test", false);
    }
    void TearDown() override {
        FreeModules({modCommands});
        // The gear list and the team pointer refer to members of the fixture, which is destroyed
        // after this.
        GearListHead = nullptr;
        ActiveTeam = nullptr;
        CurrentHedgehog = nullptr;
    }
    // Chains the first count gears through Next and ends the list with null. A count of 0 gives an
    // empty list, and the array allows at most 3.
    void LinkGears(size_t count) {
        GearListHead = count > 0 ? &gears[0] : nullptr;
        for (size_t i = 0; i < count; ++i) gears[i].Next = i + 1 < count ? &gears[i + 1] : nullptr;
    }
    // Sets three gears to fixed positions and speeds, some negative.
    void FillGears() {
        // The upper 32 bits are the whole part and the lower 32 the fraction, so this is 5 and the
        // next value is 0x123 and a half. The optional second argument makes the number negative.
        gears[0].X = zbFloatRaw(0x0000000500000000);
        gears[0].Y = zbFloatRaw(0x0000012380000000);
        gears[0].dX = zbFloatRaw(0x0000000000001234, true);
        gears[1].X = zbFloatRaw(0x00000FFF0000ABCD, true);
        gears[1].dY = zbFloatRaw(0x0000000140000000);
        gears[2].Y = zbFloatRaw(0x00000010DEADBEEF);
        LinkGears(3);
    }
    TTeam team;
    std::array<TGear, 3> gears;
};

TEST_F(TurnCommandsTest, NextTurnFoldsTimeAndEveryGearAndSendsTheChecksum) {
    zbtest::LoopbackFrontEnd frontEnd;
    ASSERT_TRUE(frontEnd.ConnectSocketOnly());
    FillGears();
    GameTime = 0x12345;
    DesyncChecksum = 0xA5A5A5A5;

    // The expected fold, and the generator mixed with the running value after each gear.
    uint32_t expected = 0xA5A5A5A5u ^ 0x12345u;
    // Each word is the XOR of the whole and fraction halves of one gear's position and speed. For
    // the first, 0x5 comes from X, 0x123 and 0x80000000 from Y and 0x1234 from dX, giving
    // 0x80001312. Fields at zero add nothing, and neither do signs.
    const uint32_t gearWords[3] = {
        0x5u ^ 0x123u ^ 0x80000000u ^ 0x1234u,
        0xFFFu ^ 0xABCDu ^ 0x1u ^ 0x40000000u,
        0x10u ^ 0xDEADBEEFu,
    };
    SeedRandom("turn test", false);
    for (uint32_t w : gearWords) {
        expected ^= w;
        // XOR gives the same checksum in any gear order, but the generator takes in the running
        // value after each gear, so the order of the list still matters to it.
        MixIntoRandom(expected);
    }
    const uint32_t expectedDraw = RandomBelow(1000000007u);

    // Working out the expected values moved the generator on, so the command must start again from
    // the same seed.
    SeedRandom("turn test", false);
    ExecuteCommand("nextturn", true);
    EXPECT_EQ(DesyncChecksum, expected);
    EXPECT_EQ(RandomBelow(1000000007u), expectedDraw);

    // The message is the letter N and the checksum with its highest byte first, five bytes in all.
    // Building it from single characters keeps zero bytes, which a C string would cut off.
    const std::string msg{'N', char(expected >> 24), char(expected >> 16), char(expected >> 8), char(expected)};
    EXPECT_EQ(frontEnd.Received(), std::vector<std::string>{msg});
}

TEST_F(TurnCommandsTest, ChecksumSeesEveryBitButNoSign) {
    // Applies one change to the filled gears and returns their checksum. The start value and the
    // time are the same in every run, so results can differ only through the gears.
    auto checksumOf = [&](auto change) {
        FillGears();
        change();
        DesyncChecksum = 0;
        GameTime = 500;
        SeedRandom("turn test", false);
        FoldGearsIntoChecksum();
        return DesyncChecksum;
    };
    const uint32_t base = checksumOf([] {});
    EXPECT_EQ(checksumOf([&] { gears[0].X.IsNeg = true; }), base);  // -5 and 5 give the same words
    EXPECT_EQ(checksumOf([&] { gears[0].dX.IsNeg = false; }), base);
    EXPECT_NE(checksumOf([&] { gears[1].dX.Magnitude += 1; }), base);  // the smallest step
    EXPECT_NE(checksumOf([&] { gears[2].dY.IntPart ^= 0x80000000u; }), base);
    // Unlinking the third gear takes its word out of the fold.
    EXPECT_NE(checksumOf([&] { LinkGears(2); }), base);
}

TEST_F(TurnCommandsTest, ReplayedTurnIsComparedUnlessTheTeamHasGone) {
    struct Case {
        const char* name;
        bool hasTeam;
        bool teamGone;
        bool matches;
        bool fatal;
    };
    // A mismatch is fatal with a present team and also with no team at all. Only a team marked as
    // gone excuses it.
    const Case cases[] = {
        {"match", true, false, true, false},           {"mismatch", true, false, false, true},
        {"team gone", true, true, false, false},       {"no team, mismatch", false, false, false, true},
        {"no team, match", false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillGears();
        GameTime = 4321;
        DesyncChecksum = 7;
        // The fold is done once in advance to learn the value the command will reach. The start
        // value is then put back so the command folds from the same 7.
        const uint32_t saved = DesyncChecksum;
        FoldGearsIntoChecksum();
        // A mismatch flips only the lowest bit, so even the smallest difference must be caught.
        ReceivedTurnChecksum = int32_t(c.matches ? DesyncChecksum : DesyncChecksum ^ 1u);
        DesyncChecksum = saved;
        SeedRandom("turn test", false);
        team.HasGone = c.teamGone;
        ActiveTeam = c.hasTeam ? &team : nullptr;
        if (c.fatal) {
            // EXPECT_EXIT runs the command in a child process, so the fatal exit does not end the
            // test and the state here stays as it was.
            EXPECT_EXIT(DispatchCommand("nextturn", true, true), FatalExit, "Desync detected");
        } else {
            testing::internal::CaptureStdout();
            DispatchCommand("nextturn", true, true);
            EXPECT_NE(testing::internal::GetCapturedStdout().find("Next turn: time 4321"), std::string::npos);
        }
    }
}

TEST_F(TurnCommandsTest, NextTurnWhileGearsAreBusyIsFatal) {
    AllGearsIdle = false;
    EXPECT_EXIT(ExecuteCommand("nextturn", true), FatalExit, "/nextturn called when not all gears are inactive");
}

TEST_F(TurnCommandsTest, ProtocolCheckAcceptsOnlyItsOwnNumber) {
    ExecuteCommand("proto 59", true);  // passes quietly
    // A lower number than the engine's 59 means the engine is too new, a higher one that it is too
    // old. The brackets are escaped because the expected text is a regular expression.
    EXPECT_EXIT(ExecuteCommand("proto 58", false), FatalExit,
                "Protocol version mismatch: engine is too new \\(got 58, expecting 59\\)");
    EXPECT_EXIT(ExecuteCommand("proto 60", false), FatalExit,
                "Protocol version mismatch: engine is too old \\(got 60, expecting 59\\)");
    // Text that is not a number reads as 0, which is below 59 and so gives the "too new" message.
    EXPECT_EXIT(ExecuteCommand("proto x", false), FatalExit, "too new \\(got 0, expecting 59\\)");
    ConfigPhaseOpen = false;
    ExecuteCommand("proto 1", true);  // after set-up it does nothing
    ExecuteCommand("proto 9999", true);
}

TEST_F(TurnCommandsTest, QuitQuestionConfirmAndHalt) {
    struct Case {
        const char* name;
        TEngineState start;
        bool luaUsed;
        std::vector<const char*> commands;
        TEngineState end;
        std::vector<std::string> sent;
    };
    // A second quit takes the question back, and confirm works only while the question stands.
    // During loading quit is ignored, so the confirm after it does nothing either. The commands
    // halt and forcequit need no question. If a script command was used, "m" must go out before
    // the final letter.
    const Case cases[] = {
        {"quit asks", esRunning, false, {"quit"}, esQuitAsked, {}},
        {"quit twice cancels", esRunning, false, {"quit", "quit"}, esRunning, {}},
        {"quit then confirm", esRunning, false, {"quit", "confirm"}, esExit, {"Q"}},
        {"confirm alone", esRunning, false, {"confirm"}, esRunning, {}},
        {"quit while loading", esGameStart, false, {"quit", "confirm"}, esGameStart, {}},
        {"halt", esGameStart, false, {"halt"}, esExit, {"H"}},
        {"halt after script command", esRunning, true, {"halt"}, esExit, {"m", "H"}},
        {"forcequit", esRunning, false, {"forcequit"}, esExit, {"Q"}},
        {"forcequit after script command", esLandGeneration, true, {"forcequit"}, esExit, {"m", "Q"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new connection for each case, so Received holds only that case's messages.
        zbtest::LoopbackFrontEnd frontEnd;
        ASSERT_TRUE(frontEnd.ConnectSocketOnly());
        EngineState = c.start;
        LuaCommandUsed = c.luaUsed;
        ChatInputOpen = true;
        for (const char* cmd : c.commands) ExecuteCommand(cmd, false);  // all allowed from anywhere
        EXPECT_EQ(EngineState, c.end);
        EXPECT_EQ(frontEnd.Received(), c.sent);
        // Selects the row where the question is left standing, which must have closed the chat
        // input opened above.
        if (c.commands.size() == 1 && c.end == esQuitAsked) {
            EXPECT_FALSE(ChatInputOpen);
        }
    }
}

TEST_F(TurnCommandsTest, ReadyRequestEndsOnlyARunningPause) {
    struct Case {
        const char* arg;
        int32_t ready;
        bool remote;
        int32_t readyAfter;
        std::vector<std::string> sent;
    };
    // Only an argument starting with R acts, and only while time is left: it sets the time to 0
    // and sends the whole argument back after a "c", so "Rxy" becomes "cRxy".
    const Case cases[] = {
        {"R", 3000, false, 0, {"cR"}}, {"Rxy", 1, false, 0, {"cRxy"}},
        {"R", 3000, true, 0, {}},  // from the front end: not echoed back
        {"R", 0, false, 0, {}},    // no pause running: nothing
        {"X", 3000, false, 3000, {}},  {"", 3000, false, 3000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        zbtest::LoopbackFrontEnd frontEnd;
        ASSERT_TRUE(frontEnd.ConnectSocketOnly());
        ReadyTimeLeft = c.ready;
        DispatchCommand(std::string("gencmd ") + c.arg, true, c.remote);
        EXPECT_EQ(ReadyTimeLeft, c.readyAfter);
        EXPECT_EQ(frontEnd.Received(), c.sent);
    }
}

TEST_F(TurnCommandsTest, RemoteDrivenMarksTheLastTeamDuringSetUp) {
    // No team has been added yet, so there is nothing to mark and the command is fatal.
    EXPECT_EXIT(ExecuteCommand("rdriven", true), FatalExit, "Incorrect use \"/rdriven\"");
    ActiveTeam = &team;
    ExecuteCommand("rdriven", false);  // not from untrusted sources
    EXPECT_FALSE(team.RemoteDriven);
    ExecuteCommand("rdriven", true);
    EXPECT_TRUE(team.RemoteDriven);
    // Cleared so that a late command that still marked the team would be noticed.
    team.RemoteDriven = false;
    ConfigPhaseOpen = false;
    ExecuteCommand("rdriven", true);
    EXPECT_FALSE(team.RemoteDriven);
}

TEST_F(TurnCommandsTest, SpectateSwitchesCatchUp) {
    ExecuteCommand("spectate 1", true);
    EXPECT_TRUE(SpectateCatchUp);
    ExecuteCommand("spectate 0", true);
    EXPECT_FALSE(SpectateCatchUp);
    // Any number other than 0 switches catch-up on, negative ones included.
    ExecuteCommand("spectate -3", true);
    EXPECT_TRUE(SpectateCatchUp);
    ExecuteCommand("spectate yes", true);  // not a number: 0
    EXPECT_FALSE(SpectateCatchUp);
    FreeModules({modVisualGears});  // the refresh effects of the two ends of a catch-up
}

TEST_F(TurnCommandsTest, ScriptPathLosesItsQuotesAndMustStayInTheDataFolders) {
    const std::filesystem::path root = coretest::MountTempFolders("zb_cmd_turn");
    // The script must exist before the command runs, because a missing file is fatal.
    coretest::WriteFile(root / "data/Scripts/test.lua", "-- nothing\n");
    InitModules({modScripting});  // the script loader checks the name

    struct Case {
        const char* arg;
        const char* path;
    };
    // The quotes are optional, and an opening quote without its partner is removed too.
    const Case found[] = {
        {"\"Scripts/test.lua\"", "Scripts/test.lua"},
        {"Scripts/test.lua", "Scripts/test.lua"},
        {"\"Scripts/test.lua", "Scripts/test.lua"},
    };
    for (const Case& c : found) {
        // Emptied so that the path left by the previous row cannot pass for this one's result.
        LuaTestFile.clear();
        ExecuteCommand(std::string("script ") + c.arg, true);
        EXPECT_EQ(LuaTestFile, c.path) << c.arg;
    }
    // A well-formed name with no file behind it is reported as not found, which differs from the
    // refusal given to the names below.
    EXPECT_EXIT(ExecuteCommand("script \"Scripts/missing.lua\"", true), FatalExit,
                "Script not found: Scripts/missing.lua");
    for (const char* bad : {"\"../secret.lua\"", "/etc/passwd", "Scripts/../../x.lua", "C:\\x.lua"})
        EXPECT_EXIT(ExecuteCommand(std::string("script ") + bad, true), FatalExit, "Script name refused") << bad;

    // The script module is shut down before the folders it reads from are unmounted.
    FreeModules({modScripting});
    coretest::UnmountTempFolders(root);
}

}  // namespace
