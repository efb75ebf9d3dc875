// Interface commands: zoom limits, tag cycling in both tables and the plain hide/restore toggle,
// cursor keys, the interface hide level, pause and away-from-keyboard, the ammo menu and the
// panel and overlay switches.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/cmd_interface.h"
#include "core/cmd_settings.h"
#include "core/commands.h"
#include "core/variables.h"
#include "presentation/camera.h"
#include "presentation/input.h"
#include "world/gears.h"
#include "world/teams.h"

namespace {

// Sends interface commands as text through ExecuteCommand and checks the global state they change.
// SetUp brings up the variables before the command module and registers the commands, and TearDown
// takes both down in reverse. Each test sets the held keys, game flags or turn state by hand, runs
// a command through Run and reads the globals back. Team and Gear are the only game objects in
// play. Commands see them only after PutHedgehogInPlay points the globals at them.
class InterfaceCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        PreInitVariables();
        InitVariables();
        InitCommandModule();
        RegisterInterfaceCommands();
        // Cleared by hand so each test starts with no modifier key held and the menu closed, as
        // both change what a command does.
        LocalHeldInputs = 0;
        AmmoMenuOpen = false;
        Team = std::make_unique<TTeam>();
        // The hedgehog borrows the fixture's gear, so a test can set Gear.State directly and the
        // command sees it through the hedgehog.
        Team->Hedgehogs[0].Gear = &Gear;
    }
    void TearDown() override {
        // Both globals point into Team, which is destroyed with the fixture after TearDown, so
        // they must not outlive it.
        ActiveTeam = nullptr;
        CurrentHedgehog = nullptr;
        FreeCommandModule();
        FreeVariables();
    }
    // Without this call both globals stay null, which is the "no hedgehog" case of the ammo menu
    // and camera tests.
    void PutHedgehogInPlay() {
        ActiveTeam = Team.get();
        CurrentHedgehog = &Team->Hedgehogs[0];
    }
    // Runs the command as a key binding of another player would: from an untrusted source.
    static void Run(const char* Cmd) { ExecuteCommand(Cmd, false); }

    std::unique_ptr<TTeam> Team;
    TGear Gear;
};

TEST_F(InterfaceCommands, ZoomStepsStopAtTheLimits) {
    struct Case {
        float Start;
        bool Precise;
        const char* Cmd;
        float Expected;
    };
    // The step is 0.25, or 0.125 with precise held, and the result is held within 1 to 3. So 2.9 +
    // 0.25 = 3.15 stops at 3.0, and 1.1 - 0.25 = 0.85 stops at 1.0.
    const Case Cases[] = {
        {2.9f, false, "zoomin", 3.0f},    {2.0f, false, "zoomin", 2.25f},  {2.0f, true, "zoomin", 2.125f},
        {1.1f, false, "zoomout", 1.0f},   {2.0f, true, "zoomout", 1.875f}, {3.0f, false, "zoomin", 3.0f},
        {1.5f, false, "zoomreset", 2.0f}, {1.5f, true, "zoomreset", 2.0f},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::string(C.Cmd) + " from " + std::to_string(C.Start));
        ZoomTarget = C.Start;
        LocalHeldInputs = C.Precise ? gmPrecise : 0;
        Run(C.Cmd);
        EXPECT_FLOAT_EQ(ZoomTarget, C.Expected);
    }
    // The reset rows above expect 2.0 with and without precise, so they cannot tell the two resets
    // apart. A default other than 2.0 can.
    ZoomDefault = 1.5f;
    LocalHeldInputs = gmPrecise;
    Run("zoomreset");
    EXPECT_FLOAT_EQ(ZoomTarget, 2.0f) << "precise reset ignores the chosen default";
    LocalHeldInputs = 0;
    Run("zoomreset");
    EXPECT_FLOAT_EQ(ZoomTarget, 1.5f);
}

TEST_F(InterfaceCommands, TagCyclingFollowsBothTables) {
    struct Case {
        const char* Name;
        uint32_t Flags;
        uint32_t Start;
        std::vector<uint32_t> Steps;
    };
    // The low three bits go 7, 6, 5, 4, 0 and back to 7, and a set 8 is carried along, so 15
    // passes 14, 13, 12 and 8. With gfInvulnerable the cycle is 3, 2, 1, 0. A start outside the
    // cycle, such as 2 normally or 7 when invulnerable, first goes to 0 and then enters at the
    // top.
    const Case Cases[] = {
        {"all tags", 0, 7, {6, 5, 4, 0, 7}},
        {"translucent", 0, 15, {14, 13, 12, 8, 15}},
        {"single tag goes dark", 0, 2, {0, 7}},
        {"invulnerable", gfInvulnerable, 3, {2, 1, 0, 3}},
        {"invulnerable translucent", gfInvulnerable, 11, {10, 9, 8, 11}},
        {"invulnerable with health shown", gfInvulnerable, 7, {0, 3}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        GameFlags = C.Flags;
        TagDisplayMask = C.Start;
        LocalHeldInputs = gmPrecise;
        std::vector<uint32_t> Seen;
        // The mask is not reset between steps, so Steps is one path in which each press starts
        // from the result of the last.
        for (size_t i = 0; i < C.Steps.size(); ++i) {
            const uint32_t Before = TagDisplayMask;
            Run("rottags");
            EXPECT_EQ(SavedTagDisplayMask, Before);
            Seen.push_back(TagDisplayMask);
        }
        EXPECT_EQ(Seen, C.Steps);
    }
    // Every mask of both tables stays within the four tag bits.
    for (uint8_t Next : TagCycleNormal) EXPECT_LT(Next, 16);
    for (uint8_t Next : TagCycleInvulnerable) EXPECT_EQ(Next & TagHealth, 0) << "health tags never shown";
}

TEST_F(InterfaceCommands, PlainTagToggleHidesAndRestoresAndSwitchTogglesTranslucency) {
    GameFlags = 0;
    TagDisplayMask = 7;
    // The saved mask starts empty, so the 7 that comes back on the second press must have been
    // stored by the first.
    SavedTagDisplayMask = 0;
    std::vector<uint32_t> Seen;
    for (int i = 0; i < 3; ++i) {
        Run("rottags");
        Seen.push_back(TagDisplayMask);
    }
    EXPECT_EQ(Seen, (std::vector<uint32_t>{0, 7, 0}));

    GameFlags = gfInvulnerable;  // restoring drops the health tags
    // The loop ended hidden with 7 saved, so this press restores 7 without its health bit, which
    // is 3.
    Run("rottags");
    EXPECT_EQ(TagDisplayMask, 3u);

    LocalHeldInputs = gmSwitch | gmPrecise;  // the switch key wins over precise
    Run("rottags");
    EXPECT_EQ(TagDisplayMask, 3u | TagTranslucent);
    // The saved mask takes the translucency bit as well, so hiding and restoring the tags later
    // does not undo the switch.
    EXPECT_EQ(SavedTagDisplayMask & TagTranslucent, TagTranslucent);
    Run("rottags");
    EXPECT_EQ(TagDisplayMask, 3u);
    EXPECT_EQ(SavedTagDisplayMask & TagTranslucent, 0u);
}

TEST_F(InterfaceCommands, CursorKeysReleaseOnlyTheirOwnDirection) {
    Run("+cur_r");
    EXPECT_EQ(CursorMoveX, 10);
    // A player may press right before letting go of left, so a release stops the axis only if it
    // is moving in the released direction.
    Run("-cur_l");
    EXPECT_EQ(CursorMoveX, 10) << "releasing left leaves the cursor moving right";
    Run("-cur_r");
    EXPECT_EQ(CursorMoveX, 0);
    // Precise lowers the cursor speed from 10 to 3, and up is negative.
    LocalHeldInputs = gmPrecise;
    Run("+cur_u");
    EXPECT_EQ(CursorMoveY, -3);
    Run("-cur_d");
    EXPECT_EQ(CursorMoveY, -3);
    // The new direction replaces the old one: -3 becomes 3, not the 0 that adding would give.
    Run("+cur_d");
    EXPECT_EQ(CursorMoveY, 3);
    Run("-cur_u");
    EXPECT_EQ(CursorMoveY, 3);
}

TEST_F(InterfaceCommands, HideLevelSwitchesAndSimpleToggles) {
    struct Case {
        uint32_t Held;
        int32_t Before, After;
    };
    // The plain key turns 0 into 1, 1 into 0 and 2 into 1. Precise and switch together go between
    // 0 and 2, while precise alone acts like the plain key.
    const Case Cases[] = {
        {0, 0, 1}, {0, 1, 0}, {0, 2, 1}, {gmPrecise | gmSwitch, 0, 2}, {gmPrecise | gmSwitch, 2, 0}, {gmPrecise, 1, 0}};
    for (const Case& C : Cases) {
        LocalHeldInputs = C.Held;
        InterfaceHideLevel = C.Before;
        Run("rotmask");
        EXPECT_EQ(InterfaceHideLevel, C.After) << C.Held << " from " << C.Before;
    }
    // With precise held, one capture requests both the screenshot and the map dump.
    LocalHeldInputs = gmPrecise;
    Run("capture");
    EXPECT_TRUE(ScreenshotPending);
    EXPECT_TRUE(MapDumpPending);
    Run("gearinfo");
    EXPECT_TRUE(GearInfoShown);
    Run("+mission");
    EXPECT_TRUE(MissionPanelHeld);
    Run("-mission");
    EXPECT_FALSE(MissionPanelHeld);
    Run("mute");
    EXPECT_TRUE(MuteTogglePending);
    Run("+speedup");
    EXPECT_TRUE(FastForwardActive);
    Run("-speedup");
    EXPECT_FALSE(FastForwardActive);
    Run("+volup");
    EXPECT_TRUE(VolumeUpHeld);
    Run("-volup");
    EXPECT_FALSE(VolumeUpHeld);
}

TEST_F(InterfaceCommands, PauseInANetworkGameIsAwayFromKeyboardForOthersTurns) {
    struct Case {
        const char* Name;
        int32_t Mode;
        const char* Cmd;
        bool Remote;
        bool Paused, Away;
    };
    // In a network game a plain pause never stops the game here: it marks the player away on a
    // remote turn and clears the mark on their own. Only the "server" argument pauses.
    const Case Cases[] = {
        {"local game", rmLocalGame, "pause", false, true, false},
        {"server pause", rmNetGame, "pause server", false, true, false},
        {"own turn", rmNetGame, "pause", false, false, false},
        {"remote turn", rmNetGame, "pause", true, false, true},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        RunMode = static_cast<decltype(RunMode)>(C.Mode);
        GamePaused = false;
        // Starting as true in this one case shows that the command clears the mark instead of just
        // leaving it unset.
        AwayFromKeyboard = C.Name == std::string("own turn");  // cleared on one's own turn
        PutHedgehogInPlay();
        Team->RemoteDriven = C.Remote;
        Run(C.Cmd);
        EXPECT_EQ(GamePaused, C.Paused);
        EXPECT_EQ(AwayFromKeyboard, C.Away);
    }
}

TEST_F(InterfaceCommands, AmmoMenuOpensOnlyForADrivenHedgehogButAlwaysCloses) {
    struct Case {
        const char* Name;
        bool InPlay, Remote, Open;
        uint32_t State;
        bool Expected;
    };
    // Opening needs bit 0x2 and neither 0x10 nor 0x8, but a remote team opens the menu even with
    // state 0. Closing ignores the state, so 0x2 | 0x10 still ends closed.
    const Case Cases[] = {
        {"no hedgehog toggles", false, false, false, 0, true},
        {"driven", true, false, false, 0x2, true},
        {"not driven", true, false, false, 0, false},
        {"attacking", true, false, false, 0x2 | 0x10, false},
        {"attacked", true, false, false, 0x2 | 0x8, false},
        {"attacking closes", true, false, true, 0x2 | 0x10, false},
        {"remote team", true, true, false, 0, true},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // An earlier row may have put the hedgehog in play, so each row starts from none.
        ActiveTeam = nullptr;
        CurrentHedgehog = nullptr;
        if (C.InPlay) PutHedgehogInPlay();
        Team->RemoteDriven = C.Remote;
        Gear.State = C.State;
        AmmoMenuOpen = C.Open;
        Run("ammomenu");
        EXPECT_EQ(AmmoMenuOpen, C.Expected);
    }
}

// The key moves the camera only: the game's gear to follow, which scripts read, is not the key's.
TEST_F(InterfaceCommands, FindHedgehogTogglesTheAutomaticCamera) {
    InitCameraModule();
    TGear Other;
    // A gear other than the hedgehog's, so any write to the game's own target would show in the
    // checks below.
    CameraTargetGear = &Other;
    AutoCameraOn = false;
    Run("findhh");  // no team: nothing
    EXPECT_FALSE(AutoCameraOn);
    PutHedgehogInPlay();
    AutoCameraOn = false;
    Run("findhh");
    EXPECT_TRUE(AutoCameraOn);
    EXPECT_EQ(CameraFollowGear, &Gear);
    Run("findhh");
    EXPECT_FALSE(AutoCameraOn);
    EXPECT_EQ(CameraFollowGear, nullptr);
    EXPECT_EQ(CameraTargetGear, &Other);
    // A hedgehog still waiting to be placed turns the camera on without being looked at.
    Team->Hedgehogs[0].NeedsPlacement = true;
    Run("findhh");
    EXPECT_TRUE(AutoCameraOn);
    EXPECT_EQ(CameraFollowGear, nullptr);
    EXPECT_EQ(CameraTargetGear, &Other);
    Team->Hedgehogs[0].NeedsPlacement = false;
    // Other is a local, so the global must let go of it before the test returns.
    CameraTargetGear = nullptr;
}

}  // namespace
