// The camera: following a gear with a look-ahead until the mouse moves, free look and its
// limits, the water limit, and the explosion shake.
#include <gtest/gtest.h>

#include "core/cmd_settings.h"
#include "core/random.h"
#include "core/variables.h"
#include "core/zbfloat.h"
#include "presentation/camera.h"
#include "presentation/hud.h"
#include "presentation/input.h"
#include "presentation/render.h"
#include "presentation/world_frame.h"
#include "terrain/land.h"
#include "world/ammo.h"
#include "world/gears.h"
#include "world/placement.h"
#include "world/teams.h"

namespace {

class Camera : public ::testing::Test {
  protected:
    void SetUp() override {
        ScreenWidth = 800;
        ScreenHeight = 600;
        WorldScale = 2.0f;
        ZoomNow = 2.0f;
        LAND_WIDTH = 4096;
        LAND_HEIGHT = 2048;
        WaterLine = 2048;
        WorldEdge = weNone;
        LeftX = 0;
        RightX = 4095;
        CinematicBarPixels = 0;
        CameraFollowMargin = 240;
        AutoCameraOn = true;
        TargetCursorShown = SpectateCatchUp = false;
        WindowFocused = false;  // no mouse motion is read
        EngineState = esLandGeneration;
        ActiveTeam = nullptr;
        AmmoMenuAnimState = 0;
        CameraOffsetX = CameraOffsetY = 0;
        InitCameraModule();
        PrevCursorY = 300;
        CursorScreenX = 0;
        CursorScreenY = 300;
        Gear.X = zbFloatFromInt(100);
        Gear.Y = zbFloatFromInt(300);
        Gear.dX = zbFloatFromInt(0);
        Gear.dY = zbFloatFromInt(0);
        SetCameraTarget(&Gear);
    }
    void TearDown() override { SetCameraTarget(nullptr); }
    TGear Gear;
};

TEST_F(Camera, FollowingLeadsTheGearUntilTheMouseMoves) {
    struct Case {
        const char* What;
        bool Left;
        int32_t DY;
        int32_t ScreenH;
        int32_t WantX, WantY;
    };
    // Look-ahead 200 / zoom 2 = 100; x = (7 x 0 + t) div 8, y = (7 x 300 + height - u) div 8.
    const Case cases[] = {
        {"moving right", false, 0, 600, (100 + 100) / 8, (2100 + 600 - 300) / 8},
        {"moving left", true, 0, 600, (100 - 100) / 8, (2100 + 600 - 300) / 8},
        {"falling leads down", false, 1, 600, (100 + 100) / 8, (2100 + 600 - 400) / 8},
        {"low window: no vertical lead", false, 1, 599, (100 + 100) / 8, (2100 + 599 - 300) / 8},
    };
    for (const Case& c : cases) {
        InitCameraModule();
        PrevCursorY = 300;
        CursorScreenX = 0;
        CursorScreenY = 300;
        CameraOffsetX = CameraOffsetY = 0;
        ScreenHeight = c.ScreenH;
        Gear.dX = c.Left ? zbFloatNeg(zbFloatFromInt(1)) : zbFloatFromInt(1);
        Gear.dY = zbFloatFromInt(c.DY);
        SetCameraTarget(&Gear);
        MoveCamera();
        EXPECT_EQ(CursorScreenX, c.WantX) << c.What;
        EXPECT_EQ(CursorScreenY, c.WantY) << c.What;
        EXPECT_EQ(CameraFollowGear, &Gear) << c.What;
    }

    // A mouse move of 3 pixels keeps the gear; 5 pixels lets the camera go of it and leaves the
    // view. The game's gear to follow, which scripts read, stays whatever the mouse does.
    for (auto [dx, keeps] : {std::pair{3, true}, std::pair{5, false}}) {
        InitCameraModule();
        PrevCursorY = 300;
        CursorScreenX = dx;
        CursorScreenY = 300;
        CameraOffsetX = CameraOffsetY = 0;
        SetCameraTarget(&Gear);
        MoveCamera();
        EXPECT_EQ(CameraFollowGear == &Gear, keeps) << dx;
        EXPECT_EQ(CameraTargetGear, &Gear) << dx;
        if (!keeps) {
            EXPECT_EQ(CameraOffsetX, 0);
            EXPECT_EQ(PrevCursorX, dx);
        }
    }
}

// The camera does not follow while hedgehogs are being placed, nor the shot of a targeted weapon
// under infinite attack (its hedgehog aims again meanwhile); it does follow that hedgehog.
TEST_F(Camera, FollowingWaitsForPlacementAndForTargetedShotsUnderInfiniteAttack) {
    TTeam Team;
    THedgehog& Hog = Team.Hedgehogs[0];
    TGear HogGear;
    HogGear.X = zbFloatFromInt(100);
    HogGear.Y = zbFloatFromInt(300);
    Hog.Gear = &HogGear;
    Hog.Team = &Team;
    ResetAmmoProps();
    struct Case {
        const char* What;
        bool Placing;
        uint32_t Flags;
        TAmmoType Ammo;
        bool FollowHog, Follows;
    };
    const Case Cases[] = {
        {"playing", false, 0, amBee, false, true},
        {"placing hedgehogs", true, 0, amBee, false, false},
        {"a bee under infinite attack", false, gfInfAttack, amBee, false, false},
        {"its hedgehog under infinite attack", false, gfInfAttack, amBee, true, true},
        {"a grenade under infinite attack", false, gfInfAttack, amGrenade, false, true},
    };
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.What);
        InitCameraModule();
        PrevCursorY = 300;
        CursorScreenX = 0;
        CursorScreenY = 300;
        HogPlacementPhase = c.Placing;
        GameFlags = c.Flags;
        Hog.CurAmmoType = c.Ammo;
        CurrentHedgehog = &Hog;
        Gear.dX = zbFloatFromInt(1);
        SetCameraTarget(c.FollowHog ? &HogGear : &Gear);
        MoveCamera();
        EXPECT_EQ(CursorScreenX != 0, c.Follows);
    }
    HogPlacementPhase = false;
    GameFlags = 0;
    CurrentHedgehog = nullptr;
}

TEST_F(Camera, FreeLookMovesTheViewWithinItsLimits) {
    SetCameraTarget(nullptr);
    WindowFocused = true;
    CursorScreenX = -30;  // no motion is pending, so the cursor is where the test puts it
    CursorScreenY = 320;
    MoveCamera();
    EXPECT_EQ(CameraOffsetX, 30);
    EXPECT_EQ(CameraOffsetY, 20);
    EXPECT_EQ(CursorScreenX, 0);
    EXPECT_EQ(CursorScreenY, 300);

    CursorScreenX = -5000;
    MoveCamera();
    EXPECT_EQ(CameraOffsetX, 1024) << "the view stays near the world";

    // The water limit: never more than the screen below the water line.
    WaterLine = 100;
    CameraOffsetY = -5000;
    MoveCamera();
    EXPECT_EQ(CameraOffsetY, 300 + 300 - 100 - 128);
}

TEST_F(Camera, ShakeStaysWithinItsAmountAndNotWhileAiming) {
    SeedCosmeticRandom(3);
    for (int i = 0; i < 200; ++i) {
        CameraOffsetX = CameraOffsetY = 0;
        ShakeCamera(5);  // b = round(5 x 2 x 0.5) = 5
        EXPECT_LE(std::abs(CameraOffsetX), 5);
        EXPECT_LE(std::abs(CameraOffsetY), 5);
    }
    TargetCursorShown = true;
    CameraOffsetX = CameraOffsetY = 0;
    ShakeCamera(13);
    EXPECT_EQ(CameraOffsetX, 0);
    EXPECT_EQ(CameraOffsetY, 0);
}

}  // namespace
