// Land mines, sticky mines and dynamite: arming, triggering, duds and the dynamite fuse.
#include "gear_step_fixture.h"
#include "gears/mines.h"

namespace {

using namespace gearharness;

// The mines here are set up by hand, with flags and fuse written after spawning, so that each test
// begins at the stage it checks instead of waiting for the mine to settle and arm.
class MineTest : public SeekerTest {
  protected:
    // A live mine resting on the floor at x, fuse given.
    static PGear RestingMine(int32_t X, uint32_t Fuse) {
        const PGear M = Spawn(gtMine, X, 97);
        // Without the moving flag the mine counts as settled from its first tick.
        M->State &= ~gstMoving;
        M->Timer = Fuse;
        return M;
    }
};

TEST_F(MineTest, DynamiteGoesOffOnTheTickAfterItsFuseRunsOut) {
    const PGear D = Spawn(gtDynamite, 128, 96, zb_0, zb_0, 5000);
    const uint32_t Uid = D->Uid;
    gearharness::Run(1000);
    ASSERT_EQ(FindByUid(Uid), D);
    // Frames advance on fuse values 4980, 4814, ..., 4150: six multiples of 166 in 4001..5000.
    EXPECT_EQ(D->Tag, 6);
    // After 1000 ticks 4000 of the fuse are left; those burn down and the next tick explodes, so
    // 4001.
    EXPECT_EQ(RunUntilGone(Uid, 5000), 4001);
}

TEST_F(MineTest, MineStaysUnarmedWhileItsLayersTurnGoesOn) {
    struct Case {
        const char* Name;
        int32_t TurnLeft;
        bool OwnerOnField;
        bool Armed;
    };
    const Case Cases[] = {
        {"turn running, owner on field", 5000, true, false},
        {"turn over", 0, true, true},
        {"owner gone", 5000, false, true},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TearDown();
        SetUp();
        const PGear Hog = AddHog(0, 128, 90, false);
        // A fuse of 3000 far outlasts the 64 ticks run below, so the mine cannot explode before
        // its flags are read.
        const PGear M = RestingMine(128, 3000);
        M->Hedgehog = &Team.Hedgehogs[0];
        if (!C.OwnerOnField) {
            DeleteGear(Hog);
            // The mine still points at its owner, so the owner must not keep a pointer to the
            // deleted gear.
            Team.Hedgehogs[0].Gear = nullptr;
        }
        TurnTimeLeft = C.TurnLeft;
        gearharness::Run(64);
        EXPECT_EQ((M->State & gsttmpFlag) != 0, C.Armed);
        // The owner is the only hedgehog near: once armed, the mine is set off even by its layer,
        // while with the owner gone it arms but finds nobody.
        EXPECT_EQ((M->State & gstAttacking) != 0, C.Armed && C.OwnerOnField);
    }
}

// A dud stays on the field with health 0 and its attack cancelled; gstWait overrides even a dud
// chance of 100 percent.
TEST_F(MineTest, DudPercentDecidesWhetherAnExpiredFuseExplodes) {
    struct Case {
        const char* Name;
        uint32_t DudPercent;
        uint32_t ExtraState;
        bool Dud;
    };
    const Case Cases[] = {
        {"every mine a dud", 100, 0, true},
        {"never a dud", 0, 0, false},
        {"gstWait is never a dud", 100, gstWait, false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TearDown();
        SetUp();
        MineDudPercent = C.DudPercent;
        AddHog(0, 140, 90, false);
        const PGear M = RestingMine(128, 0);
        // Armed by hand and with its fuse at 0, the mine needs only the hedgehog 12 pixels away to
        // reach the dud decision.
        M->State |= gsttmpFlag | C.ExtraState;
        const uint32_t Uid = M->Uid;
        gearharness::Run(40);
        if (C.Dud) {
            ASSERT_EQ(FindByUid(Uid), M);
            EXPECT_EQ(M->Health, 0);
            EXPECT_EQ(M->State & gstAttacking, 0u);
        } else {
            EXPECT_EQ(FindByUid(Uid), nullptr);
        }
    }
}

TEST_F(MineTest, DudCountsHardLandingsAndBurstsOnTheSecond) {
    Gravity = zb_0;  // keeps the landing speed exactly what each drop sets
    // The smallest step above 0.4, so the test pins the limit itself: this speed counts as hard
    // and 0.4 does not.
    const zbFloat JustOver = zbFloatRaw(zb_0_4.Magnitude + 1);
    const PGear M = Spawn(gtMine, 128, 97);
    // Health 0 is what marks a mine as a dud, so this one starts as one without a draw.
    M->Health = 0;
    M->State |= gsttmpFlag;
    const uint32_t Uid = M->Uid;
    // Lets the mine fall from row 94 at the given speed until its vertical speed turns upward,
    // which is the bounce. The lookup by uid comes before M->dY is read, because the landing may
    // have deleted the mine.
    auto Drop = [&](zbFloat Speed) {
        M->X = zbFloatFromInt(128);
        M->Y = zbFloatFromInt(94);
        M->dX = zb_0;
        M->dY = Speed;
        M->State |= gstMoving;
        for (int i = 0; i < 20 && FindByUid(Uid) != nullptr && !M->dY.IsNeg; ++i) gearharness::Tick();
    };
    Drop(JustOver);
    ASSERT_EQ(FindByUid(Uid), M);
    // One hard landing adds 20 damage, which stays through the softer drop, so the next hard one
    // is the second and bursts it.
    EXPECT_EQ(M->Damage, 20);
    // A landing at exactly 0.4 is not hard enough.
    Drop(zb_0_4);
    ASSERT_EQ(FindByUid(Uid), M);
    EXPECT_EQ(M->Damage, 20);
    Drop(JustOver);
    EXPECT_EQ(FindByUid(Uid), nullptr);
}

TEST_F(MineTest, StickyMineSticksToLandAndWaitsForAHedgehog) {
    const PGear S = Spawn(gtSMine, 128, 90, zb_0, zb_0, 100);
    const uint32_t Uid = S->Uid;
    // Three times the fuse: the mine arms but must not count down while nobody is near.
    gearharness::Run(300);
    ASSERT_EQ(FindByUid(Uid), S);
    EXPECT_EQ(S->State & gstMoving, 0u);
    EXPECT_TRUE(zbFloatIsZero(S->dX) && zbFloatIsZero(S->dY));
    EXPECT_NE(S->State & gsttmpFlag, 0u);
    EXPECT_EQ(S->State & gstAttacking, 0u);
    AddHog(0, 140, 90, false);
    // Noticed on the tick at game time 320, the 21st from here, whose step already burns the
    // first tick of the 100-tick fuse and keeps the turn busy; the fuse is out 99 ticks later and
    // the mine goes off on the tick after.
    gearharness::Run(20);
    EXPECT_EQ(S->State & gstAttacking, 0u);
    gearharness::Tick();
    EXPECT_NE(S->State & gstAttacking, 0u);
    EXPECT_EQ(S->Timer, 99u);
    EXPECT_FALSE(AllGearsIdle);
    // The 99 ticks left on the fuse, plus the one on which it explodes.
    EXPECT_EQ(RunUntilGone(Uid, 400), 100);
}

TEST_F(MineTest, AirMineHomesOnTheNearestHedgehogTheShorterWayRound) {
    for (const TShorterWayCase& C : ShorterWayCases) {
        SCOPED_TRACE(C.Name);
        RestartInTurn(C.Edge);
        ReadyTimeLeft = 0;
        AddHog(0, C.HogX, 90, false);
        const PGear M = Spawn(gtAirMine, 100, 40);
        M->AimAngle = 0xFFFFFFFF;
        gearharness::Run(300);
        EXPECT_EQ(M->Hedgehog, &Team.Hedgehogs[0]);
        // Checked before the direction, since a mine that never moved would have no meaningful
        // sign.
        EXPECT_NE(M->dX.Magnitude, 0u);
        EXPECT_EQ(!M->dX.IsNeg, C.Right);
    }
}

TEST_F(MineTest, AirMineWithNobodyInReachWhenItsFuseEndsReloadsIt) {
    const PGear M = Spawn(gtAirMine, 100, 40, zb_0, zb_0, 700);
    // The fuse given at the spawn is also kept here, which is where the reload gets its value.
    ASSERT_EQ(M->AuxCounter, 700u);
    M->State |= gsttmpFlag | gstAttacking;
    M->Timer = 0;
    gearharness::Tick();
    ASSERT_EQ(FindByUid(M->Uid), M);
    EXPECT_EQ(M->State & gstAttacking, 0u);
    // The reload to 700 and the first tick of the new fuse happen in the same step, hence 699.
    EXPECT_EQ(M->Timer, 699u);
}

}  // namespace
