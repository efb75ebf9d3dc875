// Weapon selection and attack on the small world: slot stepping with its hand-over to the next
// slot, choosing by kind, fuse and bounce levels (and numbers a script can set out of range),
// a charged throw creating its gear and concluding with the retreat time, and bounciness.
#include <gtest/gtest.h>

#include <vector>

#include "core/link_in.h"
#include "gear_world_fixture.h"
#include "world/ammo.h"
#include "world/attack.h"
#include "world/game_tick.h"
#include "world/hedgehog.h"

namespace {

// Exercises weapon choice, charging, firing and targeting for one hedgehog whose store is filled
// by hand. A test puts entries into Store, sets the gear's Message, MessageArg and State, then
// calls the attack code directly or steps the hedgehog tick by tick. It reads back the selection,
// the message bits that were consumed, the gears created and the turn time. A hedgehog that has
// already attacked is refused, so tests that fire in a loop reset State before each shot.
uint32_t CountGearsOfKindHere(TGearType Kind) {
    uint32_t N = 0;
    for (PGear G = GearListHead; G != nullptr; G = G->Next) N += G->GearType == Kind ? 1 : 0;
    return N;
}

// Hog is the gear, while the selected weapon and the store pointer sit in Team.Hedgehogs[0]. Store
// belongs to the fixture, so TearDown clears the pointers to it and to the team before the world
// is freed.
class AttackTest : public GearWorldTest {
  protected:
    void SetUp() override {
        GearWorldTest::SetUp();
        InitHedgehogModule();
        Fill(0, 50, LandW - 1, LandH - 1, lfBasic);
        ActiveTeam = &Team;
        // A weapon is available when the turns taken exceed its SkipTurns, so 100 clears delays up
        // to 99.
        Clan.TurnsTaken = 100;
        TurnTimeLeft = 45000;
        SavedTurnTime = 0;
        ShotsPending = false;
        AimTargetPoint = {AimNone, 0};
        Store = THHAmmo{};
        Hog = AddHog(0, 30, 41, true);
        Hog->Health = 100;
        Hog->State |= gstHHDriven;
        Team.Hedgehogs[0].AmmoSlots = &Store;
        Team.Hedgehogs[0].CurAmmoType = amNothing;
    }
    void TearDown() override {
        Team.Hedgehogs[0].AmmoSlots = nullptr;
        ActiveTeam = nullptr;
        ActiveWeaponGear = nullptr;
        GearWorldTest::TearDown();
    }
    // Places the entry exactly where asked, without packing, and starts from the kind's defaults
    // so that its properties and timer are filled in. The slot in the global AmmoProps is changed
    // too, to agree with where the entry now lies.
    void Put(int Slot, int Index, TAmmoType Kind, uint32_t Count = 1) {
        TAmmo& E = Store[static_cast<size_t>(Slot)][static_cast<size_t>(Index)];
        E = AmmoProps[Kind].Ammo;
        E.AmmoType = Kind;
        E.Count = Count;
        AmmoProps[Kind].Slot = static_cast<uint8_t>(Slot);
    }
    // S counts slots from 0. The tests expect true when the key was handled, with the slot bit
    // consumed, and false when it was refused.
    bool Slot(uint32_t S) {
        Hog->MessageArg = S;
        Hog->Message |= gmSlot;
        return StepWeaponInSlot(Hog);
    }

    THHAmmo Store{};
    PGear Hog = nullptr;
};

TEST_F(AttackTest, SlotKeysStepThroughUsableEntriesAndPassOnEmptySlots) {
    Put(0, 0, amGrenade);
    Put(0, 1, amClusterBomb, 0);  // empty: skipped
    Put(0, 2, amWatermelon);
    Put(2, 0, amBazooka);
    AmmoProps[amWatermelon].SkipTurns = 0;
    struct TStep {
        uint32_t Slot;
        TAmmoType Expected;
    };
    // From no weapon, slot 0 gives the grenade, then the watermelon, then nothing once its entries
    // are passed. Slot 1 is empty and hands over to the bazooka in slot 2; slot 5 is empty as
    // well, and the bazooka is what remains selected.
    const std::vector<TStep> Steps = {
        {0, amGrenade}, {0, amWatermelon}, {0, amNothing}, {1, amBazooka}, {5, amBazooka},
    };
    for (const TStep& S : Steps) {
        SCOPED_TRACE(S.Slot);
        EXPECT_TRUE(Slot(S.Slot));
        EXPECT_EQ(Team.Hedgehogs[0].CurAmmoType, S.Expected);
        EXPECT_EQ(Hog->Message & gmSlot, 0u);
    }
    // A slot number only a script can set does not index past the store.
    EXPECT_FALSE(Slot(11));
    EXPECT_FALSE(Slot(0xFFFFFFFF));
    // Not while attacking, and not for a hedgehog that is not on turn.
    Hog->State |= gstAttacking;
    EXPECT_FALSE(Slot(0));
    Hog->State &= ~(gstAttacking | gstHHDriven);
    EXPECT_FALSE(Slot(0));
}

TEST_F(AttackTest, SlotKeyAfterTheLastShotOfAMultiShotWeaponSelectsTheSlotsFirstWeapon) {
    Put(2, 0, amShotgun, 1);
    Put(2, 1, amDEagle, 3);
    // The shotgun's entry is about to be used up, and the endless amNothing keeps something in the
    // store to fall back on.
    Put(10, 0, amNothing, AMMO_INFINITE);
    THedgehog& H = Team.Hedgehogs[0];
    H.CurAmmoType = amShotgun;
    H.ShotsThisTurn = 1;  // one of its two shots fired
    EXPECT_TRUE(Slot(2));
    // Leaving the shotgun ends its shots and uses up the last one; the slot key then picks the
    // first usable weapon of slot 2.
    EXPECT_EQ(Store[2][0].AmmoType, amDEagle);
    EXPECT_EQ(H.CurAmmoType, amDEagle);
    EXPECT_EQ(H.ShotsThisTurn, 0u);
    EXPECT_NE(Hog->State & gstAttacked, 0u);
}

TEST_F(AttackTest, WeaponNotYetAvailableIsSkipped) {
    Put(0, 0, amGrenade);
    Put(0, 1, amWatermelon);
    // 100 turns against a delay of 100 is one too few, so the slot key passes over the grenade,
    // and choosing it by kind leaves the watermelon selected.
    AmmoProps[amGrenade].SkipTurns = 100;  // TurnsTaken must exceed it
    EXPECT_TRUE(Slot(0));
    EXPECT_EQ(Team.Hedgehogs[0].CurAmmoType, amWatermelon);
    Hog->MessageArg = amGrenade;
    Hog->Message |= gmWeapon;
    ChooseWeapon(Hog);
    EXPECT_EQ(Team.Hedgehogs[0].CurAmmoType, amWatermelon);
}

TEST_F(AttackTest, ChooseWeaponSelectsByKindAndIgnoresUnknownKinds) {
    Put(0, 0, amGrenade);
    Put(0, 1, amWatermelon);
    Put(3, 0, amBazooka);
    // In this order the wanted kind differs from the one held before, so a call that did nothing
    // would be noticed.
    for (const TAmmoType Kind : {amWatermelon, amBazooka, amGrenade}) {
        Hog->MessageArg = Kind;
        Hog->Message |= gmWeapon;
        ChooseWeapon(Hog);
        EXPECT_EQ(Team.Hedgehogs[0].CurAmmoType, Kind);
        EXPECT_EQ(Hog->Message & gmWeapon, 0u);
    }
    Hog->MessageArg = 200;
    ChooseWeapon(Hog);
    EXPECT_EQ(Team.Hedgehogs[0].CurAmmoType, amGrenade);
}

TEST_F(AttackTest, TimerAndBounceLevels) {
    Put(0, 0, amGrenade);
    Team.Hedgehogs[0].CurAmmoType = amGrenade;
    TAmmo& E = Store[0][0];
    E.Props |= apBounce;
    E.BounceStrength = 1000;
    struct TCase {
        uint32_t Level;
        bool Precise;
        uint32_t Timer, Bounce;
        int32_t Seconds, BounceLevel;
    };
    // Values carry over from case to case. A plain level sets the fuse to level * 1000, so 77
    // gives 77000; with gmPrecise the level sets the bounce and leaves the fuse, so 1 gives 350
    // and 5 gives 4000. Precise level 6 changes nothing after 5.
    const std::vector<TCase> Cases = {
        {3, false, 3000, 1000, 3, 3},    {5, false, 5000, 1000, 5, 3}, {1, true, 5000, 350, 5, 1},
        {5, true, 5000, 4000, 5, 5},     {6, true, 5000, 4000, 5, 5},  {0, false, 0, 4000, 0, 5},
        {77, false, 77000, 4000, 77, 5},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Level);
        Hog->MessageArg = C.Level;
        Hog->Message = gmTimer | (C.Precise ? gmPrecise : 0);
        ChooseWeaponTimer(Hog);
        EXPECT_EQ(E.Timer, C.Timer);
        EXPECT_EQ(E.BounceStrength, C.Bounce);
        EXPECT_EQ(WeaponTimerSeconds(Hog), C.Seconds);
        EXPECT_EQ(WeaponBounceLevel(Hog), C.BounceLevel);
    }
    // Without these properties the getters answer -1, which keeps "not adjustable" apart from a
    // real fuse of 0.
    E.Props &= ~(apTimer | apBounce);
    EXPECT_EQ(WeaponTimerMs(Hog), -1);
    EXPECT_EQ(WeaponBounceValue(Hog), -1);
}

TEST_F(AttackTest, ChargedBazookaFiresOnReleaseAndStartsTheRetreat) {
    Put(0, 0, amBazooka);
    Team.Hedgehogs[0].CurAmmoType = amBazooka;
    Hog->AimAngle = 1024;  // straight ahead
    Hog->Message = gmAttack;
    // Power grows by one for each tick that attack is held, so 750 steps reach 750 with the shot
    // still charging.
    for (int T = 0; T < 750; ++T) doStepHedgehog(Hog);
    EXPECT_EQ(Hog->ThrowPower, 750u);
    EXPECT_NE(Hog->State & gstAttacking, 0u);
    Hog->Message = 0;
    doStepHedgehog(Hog);

    PGear Shell = nullptr;
    for (PGear G = GearListHead; G != nullptr; G = G->Next)
        if (G->GearType == gtShell) Shell = G;
    ASSERT_NE(Shell, nullptr);
    EXPECT_EQ(CameraTargetGear, Shell);
    // Straight ahead at the power reached: the tick of the release still adds one, so 751 / 1500.
    EXPECT_EQ(Shell->dX.Magnitude, zbFloatDivInt(zbFloatMulInt(TableSine(1024), 751), 1500).Magnitude);
    EXPECT_FALSE(Shell->dX.IsNeg);
    EXPECT_EQ(Hog->ThrowPower, 0u);
    EXPECT_EQ(Hog->State & gstAttacking, 0u);
    EXPECT_NE(Hog->State & gstAttacked, 0u);
    // The retreat time, scaled by GetAwayTime as a percentage, replaces the turn time, and the
    // 45000 that were left are kept in SavedTurnTime.
    EXPECT_EQ(TurnTimeLeft, static_cast<int32_t>(AmmoProps[amBazooka].RetreatTime * GetAwayTime / 100));
    EXPECT_EQ(SavedTurnTime, 45000);
    EXPECT_TRUE(RetreatTimeRunning);
    EXPECT_EQ(Store[0][0].Count, 0u);
    EXPECT_EQ(AimTargetPoint.X, AimNone);
}

TEST_F(AttackTest, FullPowerFiresWithoutRelease) {
    Put(0, 0, amBazooka);
    Team.Hedgehogs[0].CurAmmoType = amBazooka;
    Hog->Message = gmAttack;
    int Ticks = 0;
    // The bound of 2000 ends the loop if no shell appears. Power takes 1500 steps to fill and the
    // next step fires, hence 1501.
    while (CountGearsOfKindHere(gtShell) == 0 && Ticks < 2000) {
        doStepHedgehog(Hog);
        ++Ticks;
    }
    EXPECT_EQ(Ticks, 1501);
}

// The attack bit must go even though nothing is fired, or the refused request would still be
// pending on the next tick.
TEST_F(AttackTest, RefusedAttackDropsTheInput) {
    Put(0, 0, amBazooka);
    Team.Hedgehogs[0].CurAmmoType = amBazooka;
    Hog->State |= gstAttacked;
    Hog->Message = gmAttack;
    FireCurrentWeapon(Hog);
    EXPECT_EQ(Hog->Message & gmAttack, 0u);
    EXPECT_EQ(Hog->State & gstAttacking, 0u);
}

TEST_F(AttackTest, BounceStrengthScalesTheElasticityOfTheThrownGear) {
    Put(0, 0, amGrenade);
    Team.Hedgehogs[0].CurAmmoType = amGrenade;
    // A grenade made directly shows the elasticity before any bounce setting; it is deleted so
    // that it plays no part in the throws.
    const PGear Probe = AddGear(0, 0, gtGrenade, 0, zb_0, zb_0, 0);
    const zbFloat Base = Probe->Elasticity;
    DeleteGear(Probe);
    struct TCase {
        uint32_t Strength;
        zbFloat Expected;
    };
    // Strength 350 multiplies the base by 0.35, while 4000 divides the missing part up to 1 by
    // four: a base of 0.6 would give 0.21 and 0.9. Magnitudes are compared exactly, so reordering
    // this arithmetic could break the match through rounding.
    const std::vector<TCase> Cases = {
        {1000, Base},
        {350, zbFloatMul(Base, zbFloatDivInt(zbFloatFromInt(350), 1000))},
        {4000, zbFloatSub(zb_1, zbFloatDiv(zbFloatSub(zb_1, Base), zb_4))},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Strength);
        Store[0][0].Count = 5;
        Store[0][0].Props |= apBounce;
        Store[0][0].BounceStrength = C.Strength;
        // Plain assignment also removes the gstAttacked left by the previous throw, which would
        // make the next one be refused. Power is set again because firing returns it to 0.
        Hog->State = gstHHDriven;
        Hog->ThrowPower = FullThrowPower;
        FireCurrentWeapon(Hog);
        const PGear Last = CameraTargetGear;
        ASSERT_NE(Last, nullptr);
        ASSERT_EQ(Last->GearType, gtGrenade);
        EXPECT_EQ(Last->Elasticity.Magnitude, C.Expected.Magnitude);
        DeleteGear(Last);
    }
}

TEST_F(AttackTest, ExtraTimeStopsAtTheLargestTurnTime) {
    Put(9, 0, amSkip, AMMO_INFINITE);  // a store always keeps something to select
    // The second start lands exactly on the cap 0x7FFFFFFE; the third would reach 0x7FFFFFFF, one
    // above it, and is held back.
    for (const int32_t Before : {1000, 0x7FFFFFFE - 30000, 0x7FFFFFFE - 29999}) {
        // Firing uses up the single extra time, so it is put back for each start.
        Put(0, 0, amExtraTime);
        Team.Hedgehogs[0].CurAmmoType = amExtraTime;
        Hog->State = gstHHDriven;
        TurnTimeLeft = Before;
        FireCurrentWeapon(Hog);
        EXPECT_EQ(TurnTimeLeft, Before > 0x7FFFFFFE - 30000 ? 0x7FFFFFFE : Before + 30000);
    }
}

TEST_F(AttackTest, TargetPointFollowsTheWeaponProperties) {
    struct TCase {
        TAmmoType Kind;
        bool Moving, Remote;
        bool Taken;  // the point is taken and the weapon told to fire
    };
    const std::vector<TCase> Cases = {
        {amAirAttack, false, false, true},
        {amAirAttack, true, false, false},  // not while moving: refused
        {amTeleport, true, false, true},    // may be placed while moving
        {amAirAttack, false, true, true},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Kind);
        Team.Hedgehogs[0].CurAmmoType = C.Kind;
        Team.RemoteDriven = C.Remote;
        // State, message and target are set anew for each case, since a taken point clears
        // gstChooseTarget and gmLeft and raises gmAttack. A refused one must leave all of them as
        // they were.
        Hog->State = gstHHDriven | gstChooseTarget | (C.Moving ? gstMoving : 0);
        Hog->Message = gmLeft;
        AimTargetPoint = {AimNone, 0};
        SetTargetPoint(40, 12, true);
        EXPECT_EQ(AimTargetPoint.X, C.Taken ? 40 : AimNone);
        EXPECT_EQ((Hog->Message & gmAttack) != 0, C.Taken);
        EXPECT_EQ((Hog->State & gstChooseTarget) == 0, C.Taken);
        EXPECT_EQ((Hog->Message & gmLeft) == 0, C.Taken);
    }
    Team.RemoteDriven = false;
}

}  // namespace
