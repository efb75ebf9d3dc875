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
