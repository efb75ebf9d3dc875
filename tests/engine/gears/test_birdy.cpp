// The birdy: its phases (arrive, wait and come down, carry, leave), energy per flap and glide,
// two eggs from the hedgehog's attack key without ending the carry, the endings, and a birdy with
// no hedgehog; the egg bursting on its first contact into a poisoning blast.
#include <set>

#include "gear_step_fixture.h"
#include "gears/birdy.h"

namespace {

using gearharness::FindByUid;
using gearharness::GearsOfKind;
using gearharness::Spawn;
using gearharness::Tick;

class BirdyTest : public GearStepTest {
  protected:
    void SetUp() override {
        GearStepTest::SetUp();
        TurnTimeLeft = 1000000;
        Floor(120);
    }

    // A driven, current hedgehog standing on the floor, facing left, and a birdy above it.
    PGear Start(int32_t BirdyY = 20) {
        Hog = AddHog(0, 128, 110, true);
        Hog->State |= gstHHDriven | gstAttacking;
        Hog->Health = 100;
        Hog->dX = zbFloatRaw(1, true);
        const PGear Birdy = Spawn(gtBirdy, 128, BirdyY);
        ActiveWeaponGear = Birdy;
        return Birdy;
    }

    // Runs the birdy into its carry; false when it never got there.
    bool StartCarrying(PGear Birdy) {
        // The step handler tells which phase the birdy is in. From row 20 the carry needs 2000
        // ticks of arriving, 500 of waiting and about 570 of descent at 0.1 a tick, well inside
        // 5000.
        for (int i = 0; i < 5000 && Birdy->StepHandler != doStepBirdyCarry; ++i) Tick();
        return Birdy->StepHandler == doStepBirdyCarry;
    }

    void Hold(uint32_t Keys) {
        Hog->Message = Keys;
        Tick();
    }

    PGear Hog = nullptr;
};

TEST_F(BirdyTest, ArrivesFor2000TicksWaits500ThenComesDownToTheHedgehog) {
    const PGear Birdy = Start();
    // Health holds the birdy's energy and FlightTime the eggs it has left.
    EXPECT_EQ(Birdy->Health, 2000);
    EXPECT_EQ(Birdy->FlightTime, 2u);
    Tick();
    EXPECT_EQ(Birdy->StepHandler, doStepBirdyArrive);
    EXPECT_EQ(Birdy->Tag, -1);
    EXPECT_NE(Birdy->State & gstAnimation, 0u);
    EXPECT_EQ(Hog->State & gstAttacking, 0u);
    // The timer counts up to 2000 with the arrival still running; the phase changes on the tick
    // after that.
    for (int i = 0; i < 2000; ++i) Tick();
    EXPECT_EQ(Birdy->Timer, 2000u);
    EXPECT_EQ(Birdy->StepHandler, doStepBirdyArrive);
    Tick();
    EXPECT_EQ(Birdy->StepHandler, doStepBirdySeek);
    EXPECT_EQ(Birdy->Timer, 500u);
    EXPECT_EQ(Birdy->State & gstAnimation, 0u);
    for (int i = 0; i < 499; ++i) Tick();
    EXPECT_EQ(Birdy->Y, zbFloatFromInt(20)) << "it waits";
    Tick();
    EXPECT_EQ(Birdy->Y, zbFloatFromInt(20) + zb_0_1) << "then comes down 0.1 a tick";
    ASSERT_TRUE(StartCarrying(Birdy));
    EXPECT_LE(std::abs(zbFloatRound(Hog->Y - Birdy->Y)), 33);
    // It takes the hedgehog's place before moving its body on.
    const zbFloat HogX = Hog->X, HogY = Hog->Y;
    Tick();
    EXPECT_EQ(Birdy->X, HogX);
    // The birdy hangs 32 pixels above the spot where the hedgehog was before this tick, so the
    // expected place comes from the values saved above.
    EXPECT_EQ(Birdy->Y, HogY - zbFloatFromInt(32));
    EXPECT_TRUE(Hog->dY.IsNeg) << "the hedgehog was lifted";
}

TEST_F(BirdyTest, EnergyGivesFortyFlapsOrTwoHundredGlideTicksThenDropsTheHedgehog) {
    struct Case {
        const char* Name;
        uint32_t Keys[2];
        int Ticks;
    };
    // A flap costs 2000 / 40 = 50 energy and a tick of gliding 2000 / 200 = 10. The glide swaps
    // left and right on each tick so that the pair stays near the middle of the small land.
    for (const Case& C : {Case{"flaps", {gmUp, gmUp}, 40}, Case{"glide", {gmLeft, gmRight}, 200}}) {
        SCOPED_TRACE(C.Name);
        TearDown();
        SetUp();
        const PGear Birdy = Start(80);
        ASSERT_TRUE(StartCarrying(Birdy));
        for (int i = 0; i < C.Ticks; ++i) {
            ASSERT_EQ(Birdy->StepHandler, doStepBirdyCarry) << "tick " << i;
            Hold(C.Keys[i % 2]);
            // The hedgehog is put back at row 60 with no vertical speed after each tick, so
            // neither rising nor sinking can end the carry before the energy does.
            Hog->Y = zbFloatFromInt(60);
            Hog->dY = zb_0;
        }
        EXPECT_EQ(Birdy->Health, 0);
        EXPECT_EQ(Birdy->StepHandler, doStepBirdyLeave) << "at 0 energy the carry ends at once";
        EXPECT_EQ(Hog->Message, 0u);
        EXPECT_EQ(ActiveWeaponGear, nullptr);
    }
}

TEST_F(BirdyTest, TheAttackKeyLaysTwoEggsAndKeepsTheCarryGoing) {
    const PGear Birdy = Start(80);
    ASSERT_TRUE(StartCarrying(Birdy));
    std::set<uint32_t> Eggs;
    // There are three presses for two eggs. The third lays nothing, yet its key is still consumed
    // and the carry goes on.
    for (int i = 0; i < 3; ++i) {
        Hold(gmAttack);
        // Eggs are collected by Uid after each tick, so one that bursts early is still counted.
        for (PGear E : GearsOfKind(gtEgg)) Eggs.insert(E->Uid);
        EXPECT_EQ(Hog->Message & gmAttack, 0u);
        Hog->Y = zbFloatFromInt(60);
        Hog->dY = zb_0;
    }
    EXPECT_EQ(Eggs.size(), 2u);
    EXPECT_EQ(Birdy->FlightTime, 0u);
    EXPECT_EQ(Birdy->StepHandler, doStepBirdyCarry);
}

TEST_F(BirdyTest, CarryEndings) {
    struct Case {
        const char* Name;
        void (*Trigger)(PGear Birdy, PGear Hog);
    };
    const Case Cases[] = {
        {"hurt", [](PGear, PGear H) { H->Damage = 1; }},
        {"turn over", [](PGear, PGear) { TurnTimeLeft = 0; }},
        {"its own attack bit, set by a script",
         [](PGear B, PGear) {
             ActiveWeaponGear = nullptr;
             B->Message = gmAttack;
         }},
        {"hedgehog gone", [](PGear B, PGear) { B->Hedgehog = nullptr; }},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TearDown();
        SetUp();
        const PGear Birdy = Start(80);
        ASSERT_TRUE(StartCarrying(Birdy));
        Tick();
        // Each trigger strikes during a running carry, and the next tick must switch to leaving.
        // The attack bit on the birdy itself ends the carry, unlike the hedgehog's attack key,
        // which lays an egg.
        C.Trigger(Birdy, Hog);
        Tick();
        EXPECT_EQ(Birdy->StepHandler, doStepBirdyLeave);
        EXPECT_NE(Birdy->State & gsttmpFlag, 0u);
        EXPECT_EQ(gearharness::RunUntilGone(Birdy->Uid, 2100), 2001) << "it fades out and goes";
    }
}

TEST_F(BirdyTest, GivesUpWhenTheHedgehogIsNoLongerDrivenAndNeedsACurrentHedgehog) {
    const PGear Birdy = Start();
    Tick();
    // These 2001 ticks follow the start tick and end the arrival, so control is lost while the
    // birdy is still waiting.
    for (int i = 0; i < 2001; ++i) Tick();
    ASSERT_EQ(Birdy->StepHandler, doStepBirdySeek);
    Hog->State &= ~gstHHDriven;
    Tick();
    EXPECT_EQ(Birdy->StepHandler, doStepBirdyLeave);
    EXPECT_EQ(Birdy->Hedgehog, nullptr);
    // With no current hedgehog (a script's birdy between turns) it goes at once.
    CurrentHedgehog = nullptr;
    const uint32_t Lone = Spawn(gtBirdy, 30, 30)->Uid;
    // Gone after a single tick: without a current hedgehog the start step ends the birdy before
    // any arrival.
    EXPECT_EQ(gearharness::RunUntilGone(Lone, 5), 1);
}

TEST_F(BirdyTest, AnEggBurstsOnFirstContactAndPoisons) {
    const PGear Victim = AddHog(1, 150, 110, false);
    Victim->Health = 100;
    Victim->Awake = false;
    // The sleeping hedgehog is entered among the collision circles by hand, so that the falling
    // egg can touch it.
    AddCollisionCircle(Victim);
    const PGear Egg = Spawn(gtEgg, 140, 80, zb_0, zb_0);
    // The raw values are 0.6 for the elasticity and 0.96 for the friction.
    EXPECT_EQ(Egg->Elasticity, zbFloatRaw(2576980377));
    EXPECT_EQ(Egg->Friction, zbFloatRaw(4123168604));
    EXPECT_EQ(Egg->BlastRadius, 10u);
    const int64_t Ticks = gearharness::RunUntilGone(Egg->Uid, 2000);
    EXPECT_GT(Ticks, 0);
    EXPECT_LT(Ticks, 2000) << "long before its timer";
    // The blast reaches just 10 pixels, so the poison also shows that the egg burst close to the
    // hedgehog.
    EXPECT_NE(Team.Hedgehogs[1].Effects[hePoisoned], 0);
}

}  // namespace
