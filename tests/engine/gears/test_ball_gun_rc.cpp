// The ball gun (51 balls from its default timer, the first ball's exact speed, losing control)
// and the RC plane (steering, the engine running out, bombs, world edges, the crash with its fan
// of flames), each also made by a script with no hedgehog.
#include <set>

#include "gear_step_fixture.h"
#include "gears/ball_gun_rc.h"

namespace {

using gearharness::FindByUid;
using gearharness::GearsOfKind;
using gearharness::Spawn;
using gearharness::Tick;

class BallGunTest : public GearStepTest {
  protected:
    void SetUp() override {
        GearStepTest::SetUp();
        // A turn this long cannot run out during a test, so the gun ends for the reason under
        // test.
        TurnTimeLeft = 1000000;
        Floor(100);
    }

    // A driven, current hedgehog facing right, aiming level, and its gun as the active weapon.
    PGear StartGun(uint32_t Timer = 0) {
        Hog = AddHog(0, 200, 90, true);
        Hog->State |= gstHHDriven | gstAttacking;
        Hog->Health = 100;
        // A whole turn has 4096 units counted from straight up, so 1024 is level.
        Hog->AimAngle = 1024;
        Hog->dX = zb_Smallest;
        const PGear Gun = Spawn(gtBallGun, 200, 90, zb_0, zb_0, Timer);
        ActiveWeaponGear = Gun;
        return Gun;
    }

    // Runs until the gear of Uid is gone (at most Limit ticks) and counts the balls made.
    static size_t CountBallsUntilGone(uint32_t Uid, uint32_t Limit, int64_t& Ticks) {
        std::set<uint32_t> Seen;
        // Ticks stays at -1 when the gear outlives Limit, which no expected value matches.
        Ticks = -1;
        for (uint32_t i = 1; i <= Limit; ++i) {
            Tick();
            // Balls are gathered before the check for the gun's end, so one fired on the gun's
            // last tick still counts.
            for (PGear B : GearsOfKind(gtBall)) Seen.insert(B->Uid);
            if (FindByUid(Uid) == nullptr) {
                Ticks = i;
                break;
            }
        }
        return Seen.size();
    }

    PGear Hog = nullptr;
};

// The timer starts at 5001 and is lowered before the check for a shot, so balls leave at 5000,
// 4900 and so on down to 0: 5000 / 100 + 1 = 51.
TEST_F(BallGunTest, DefaultTimerFires51BallsOnePer100Ticks) {
    const PGear Gun = StartGun();
    EXPECT_EQ(Gun->Timer, 5001u);
    int64_t Ticks = 0;
    EXPECT_EQ(CountBallsUntilGone(Gun->Uid, 6000, Ticks), 51u);
    EXPECT_EQ(Ticks, 1 + 5001) << "a start tick, then one work tick per timer unit";
    EXPECT_EQ(Hog->State & (gstNotKickable | gstAttacking), 0u);
}

TEST_F(BallGunTest, FirstBallHasTheFacingAndAimWithTheGeneratorsSpread) {
    Hog = nullptr;
    const PGear Gun = StartGun();
    // An aim off level gives both the sine and the cosine part a value, so a mix-up between dX and
    // dY would show.
    Hog->AimAngle = 700;
    Tick();
    EXPECT_NE(Hog->State & gstNotKickable, 0u);
    // The generator is seeded just before the shot and again with the same seed afterwards, so the
    // test draws the same two spreads the gun drew. The order matters: the spread for dX comes
    // first, then the one for dY.
    SeedRandom("ball spread", false);
    Tick();
    const std::vector<PGear> Balls = GearsOfKind(gtBall);
    ASSERT_EQ(Balls.size(), 1u);
    SeedRandom("ball spread", false);
    const zbFloat r1 = RandomSign(RandomFraction() * zb_0_1);
    const zbFloat r2 = RandomSign(RandomFraction() * zb_0_1);
    const int32_t Aim = static_cast<int32_t>(Hog->AimAngle);
    // Raw 3435973837 is 0.8, the ball's speed in pixels a tick before the spread. The cosine part
    // is negated because y grows downwards.
    EXPECT_EQ(Balls[0]->dX, TableSine(Aim) * zbFloatRaw(3435973837) + r1);
    EXPECT_EQ(Balls[0]->dY, zbFloatNeg(zbFloatRaw(3435973837)) * TableCosine(Aim) + r2);
    EXPECT_EQ(Balls[0]->CollisionMask, 0xFF7F);
    EXPECT_LE(r1.Magnitude, zb_0_05().Magnitude);
    (void)Gun;
}

TEST_F(BallGunTest, StopsAtOnceWhenTheHedgehogLosesControl) {
    const PGear Gun = StartGun();
    // One start tick and 250 work ticks bring the timer to 4751. Three balls are out and the next
    // is not due until 4700, so the tick that notices the lost control must end the gun without a
    // fourth.
    for (int i = 0; i < 251; ++i) Tick();
    Hog->State &= ~gstHHDriven;
    int64_t Ticks = 0;
    EXPECT_EQ(CountBallsUntilGone(Gun->Uid, 10, Ticks), 3u) << "at 5000, 4900 and 4800";
    EXPECT_EQ(Ticks, 1);
    EXPECT_EQ(Hog->State & (gstNotKickable | gstAttacking), 0u);
}

TEST_F(BallGunTest, ScriptGunsEndQuietly) {
    // No hedgehog at all: gone on the first work tick.
    const uint32_t Lone = Spawn(gtBallGun, 50, 50)->Uid;
    EXPECT_EQ(gearharness::RunUntilGone(Lone, 5), 2);
    // A timer a script set to 0 fires once and ends instead of wrapping.
    const PGear Gun = StartGun();
    Tick();
    // The timer is unsigned, so counting down from 0 would give 4294967295 and keep the gun firing
    // for millions of seconds.
    Gun->Timer = 0;
    int64_t Ticks = 0;
    EXPECT_EQ(CountBallsUntilGone(Gun->Uid, 10, Ticks), 1u);
    EXPECT_EQ(Ticks, 1);
}

class RCPlaneTest : public GearStepTest {
  protected:
    void SetUp() override {
        GearStepTest::SetUp();
        TurnTimeLeft = 1000000;
        Floor(120);
    }

    // A driven, current hedgehog aiming at Aim with the given facing, and its plane at (X, Y).
    PGear StartPlane(uint32_t Aim, bool FacesLeft, int32_t X = 128, int32_t Y = 40) {
        Hog = AddHog(0, 20, 110, true);
        Hog->State |= gstHHDriven | gstAttacking;
        Hog->Health = 100;
        Hog->AimAngle = Aim;
        // The facing is the sign of dX, here on the smallest magnitude so that the hedgehog does
        // not move.
        Hog->dX = zbFloatRaw(1, FacesLeft);
        const PGear Plane = Spawn(gtRCPlane, X, Y, FacesLeft ? zbFloatNeg(zb_0_25) : zb_0_25, zb_0);
        ActiveWeaponGear = Plane;
        return Plane;
    }

    PGear Hog = nullptr;
};

TEST_F(RCPlaneTest, StartsAlongTheAimAndSteersThreeUnitsPerTick) {
    struct Case {
        const char* Name;
        uint32_t Aim;
        bool FacesLeft;
        uint32_t Keys;
        uint32_t StartAngle, AngleAfter;
        zbFloat dX, dY;  // after steering: 0.25 along the new angle, from the sine table
    };
    // Angles run clockwise from straight up. A hedgehog facing left mirrors its aim, 4096 - 900 =
    // 3196, and steering left from 0 wraps to 4096 - 3 = 4093. The zero speeds in the first row
    // are fillers, as speed is compared only when a key is held.
    const Case Cases[] = {
        {"right, no key", 900, false, 0, 900, 900, zb_0, zb_0},
        {"right, steer right", 900, false, gmRight, 900, 903, zbFloatRaw(1055298752), zbFloatRaw(198156623, true)},
        {"right, steer left", 900, false, gmLeft, 900, 897, zbFloatRaw(1053430270), zbFloatRaw(207860941, true)},
        {"left, steer left", 900, true, gmLeft, 3196, 3193, zbFloatRaw(1055298752, true), zbFloatRaw(198156623, true)},
        {"straight up, steer left wraps", 0, false, gmLeft, 0, 4093, zbFloatRaw(4941280, true),
         zbFloatRaw(1073730454, true)},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TearDown();
        SetUp();
        const PGear Plane = StartPlane(C.Aim, C.FacesLeft);
        Tick();
        EXPECT_EQ(Plane->AimAngle, C.StartAngle);
        EXPECT_EQ(Plane->Tag, C.FacesLeft ? -1 : 1);
        EXPECT_EQ(Hog->Message, 0u);
        Hog->Message = C.Keys;
        Plane->Message = C.Keys;
        const zbFloat X0 = Plane->X, Y0 = Plane->Y;
        Tick();  // the hedgehog's step hands its keys to the plane
        EXPECT_EQ(Plane->AimAngle, C.AngleAfter);
        if (C.Keys != 0) {
            EXPECT_EQ(Plane->dX, C.dX);
            EXPECT_EQ(Plane->dY, C.dY);
        }
        // The position moves by the speed set in this same tick, so steering takes effect without
        // a tick of delay.
        EXPECT_EQ(Plane->X, X0 + Plane->dX);
        EXPECT_EQ(Plane->Y, Y0 + Plane->dY);
    }
}

TEST_F(RCPlaneTest, WithoutFuelItNosesDownOneUnitPerTickAndIgnoresKeys) {
    const PGear Plane = StartPlane(1024, false);
    // An arbitrary channel number, there so that the change to -1 can be seen.
    Plane->LoopChannel = 3;
    Tick();
    Plane->Timer = 2;
    Tick();
    EXPECT_EQ(Plane->LoopChannel, 3) << "the engine sound stops when the timer reaches 1";
    EXPECT_EQ(Plane->AimAngle, 1024u);
    Tick();
    EXPECT_EQ(Plane->LoopChannel, -1);
    EXPECT_EQ(Plane->Timer, 0u);
    EXPECT_EQ(Plane->AimAngle, 1025u) << "out of fuel on this very tick";
    // The left key would take 3 units off per tick. Instead the angle gains 1 in each of the five
    // ticks, from 1025 to 1030.
    for (int i = 0; i < 5; ++i) {
        Hog->Message = gmLeft;
        Plane->Message = gmLeft;
        Tick();
    }
    EXPECT_EQ(Plane->AimAngle, 1030u);
    // 0.25 along angle 1030, just past level: down, from the sine table.
    EXPECT_EQ(Plane->dX, zbFloatRaw(1073696345));
    EXPECT_EQ(Plane->dY, zbFloatRaw(9882456));
}

TEST_F(RCPlaneTest, DropsThreeBombsThenOnlyCountsZero) {
    const PGear Plane = StartPlane(1024, false, 20, 20);
    Tick();
    // Health is the stock of bombs. The first three presses use it up and the last two find it at
    // zero.
    for (int i = 0; i < 5; ++i) {
        Hog->Message = gmAttack;
        Tick();
    }
    EXPECT_EQ(GearsOfKind(gtAirBomb).size(), 3u);
    EXPECT_EQ(Plane->Health, 0);
    EXPECT_NE(Hog->Message & gmAttack, 0u) << "with no bombs left the key is not consumed";
}

TEST_F(RCPlaneTest, PicksUpACrateWithin36Pixels) {
    const PGear Plane = StartPlane(1024, false, 100, 40);
    const PGear Near = Spawn(gtCase, 130, 40);
    const PGear Far = Spawn(gtCase, 20, 40);
    const uint32_t NearUid = Near->Uid, FarUid = Far->Uid;
    // Sleeping crates stay where they were put, 30 and 80 pixels from the plane, one on either
    // side of the limit of 36.
    Near->Awake = Far->Awake = false;
    Tick();
    Tick();
    const PGear N = FindByUid(NearUid);
    // A collected crate may already be gone or just be marked for removal, so either counts. The
    // lookup by Uid avoids reading a freed gear.
    EXPECT_TRUE(N == nullptr || (N->Message & gmDestroy) != 0);
    ASSERT_NE(FindByUid(FarUid), nullptr);
    EXPECT_EQ(Far->Message & gmDestroy, 0u);
    (void)Plane;
}

TEST_F(RCPlaneTest, WorldEdgesMirrorOrTurnTheAngle) {
    struct Case {
        const char* Name;
        TWorldEdge Edge;
        uint32_t Angle;
    };
    // Bouncing mirrors the heading, 4096 - 1024 = 3072, so a plane flying right now flies left. At
    // the sea edge the same plane is turned to 0, straight up.
    for (const Case& C : {Case{"bounce", weBounce, 3072}, Case{"sea", weSea, 0}}) {
        SCOPED_TRACE(C.Name);
        TearDown();
        SetUp();
        const PGear Plane = StartPlane(1024, false);
        Tick();
        WorldEdge = C.Edge;
        Plane->X = zbFloatFromInt(RightX + 1);
        Tick();
        EXPECT_EQ(Plane->AimAngle, C.Angle);
        // WorldEdge is shared by the whole game, so it is put back before the next case builds its
        // world.
        WorldEdge = weNone;
    }
}

TEST_F(RCPlaneTest, CrashOnLandSpraysThirtyTwoFlamesToTheRightAndGivesRetreatTime) {
    // Angle 2048 is straight down, 20 pixels above the floor. At 0.25 pixels a tick that is about
    // 80 ticks, in which steering by 3 units turns the plane some 21 degrees at most.
    const PGear Plane = StartPlane(2048, false, 128, 100);
    const uint32_t Uid = Plane->Uid;
    Tick();
    TurnTimeLeft = 20000;
    SavedTurnTime = 0;
    Hog->Message = gmRight;  // turning keeps it heading at the floor
    Plane->Message = gmRight;
    int Ticks = 0;
    while (FindByUid(Uid) != nullptr && Ticks < 200) {
        Tick();
        ++Ticks;
    }
    ASSERT_EQ(FindByUid(Uid), nullptr);
    const std::vector<PGear> Flames = GearsOfKind(gtFlame);
    EXPECT_EQ(Flames.size(), 32u);
    for (PGear F : Flames) EXPECT_TRUE(!F->dX.IsNeg || zbFloatIsZero(F->dX));
    // The crash cuts the 20000 ticks left down to a retreat of 1750, and SavedTurnTime, zeroed
    // above, takes up time from the turn.
    EXPECT_EQ(TurnTimeLeft, 1750);
    EXPECT_GT(SavedTurnTime, 0);
    EXPECT_EQ(ActiveWeaponGear, nullptr);
    EXPECT_EQ(Hog->State & (gstNotKickable | gstAttacking), 0u);
    EXPECT_EQ(Hog->MessageArg, 1u) << "the crash taunt";
}

TEST_F(RCPlaneTest, AScriptPlaneWithoutHedgehogFliesDownAndCrashes) {
    Gravity = zb_0;
    const PGear Plane = Spawn(gtRCPlane, 128, 20, zb_0_25, zb_0);
    Plane->AimAngle = 0xFFFFFFFF;
    const uint32_t Uid = Plane->Uid;
    Tick();
    Tick();
    // 0xFFFFFFFF becomes 4095 within a turn of 4096. That is just left of straight up, so nosing
    // down lowers the angle by 1, whereas right of it the angle rises, as from 1024 to 1025.
    EXPECT_EQ(Plane->AimAngle, 4094u) << "any angle is taken round a whole turn, then noses down";
    Plane->AimAngle = 2100;
    EXPECT_GT(gearharness::RunUntilGone(Uid, 20000), 0);
}

}  // namespace
