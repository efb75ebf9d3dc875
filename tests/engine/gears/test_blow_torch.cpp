// The blow torch: its 29-tick work cycle walking the hedgehog along the tunnel, the strike every
// seventh cycle, turning the aim, indestructible land ahead, and its ways of ending.
#include "gear_step_fixture.h"
#include "gears/blow_torch.h"

namespace {

using gearharness::FindByUid;
using gearharness::Spawn;
using gearharness::Tick;

class BlowTorchTest : public GearStepTest {
  protected:
    void SetUp() override {
        GearStepTest::SetUp();
        TurnTimeLeft = 1000000;
    }

    // A driven, current hedgehog on the floor at (X, FloorTop - 10), aimed level and facing right,
    // and its torch.
    PGear Start(int32_t X, int32_t FloorTop) {
        Floor(FloorTop);
        Hog = AddHog(0, X, FloorTop - 10, true);
        Hog->State |= gstHHDriven | gstAttacking;
        Hog->AimAngle = 1024;
        Hog->dX = zb_0_5;
        Hog->Health = 100;
        const PGear Torch = Spawn(gtBlowTorch, X, FloorTop - 10, zb_0_5, zb_0);
        Torch->Hedgehog = &Team.Hedgehogs[0];
        return Torch;
    }

    PGear Hog = nullptr;
};

TEST_F(BlowTorchTest, WorksEvery29TicksAndStrikesEverySeventhCycle) {
    const PGear Torch = Start(40, 100);
    const uint32_t Uid = Torch->Uid;
    Tick();  // first step: aim, first piece of tunnel
    EXPECT_EQ(Torch->dX, zb_0_5);
    EXPECT_EQ(Torch->dY, zbFloatNeg(zb_0));
    EXPECT_NE(Hog->State & gstNotKickable, 0u);
    const int32_t StartX = zbFloatRound(Hog->X);
    int Cycles = 0, Strikes = 0;
    for (int i = 0; i < 29 * 15; ++i) {
        const zbFloat StrikeX = Torch->X;
        Tick();
        ASSERT_NE(FindByUid(Uid), nullptr);
        if (Torch->Timer % 29 != 0) {
            EXPECT_EQ(Torch->X, StrikeX) << "the strike point moves only on a strike";
            continue;
        }
        ++Cycles;
        EXPECT_EQ(BlowTorchCycleCount, Cycles % 7) << "cycle " << Cycles;
        if (Cycles % 7 == 0) {
            ++Strikes;
            EXPECT_EQ(Torch->X, Hog->X + Torch->dX * 15);
            EXPECT_EQ(Torch->Y, Hog->Y + Torch->dY * 15);
        }
    }
    EXPECT_EQ(Cycles, 15);
    EXPECT_EQ(Strikes, 2);
    EXPECT_GE(zbFloatRound(Hog->X), StartX + 14) << "a step to the right every cycle";
    EXPECT_EQ(Hog->Damage, 0);
    EXPECT_EQ(LandCollision[90][zbFloatRound(Hog->X) + 10], 0) << "the tunnel ahead is open";
}

TEST_F(BlowTorchTest, TurnsOnlyForAimChangesOfEightOrMore) {
    const PGear Torch = Start(40, 100);
    Tick();
    Tick();  // the first work tick takes the aim as its reference
    struct Step {
        uint32_t Aim;
        bool Turns;
    };
    // Each row is compared with the aim last turned to.
    for (const Step& S : {Step{1031, false}, Step{1017, false}, Step{1032, true}, Step{1025, false}, Step{1024, true},
                          Step{0xFFFFFFFF, true}}) {
        SCOPED_TRACE(S.Aim);
        const zbFloat OldDY = Torch->dY;
        const uint32_t TimerBefore = Torch->Timer;
        Hog->AimAngle = S.Aim;
        Tick();
        ASSERT_NE(Torch->Timer % 29, 0u) << "a work cycle would carve anyway";
        (void)TimerBefore;
        if (!S.Turns) {
            EXPECT_EQ(Torch->dY, OldDY);
        } else {
            const int32_t A = static_cast<int32_t>(std::min<uint32_t>(S.Aim, 2048));
            EXPECT_EQ(Torch->dY, zbFloatNeg(zb_0_5 * TableCosine(A)));
            EXPECT_EQ(Torch->dX, zb_0_5 * TableSine(A)) << "the facing never changes";
            EXPECT_EQ(BlowTorchPrevAngle, static_cast<int64_t>(S.Aim));
        }
    }
}

TEST_F(BlowTorchTest, IndestructibleLandAheadStopsTheWalkAndTheStrikePoint) {
    const PGear Torch = Start(40, 100);
    gearharness::FillLand(44, 0, LandW - 1, 99, lfBasic | lfIndestructible);
    const int32_t StartX = zbFloatRound(Hog->X);
    Tick();
    const zbFloat StrikeX = Torch->X, StrikeY = Torch->Y;
    for (int i = 0; i < 29 * 7 + 30; ++i) Tick();
    EXPECT_EQ(zbFloatRound(Hog->X), StartX);
    EXPECT_EQ(Torch->X, StrikeX);
    EXPECT_EQ(Torch->Y, StrikeY);
    EXPECT_NE(LandCollision[90][50], 0) << "indestructible land is not burnt";
}

TEST_F(BlowTorchTest, EndsOnAttackTimeOrAMissingHedgehog) {
    struct Case {
        const char* Name;
        void (*Trigger)(PGear Torch, PGear Hog);
        bool KeepsHog;  // the torch still reaches its hedgehog when it ends
    };
    const Case Cases[] = {
        {"attack pressed", [](PGear, PGear Rider) { Rider->Message |= gmAttack; }, true},
        {"turn time out", [](PGear, PGear) { TurnTimeLeft = 0; }, true},
        {"timer out", [](PGear T, PGear) { T->Timer = 1; }, true},
        {"owner without a gear", [](PGear T, PGear) { T->Hedgehog = nullptr; }, false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TearDown();
        SetUp();
        const PGear Torch = Start(40, 100);
        const uint32_t Uid = Torch->Uid;
        for (int i = 0; i < 5; ++i) Tick();
        C.Trigger(Torch, Hog);
        Tick();
        EXPECT_EQ(FindByUid(Uid), nullptr);
        EXPECT_EQ(Hog->State & gstAttacking, 0u) << "the attack was concluded";
        // A torch that ended with its hedgehog in reach leaves it kickable again.
        if (C.KeepsHog) {
            EXPECT_EQ(Hog->State & gstNotKickable, 0u);
        }
    }
}

TEST_F(BlowTorchTest, AScriptMadeTorchWithoutAHedgehogEndsQuietly) {
    Floor(100);
    const uint32_t Uid = Spawn(gtBlowTorch, 50, 50, zb_0, zb_0)->Uid;
    Tick();
    Tick();
    EXPECT_EQ(FindByUid(Uid), nullptr);
}

}  // namespace
