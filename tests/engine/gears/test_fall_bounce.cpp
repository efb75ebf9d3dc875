// The shared motion: bounces off plain, icy and bouncy land, the speed cap, resting, gravity and
// wind, sinking under opaque and see-through water, hiding a hedgehog and the pixel mover.
#include "core/cmd_settings.h"
#include "gear_step_fixture.h"
#include "gears/fall_bounce.h"
#include "world/placement.h"

namespace {

using gearharness::Spawn;

// A grenade of radius 5 at (100, RestY) touches the floor row below its circle.
constexpr int32_t FloorTop = 100;
constexpr int32_t RestY = FloorTop - 5;

TEST_F(GearStepTest, UsesTheFixedGameConstants) {
    EXPECT_EQ(Gravity, zbFloatRaw(2147484));
    EXPECT_EQ(CollisionDamping, zbFloatRaw(3865470566));
    EXPECT_EQ(DrownSpeed, zbFloatRaw(257698038));
}

TEST_F(GearStepTest, BounceOffLandTakesElasticityAndFriction) {
    const struct {
        const char* Name;
        uint16_t Word;
        uint32_t ExtendedBounce;
        zbFloat dY;
        uint64_t dXRaw;  // dX 0.5 after the horizontal factor
        bool Collision;
    } Cases[] = {
        // Grenade: elasticity 0.8 and friction 0.8 (raw 3435973837): dY -0.8, dX 0.4.
        {"plain", Rock, 1, zbFloatRaw(3435973837, true), 1717986918, true},
        // Ice: 0.9 + friction x 0.1 = raw 4209067950; dX 0.5 of it.
        {"ice", Rock | lfIce, 1, zbFloatRaw(3435973837, true), 2104533975, true},
        // Bouncy land with extended bouncing: 0.9 (raw 3865470566) whatever the elasticity, no
        // collision mark.
        {"bouncy", Rock | lfBouncy, 1, zbFloatRaw(3865470566, true), 1717986918, false},
        // Bouncy land without extended bouncing bounces plainly.
        {"bouncy, plain bouncer", Rock | lfBouncy, 0, zbFloatRaw(3435973837, true), 1717986918, true},
    };
    for (const auto& C : Cases) {
        Floor(FloorTop, C.Word);
        const PGear G = Spawn(gtGrenade, 100, RestY, zb_0_5, zb_1);
        G->ExtendedBounce = C.ExtendedBounce;
        gearharness::Tick();
        EXPECT_EQ(G->dY, C.dY) << C.Name;
        EXPECT_EQ(G->dX, zbFloatRaw(C.dXRaw)) << C.Name;
        EXPECT_EQ((G->State & gstCollision) != 0, C.Collision) << C.Name;
        // No gravity in the bouncing tick: the position moved by exactly the new speed.
        EXPECT_EQ(G->Y, zbFloatFromInt(RestY) + C.dY) << C.Name;
        FreeGears();
    }
}

TEST_F(GearStepTest, TheImpactSoundDrawsTheGeneratorOnlyWhenItPlays) {
    Floor(FloorTop);
    const struct {
        zbFloat dY;
        bool Draws;
    } Cases[] = {{zb_1, true}, {zb_0_1, false}};
    for (const auto& C : Cases) {
        SeedRandom("impact", false);
        const PGear G = Spawn(gtGrenade, 100, RestY, zb_0, C.dY);
        FallAndBounce(G);
        const uint32_t After = RandomBelow(1000000);
        SeedRandom("impact", false);
        if (C.Draws) RandomBelow(1);
        EXPECT_EQ(After, RandomBelow(1000000)) << zbFloatToText(C.dY);
        FreeGears();
    }
}

TEST_F(GearStepTest, SpeedsAreCappedAtTwoPerAxis) {
    const struct {
        zbFloat In, Out;
    } Cases[] = {
        {zbFloatRaw(zb_2.Magnitude + zb_0_7.Magnitude), zb_2},
        {zbFloatRaw(zb_2.Magnitude + zb_0_7.Magnitude, true), zbFloatRaw(zb_2.Magnitude, true)},
        {zb_2, zb_2},
        {zb_1_9 + zbFloatRaw(4290672328u / 10 * 0 + 0x0FFFFFFF), zb_1_9 + zbFloatRaw(0x0FFFFFFF)},
    };
    for (const auto& C : Cases) {
        const PGear G = Spawn(gtGrenade, 128, 60, C.In, zb_0, 0, gstNoGravity);
        FallAndBounce(G);
        EXPECT_EQ(G->dX, C.Out) << zbFloatToText(C.In);
        EXPECT_EQ(G->X, zbFloatFromInt(128) + C.Out);
        FreeGears();
    }
}

TEST_F(GearStepTest, RestingGravityAndWind) {
    Floor(FloorTop);
    // Resting on land, slower than 0.02 in all: no longer moving.
    PGear G = Spawn(gtGrenade, 100, RestY, zb_0_01, zb_0);
    FallAndBounce(G);
    EXPECT_EQ(G->State & gstMoving, 0u);
    // The same speed in free fall keeps moving and gains gravity.
    G = Spawn(gtGrenade, 200, 20, zb_0_01, zb_0);
    FallAndBounce(G);
    EXPECT_NE(G->State & gstMoving, 0u);
    EXPECT_EQ(G->dY, Gravity);
    // No gravity and no wind for a gear that floats.
    GameFlags |= gfMoreWind;
    TurnTimeLeft = 1000;
    WindSpeed = zb_0_01;
    G = Spawn(gtGrenade, 150, 20, zb_0_5, zb_0, 0, gstNoGravity);
    FallAndBounce(G);
    EXPECT_EQ(G->dX, zb_0_5);
    EXPECT_EQ(G->dY, zb_0);
    // With gravity, the wind pushes by its strength over the mass while the turn runs.
    G = Spawn(gtGrenade, 150, 40, zb_0_5, zb_0);
    FallAndBounce(G);
    EXPECT_EQ(G->dX, zb_0_5 + zb_0_01 / zb_1_5);
    TurnTimeLeft = 0;
    G = Spawn(gtGrenade, 150, 60, zb_0_5, zb_0);
    FallAndBounce(G);
    EXPECT_EQ(G->dX, zb_0_5);
    // A script's massless gear is not pushed, and nothing divides by zero.
    TurnTimeLeft = 1000;
    G = Spawn(gtGrenade, 180, 60, zb_0_5, zb_0);
    G->Mass = zb_0;
    FallAndBounce(G);
    EXPECT_EQ(G->dX, zb_0_5);
}

TEST_F(GearStepTest, FarOutsideTheLandAGearIsAskedToGo) {
    const struct {
        int32_t X;
        bool Destroy;
    } Cases[] = {{-2048, false}, {-2049, true}, {6144, false}, {6145, true}, {100, false}};
    for (const auto& C : Cases) {
        const PGear G = Spawn(gtGrenade, 0, 20, zb_0, zb_0, 0, gstNoGravity);
        G->X = zbFloatFromInt(C.X);
        FallAndBounce(G);
        EXPECT_EQ((G->Message & gmDestroy) != 0, C.Destroy) << C.X;
        FreeGears();
    }
}

TEST_F(GearStepTest, CornerBounceTurnsTheSpeedAndCoolsDown) {
    // A wall on the right and a floor under a grenade moving down-right fast.
    Floor(FloorTop);
    gearharness::FillLand(105, 0, LandW - 1, LandH - 1, Rock);
    const PGear G = Spawn(gtGrenade, 100, RestY, zb_0_5, zb_1);
    FallAndBounce(G);
    EXPECT_TRUE(G->dX.IsNeg);
    EXPECT_TRUE(G->dY.IsNeg);
    EXPECT_EQ(G->dX.Magnitude, (zb_1 * zb_0_8 * zb_0_8).Magnitude);
    EXPECT_EQ(G->dY.Magnitude, (zb_0_5 * zb_0_8).Magnitude);
    EXPECT_EQ(G->ExtendedBounce, 9u);
    for (int i = 0; i < 20; ++i) FallAndBounce(G);
    EXPECT_EQ(G->ExtendedBounce, 1u);
}

TEST_F(GearStepTest, OpaqueWaterDeletesAtOnceAtAFixedDepth) {
    WaterLine = 90;
    WaterOpacity = 255;
    SuddenDeathLook = false;
    const PGear G = Spawn(gtGrenade, 100, 95, zb_0, zb_0_5);
    const uint32_t Uid = G->Uid;
    gearharness::Tick();  // goes under and starts sinking
    ASSERT_EQ(G->StepHandler, doStepDrown);
    const uint32_t Ring = RandomRingIndex();
    gearharness::Tick();  // its first sinking tick
    EXPECT_EQ(gearharness::FindByUid(Uid), nullptr);
    // The deletion mixed the gear's final position into the generator.
    EXPECT_NE(RandomRingIndex(), Ring);
}

TEST_F(GearStepTest, OpaqueWaterDeletionHappensAtWaterLinePlusRadiusPlus128) {
    // The deletion mixes the gear's last position into the generator; the sinking gear must mix
    // exactly what a gear deleted at the documented place mixes.
    WaterLine = 90;
    WaterOpacity = 255;
    SuddenDeathLook = false;
    const auto Sink = [](bool ByStep) {
        SeedRandom("sink", false);
        GearUidCounter = 0;
        const PGear G = Spawn(gtGrenade, 100, 120, zb_0, zb_0_5);
        if (ByStep) {
            G->State = gstDrowning;
            G->StepHandler = doStepDrown;
            G->Timer = 5000;
            gearharness::Tick();
            EXPECT_EQ(GearListHead, nullptr);
        } else {
            G->Y = zbFloatFromInt(90 + 5 + 128);
            DeleteGear(G);
        }
        return RandomBelow(0x7FFFFFFF);
    };
    EXPECT_EQ(Sink(true), Sink(false));
}

TEST_F(GearStepTest, SeeThroughWaterSinksSlowlyUntilDeep) {
    WaterLine = 90;
    WaterOpacity = 128;
    SuddenDeathLook = false;
    const PGear G = Spawn(gtGrenade, 100, 95, zb_0, zb_0_5);
    const uint32_t Uid = G->Uid;
    gearharness::Tick();
    ASSERT_EQ(G->StepHandler, doStepDrown);
    const zbFloat Y0 = G->Y;
    gearharness::Tick();
    ASSERT_NE(gearharness::FindByUid(Uid), nullptr);
    EXPECT_EQ(G->Y, Y0 + DrownSpeed);
    EXPECT_FALSE(AllGearsIdle);
    // Gone once its top passed WaterLine + 2 x Radius + 128.
    const int64_t Ticks = gearharness::RunUntilGone(Uid, 6000);
    ASSERT_GT(Ticks, 0);
    const int32_t Depth = WaterLine + 10 + 128;
    const int64_t Expected = (zbFloatFromInt(Depth + 1) - Y0).Magnitude / DrownSpeed.Magnitude;
    EXPECT_NEAR(static_cast<double>(Ticks), static_cast<double>(Expected), 2.0);
}

TEST_F(GearStepTest, HidingAHedgehogKeepsItsGearAside) {
    const PGear G = AddHog(0, 60, 40, true);
    G->State |= gstHHDriven | gstAttacking;
    G->Message |= gmAttack;
    CameraTargetGear = G;
    HideHedgehog(&Team.Hedgehogs[0]);
    EXPECT_EQ(Team.Hedgehogs[0].Gear, nullptr);
    EXPECT_EQ(Team.Hedgehogs[0].HiddenGear, G);
    EXPECT_EQ(CameraTargetGear, nullptr);
    EXPECT_FALSE(G->Awake);
    EXPECT_EQ(G->State & (gstHHDriven | gstAttacking), 0u);
    EXPECT_EQ(G->Message & gmAttack, 0u);
    EXPECT_EQ(G->CollisionIndex, -1);
    gearharness::Tick();  // the pass unlinks it
    EXPECT_EQ(GearListHead, nullptr);
    // A hedgehog with no gear is left alone.
    HideHedgehog(&Team.Hedgehogs[1]);
    HideHedgehog(nullptr);
    EXPECT_EQ(Team.Hedgehogs[1].HiddenGear, nullptr);
}

TEST_F(GearStepTest, PixelMoverStepsWholePixelsAndStopsOnCollision) {
    static int Calls;
    Calls = 0;
    PGear G = Spawn(gtGrenade, 50, 50, zb_0_5, zb_0_25);
    MoveGearPixelByPixel(
        G, [](PGear) { ++Calls; }, true);
    EXPECT_EQ(Calls, 0);
    EXPECT_EQ(G->X, zbFloatFromInt(50) + zb_0_5);
    G = Spawn(gtGrenade, 50, 60, zb_4, zb_0, 0, gstMoving);
    MoveGearPixelByPixel(
        G,
        [](PGear Gear) {
            ++Calls;
            (void)Gear;
        },
        false);
    EXPECT_EQ(Calls, 4);
    EXPECT_EQ(G->X, zbFloatFromInt(54));
    Calls = 0;
    G = Spawn(gtGrenade, 50, 70, zb_4, zb_0, 0, gstMoving);
    MoveGearPixelByPixel(
        G,
        [](PGear Gear) {
            if (++Calls == 2) Gear->State |= gstCollision;
        },
        false);
    EXPECT_EQ(Calls, 2);
    EXPECT_EQ(G->X, zbFloatFromInt(52));
}

}  // namespace
