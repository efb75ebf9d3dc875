// Crates, barrels and targets: hanging while they appear, landing damage, destruction and flames,
// collection, and the vanishing target.
#include "gear_step_fixture.h"
#include "gears/crates.h"

namespace {

using namespace gearharness;

// Each test sets a crate, barrel or target on or above a floor, brings about one event through its
// Damage, Message or Tag or by changing the land, and lets the gear list run. The outcome is read
// from whether the gear can still be found by its uid, from the number of flames, and from the
// stamp a resting barrel leaves in LandCollision. Uids are taken early because the pointer must
// not be used once a gear is gone. Land, gravity and gears are shared globals, so tests with
// several cases tear down and set up again for each one.
class CaseTest : public GearStepTest {
  protected:
    void SetUp() override {
        GearStepTest::SetUp();
        TurnTimeLeft = 0;
    }
};

TEST_F(CaseTest, BarrelSurvivesUntilItsHealthFallsBelowOne) {
    Floor(100);
    const PGear B = Spawn(gtExplosives, 128, 83);
    const uint32_t Uid = B->Uid;
    ASSERT_EQ(B->Health, 60);
    // 59 of 60 leaves one health. The step moves Damage into Health and clears it, so the same hit
    // is not counted again on the next tick.
    B->Damage = 59;
    gearharness::Tick();
    ASSERT_EQ(FindByUid(Uid), B);
    EXPECT_EQ(B->Health, 1);
    EXPECT_EQ(B->Damage, 0);
    EXPECT_TRUE(GearsOfKind(gtFlame).empty());
    // Brings the health to exactly 0, the first value below one. The barrel is given two ticks to
    // go, while a crate or target is gone after one.
    B->Damage = 1;
    gearharness::Tick();
    gearharness::Tick();
    EXPECT_EQ(FindByUid(Uid), nullptr);
    EXPECT_EQ(GearsOfKind(gtFlame).size(), 64u);
}

TEST_F(CaseTest, AnyDamageDestroysCratesAndTargets) {
    struct Case {
        TGearType Kind;
        size_t Flames;
    };
    for (const Case& C : {Case{gtCase, 64}, Case{gtTarget, 0}}) {
        SCOPED_TRACE(C.Kind);
        // Without a fresh world the 64 flames of the crate would still be there when the target's
        // are counted.
        TearDown();
        SetUp();
        Floor(100);
        const PGear G = Spawn(C.Kind, 128, 80);
        const uint32_t Uid = G->Uid;
        gearharness::Run(3);
        ASSERT_EQ(FindByUid(Uid), G);
        G->Damage = 1;
        gearharness::Tick();
        EXPECT_EQ(FindByUid(Uid), nullptr);
        EXPECT_EQ(GearsOfKind(gtFlame).size(), C.Flames);
    }
}

TEST_F(CaseTest, BarrelLandingDamageCountsOnlyAboveTheHardSpeed) {
    struct Case {
        const char* Name;
        zbFloat Speed;
        int32_t Health;
    };
    // The two speeds are one raw unit apart, which pins the comparison as a strict one: exactly
    // 0.2 costs nothing, and the next value up costs 14 health.
    const Case Cases[] = {
        {"just over 0.2", zbFloatRaw(zb_0_2.Magnitude + 1), 46},
        {"exactly 0.2", zb_0_2, 60},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TearDown();
        SetUp();
        Floor(100);
        Gravity = zb_0;  // keeps the landing speed exactly what the case sets
        const PGear B = Spawn(gtExplosives, 128, 60, zb_0, C.Speed);
        // From row 60 to its resting row 84 the barrel has 24 rows to fall, about 120 ticks at 0.2
        // a tick, so 300 are enough for the landing.
        gearharness::Run(300);
        EXPECT_EQ(B->Health, C.Health);
    }
}

TEST_F(CaseTest, RestingBarrelWhoseSupportGoesFallsAndIsStampedWhereItLands) {
    // A barrel of radius 16 rests with its centre 16 rows above the first solid row.
    Floor(100);
    const PGear B = Spawn(gtExplosives, 128, 84);
    gearharness::Run(20);
    ASSERT_TRUE(zbFloatIsZero(B->dY));
    ASSERT_EQ(B->CollisionIndex, 0);
    // The bits 0x70 hold the stamps of gears. The barrel's centre is in open air, so any of them
    // found here is the barrel's own.
    ASSERT_NE(LandCollision[84][128] & 0x70, 0) << "stamped where it rests";
    // The top ten rows of the floor go; the barrel drops onto row 110.
    gearharness::FillLand(0, 100, LandW - 1, 109, 0);
    // A single tick has to both notice the missing floor and take the stamp away.
    gearharness::Tick();
    EXPECT_EQ(B->CollisionIndex, -1) << "no longer stamped once it falls";
    EXPECT_EQ(LandCollision[84][128] & 0x70, 0) << "no obstacle left in mid-air";
    gearharness::Run(2000);
    // The first solid row is now 110, and 110 - 16 = 94.
    EXPECT_EQ(zbFloatRound(B->Y), 94);
    EXPECT_TRUE(zbFloatIsZero(B->dY));
    EXPECT_EQ(B->CollisionIndex, 0);
    EXPECT_NE(LandCollision[94][128] & 0x70, 0) << "stamped where it landed";
    // Row 70 was covered by the old stamp, whose top was near 84 - 16 = 68, but lies above the new
    // one, which starts near 94 - 16 = 78.
    EXPECT_EQ(LandCollision[70][128] & 0x70, 0) << "and only there";
}

TEST_F(CaseTest, CrateHangsWhileItAppearsThenFalls) {
    const PGear Crate = Spawn(gtCase, 128, 40);
    const zbFloat StartY = Crate->Y;
    gearharness::Run(498);
    // There is no floor, so only the hanging keeps the crate in place; it first moves on tick 499.
    // Until then it also keeps the gears from counting as idle.
    EXPECT_EQ(Crate->Y, StartY);
    EXPECT_FALSE(AllGearsIdle);
    gearharness::Tick();
    EXPECT_GT(Crate->Y.Magnitude, StartY.Magnitude);
}

TEST_F(CaseTest, CollectedCrateGoesWithoutExplosionAndCancelsJumps) {
    Floor(100);
    const PGear Hog = AddHog(0, 60, 90, true);
    const PGear Crate = Spawn(gtCase, 128, 80);
    const uint32_t Uid = Crate->Uid;
    gearharness::Run(3);
    // The hedgehog stands 68 columns away, so it is this message and not a touch that takes the
    // crate.
    Crate->Message |= gmDestroy;
    Hog->Message |= gmLJump | gmHJump;
    gearharness::Tick();
    EXPECT_EQ(FindByUid(Uid), nullptr);
    EXPECT_TRUE(GearsOfKind(gtFlame).empty());
    EXPECT_EQ(Hog->Message & (gmLJump | gmHJump), 0u);
}

TEST_F(CaseTest, BarrelPushedSidewaysRollsAndKeepsRolling) {
    Floor(100);
    // One raw unit above 0.15, which is enough to switch the barrel to its rolling step on the
    // first tick.
    const PGear B = Spawn(gtExplosives, 60, 83, zbFloatRaw(zb_0_15.Magnitude + 1), zb_0);
    gearharness::Tick();
    EXPECT_EQ(B->StepHandler, doStepExplosivesRolling);
    gearharness::Run(2000);
    // Stops the test if the barrel is gone, before B is read again.
    ASSERT_EQ(GearsOfKind(gtExplosives).size(), 1u);
    EXPECT_EQ(B->StepHandler, doStepExplosivesRolling);
    EXPECT_GT(B->X.Magnitude, zbFloatFromInt(60).Magnitude);
}

TEST_F(CaseTest, TargetAskedToVanishDoesVanish) {
    Floor(100);
    const PGear T = Spawn(gtTarget, 128, 85);
    const uint32_t Uid = T->Uid;
    // A target left alone stays; it does not vanish by itself in these 600 ticks.
    gearharness::Run(600);
    ASSERT_EQ(FindByUid(Uid), T);
    // Taken before vanishing starts, because the countdown then uses Timer up.
    const int64_t Left = T->Timer;
    ASSERT_GT(Left, 1000);
    T->Tag = 1;
    // One tick to start vanishing, then one per unit of Timer, then the tick that removes it.
    EXPECT_EQ(RunUntilGone(Uid, 5000), Left + 2);
}

}  // namespace
