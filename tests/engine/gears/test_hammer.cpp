// The hammer blow and the hit gears that sink what it struck.
#include <gtest/gtest.h>

#include "gear_step_fixture.h"
#include "gears/hammer.h"
#include "gears/shoves.h"
#include "world/collisions.h"

namespace {

using gearharness::FindByUid;
using gearharness::Spawn;
using gearharness::Tick;

class HammerTest : public GearStepTest {
  protected:
    // Striker at (100, 60) facing right, a victim of the given health 10 pixels ahead, both
    // hanging still so only the blow moves them.
    void Strike(int32_t VictimHealth) {
        Striker = AddHog(0, 100, 60, true);
        Striker->Awake = false;
        Striker->Health = 100;
        Victim = AddHog(1, 110, 60, false);
        Victim->Awake = false;
        Victim->Health = VictimHealth;
        StartY = Victim->Y;
        // Resting hedgehogs are in the collision-circle table, where the blow looks for them.
        AddCollisionCircle(Striker);
        AddCollisionCircle(Victim);
        const PGear Blow = Spawn(gtHammer, 110, 60);
        Blow->Hedgehog = &Team.Hedgehogs[0];
        BlowUid = Blow->Uid;
    }
    PGear Striker = nullptr, Victim = nullptr;
    zbFloat StartY;
    uint32_t BlowUid = 0;
};

TEST_F(HammerTest, BlowTakesAThirdOrHalfOfTheHealthLeftAndSparesTheStriker) {
    struct Case {
        const char* Name;
        zbFloat DamageFactorValue;
        int32_t Health, Want;
    } const Cases[] = {
        {"normal blow on 100", zb_1, 100, 33},
        {"extra damage on 100", zb_2, 100, 50},
        {"normal blow on 2", zb_1, 2, 0},
    };
    for (const Case& C : Cases) {
        TearDown();
        SetUp();
        DamageFactor = C.DamageFactorValue;
        Strike(C.Health);
        Tick();
        EXPECT_EQ(Victim->Damage, C.Want) << C.Name;
        EXPECT_EQ(Striker->Damage, 0) << C.Name;
        EXPECT_EQ(gearharness::GearsOfKind(gtHammerHit).size(), 1u) << C.Name << ": it still sinks";
    }
}

TEST_F(HammerTest, StruckHogSinksAtMostFortyFiveSixPixelsThroughEmptyGround) {
    Strike(2);
    Tick();
    const std::vector<PGear> Hits = gearharness::GearsOfKind(gtHammerHit);
    ASSERT_EQ(Hits.size(), 1u);
    const uint32_t HitUid = Hits[0]->Uid;
    zbFloat Sunk = zb_0;
    int32_t Ticks = 1;
    while (FindByUid(HitUid) != nullptr && Ticks < 300) {
        Sunk = Victim->Y - StartY;  // carried by the hit gear until it goes
        Tick();
        ++Ticks;
    }
    EXPECT_LT(Ticks, 130) << "the hit gear lives about 125 ticks";
    // 24 rounds of 1.9 through empty ground; the rest is the hedgehog's own fall of a tick.
    const zbFloat Rounds = zbFloatRaw(8160437862) * 24;
    EXPECT_GE(Sunk, Rounds);
    EXPECT_LT(Sunk, Rounds + zb_0_01);
}

TEST_F(HammerTest, IndestructibleLandAheadStopsTheSinking) {
    gearharness::FillLand(0, 62, LandW - 1, LandH - 1, lfIndestructible | lfBasic);
    Strike(100);
    gearharness::Run(300);
    EXPECT_LE(Victim->Y - StartY, zbFloatFromInt(2));
}

TEST_F(HammerTest, AttackEndsAfterTheBlowsPauseAndOtherKindsAreLeftAlone) {
    Strike(100);
    const PGear Crate = Spawn(gtCase, 112, 60);
    Crate->Health = 50;
    Tick();
    EXPECT_EQ(Crate->Damage, 0);
    const PGear Blow = FindByUid(BlowUid);
    ASSERT_NE(Blow, nullptr);
    EXPECT_EQ(Blow->StepHandler, doStepWaitAndFinish);
    EXPECT_EQ(gearharness::RunUntilGone(BlowUid, 400), 250);
}

TEST_F(HammerTest, HitGearEndsWhenItsStruckGearIsGone) {
    const PGear Hit = Spawn(gtHammerHit, 50, 40);
    const uint32_t Uid = Hit->Uid;
    Tick();
    EXPECT_EQ(FindByUid(Uid), nullptr);
}

}  // namespace
