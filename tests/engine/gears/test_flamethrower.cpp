// The flamethrower and the land gun (how long their fuel lasts, the particle speeds by interval,
// the speed keys, the fuel tag and their ways of ending) and the poison cloud.
#include "core/effects.h"
#include "core/random.h"
#include "gear_step_fixture.h"
#include "gears/flamethrower.h"
#include "world/teams.h"

namespace {

using namespace gearharness;

// The tests share one pattern: Start builds the world around a firing hedgehog, a first Tick does
// the sprayer's start work, and then the test either lets ticks run or sets the fields and the
// game clock by hand and calls StepHandler directly. Tests that go through rows rebuild the world
// after each one.
class SprayerTest : public GearStepTest {
  protected:
    // A driven, current hedgehog standing on the floor, aimed level and facing right (or left),
    // and a sprayer of Kind fired by it.
    PGear Start(TGearType Kind, bool FacesLeft = false) {
        // Far more than the longest run here, 20000 ticks, so the end of the turn is not what
        // stops a sprayer.
        TurnTimeLeft = 1000000;
        Floor(100);
        Hog = AddHog(0, 60, 90, true);
        Hog->State |= gstHHDriven | gstAttacking;
        Hog->AimAngle = 1024;
        // The sign of dX carries the facing, so the magnitude stays the same and only the sign
        // flag changes.
        Hog->dX = zbFloatRaw(zb_0_5.Magnitude, FacesLeft);
        Hog->Health = 100;
        const PGear G = Spawn(Kind, 60, 90, zb_0_5, zb_0);
        G->Hedgehog = &Team.Hedgehogs[0];
        return G;
    }

    PGear Hog = nullptr;
};

TEST_F(SprayerTest, FuelLastsFiveThousandTicksForFlamesAndTenThousandForLand) {
    struct Row {
        TGearType Kind;
        int64_t Ticks;
    };
    for (const Row& R : {Row{gtFlamethrower, 5000}, Row{gtLandGun, 10000}}) {
        SCOPED_TRACE(R.Kind);
        const PGear G = Start(R.Kind);
        // The gear is deleted when its fuel ends, so it is followed by its id and not through the
        // pointer.
        const uint32_t Uid = G->Uid;
        Tick();  // the start tick
        EXPECT_NE(Hog->State & gstNotKickable, 0u);
        EXPECT_EQ(G->Damage, 100) << "the tag starts at the full fuel, so nothing is drawn before a change";
        // The land gun holds 1000 units, so 10000 ticks come to ten ticks a unit. The start tick
        // above is not counted.
        EXPECT_EQ(RunUntilGone(Uid, 20000), R.Ticks);
        EXPECT_EQ(Hog->State & (gstNotKickable | gstAttacking), 0u);
        gearharness::FreeWorld();
        Hog = nullptr;
        // FreeWorld takes the gears with it, so the pointers the team still holds are cleared
        // before the next world is made.
        for (THedgehog& H : Team.Hedgehogs) H.Gear = nullptr;
        gearharness::MakeWorld(LandW, LandH);
    }
}

// Speed is inversely proportional to the interval: 5 / Tag for flames (10 gives 0.5, 5 gives 1, 20
// gives 0.25) and 3 / Tag for land (0.3, 0.6, 0.15).
TEST_F(SprayerTest, ParticleSpeedFollowsTheInterval) {
    struct Row {
        TGearType Kind;
        int32_t Tag;
        zbFloat Speed;
        bool FacesLeft;
    };
    const zbFloat ThreeTenths = zbFloatRaw(0x4CCCCCCC);  // 3 / 10, truncated
    for (const Row& R : {Row{gtFlamethrower, 10, zb_0_5, false}, Row{gtFlamethrower, 5, zb_1, true},
                         Row{gtFlamethrower, 20, zb_0_25, false}, Row{gtLandGun, 10, ThreeTenths, true},
                         Row{gtLandGun, 5, zb_0_6, false}, Row{gtLandGun, 20, zb_0_15, false}}) {
        SCOPED_TRACE(testing::Message() << R.Kind << " Tag " << R.Tag);
        const PGear G = Start(R.Kind, R.FacesLeft);
        Tick();
        // The start tick may have left particles behind; without them the one made below is the
        // only one found.
        for (const PGear Old : GearsOfKind(R.Kind == gtFlamethrower ? gtFlame : gtFlake)) DeleteGear(Old);
        G->Tag = R.Tag;
        // One tick left on the timer makes the next step emit.
        G->Timer = 1;
        G->Health = 6;  // 5 after the emission: one short-lived flame
        Hog->AimAngle = 512;
        // 1 is a multiple of neither 64 nor 256, so neither the fuel tag nor the speed keys act in
        // this step.
        GameTime = 1;
        SeedRandom("spray", false);
        G->StepHandler(G);
        const auto Made = GearsOfKind(R.Kind == gtFlamethrower ? gtFlame : gtFlake);
        ASSERT_EQ(Made.size(), 1u);
        EXPECT_EQ(G->Timer, static_cast<uint32_t>(R.Tag));
        // The same seed replays the draws the step made. They are separate statements because the
        // order matters: the first belongs to dX, the second to dY.
        SeedRandom("spray", false);
        const zbFloat r1 = RandomSign(RandomFraction() * zb_0_1);
        const zbFloat r2 = RandomSign(RandomFraction() * zb_0_1);
        const zbFloat Across = TableSine(512) * R.Speed;
        // Facing left mirrors only the aimed part of the speed; the random part is added
        // afterwards with its own sign.
        EXPECT_EQ(Made[0]->dX, zbFloatRaw(Across.Magnitude, R.FacesLeft) + r1);
        EXPECT_EQ(Made[0]->dY, (zbFloatNeg(R.Speed) * TableCosine(512)) + r2);
        EXPECT_EQ(Made[0]->CollisionMask, 0xFF7F);
        EXPECT_EQ(Made[0]->State & gsttmpFlag, gsttmpFlag);
        gearharness::FreeWorld();
        for (THedgehog& H : Team.Hedgehogs) H.Gear = nullptr;
        gearharness::MakeWorld(LandW, LandH);
    }
}

// The key pointing the way the hedgehog faces shortens the interval and the opposite key lengthens
// it, so the two swap roles when it faces left. The interval stays within 5 to 20.
TEST_F(SprayerTest, SpeedKeysMoveTheIntervalOnceEvery256TicksWithinItsLimits) {
    struct Row {
        bool FacesLeft;
        uint32_t Key;
        int32_t Before, After;
    };
    const PGear G = Start(gtFlamethrower);
    Tick();
    for (const Row& R : {Row{true, gmRight, 20, 19}, Row{true, gmLeft, 5, 6}, Row{true, gmRight, 10, 11},
                         Row{true, gmLeft, 10, 9}, Row{false, gmRight, 10, 9}, Row{false, gmRight, 5, 5},
                         Row{false, gmLeft, 10, 11}, Row{false, gmLeft, 20, 20}}) {
        SCOPED_TRACE(testing::Message() << (R.FacesLeft ? "left " : "right ") << R.Key << " " << R.Before);
        Hog->dX = zbFloatRaw(zb_0_5.Magnitude, R.FacesLeft);
        Hog->Message = R.Key;
        G->Tag = R.Before;
        // A long timer keeps both steps below from emitting.
        G->Timer = 100;
        GameTime = 257;
        G->StepHandler(G);
        EXPECT_EQ(G->Tag, R.Before) << "only on multiples of 256";
        GameTime = 512;
        G->StepHandler(G);
        EXPECT_EQ(G->Tag, R.After);
    }
}

TEST_F(SprayerTest, FuelTagFollowsTheFuelEverySixtyFourTicks) {
    const PGear G = Start(gtLandGun);
    Tick();
    // This step emits one particle, which takes the fuel from 1000 to 999 and sets the timer anew,
    // so the second step uses no fuel.
    G->Timer = 1;
    GameTime = 3;
    G->StepHandler(G);
    EXPECT_EQ(G->Health, 999);
    EXPECT_EQ(G->Damage, 100) << "unchanged between refreshes";
    G->Health = 990;
    GameTime = 64;
    G->StepHandler(G);
    // The tag is a percentage of the full fuel: 990 of 1000 is 99.
    EXPECT_EQ(G->Damage, 99) << "the value a script reads follows in every run mode";
    EXPECT_FALSE(GearHasLabel(G)) << "nothing is rendered in a headless run";
}

TEST_F(SprayerTest, EndsWhenTheHedgehogStopsBeingDrivenOrLandGunAttackIsPressed) {
    struct Row {
        TGearType Kind;
        uint32_t ClearState, Message;
        bool Ends;
    };
    for (const Row& R : {Row{gtFlamethrower, gstHHDriven, 0, true}, Row{gtLandGun, gstHHDriven, 0, true},
                         Row{gtLandGun, 0, gmAttack, true}, Row{gtFlamethrower, 0, gmAttack, false}}) {
        SCOPED_TRACE(testing::Message() << R.Kind << " " << R.Message);
        const PGear G = Start(R.Kind);
        const uint32_t Uid = G->Uid;
        Tick();
        Hog->State &= ~R.ClearState;
        // The added left key shows that ending also clears movement keys, not just the attack key.
        Hog->Message = R.Message | gmLeft;
        GameTime = 1;
        G->StepHandler(G);
        EXPECT_EQ(FindByUid(Uid) == nullptr, R.Ends);
        if (R.Ends) {
            EXPECT_EQ(Hog->Message & (gmLeft | gmAttack), 0u);
            EXPECT_EQ(Hog->State & gstNotKickable, 0u);
        }
        gearharness::FreeWorld();
        for (THedgehog& H : Team.Hedgehogs) H.Gear = nullptr;
        gearharness::MakeWorld(LandW, LandH);
    }
}

TEST_F(SprayerTest, ScriptMadeSprayersWithoutOwnerOrWithAZeroIntervalAreSafe) {
    for (const TGearType Kind : {gtFlamethrower, gtLandGun}) {
        const PGear Lone = Spawn(Kind, 100, 50);
        const uint32_t Uid = Lone->Uid;
        // The first tick is the start tick; the second looks for the hedgehog and ends the gear.
        EXPECT_EQ(RunUntilGone(Uid, 5), 2) << "no hedgehog: gone after the first work tick";
    }
    const PGear G = Start(gtFlamethrower);
    Tick();
    G->Tag = 0;
    G->Timer = 0;
    Hog->AimAngle = 0xFFFFFFFF;
    // Aimed at its own feet the sprayer may burn its hedgehog and end with the turn: what it was
    // like while it lasted is what counts.
    const uint32_t Uid = G->Uid;
    int32_t LastHealth = G->Health;
    uint32_t LastTimer = G->Timer;
    for (int i = 0; i < 50; ++i) {
        Tick();
        // Looked up again after every tick, since the gear may have been deleted in it.
        if (const PGear Now = gearharness::FindByUid(Uid)) {
            LastHealth = Now->Health;
            LastTimer = Now->Timer;
        }
    }
    EXPECT_GT(LastTimer, 0u) << "a zero interval never wraps the timer";
    EXPECT_LT(LastHealth, 500) << "it sprayed";
}

class PoisonCloudTest : public GearStepTest {};

TEST_F(PoisonCloudTest, DriftsForItsTimerAndPoisonsOnceEvery256Ticks) {
    Gravity = zb_0;
    Floor(70);
    const PGear Hog = AddHog(0, 100, 60, false);
    Hog->Health = 100;
    const PGear Cloud = Spawn(gtPoisonCloud, 100, 60);
    EXPECT_EQ(Cloud->Timer, 5000u);
    const uint32_t Uid = Cloud->Uid;
    // Starting at 1 avoids 0, which is itself a multiple of 256.
    GameTime = 1;
    for (int i = 0; i < 254; ++i) Tick();
    EXPECT_EQ(Team.Hedgehogs[0].Effects[hePoisoned], 0) << "not before the 256th tick of game time";
    Tick();  // game time 255
    Tick();  // game time 256
    EXPECT_NE(Team.Hedgehogs[0].Effects[hePoisoned], 0);
    EXPECT_EQ(Hog->Damage, 0);
    EXPECT_FALSE(AllGearsIdle) << "a plain cloud holds up the turn";
    // The cloud lives one tick longer than its timer of 5000, and 254 + 2 = 256 ticks have already
    // run.
    EXPECT_EQ(RunUntilGone(Uid, 6000), 5001 - 256);
}

TEST_F(PoisonCloudTest, WindAndGravityBendItsPathAndATmpCloudDoesNotHoldUpTheTurn) {
    WindSpeed = zb_0_04();
    Gravity = zb_0_5;
    const PGear Cloud = Spawn(gtPoisonCloud, 100, 60, zb_0, zb_0, 0, gsttmpFlag);
    const zbFloat dY0 = Cloud->dY;
    GameTime = 1;
    Tick();
    // A tick adds a quarter of the wind to dX, 0.04 / 4 = 0.01, and a hundredth of the gravity to
    // dY, 0.5 / 100 = 0.005.
    EXPECT_EQ(Cloud->dX, zb_0_04() / 4);
    EXPECT_EQ(Cloud->dY, dY0 + zb_0_5 / 100);
    // The cloud moves before its speed changes, so the first tick leaves X alone and the second
    // moves it by the dX gained in the first.
    EXPECT_EQ(Cloud->X, zbFloatFromInt(100));
    EXPECT_TRUE(AllGearsIdle);
    Tick();
    EXPECT_EQ(Cloud->X, zbFloatFromInt(100) + zb_0_04() / 4);
}

}  // namespace
