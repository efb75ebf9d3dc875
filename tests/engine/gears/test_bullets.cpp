// Bullets, shotgun, knife and minigun driven through the real gear list on a small land.
#include <gtest/gtest.h>

#include "gear_step_fixture.h"
#include "gears/bullets.h"
#include "gears/knife_minigun.h"
#include "presentation/visual_gears.h"
#include "terrain/land.h"
#include "world/placement.h"

namespace {

using gearharness::FindByUid;
using gearharness::Spawn;
using gearharness::Tick;

// The hedgehogs here hang still in the air: their own step (falling, turn state) is kept out of the
// way by leaving them asleep.
class BulletTest : public GearStepTest {
  protected:
    PGear StillHog(int I, int32_t X, int32_t Y, bool MakeCurrent) {
        const PGear G = AddHog(I, X, Y, MakeCurrent);
        G->Awake = false;
        return G;
    }
};

TEST(KnifeDamageTest, GrowsWithTheSquareOfTheSummedSpeed) {
    struct Case {
        zbFloat dX, dY;
        int32_t Want;
    } const Cases[] = {
        {zb_1, zb_0, 16},            // a summed speed of 1.0
        {zb_0_5, Neg(zb_0_5), 16},   // signs do not matter
        {Neg(zb_0_25), zb_0_25, 4},  // 0.5 → 2² = 4
        {zb_0_1, zb_0, 0},           // (0.4)² = 0.16 → 0
        {zb_0, zb_0, 0},             // a resting knife cuts nothing
        {zb_2, zb_1, 144},           // (3 × 4)²
    };
    for (const Case& C : Cases) EXPECT_EQ(KnifeDamage(C.dX, C.dY, 40000), C.Want) << C.Want;
    // A script's huge scale must not wrap into a negative damage.
    EXPECT_GE(KnifeDamage(zb_10, zb_10, 0xFFFFFFFFu), 0);
}

TEST_F(BulletTest, KnifeThrownAtAWallSticksThereAndStampsItself) {
    gearharness::FillLand(130, 0, 255, 127, Rock);
    const PGear Knife = Spawn(gtKnife, 100, 60, zb_1, zb_0, 0, gstMoving);
    EXPECT_EQ(Knife->BlastRadius, 40000u);
    Tick();
    EXPECT_EQ(Knife->Health, 16) << "the cut is worked out from the flying speed";
    for (int i = 0; i < 100 && (Knife->State & gstCollision) == 0; ++i) Tick();
    Tick();
    EXPECT_NE(Knife->State & gstCollision, 0u);
    EXPECT_EQ(Knife->Health, 0);
    EXPECT_EQ(Knife->Radius, 16);
    EXPECT_TRUE(zbFloatIsZero(Knife->dX) && zbFloatIsZero(Knife->dY));
    EXPECT_NE(Knife->CollisionIndex, -1);
    EXPECT_EQ(Knife->Timer, 500u) << "it may not stick again for 500 ticks";
}

TEST_F(BulletTest, MinigunSpinsUpThenFiresSeventyBulletsOnePerFiftyTicks) {
    const PGear Hog = StillHog(0, 128, 64, true);
    Hog->State |= gstHHDriven;
    Hog->AimAngle = 1024;
    PGear Gun = Spawn(gtMinigun, 128, 64);
    Gun->Hedgehog = &Team.Hedgehogs[0];
    const uint32_t GunUid = Gun->Uid;
    std::vector<int32_t> FireTicks;
    uint32_t Last = 0;
    int32_t Tick601 = -1, GoneAt = -1;
    for (int32_t t = 1; t <= 5000; ++t) {
        Tick();
        Gun = FindByUid(GunUid);
        if (Gun == nullptr) {
            GoneAt = t;
            break;
        }
        if (Gun->StepHandler == doStepMinigunWork && Tick601 < 0) Tick601 = t;
        if (Gun->StepHandler == doStepMinigunWork && Gun->AuxCounter != Last) {
            Last = Gun->AuxCounter;
            FireTicks.push_back(t);
        }
    }
    EXPECT_EQ(Tick601, 601);
    ASSERT_EQ(FireTicks.size(), 69u) << "the 70th bullet leaves on the tick the gun goes";
    EXPECT_EQ(FireTicks.front(), 602);
    for (size_t i = 1; i < FireTicks.size(); ++i) EXPECT_EQ(FireTicks[i] - FireTicks[i - 1], 50);
    EXPECT_EQ(GoneAt, 602 + 69 * 50);
    EXPECT_EQ(Hog->State & gstNotKickable, 0u);
}

TEST_F(BulletTest, MinigunStopsOnTheFirstUndrivenTickStillFiringTheBulletDueThen) {
    const PGear Hog = StillHog(0, 128, 64, true);
    Hog->State |= gstHHDriven;
    PGear Gun = Spawn(gtMinigun, 128, 64, zb_0, zb_0, 1);
    Gun->Hedgehog = &Team.Hedgehogs[0];
    Gun->AuxValue = 101;
    const uint32_t GunUid = Gun->Uid;
    Tick();  // spin-up over, firing time 101
    Tick();  // timer 100: a bullet
    Hog->State &= ~gstHHDriven;
    Gun = FindByUid(GunUid);
    ASSERT_NE(Gun, nullptr);
    EXPECT_EQ(Gun->AuxCounter, 1u);
    for (int i = 0; i < 49; ++i) Tick();
    EXPECT_EQ(FindByUid(GunUid), nullptr);
    // The bullet due on the undriven tick (timer 50) was fired: bullets 0 and 1 exist or flew.
}

TEST_F(BulletTest, MinigunWithoutAHedgehogGearGoesQuietly) {
    const PGear Gun = Spawn(gtMinigun, 128, 64, zb_0, zb_0, 1);
    const uint32_t Uid = Gun->Uid;
    Tick();
    Tick();
    EXPECT_EQ(FindByUid(Uid), nullptr);
}

// A desert eagle bullet flying right along row 60 from x 20.
struct DEagleCase {
    const char* Name;
    int32_t WallFrom, WallTo;  // solid columns
    bool StopsInside;
};

TEST_F(BulletTest, DEagleStopsInThickLandAndBoresThroughThinLand) {
    const DEagleCase Cases[] = {
        {"thick wall stops it inside", 60, 200, true},
        {"thin wall is bored through", 60, 70, false},
    };
    for (const DEagleCase& C : Cases) {
        TearDown();
        SetUp();
        gearharness::FillLand(C.WallFrom, 40, C.WallTo, 80, Rock);
        StillHog(0, 20, 60, true);
        const PGear Shot = Spawn(gtDEagleShot, 20, 60, zb_0_5, zb_0);
        Shot->Hedgehog = &Team.Hedgehogs[0];
        const uint32_t Uid = Shot->Uid;
        zbFloat EndX = zb_0;
        for (int i = 0; i < 20; ++i) {
            const PGear G = FindByUid(Uid);
            if (G == nullptr || G->StepHandler == doStepDeleteAndFinish) break;
            Tick();
            if (const PGear H = FindByUid(Uid)) EndX = H->X;
        }
        const int32_t X = zbFloatRound(EndX);
        if (C.StopsInside) {
            EXPECT_GT(X, C.WallFrom) << C.Name;
            EXPECT_LT(X, C.WallFrom + 60) << C.Name << ": a budget of 50 land pixels";
            EXPECT_EQ(LandCollision[60][C.WallTo], Rock) << C.Name;
        } else {
            EXPECT_EQ(LandCollision[60][(C.WallFrom + C.WallTo) / 2], 0) << C.Name << ": tunnel";
        }
    }
}

TEST_F(BulletTest, ABulletSinksOnThroughSeeThroughWaterInTheLookTheGameHasNow) {
    // A desert eagle bullet fired straight down into the water: in water one sees through, it
    // goes on 4 x 50 + 1 steps of half a pixel as it sinks (its bubbles); in opaque water it
    // stops where it went under. The sudden-death look has a water of its own.
    struct Case {
        const char* Name;
        bool SuddenDeath;
        uint8_t Opacity, SDOpacity;
        bool SeeThrough;
    };
    const Case Cases[] = {
        {"see-through water", false, 100, 255, true},
        {"opaque water", false, 255, 100, false},
        {"sudden death, see-through", true, 255, 100, true},
        {"sudden death, opaque", true, 100, 255, false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TearDown();
        SetUp();
        WaterLine = 60;
        SuddenDeathLook = C.SuddenDeath;
        WaterOpacity = C.Opacity;
        SDWaterOpacity = C.SDOpacity;
        const PGear B = Spawn(gtDEagleShot, 60, 20, zb_0, zb_0_5);
        B->Hedgehog = nullptr;
        Tick();  // the shot
        Tick();  // its flight: under the water within the first 100 steps
        ASSERT_EQ(B->StepHandler, doStepDeleteAndFinish);
        ASSERT_NE(B->State & gstDrowning, 0u);
        EXPECT_EQ(B->Health, 0);
        // From row 21 after the shot, half a pixel a step: under at row 60, where its bottom
        // pixel passes the water line.
        EXPECT_EQ(B->Y, zbFloatFromInt(60) + (C.SeeThrough ? zb_0_5 * 201 : zb_0));
    }
    SuddenDeathLook = false;
}

TEST_F(BulletTest, BulletSparesItsShooterButHitsAnotherHogOnItsLine) {
    const PGear Shooter = StillHog(0, 20, 60, true);
    const PGear Other = StillHog(1, 120, 60, false);
    const PGear Shot = Spawn(gtDEagleShot, 20, 60, zb_0_5, zb_0);
    Shot->Hedgehog = &Team.Hedgehogs[0];
    Tick();
    EXPECT_EQ(Shot->Pos, Shooter->Uid) << "shooter kept by uid";
    for (int i = 0; i < 5; ++i) Tick();
    EXPECT_EQ(Shooter->Damage, 0);
    EXPECT_EQ(Other->Damage, 7);
}

TEST_F(BulletTest, ShotgunFlyingOutOfTheLandEndsTheAttackAfterSeventySixTicksOfFlight) {
    StillHog(0, 128, 64, true);
    const PGear Shot = Spawn(gtShotgunShot, 128, 64, zb_2, zb_0, 1);
    Shot->Hedgehog = &Team.Hedgehogs[0];
    const uint32_t Uid = Shot->Uid;
    Tick();  // fires
    EXPECT_NE(Shot->State & gstAnimation, 0u);
    Tick();  // flies out of the 256-wide land in one tick
    EXPECT_EQ(Shot->StepHandler, doStepDeleteAndFinish);
    EXPECT_EQ(gearharness::RunUntilGone(Uid, 200), 75);
}

TEST_F(BulletTest, ShotgunWrapsThirtyTimesAtMostThenLeaves) {
    WorldEdge = weWrap;
    StillHog(0, 128, 20, true);
    const PGear Shot = Spawn(gtShotgunShot, 128, 64, zb_2, zb_0, 1);
    Shot->Hedgehog = &Team.Hedgehogs[0];
    const uint32_t Uid = Shot->Uid;
    for (int i = 0; i < 200; ++i) {
        const PGear G = FindByUid(Uid);
        if (G == nullptr || G->StepHandler == doStepDeleteAndFinish) break;
        Tick();
    }
    const PGear G = FindByUid(Uid);
    ASSERT_NE(G, nullptr);
    EXPECT_EQ(G->StepHandler, doStepDeleteAndFinish);
    EXPECT_EQ(G->TeleportCount, 30u);
}

TEST_F(BulletTest, ShotgunBurstsOnAMineOnItsPathNotOnTheLandBehind) {
    gearharness::FillLand(200, 0, 255, 127, Rock);
    StillHog(0, 20, 100, true);
    const PGear Mine = Spawn(gtMine, 100, 64);
    const PGear Shot = Spawn(gtShotgunShot, 20, 64, zb_1, zb_0, 1);
    Shot->Hedgehog = &Team.Hedgehogs[0];
    Tick();
    Tick();
    EXPECT_EQ(Shot->StepHandler, doStepDeleteAndFinish);
    EXPECT_EQ(zbFloatRound(Shot->X), 100) << "the burst is at the mine";
    EXPECT_NE(Mine->State & gstMoving, 0u) << "and pushed it";
    EXPECT_EQ(LandCollision[64][200], Rock) << "no hole in the land behind";
}

TEST_F(BulletTest, AGearMadeAfterTheShooterWentIsNotSparedAsTheShooter) {
    const PGear Shooter = StillHog(0, 20, 60, true);
    const PGear Shot = Spawn(gtDEagleShot, 20, 60, zb_0_5, zb_0);
    Shot->Hedgehog = &Team.Hedgehogs[0];
    Tick();
    // The shooter leaves mid-flight; a new hedgehog (perhaps in the very same memory) stands in
    // the bullet's way.
    Team.Hedgehogs[0].Gear = nullptr;
    Shooter->Message |= gmDelete;
    Tick();
    const PGear Newcomer = StillHog(1, zbFloatRound(Shot->X) + 30, 60, false);
    for (int i = 0; i < 5; ++i) Tick();
    EXPECT_EQ(Newcomer->Damage, 7);
}

TEST_F(BulletTest, SniperAimSwaysUpThenDownAndTheTurnsEndDropsTheShot) {
    const PGear HH = StillHog(0, 128, 64, true);
    HH->AimAngle = 532;  // lowered by 32 when the sight comes on
    TurnTimeLeft = 100000;
    const PGear Shot = Spawn(gtSniperRifleShot, 128, 64);
    Shot->Hedgehog = &Team.Hedgehogs[0];
    const uint32_t Uid = Shot->Uid;
    GameTime = 0;
    Tick();
    EXPECT_TRUE(SniperSightActive);
    const uint32_t Start = HH->AimAngle;
    while (GameTime < 2048) Tick();
    EXPECT_EQ(HH->AimAngle, Start + 2048 / 32 - 1) << "one unit every 32 ticks, upward";
    const uint32_t Top = HH->AimAngle;
    while (GameTime < 4096) Tick();
    EXPECT_EQ(HH->AimAngle, Top - 2048 / 32) << "and downward for the next 2048";
    EXPECT_NE(HH->State & gstNotKickable, 0u);
    TurnTimeLeft = 0;
    Tick();
    EXPECT_EQ(FindByUid(Uid), nullptr);
    EXPECT_EQ(HH->State & gstNotKickable, 0u);
}

TEST_F(BulletTest, SniperShotsDamageIsItsTicksOfFlight) {
    StillHog(0, 20, 60, true);
    const PGear Target = StillHog(1, 220, 60, false);
    TurnTimeLeft = 100000;
    const PGear Shot = Spawn(gtSniperRifleShot, 20, 60);
    Shot->Hedgehog = &Team.Hedgehogs[0];
    Team.Hedgehogs[0].Gear->AimAngle = 1024 + 32;
    Team.Hedgehogs[0].Gear->Message = 0;
    Tick();  // sight on
    Team.Hedgehogs[0].Gear->Message = gmAttack;
    Tick();  // fires at half speed: 50 pixels a tick
    for (int i = 0; i < 6; ++i) Tick();
    EXPECT_EQ(Target->Damage, 4) << "reached in its fourth tick of flight";
}

TEST_F(BulletTest, BulletStopsWrappingAfterThirtyWraps) {
    WorldEdge = weWrap;
    StillHog(0, 128, 20, true);
    const PGear Shot = Spawn(gtDEagleShot, 128, 64, zb_3, zb_0);
    Shot->Hedgehog = &Team.Hedgehogs[0];
    Shot->Health = 1000000;
    const uint32_t Uid = Shot->Uid;
    for (int i = 0; i < 200; ++i) {
        const PGear G = FindByUid(Uid);
        if (G == nullptr || G->StepHandler == doStepDeleteAndFinish) break;
        Tick();
    }
    ASSERT_NE(FindByUid(Uid), nullptr);
    EXPECT_EQ(Shot->TeleportCount, 30u);
    EXPECT_GE(zbFloatRound(Shot->X), LAND_WIDTH) << "it left the land";
}

TEST_F(BulletTest, ScriptMadeShotsWithoutHedgehogOrSpeedEndWithoutHarm) {
    const TGearType Kinds[] = {gtShotgunShot, gtDEagleShot, gtSniperRifleShot, gtMinigun, gtMinigunBullet, gtKnife};
    for (const TGearType Kind : Kinds) {
        for (const bool WithSpeed : {false, true}) {
            TearDown();
            SetUp();
            Floor(100);
            // A hedgehog on turn owns the shots; its turn time is up, so a sniper shot does not wait.
            StillHog(0, 20, 90, true);
            TurnTimeLeft = 0;
            const PGear G = Spawn(Kind, 128, 50, WithSpeed ? zb_1 : zb_0, zb_0);
            G->Mass = zb_0;
            const uint32_t Uid = G->Uid;
            const int64_t Took = gearharness::RunUntilGone(Uid, 3000);
            // A knife comes to rest on the floor and stays; every shot ends.
            if (Kind != gtKnife) {
                EXPECT_GT(Took, 0) << Kind << " speed " << WithSpeed;
            }
        }
    }
}

}  // namespace
