// The goals text of a game's settings, the mission panel's timer and the camera over the play
// area at game start.
#include <gtest/gtest.h>

#include <string>

#include "core/cmd_settings.h"
#include "core/entry.h"
#include "core/locale.h"
#include "core/variables.h"
#include "presentation/camera.h"
#include "presentation/world_frame.h"
#include "terrain/land.h"

namespace {

// The tests set engine globals, call into the mission panel, goals or camera code and read back a
// string or other globals, so the fixture first puts those globals in a known state. Goal texts
// become short markers built from their index, which lets G spell out the string GoalsText should
// build without any translation loaded. The camera and world modules come up before each test and
// are freed after it.
class MissionPanel : public ::testing::Test {
  protected:
    void SetUp() override {
        for (size_t i = 0; i < GoalTexts.size(); ++i) GoalTexts[i] = "g" + std::to_string(i);
        // These two keep a %1 so that the number put into the text can be checked.
        GoalTexts[gidMineTimer] = "mines %1";
        GoalTexts[gidDamageModifier] = "damage %1";
        GameFlags = 0;
        Goals.clear();
        DamagePercent = 100;
        MinesTime = 3000;
        HeadlessMode = true;  // no panel texture is rendered
        InitModules({modCamera, modWorld});
    }
    void TearDown() override {
        FreeModules({modCamera, modWorld});
        GoalTexts = {};
    }
    // The bar is the separator GoalsText puts after each goal, the last one included.
    static std::string G(TGoalStrId Id) { return "g" + std::to_string(int(Id)) + "|"; }
};

TEST_F(MissionPanel, GoalsFollowTheSettingsInTheirOrder) {
    struct Case {
        const char* What;
        uint32_t Flags;
        int32_t Damage, Mines;
        std::string ScriptGoals, Want;
    };
    // MinesTime is in milliseconds and shown in seconds, so 5000 gives "mines 5". A negative time
    // means random and 0 means no timer, while 100 percent damage and 3000 add no text.
    const Case cases[] = {
        {"nothing to say", 0, 100, 3000, "", ""},
        {"king alone", gfKing, 100, 3000, "", G(gidKing) + G(gidPlaceKing)},
        {"king placed by hand", gfKing | gfPlaceHog, 100, 3000, "", G(gidKing) + G(gidPlaceHog)},
        {"script first, then flags", gfVampiric | gfLowGravity, 100, 3000, "Win",
         "Win|" + G(gidLowGravity) + G(gidVampiric)},
        {"damage and mines", 0, 150, 5000, "", "damage 150|mines 5|"},
        {"random mines", 0, 100, -1000, "", G(gidRandomMineTimer)},
        {"no mine timer", 0, 100, 0, "", G(gidNoMineTimer)},
    };
    for (const Case& c : cases) {
        GameFlags = c.Flags;
        DamagePercent = c.Damage;
        MinesTime = c.Mines;
        Goals = c.ScriptGoals;
        EXPECT_EQ(GoalsText(), c.Want) << c.What;
    }
}

TEST_F(MissionPanel, TimerRunsOutsideTheReadyTimeAndHideEndsIt) {
    HeadlessMode = false;
    MissionPanelTimer = 5000;
    MissionPanelShown = true;
    ReadyTimeLeft = 1000;
    DrawMissionPanel(100, false);
    EXPECT_EQ(MissionPanelTimer, 5000) << "the ready time does not count";
    ReadyTimeLeft = 0;
    DrawMissionPanel(100, true);
    EXPECT_EQ(MissionPanelTimer, 5000) << "not counted in the first frame";
    DrawMissionPanel(4950, false);
    EXPECT_EQ(MissionPanelTimer, 50);
    // 50 is left and 100 passes: the timer stops at 0 instead of going to -50, and reaching 0 also
    // hides the panel.
    DrawMissionPanel(100, false);
    EXPECT_EQ(MissionPanelTimer, 0);
    EXPECT_FALSE(MissionPanelShown);
    MissionPanelTimer = 3000;
    MissionPanelShown = true;
    HideMissionPanel();
    EXPECT_EQ(MissionPanelTimer, 0);
    EXPECT_FALSE(MissionPanelShown);
}

TEST_F(MissionPanel, GameStartCentresThePlayArea) {
    ScreenWidth = 1000;
    ScreenHeight = 700;
    playWidth = 3000;
    playHeight = 1200;
    LeftX = 100;
    LAND_HEIGHT = 2048;
    SetUpWorldView();
    EXPECT_EQ(CameraOffsetX, -(1500 + 100));
    // The play area sits at the bottom of the land, so its middle is at 2048 - 600 = 1448;
    // bringing that to the screen's middle at 350 gives -1098.
    EXPECT_EQ(CameraOffsetY, 350 + 600 - 2048);
    EXPECT_EQ(CameraFollowMargin, 280);
    EXPECT_EQ(PrevCursorY, 350);
    EXPECT_EQ(FadeEffectLevel, 1000);
    EXPECT_EQ(WaveHeight, 32);
}

}  // namespace
