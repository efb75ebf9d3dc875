// The jetpack: the hover kick and still hanging until a key, fuel per tick of upward and sideways
// thrust, the climb limit, unlimited fuel, precise aiming instead of thrust, and its ways of
// ending, also for a script's jetpack with no hedgehog.
#include "core/effects.h"
#include "gear_step_fixture.h"
#include "gears/jetpack.h"

namespace {

using gearharness::FindByUid;
using gearharness::Spawn;
using gearharness::Tick;

// Flights start at row 60, well above the floor at row 120, so a test meets land only when it
// moves the hedgehog there. Start must run first, since it sets Hog, which Hold writes to.
class JetpackTest : public GearStepTest {
  protected:
    void SetUp() override {
        GearStepTest::SetUp();
        // The jetpack ends when the turn time reaches 0, so the turn must outlast the longest
        // flight here, which is over 2100 ticks.
        TurnTimeLeft = 1000000;
        Floor(120);
    }

    // A driven, current hedgehog in the air at (X, Y) with speed (dX, dY) and its jetpack.
    PGear Start(zbFloat dX, zbFloat dY, int32_t X = 128, int32_t Y = 60) {
        Hog = AddHog(0, X, Y, true);
        Hog->State |= gstHHDriven | gstAttacking | gstMoving;
        Hog->Health = 100;
        Hog->dX = dX;
        Hog->dY = dY;
        const PGear Jet = Spawn(gtJetpack, X, Y);
        ActiveWeaponGear = Jet;
        return Jet;
    }

    // One tick with the keys held on the hedgehog (its step hands them to the jetpack).
    void Hold(uint32_t Keys) {
        // Assigned rather than OR-ed, so keys left from the tick before are dropped and Hold(0)
        // means that every key is released.
        Hog->Message = Keys;
        Tick();
    }

    PGear Hog = nullptr;
};

// Pairs with the next test to bracket the rest window: a fall just under 0.1 gets the kick, a fall
// of 0.1 does not.
TEST_F(JetpackTest, NearlyAtRestItKicksUpThenHangsStillUntilAKeyRestoresTheDrift) {
    const zbFloat Drift = zb_0_02;
    const PGear Jet = Start(Drift, zbFloatRaw(429496729));  // just inside the rest window
    Tick();
    EXPECT_EQ(Jet->Health, 2000);
    EXPECT_NE(Jet->State & gsttmpFlag, 0u);
    // The kick takes 0.2 off a fall of just under 0.1, leaving the hedgehog rising at about 0.1.
    EXPECT_EQ(Hog->dY, zbFloatRaw(429496729) - zb_0_2);
    EXPECT_EQ(Jet->dX, Drift) << "the drift is kept for later";
    EXPECT_EQ(Hog->State & gstAttacking, 0u) << "the attack was concluded at once";
    // These ticks let the kick die away before the position is sampled; after that it must not
    // change by even a fraction over 100 more.
    for (int i = 0; i < 2000; ++i) Tick();
    const zbFloat X = Hog->X, Y = Hog->Y;
    for (int i = 0; i < 100; ++i) Tick();
    EXPECT_EQ(Hog->X, X);
    EXPECT_EQ(Hog->Y, Y);
    EXPECT_EQ(Hog->dX.Magnitude, 0u);
    EXPECT_NE(FindByUid(Jet->Uid), nullptr);
    Hold(gmLeft);
    EXPECT_EQ(Jet->State & gsttmpFlag, 0u);
    // The key that ends the hover already thrusts in the same tick, and a sideways tick costs 10
    // fuel.
    EXPECT_EQ(Jet->Health, 2000 - 10);
    EXPECT_EQ(Jet->MessageArg, gmLeft);
    EXPECT_EQ(Hog->Message & gmLeft, 0u) << "the thrust keys are used up";
}

TEST_F(JetpackTest, AFallingHedgehogGetsNoKick) {
    const PGear Jet = Start(zb_0, zb_0_1);
    Tick();
    EXPECT_EQ(Jet->State & gsttmpFlag, 0u);
    EXPECT_EQ(Hog->dY, zb_0_1);
}

// A full tank of 2000 gives 2000 / 50 = 40 ticks upward or 2000 / 10 = 200 sideways.
TEST_F(JetpackTest, FuelLastsFortyTicksUpOrTwoHundredSideways) {
    struct Case {
        const char* Name;
        uint32_t Keys[2];  // alternated
        int Ticks;
    };
    const Case Cases[] = {
        {"up", {gmUp, gmUp}, 40},
        {"sideways", {gmLeft, gmRight}, 200},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TearDown();
        SetUp();
        // A fall of 0.5 lies outside the rest window, so the flight starts without the kick or the
        // hover.
        const PGear Jet = Start(zb_0, zb_0_5);
        Tick();
        for (int i = 0; i < C.Ticks; ++i) {
            // Checked before every thrust, so the tank must reach 0 on exactly the last tick of
            // the loop and not earlier.
            ASSERT_GT(Jet->Health, 0) << "tick " << i;
            Hold(C.Keys[i % 2]);
            // Without this, 200 ticks of sideways thrust would also be 200 ticks of falling
            // towards the floor.
            Hog->Y = zbFloatFromInt(60);  // kept in the open air
        }
        EXPECT_EQ(Jet->Health, 0);
        const zbFloat dX = Hog->dX;
        Hold(C.Keys[0] | C.Keys[1]);
        EXPECT_EQ(Jet->Health, 0) << "an empty tank gives nothing and never goes below 0";
        if (C.Keys[0] == gmLeft) {
            EXPECT_EQ(Hog->dX, dX);
        }
    }
}

// Lift is measured as a difference: one tick without keys gives the pull of gravity, then a tick
// with the up key starts from the same speed, and whatever gravity does not account for is the
// thrust.
TEST_F(JetpackTest, ThrustIsPointTwoUpInAirPointFourteenInWaterAndNoneAboveTheClimbLimit) {
    struct Case {
        const char* Name;
        bool Wet;
        int32_t Y;
        zbFloat Lift;
    };
    const Case Cases[] = {
        {"air", false, 60, zb_0_2},
        {"water", true, 60, zbFloatRaw(601295421)},
        {"above the limit", false, -300, zb_0},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TearDown();
        SetUp();
        const PGear Jet = Start(zb_0, zb_0_5, 128, C.Y);
        Tick();
        Hog->dY = zbFloatNeg(zb_0_1);  // rising
        Hold(0);
        const zbFloat Gravity1 = Hog->dY - zbFloatNeg(zb_0_1);
        // Back to the speed the keyless tick started from; otherwise the two ticks could not be
        // compared.
        Hog->dY = zbFloatNeg(zb_0_1);
        // The jetpack's own row decides whether it counts as wet, so the hedgehog can stay where
        // it is.
        if (C.Wet) Jet->Y = zbFloatFromInt(WaterLine + 1);  // what the jetpack took for its position
        Hold(gmUp);
        EXPECT_EQ(Hog->dY, zbFloatNeg(zb_0_1) - C.Lift + Gravity1);
        EXPECT_EQ(Jet->Health, 2000 - 50) << "fuel is burnt even when the lift is withheld";
        EXPECT_EQ(Jet->MessageArg, 4u);
        // The timer holds the game time of the thrust, and the clock has moved on by one since.
        EXPECT_EQ(Jet->Timer, GameTime - 1);
    }
    // Ties the raw number in the water row to 0.2 * 0.7, about 0.14 with 32 fraction bits,
    // including the rounding of the fixed-point product.
    EXPECT_EQ(zb_0_2 * zb_0_7, zbFloatRaw(601295421));
}

TEST_F(JetpackTest, FlamesGoOutAfter250TicksAndTheTagFollowsTheFuelEvery64Ticks) {
    const PGear Jet = Start(zb_0, zb_0_5);
    Tick();
    // Between two multiples of 64 (960 and 1024), so the thrust itself cannot refresh the tag.
    GameTime = 1000;
    Hold(gmUp);
    EXPECT_EQ(Jet->Timer, 1000u);
    EXPECT_EQ(Jet->MessageArg, 4u);
    EXPECT_EQ(Jet->Damage, 100) << "no refresh off the 64-tick beat";
    while (GameTime <= 1024) Hold(0);
    // The tick at 1024 = 16 * 64 has now run; 1950 / 20 is 97 in whole numbers, where a full tank
    // gives 2000 / 20 = 100.
    EXPECT_EQ(Jet->Damage, 1950 / 20);
    while (GameTime <= 1251) Hold(0);
    // The thrust was at 1000, so by the tick at 1251 its 250 ticks are over and both the flame
    // bits and their start time are cleared.
    EXPECT_EQ(Jet->MessageArg, 0u);
    EXPECT_EQ(Jet->Timer, 0u);
}

TEST_F(JetpackTest, UnlimitedFuelNeverChanges) {
    const PGear Jet = Start(zb_0, zb_0_5);
    // Set before the first tick, so no step sees a finite tank and no fuel label is made.
    Jet->Health = JETPACK_FUEL_INFINITE;
    Tick();
    for (uint32_t Keys : {gmUp, gmLeft, gmRight, gmUp | gmLeft}) Hold(Keys);
    EXPECT_EQ(Jet->Health, JETPACK_FUEL_INFINITE);
    EXPECT_FALSE(GearHasLabel(Jet));
}

TEST_F(JetpackTest, PreciseKeysAimInsteadOfThrusting) {
    const PGear Jet = Start(zb_0, zb_0_5);
    Tick();
    const uint32_t Aim = Hog->AimAngle;
    for (int i = 0; i < 20; ++i) Hold(gmPrecise | gmUp);
    EXPECT_EQ(Jet->Health, 2000);
    EXPECT_LT(Hog->AimAngle, Aim);
    // Thrusting clears the direction keys, as the first test shows, but aiming leaves them set.
    EXPECT_NE(Hog->Message & gmUp, 0u) << "the direction bits stay while precise is held";
}

// Each trigger changes one thing in a steady flight, and Within bounds how many ticks later the
// gear must be gone.
TEST_F(JetpackTest, Endings) {
    struct Case {
        const char* Name;
        void (*Trigger)(PGear Jet, PGear Hog);
        uint32_t Within;  // ticks
    };
    const Case Cases[] = {
        {"attack again", [](PGear, PGear H) { H->Message = gmAttack; }, 2},
        {"hurt", [](PGear, PGear H) { H->Damage = 5; }, 1},
        {"turn over", [](PGear, PGear) { TurnTimeLeft = 0; }, 1},
        {"sunk deep", [](PGear, PGear H) { WaterLine = zbFloatRound(H->Y) - 513; }, 1},
        {"landed, seen at the next 512-tick check",
         [](PGear, PGear H) {
             // Row 110 is 10 above the floor at 120, where a hedgehog stands on it.
             H->Y = zbFloatFromInt(110);
             H->dY = zb_0;
         },
         512},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TearDown();
        SetUp();
        const PGear Jet = Start(zb_0, zb_0_5);
        const uint32_t Uid = Jet->Uid;
        Tick();
        // One past 4 * 512, so the next check falls at 2560, the 512th tick from here, which is
        // the longest wait a landing can have.
        GameTime = 2049;
        C.Trigger(Jet, Hog);
        const int64_t Ticks = gearharness::RunUntilGone(Uid, 600);
        EXPECT_GT(Ticks, 0);
        EXPECT_LE(Ticks, C.Within);
        EXPECT_EQ(ActiveWeaponGear, nullptr);
        EXPECT_FALSE(TargetCursorShown);
    }
}

TEST_F(JetpackTest, EndingReselectsTheJetpackOnlyBeforeAShotFromIt) {
    // The grenade must be usable from a ride, or picking it in the air would not test the
    // reselection.
    ASSERT_NE(AmmoProps[amGrenade].Ammo.Props & apFromRide, 0u);
    for (const uint32_t Shots : {0u, 1u}) {
        SCOPED_TRACE(Shots);
        THHAmmo Store;
        THedgehog& H = RestartCarryingGrenadesAnd(amJetpack, Store);
        const PGear Jet = Start(zb_0, zb_0_5);
        Tick();
        // In the air the player picks the grenade, and may have thrown it.
        H.CurAmmoType = amGrenade;
        H.ShotsThisTurn = Shots;
        Hold(gmAttack);
        EXPECT_GT(gearharness::RunUntilGone(Jet->Uid, 5), 0);
        // With no shot fired the selection goes back to the jetpack; after one shot the grenade
        // stays selected.
        EXPECT_EQ(H.CurAmmoType, Shots == 0 ? amJetpack : amGrenade);
        // Store is local to this pass of the loop, so the hedgehog must let go of it before it
        // goes out of scope.
        H.AmmoSlots = nullptr;
    }
}

TEST_F(JetpackTest, EndingAfterTheLastJetpackKeepsTheWeaponPickedInTheAir) {
    THHAmmo Store;
    THedgehog& H = RestartCarryingGrenadesAnd(amJetpack, Store);
    // A store as the game builds it: the empty weapon in slot 10, and the last jetpack with a
    // birdy behind it in its slot, which moves up when the jetpack is used up.
    Store[AmmoProps[amNothing].Slot][0] = TAmmo{.Count = AMMO_INFINITE, .AmmoType = amNothing};
    Store[AmmoProps[amJetpack].Slot][0].Count = 1;
    // The birdy can only move up into the jetpack's place if both share a slot.
    ASSERT_EQ(AmmoProps[amBirdy].Slot, AmmoProps[amJetpack].Slot);
    Store[AmmoProps[amBirdy].Slot][1] = TAmmo{.Count = 1, .AmmoType = amBirdy};
    const PGear Jet = Start(zb_0, zb_0_5);
    Tick();  // the start uses the jetpack up
    ASSERT_EQ(Store[AmmoProps[amJetpack].Slot][0].AmmoType, amBirdy);
    H.CurAmmoType = amGrenade;
    Hold(gmAttack);
    EXPECT_GT(gearharness::RunUntilGone(Jet->Uid, 5), 0);
    // No shot was thrown here, yet the grenade stays, because there is no jetpack left to go back
    // to.
    EXPECT_EQ(H.CurAmmoType, amGrenade);
    H.AmmoSlots = nullptr;
}

// Spawned directly instead of through Start, so it has no rider and is not the active weapon; it
// must still remove itself, on its second tick.
TEST_F(JetpackTest, AScriptJetpackWithoutHedgehogEndsQuietly) {
    const uint32_t Uid = Spawn(gtJetpack, 50, 50)->Uid;
    EXPECT_EQ(gearharness::RunUntilGone(Uid, 5), 2);
}

}  // namespace
