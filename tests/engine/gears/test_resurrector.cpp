// Resurrector (health poured into the graves in turn, the lift, the dead raised on release) and
// the napalm bomb (a spray of fire on land, a sheet of fire when its timer runs out).
#include "gear_step_fixture.h"
#include "gears/resurrector.h"
#include "world/collisions.h"

namespace {

using namespace gearharness;

class ResurrectorTest : public GearStepTest {
  protected:
    void SetUp() override {
        GearStepTest::SetUp();
        Floor(100);
        TurnTimeLeft = 10000;
        Team.HedgehogCount = 3;
        Hog = AddHog(0, 128, 91, true);
        Hog->Health = 100;
        Hog->Awake = false;
        Hog->State |= gstHHDriven;
    }
    // The grave of hedgehog I, whose gear had uid 500 + I.
    PGear Grave(int I, int32_t X) {
        const PGear G = Spawn(gtGrave, X, 91);
        G->Hedgehog = &Team.Hedgehogs[I];
        G->Pos = 500 + static_cast<uint32_t>(I);
        G->Awake = false;
        Team.Hedgehogs[I].Name = "Dead" + std::to_string(I);
        Team.Hedgehogs[I].Hat = "NoHat";
        return G;
    }
    PGear Resurrector(uint32_t Keys) {
        const PGear R = Spawn(gtResurrector, 128, 91);
        R->Hedgehog = &Team.Hedgehogs[0];
        R->Message = Keys;
        return R;
    }
    PGear Hog = nullptr;
};

TEST_F(ResurrectorTest, WithoutAGraveInReachItEndsAfterThePause) {
    Grave(1, 128 + 101);
    const PGear R = Resurrector(gmAttack);
    EXPECT_EQ(RunUntilGone(R->Uid, 1000), 1 + 250);
    EXPECT_EQ(Hog->Health, 100);
}

TEST_F(ResurrectorTest, HealthGoesToTheGravesInTurnAndLiftsTheHedgehog) {
    // Made in this order, A comes first in the list (a gear goes before its equals).
    const PGear B = Grave(2, 150);
    const PGear A = Grave(1, 100);
    const PGear R = Resurrector(gmAttack | gmUp);
    const zbFloat Y0 = Hog->Y;
    Tick();  // the first point goes at once
    EXPECT_EQ(A->Health, 1);
    EXPECT_EQ(B->Health, 0);
    // With up held, one point per 16 ticks.
    gearharness::Run(16 * 5);
    EXPECT_EQ(A->Health + B->Health, 6);
    EXPECT_EQ(A->Health, 3);
    EXPECT_EQ(B->Health, 3);
    EXPECT_EQ(Hog->Health, 94);
    EXPECT_EQ(R->ThrowPower, 5u);
    EXPECT_EQ(Hog->Y, Y0 - zbFloatFromInt(5));
    EXPECT_EQ(Team.Hedgehogs[1].Gear, nullptr);
}

TEST_F(ResurrectorTest, TheLastPointOfHealthMarksTheHedgehogHurt) {
    Grave(1, 100);
    Hog->Health = 2;
    Resurrector(gmAttack | gmUp);
    gearharness::Run(1 + 16 * 3);
    EXPECT_EQ(Hog->Health, 0);
    EXPECT_EQ(Hog->Damage, 1);
}

TEST_F(ResurrectorTest, ReleasingRaisesTheGravesThatReceivedHealth) {
    // Made in this order, A comes first in the list (a gear goes before its equals).
    const PGear B = Grave(2, 150);
    const PGear A = Grave(1, 100);
    Team.Hedgehogs[1].IsKing = true;
    Clan.Eliminated = true;
    const uint32_t AUid = A->Uid;
    const PGear R = Resurrector(gmAttack | gmUp);
    Tick();
    gearharness::Run(15);
    R->Message = gmUp;  // released: the next working tick (GameTime 16) raises
    const uint32_t RUid = R->Uid;
    gearharness::Run(16);
    const PGear Back = Team.Hedgehogs[1].Gear;
    ASSERT_NE(Back, nullptr);
    EXPECT_EQ(Back->Uid, 501u) << "back under its old uid";
    EXPECT_EQ(Back->Health, 1);
    EXPECT_EQ(FindByUid(AUid), nullptr) << "the raised grave goes";
    EXPECT_EQ(Team.Hedgehogs[1].Effects[heResurrected], 1);
    EXPECT_TRUE(Team.HasKing);
    EXPECT_FALSE(Clan.Eliminated);
    // The grave that got nothing stays, unlinked from its hedgehog.
    EXPECT_EQ(B->Message & gmDestroy, 0u);
    EXPECT_EQ(Team.Hedgehogs[2].Gear, nullptr);
    EXPECT_EQ(RunUntilGone(RUid, 400), 250 - 15);
}

TEST_F(ResurrectorTest, AnOldUidTakenMeanwhileGivesTheHedgehogANewOne) {
    const PGear A = Grave(1, 100);
    const PGear Taken = Spawn(gtMine, 20, 20);
    A->Pos = Taken->Uid;
    const PGear R = Resurrector(gmAttack | gmUp);
    Tick();
    R->Message = gmUp;
    gearharness::Run(32);
    ASSERT_NE(Team.Hedgehogs[1].Gear, nullptr);
    EXPECT_NE(Team.Hedgehogs[1].Gear->Uid, Taken->Uid);
}

TEST_F(ResurrectorTest, GravesWithoutAHedgehogAndALostOwnerAreSafe) {
    const PGear Orphan = Spawn(gtGrave, 100, 91);
    Orphan->Awake = false;
    Orphan->Hedgehog = nullptr;
    const PGear R = Resurrector(gmAttack | gmUp);
    Tick();
    EXPECT_EQ(Orphan->Health, 1);
    R->Message = gmUp;
    gearharness::Run(16);
    EXPECT_EQ(GearsOfKind(gtHedgehog).size(), 1u) << "nobody to raise";
    const PGear R2 = Resurrector(gmAttack | gmUp);
    Team.Hedgehogs[0].Gear = nullptr;
    EXPECT_GT(RunUntilGone(R2->Uid, 600), 0);
    Team.Hedgehogs[0].Gear = Hog;
}

class NapalmTest : public GearStepTest {};

TEST_F(NapalmTest, OnLandItSpraysFortyFourFlames) {
    Floor(100);
    const PGear B = Spawn(gtNapalmBomb, 128, 90, zb_0, zb_1);
    const uint32_t Uid = B->Uid;
    // Stepped alone, so that the flames are seen as made.
    for (int i = 0; i < 50 && FindByUid(Uid) != nullptr; ++i) doStepNapalmBomb(B);
    ASSERT_EQ(FindByUid(Uid), nullptr);
    const auto Flames = GearsOfKind(gtFlame);
    ASSERT_EQ(Flames.size(), 44u);
    // Rounds 1 to 4 spread no sideways speed; round 0 has no speed at all, so its flames get the
    // random one every motionless flame gets.
    size_t Upright = 0;
    for (const PGear F : Flames) Upright += zbFloatIsZero(F->dX) && !zbFloatIsZero(F->dY);
    EXPECT_GE(Upright, 16u);
}

TEST_F(NapalmTest, ATimerRunningOutInTheAirMakesASheetOfThirtyNineFlames) {
    Gravity = zb_0;
    const PGear B = Spawn(gtNapalmBomb, 128, 40, zb_0, zb_0, 3);
    const uint32_t Uid = B->Uid;
    for (int i = 0; i < 10 && FindByUid(Uid) != nullptr; ++i) doStepNapalmBomb(B);
    ASSERT_EQ(FindByUid(Uid), nullptr);
    const auto Flames = GearsOfKind(gtFlame);
    ASSERT_EQ(Flames.size(), 39u);
    int32_t MinX = 1000, MaxX = -1000;
    size_t Level = 0;
    for (const PGear F : Flames) {
        MinX = std::min(MinX, zbFloatRound(F->X));
        MaxX = std::max(MaxX, zbFloatRound(F->X));
        Level += zbFloatIsZero(F->dY) && F->dX.Magnitude % 4294967u == 0 && F->dX.Magnitude != 0;
    }
    // All but the middle one fly level at a thousandth per step away from it; the middle one is
    // made motionless and so gets a random speed.
    EXPECT_EQ(Level, 38u);
    EXPECT_EQ(MinX, 128 - 6);
    EXPECT_EQ(MaxX, 128 + 6);
    EXPECT_NE(CameraTargetGear, nullptr);
}

TEST_F(NapalmTest, TheDefaultFuseIsOneSecondOfFalling) {
    Gravity = zb_0;
    const PGear B = Spawn(gtNapalmBomb, 128, 40);
    EXPECT_EQ(B->Timer, 1000u);
    EXPECT_EQ(RunUntilGone(B->Uid, 2000), 1001);
}

}  // namespace
