// The creeper: chasing its target the shorter way, the seek radius that disables it, and a fuse
// that runs out with nobody near.
#include "gear_step_fixture.h"
#include "gears/creeper.h"

namespace {

using namespace gearharness;

class CreeperTest : public SeekerTest {};

TEST_F(CreeperTest, CreepsTowardsItsOwnerDuringTheTurnTheShorterWay) {
    for (const TShorterWayCase& C : ShorterWayCases) {
        SCOPED_TRACE(C.Name);
        RestartInTurn(C.Edge);
        AddHog(0, C.HogX, 90, true);
        const PGear Cr = Spawn(gtCreeper, 60, 91);
        Cr->Hedgehog = &Team.Hedgehogs[0];
        gearharness::Run(100);
        const zbFloat X0 = Cr->X;
        gearharness::Run(64 * 10);
        ASSERT_EQ(FindByUid(Cr->Uid), Cr);
        EXPECT_EQ(Cr->State & gsttmpFlag, 0u);
        // Displacement taken the short way round, as the creeper may cross the wrapping edge.
        int32_t Moved = zbFloatRound(Cr->X) - zbFloatRound(X0);
        if (C.Edge == weWrap) Moved = ((Moved + 3 * LandW / 2) % LandW) - LandW / 2;
        EXPECT_NE(Moved, 0);
        EXPECT_EQ(Moved > 0, C.Right);
    }
}

TEST_F(CreeperTest, SeekRadiusZeroNeverTriggers) {
    for (const uint32_t Aim : {0u, 175u}) {
        SCOPED_TRACE(Aim);
        TearDown();
        SetUp();
        AddHog(0, 90, 90, false);
        const PGear Cr = Spawn(gtCreeper, 60, 91);
        Cr->Hedgehog = nullptr;
        Cr->AimAngle = Aim;
        gearharness::Run(100);
        EXPECT_NE(Cr->State & gsttmpFlag, 0u);
        EXPECT_EQ((Cr->State & gstAttacking) != 0, Aim != 0);
    }
}

TEST_F(CreeperTest, FuseRunningOutWithNobodyNearReloadsIt) {
    const PGear Cr = Spawn(gtCreeper, 60, 91);
    Cr->Hedgehog = nullptr;
    ASSERT_EQ(Cr->AuxCounter, 5000u);
    Cr->State |= gsttmpFlag | gstAttacking;
    Cr->Timer = 0;
    gearharness::Tick();
    ASSERT_EQ(FindByUid(Cr->Uid), Cr);
    EXPECT_EQ(Cr->State & gstAttacking, 0u);
    EXPECT_EQ(Cr->Timer, 4999u);
}

TEST_F(CreeperTest, AHedgehogInReachLightsTheFuseAndTheBlastIsCreditedToTheOneOnTurn) {
    // Hedgehog 0 placed the creeper; hedgehog 1 stands beside it; hedgehog 2 is on turn.
    const PGear Victim = AddHog(1, 100, 90, false);
    Victim->Health = 100;
    CurrentHedgehog = &Team.Hedgehogs[2];
    const PGear Cr = Spawn(gtCreeper, 60, 91, zb_0, zb_0, 100);
    Cr->Hedgehog = &Team.Hedgehogs[0];
    // The first tick arms it; the tick at game time 32 finds the hedgehog within its blast
    // radius and burns the first of its 100 fuse ticks; it goes off 100 ticks later.
    gearharness::Run(32);
    EXPECT_NE(Cr->State & gsttmpFlag, 0u);
    EXPECT_EQ(Cr->State & gstAttacking, 0u);
    gearharness::Tick();
    EXPECT_NE(Cr->State & gstAttacking, 0u);
    EXPECT_EQ(Cr->Timer, 99u);
    EXPECT_EQ(RunUntilGone(Cr->Uid, 200), 100);
    EXPECT_EQ(Victim->LastAttacker, &Team.Hedgehogs[2]);
    CurrentHedgehog = nullptr;
}

TEST_F(CreeperTest, ATargetIsDropped10000TicksAfterItsScanOrBeyondSixTimesTheSeekRadius) {
    // The target, hedgehog 0, is 200 pixels to the right; hedgehog 1 stands within the blast
    // radius to the left. While the creeper keeps its target only the target can light the fuse;
    // once it drops it, the hedgehog beside it does, on the next tick that is a multiple of 32.
    struct Case {
        const char* Name;
        uint32_t Aim;
        uint32_t StampAgo;  // game time since the scan that found the target
        int32_t LitAfter;   // ticks from game time 20000; -1: not within 64 ticks
    };
    const Case Cases[] = {
        {"a fresh target", 175, 0, -1},
        {"exactly 10000 ticks after the scan", 175, 10000, 33},
        {"10001 ticks after the scan", 175, 10001, 1},
        {"just beyond 6 x 33 = 198 pixels", 33, 0, 1},
        {"just within 6 x 34 = 204 pixels", 34, 0, -1},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        RestartInTurn(weNone);
        ReadyTimeLeft = 1;  // no scan for a new target meanwhile
        GameTime = 20000;
        AddHog(0, 240, 90, false);
        AddHog(1, 10, 90, false);
        const PGear Cr = Spawn(gtCreeper, 40, 91);
        Cr->Hedgehog = &Team.Hedgehogs[0];
        Cr->AimAngle = C.Aim;
        Cr->State |= gsttmpFlag;
        Cr->FlightTime = GameTime - C.StampAgo;
        int32_t Lit = -1;
        for (int32_t i = 1; i <= 64 && Lit < 0; ++i) {
            gearharness::Tick();
            if ((Cr->State & gstAttacking) != 0) Lit = i;
        }
        EXPECT_EQ(Lit, C.LitAfter);
        ReadyTimeLeft = 0;
    }
}

TEST_F(CreeperTest, AFrozenCreeperLiesStillUntilItIsHurt) {
    AddHog(0, 70, 90, false);
    const PGear Cr = Spawn(gtCreeper, 60, 91, zb_0, zb_0, 0, gstFrozen);
    Cr->Hedgehog = nullptr;
    gearharness::Run(200);
    ASSERT_EQ(FindByUid(Cr->Uid), Cr);
    EXPECT_EQ(Cr->State & (gsttmpFlag | gstAttacking), 0u) << "neither armed nor lit";
    Cr->Damage = 1;
    EXPECT_EQ(RunUntilGone(Cr->Uid, 5), 1);
}

TEST_F(CreeperTest, SeekersTakeAnyScriptValuesWithoutOwnerOrCurrentHedgehog) {
    struct Case {
        TGearType Kind;
        uint32_t Aim;
        uint32_t Blast;
    };
    const Case Cases[] = {
        {gtCreeper, 0xFFFFFFFF, 100},
        {gtCreeper, 0xFFFFFFFE, 0xFFFFFFFF},
        {gtAirMine, 0xFFFFFFFF, 30},
        {gtAirMine, 0x80000000, 0xFFFFFFFF},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Aim);
        RestartInTurn(weNone);
        ReadyTimeLeft = 0;
        AddHog(0, LandW - 5, 90, false);
        const PGear G = Spawn(C.Kind, 5, 20);
        G->Hedgehog = nullptr;
        G->AimAngle = C.Aim;
        G->BlastRadius = C.Blast;
        G->X = zbFloatFromInt(-1000000);
        gearharness::Run(600);
        // Either it found the hedgehog or went off; it never reads a missing gear.
        const PGear Left = FindByUid(G->Uid);
        if (Left != nullptr && Left->Hedgehog != nullptr) {
            EXPECT_EQ(Left->Hedgehog, &Team.Hedgehogs[0]);
        }
    }
}

}  // namespace
