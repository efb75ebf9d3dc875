// Fused bombs and what they release, molotov, pieces and shells, mortar, kamikaze and bee.
#include <set>

#include "gear_step_fixture.h"
#include "gears/bee.h"
#include "gears/grenades.h"
#include "gears/mortar.h"
#include "presentation/visual_gears.h"

namespace {

using gearharness::GearsOfKind;
using gearharness::Spawn;

// Runs weapon gears through their steps and checks what they leave behind: pieces, flames, clouds,
// holes in the floor or a changed hedgehog. Most tests spawn one gear, tick until its fuse or an
// impact ends it, and then gather the released gears by kind. Kamikaze and bee work in two stages,
// so their tests first tick through the launch or wind-up and check that StepHandler has changed
// before they test the flight. Tests with several cases free the gears after each, so that pieces
// of one case are not counted in the next.
TEST_F(GearStepTest, FusedBombsGoOffOnTheirDefaultFuse) {
    const struct {
        TGearType Kind;
        int64_t Ticks;
    } Cases[] = {{gtGrenade, 3000}, {gtClusterBomb, 3000}, {gtWatermelon, 3000},
                 {gtGasBomb, 3000}, {gtHellishBomb, 5000}, {gtBall, 5000}};
    for (const auto& C : Cases) {
        Floor(100);
        // No fuse is passed, so the one belonging to the kind applies; the limit of 6000 ticks
        // lies above the longest, 5000.
        const PGear G = Spawn(C.Kind, 128, 80);
        EXPECT_EQ(gearharness::RunUntilGone(G->Uid, 6000), C.Ticks) << int{C.Kind};
        FreeGears();
    }
}

TEST_F(GearStepTest, BombsReleaseTheirPieces) {
    // Bombs float (no gravity) with one tick of fuse left, so the pieces never touch land.
    const struct {
        TGearType Kind, Piece;
        // The grenade's count of 0 is the counter-check: it bursts like the others but must
        // release no flames.
        size_t Count;
    } Cases[] = {{gtClusterBomb, gtCluster, 5},
                 {gtWatermelon, gtMelonPiece, 6},
                 {gtHellishBomb, gtFlame, 256},
                 {gtGasBomb, gtPoisonCloud, 3},
                 {gtGrenade, gtFlame, 0}};
    for (const auto& C : Cases) {
        Spawn(C.Kind, 128, 60, zb_0_5, zb_0, 1, gstNoGravity);
        gearharness::Tick();
        EXPECT_EQ(GearsOfKind(C.Kind).size(), 0u) << int{C.Kind};
        EXPECT_EQ(GearsOfKind(C.Piece).size(), C.Count) << int{C.Kind};
        FreeGears();
    }
}

TEST_F(GearStepTest, ClusterPiecesFlyOnWithAFifthOfTheBombsSpeed) {
    Spawn(gtClusterBomb, 128, 60, zb_0_5, zb_0, 1, gstNoGravity);
    gearharness::Tick();
    const auto Pieces = GearsOfKind(gtCluster);
    ASSERT_EQ(Pieces.size(), 5u);
    // The bomb flew at 0.5 sideways, and a fifth of that is the 0.1 around which the pieces
    // spread.
    for (const PGear P : Pieces) {
        EXPECT_EQ(P->BlastRadius, 25u);
        // 0.1 plus a part below 0.05 either way; thrown up at 0.2 to 0.24 (one tick of gravity in).
        EXPECT_GT(P->dX, zb_0_1 - zb_0_05());
        EXPECT_LT(P->dX, zb_0_1 + zb_0_05());
        EXPECT_TRUE(P->dY.IsNeg);
        // Magnitudes are compared because the upward speed is negative. Gravity can only have
        // slowed the rise, so the lower bound gives back two ticks of it while the upper bound
        // needs no allowance.
        EXPECT_GE(P->dY.Magnitude + Gravity.Magnitude * 2, zb_0_2.Magnitude);
        EXPECT_LE(P->dY.Magnitude, (zb_0_2 + zb_0_04()).Magnitude);
    }
}

TEST_F(GearStepTest, MelonPiecesCarryTheirRotations) {
    Spawn(gtWatermelon, 128, 60, zb_0, zb_0, 1, gstNoGravity);
    gearharness::Tick();
    // A multiset ignores the order of the pieces in the list but still shows a missing or doubled
    // angle: the six pieces stand 60 degrees apart.
    std::multiset<double> Rotations;
    for (const PGear P : GearsOfKind(gtMelonPiece)) {
        Rotations.insert(P->Rotation);
        EXPECT_EQ(P->BlastRadius, 75u);
    }
    EXPECT_EQ(Rotations, (std::multiset<double>{0, 60, 120, 180, 240, 300}));
}

TEST_F(GearStepTest, GasCloudsAppearNearTheBomb) {
    // The positions are drawn at random, so fixed seeds give several different draws that repeat
    // on each run.
    for (const char* Seed : {"a", "b", "c", "d"}) {
        SeedRandom(Seed, false);
        Spawn(gtGasBomb, 128, 60, zb_0, zb_0, 1, gstNoGravity);
        gearharness::Tick();
        for (const PGear P : GearsOfKind(gtPoisonCloud)) {
            EXPECT_GE(zbFloatRound(P->X), 128 - 30);
            EXPECT_LT(zbFloatRound(P->X), 128 + 30);
            EXPECT_GE(zbFloatRound(P->Y), 60 - 20 - 1);
            EXPECT_LT(zbFloatRound(P->Y), 60 + 20 + 1);
        }
        FreeGears();
    }
}

TEST_F(GearStepTest, MolotovBurstsIntoAHundredFlamesOnImpact) {
    Floor(100);
    // Starts just above the floor and moves down at 1 per tick, so that the impact falls within
    // the single tick below.
    Spawn(gtMolotov, 128, 100 - 6, zb_0, zb_1);
    gearharness::Tick();
    EXPECT_TRUE(GearsOfKind(gtMolotov).empty());
    const auto Flames = GearsOfKind(gtFlame);
    EXPECT_EQ(Flames.size(), 100u);
    // The first five passes throw straight up and down; the very first pass has no speed at all,
    // so those four flames get the random speed of a flame made still.
    size_t Upright = 0;
    for (const PGear F : Flames) Upright += F->dX.Magnitude == 0 ? 1 : 0;
    // Five passes of four flames make 20 upright ones, less the four of the first pass: 16.
    EXPECT_EQ(Upright, 16u);
}

TEST_F(GearStepTest, PiecesAndShellsExplodeOnTheirFirstContact) {
    for (const TGearType Kind : {gtCluster, gtMelonPiece, gtShell}) {
        // Laid anew for each kind, since the blast of the one before cut a hole at this very spot.
        Floor(100);
        const PGear G = Spawn(Kind, 128, 40, zb_0, zb_0_5, 25);
        const int64_t Ticks = gearharness::RunUntilGone(G->Uid, 500);
        // Rules out a blast at the start: the gear sets out 60 pixels above the floor at 0.5 per
        // tick, and 20 ticks at that speed cover only 10 pixels.
        EXPECT_GT(Ticks, 20) << int{Kind};
        // The explosion cut a hole into the floor under the impact.
        EXPECT_EQ(LandCollision[101][128] & 0xFF00, 0) << int{Kind};
        FreeGears();
    }
}

TEST_F(GearStepTest, MortarThrowsFiveClustersBackTheWayItCame) {
    Floor(100);
    // A wall to the right of the mortar's start forms a corner with the floor. The pieces must
    // come back out of it at a fifth of the speed, reversed: (1, 0.5) becomes (-0.2, -0.1).
    gearharness::FillLand(133, 0, LandW - 1, LandH - 1, Rock);
    const uint32_t Uid = Spawn(gtMortar, 128, 100 - 4, zb_1, zb_0_5)->Uid;
    gearharness::Tick();
    EXPECT_EQ(gearharness::FindByUid(Uid), nullptr);
    const auto Pieces = GearsOfKind(gtCluster);
    ASSERT_EQ(Pieces.size(), 5u);
    for (const PGear P : Pieces) {
        // About (-0.2, -0.1) with at most 0.015 of spread per axis (and maybe one tick of motion).
        EXPECT_TRUE(P->dX.IsNeg);
        EXPECT_NEAR(zbFloatToDouble(P->dX), -0.2, 0.016);
        EXPECT_NEAR(zbFloatToDouble(P->dY), -0.1, 0.016);
        EXPECT_EQ(P->BlastRadius, 25u);
    }
}

TEST_F(GearStepTest, KamikazeWindsUpThenFliesAThousandTimesItsAim) {
    const struct { zbFloat dX, dY; } Aims[] = {{zb_0_1, zb_0}, {zb_0_05(), Neg(zb_0_05())}};
    for (const auto& A : Aims) {
        const PGear Hog = AddHog(0, 60, 60, true);
        // Without gravity and asleep, the hedgehog does not move by itself, so a change in its
        // position comes from the kamikaze gear.
        Hog->State |= gstNoGravity;
        Hog->Awake = false;
        const PGear K = Spawn(gtKamikaze, 60, 60, A.dX, A.dY);
        K->Hedgehog = &Team.Hedgehogs[0];
        const zbFloat X0 = Hog->X, Y0 = Hog->Y;
        gearharness::Tick();  // launch
        gearharness::Run(550);
        EXPECT_EQ(K->StepHandler, doStepKamikazeWork);
        // The wind-up must not move the hedgehog; the distance measured below belongs to the
        // flight alone.
        EXPECT_EQ(Hog->X, X0);
        const int64_t Flight = gearharness::RunUntilGone(K->Uid, 2000);
        EXPECT_EQ(Flight, 512);
        // 1024 times the aim in 512 ticks is twice the aim per tick. An aim of 0.1 carries the
        // hedgehog 102.4 pixels, one of 0.05 carries it 51.2.
        EXPECT_EQ(Hog->X, X0 + A.dX * 1024);
        EXPECT_EQ(Hog->Y, Y0 + A.dY * 1024);
        // The hedgehog does not survive its flight: the gear leaves it with a destroy request.
        EXPECT_NE(Hog->Message & gmDestroy, 0u);
        FreeGears();
        Team.Hedgehogs[0].Gear = nullptr;
        CurrentHedgehog = nullptr;
    }
}

TEST_F(GearStepTest, KamikazeConfettiComesInColours) {
    // Precise and switch held during the flight: dust on every even tick and sparks at the end,
    // each tinted by three draws of its own (a single draw made them all grey).
    HeadlessMode = false;
    InitVisualGearsModule();
    // A fixed seed makes the colours repeatable; otherwise three equal draws could turn up by
    // chance and count as grey.
    SeedCosmeticRandom(35);
    const PGear Hog = AddHog(0, 60, 60, true);
    Hog->State |= gstNoGravity;
    Hog->Awake = false;
    const PGear K = Spawn(gtKamikaze, 60, 60, zb_0_1, zb_0);
    K->Hedgehog = &Team.Hedgehogs[0];
    // One launch tick and 550 of wind-up, after which the flight is about to begin.
    gearharness::Run(551);
    ASSERT_EQ(K->StepHandler, doStepKamikazeWork);
    K->Message = gmPrecise | gmSwitch;
    gearharness::RunUntilGone(K->Uid, 2000);
    int Tinted = 0, Grey = 0;
    for (const TVisualGearLayer& Layer : VisualGearLayers)
        for (PVisualGear V = Layer.Head; V != nullptr; V = V->Next) {
            if (V->VisualGearType != vgtDust && V->VisualGearType != vgtStraightShot) continue;
            if (V->Tint == 0xFFFFFFFF) continue;  // the blast's own, untinted
            ++Tinted;
            const uint32_t R = V->Tint >> 24, G = (V->Tint >> 16) & 0xFF, B = (V->Tint >> 8) & 0xFF;
            if (R == G && G == B) ++Grey;
        }
    FreeVisualGearsModule();
    HeadlessMode = true;
    // The flight lasts 512 ticks, so dust on the even ones makes 256, and the sparks at the end
    // add 32. The layers are counted after the flight, when the dust from its start is still in
    // them.
    EXPECT_EQ(Tinted, 256 + 32);
    EXPECT_EQ(Grey, 0);
}

TEST_F(GearStepTest, KamikazeIsCancelledWhenItsHedgehogIsHurtDuringTheWindUp) {
    const PGear Hog = AddHog(0, 60, 60, true);
    Hog->Awake = false;
    Hog->State |= gstAttacking;
    const PGear K = Spawn(gtKamikaze, 60, 60, zb_0_1, zb_0);
    K->Hedgehog = &Team.Hedgehogs[0];
    // Well inside the wind-up, which the flight test shows still holding the hedgehog in place
    // after 550 ticks.
    gearharness::Run(100);
    Hog->Damage = 5;
    gearharness::Tick();
    EXPECT_TRUE(GearsOfKind(gtKamikaze).empty());
    EXPECT_EQ(Hog->State & gstAttacking, 0u);
    // Unlike a completed flight, a cancelled one must not ask for the hedgehog's removal.
    EXPECT_EQ(Hog->Message & gmDestroy, 0u);
    // Without any owner (a script's gear) it simply goes.
    const PGear Lone = Spawn(gtKamikaze, 100, 60, zb_0_1, zb_0);
    Lone->Hedgehog = nullptr;
    // It goes on the second tick and does not wait for the wind-up to end.
    EXPECT_EQ(gearharness::RunUntilGone(Lone->Uid, 5), 2);
}

TEST_F(GearStepTest, BeeKeepsItsLaunchSpeedWhileItHomes) {
    const PGear Bee = Spawn(gtBee, 40, 40, zb_0_5, zb_0);
    Bee->Target = {200, 100};
    gearharness::Run(500);
    ASSERT_EQ(Bee->StepHandler, doStepBeeWork);
    // For the bee, Friction holds the speed reached at the end of the launch, and homing keeps to
    // it: the direction may turn, the length may not change.
    const zbFloat Speed = Bee->Friction;
    EXPECT_EQ(Speed, VectorLength(Bee->dX, Bee->dY));
    for (int i = 0; i < 40; ++i) {
        gearharness::Run(16);
        if (gearharness::FindByUid(Bee->Uid) == nullptr) break;
        const zbFloat Now = VectorLength(Bee->dX, Bee->dY);
        // The bound is in raw units of the fixed-point number and leaves room only for rounding,
        // 2^18 = 262144 units either way.
        EXPECT_LE(zbFloatAbs(Now - Speed).Magnitude, uint64_t{1} << 18);
    }
}

TEST_F(GearStepTest, BeeFallsAndLosesItsDivingAfterItsFlight) {
    const PGear Bee = Spawn(gtBee, 40, 20, zb_0, zb_0, 1);
    Bee->Target = {40, 20};
    gearharness::Tick();
    ASSERT_EQ(Bee->StepHandler, doStepBeeWork);
    // Cuts the flight short, so the next tick is its last and brings the timer to 0.
    Bee->Timer = 1;
    gearharness::Tick();
    EXPECT_EQ(Bee->Timer, 0u);
    EXPECT_EQ(Bee->State & gstSubmersible, 0u);
    EXPECT_FALSE(Bee->ShowTimer);
    const zbFloat Y = Bee->Y;
    gearharness::Tick();
    // Y grows downwards, so a larger value means that the spent bee is falling.
    EXPECT_GT(Bee->Y, Y);
}

TEST_F(GearStepTest, BeeThatHitsLandDuringItsLaunchExplodes) {
    Floor(100);
    const PGear Bee = Spawn(gtBee, 128, 90, zb_0, zb_1);
    // The floor is 10 pixels below and the bee moves down at 1 per tick, so it must go off soon
    // after reaching it, while still in its launch.
    EXPECT_LT(gearharness::RunUntilGone(Bee->Uid, 100), 20);
}

}  // namespace
