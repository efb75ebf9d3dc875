// Bat, whip and fire punch, and the pause that ends their attack.
#include <gtest/gtest.h>

#include "gear_step_fixture.h"
#include "gears/shoves.h"
#include "world/collisions.h"

namespace {

using gearharness::FindByUid;
using gearharness::Spawn;
using gearharness::Tick;

class ShoveTest : public GearStepTest {
  protected:
    // The collision circle is registered after the gear is placed, so that the blows can find the
    // hedgehog by collision.
    PGear Hog(int I, int32_t X, int32_t Y, bool Current) {
        const PGear G = AddHog(I, X, Y, Current);
        G->Awake = false;
        G->Health = 100;
        AddCollisionCircle(G);
        return G;
    }
};

TEST_F(ShoveTest, WaitAndFinishEndsOnItsTimerthCall) {
    // A Timer of 1 is the shortest pause and must end on the very first call.
    for (const uint32_t Pause : {250u, 1u}) {
        TearDown();
        SetUp();
        const PGear G = Spawn(gtShover, 50, 50);
        G->StepHandler = doStepWaitAndFinish;
        G->Timer = Pause;
        EXPECT_EQ(gearharness::RunUntilGone(G->Uid, 400), static_cast<int64_t>(Pause)) << Pause;
    }
}

TEST_F(ShoveTest, BatHitsEachGearOnceOverItsFiftyHittingTicksAndNeverItsHolder) {
    const PGear Striker = Hog(0, 100, 60, true);
    const PGear Victim = Hog(1, 115, 60, false);
    // The bat lies between the two, 10 pixels from its holder and 5 from the victim, so sparing
    // the holder is not a matter of distance.
    const PGear Bat = Spawn(gtShover, 110, 60, zb_0_5, Neg(zb_0_5), 0, gsttmpFlag);
    Bat->Hedgehog = &Team.Hedgehogs[0];
    const uint32_t Uid = Bat->Uid;
    gearharness::Run(149);
    EXPECT_EQ(Victim->Damage, 0) << "still winding up";
    Tick();
    EXPECT_EQ(Victim->Damage, 30);
    // Put the victim back in reach: the marks still keep it from a second hit.
    Victim->X = zbFloatFromInt(115);
    Victim->Y = zbFloatFromInt(60);
    // The hit came on tick 150, so these 49 ticks cover the rest of the fifty, up to tick 199.
    gearharness::Run(49);
    EXPECT_EQ(Victim->Damage, 30);
    EXPECT_EQ(Striker->Damage, 0);
    // The 251 ticks left fit one tick to change handler plus a closing pause of 250 calls.
    EXPECT_EQ(gearharness::RunUntilGone(Uid, 400), 251);
}

TEST_F(ShoveTest, FirePunchUnderIndestructibleLandDoesNotLiftButEndsWhenTheRiseIsSpent) {
    // The land fills rows 0 to 54, close above the puncher at 60, and cannot be dug away, so the
    // rise is blocked.
    gearharness::FillLand(0, 0, LandW - 1, 54, lfIndestructible | lfBasic);
    const PGear Puncher = Hog(0, 100, 60, true);
    const zbFloat StartY = Puncher->Y;
    const PGear Punch = Spawn(gtFirePunch, 110, 60, zb_1, zb_0);
    Punch->Hedgehog = &Team.Hedgehogs[0];
    const int64_t Took = gearharness::RunUntilGone(Punch->Uid, 3100);
    EXPECT_GT(Took, 500);
    EXPECT_LT(Took, 3000) << "gravity, not the time limit, ends it";
    EXPECT_EQ(Puncher->Y, StartY);
}

TEST_F(ShoveTest, BlowsWithoutAHedgehogStillEnd) {
    for (const TGearType Kind : {gtShover, gtWhip, gtFirePunch}) {
        TearDown();
        SetUp();
        // Hedgehog is not set here and the world holds no hedgehog, so each blow must run through
        // to its deletion without an owner.
        const PGear G = Spawn(Kind, 50, 50, zb_1, zb_0);
        EXPECT_GT(gearharness::RunUntilGone(G->Uid, 1000), 0) << Kind;
    }
}

}  // namespace
