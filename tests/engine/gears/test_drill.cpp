// The drill rocket: its dig rate and fuse while boring, the speed it bores with after hitting
// land, arming against gears, breaking out of the land (ordinary and air drills), hard land, and
// a script's drill without speed.
#include "gear_step_fixture.h"
#include "gears/drill.h"
#include "gears/fall_bounce.h"

namespace {

using gearharness::FindByUid;
using gearharness::Spawn;
using gearharness::Tick;

class DrillTest : public GearStepTest {
  protected:
    // A drill already boring at (X, Y) along (dX, dY) with the given fuse, armed long ago.
    static PGear Boring(int32_t X, int32_t Y, zbFloat dX, zbFloat dY, uint32_t Timer, uint32_t State = 0) {
        const PGear Drill = Spawn(gtDrill, X, Y, dX, dY, Timer, State);
        Drill->StepHandler = doStepDrillBoring;
        Drill->Pos = 1;
        return Drill;
    }
};

TEST_F(DrillTest, BoresHalfAPixelEveryTenTicksUntilItsFuseEnds) {
    gearharness::FillLand(0, 0, LandW - 1, LandH - 1, Rock);
    GameTime = 5000;
    const PGear Drill = Boring(20, 64, zb_0_5, zb_0, 1000);
    const uint32_t Uid = Drill->Uid;
    for (uint32_t i = 1; i <= 1000; ++i) {
        const zbFloat Before = Drill->X;
        Tick();
        ASSERT_NE(FindByUid(Uid), nullptr) << "tick " << i;
        // It advances on the ticks that began with the fuse on a multiple of 10.
        EXPECT_EQ(Drill->X, i % 10 == 1 ? Before + zb_0_5 : Before) << "tick " << i;
    }
    EXPECT_EQ(Drill->X, zbFloatFromInt(70)) << "100 advances of 0.5";
    EXPECT_EQ(Drill->Timer, 0u);
    EXPECT_EQ(LandCollision[64][40], 0) << "the tunnel is open behind it";
    Tick();
    EXPECT_EQ(FindByUid(Uid), nullptr) << "at fuse 0 it advances once more and explodes";
}

TEST_F(DrillTest, TheDefaultFuseBores250PixelsIn5000Ticks) {
    gearharness::FreeWorld();
    gearharness::MakeWorld(512, 128);
    gearharness::FillLand(100, 0, 511, 127, Rock);
    Gravity = zb_0;
    const PGear Drill = Spawn(gtDrill, 60, 64, zb_0_5, zb_0);
    const uint32_t Uid = Drill->Uid;
    for (int i = 0; i < 1000 && Drill->StepHandler == doStepDrill; ++i) Tick();
    ASSERT_EQ(Drill->StepHandler, doStepDrillBoring);
    EXPECT_EQ(Drill->dX, zb_0_5);
    EXPECT_EQ(Drill->Timer, 4999u);
    const zbFloat BoreStart = Drill->X;
    zbFloat Last = Drill->X;
    int Ticks = 0;
    while (FindByUid(Uid) != nullptr && Ticks < 6000) {
        Last = Drill->X;
        Tick();
        ++Ticks;
    }
    EXPECT_EQ(Ticks, 5000);
    // The last advance happens on the tick it explodes, after Last was taken.
    EXPECT_EQ(Last + zb_0_5 - BoreStart, zbFloatFromInt(250));
}

TEST_F(DrillTest, HittingLandStartsBoringAtHalfSpeedInTheSameDirection) {
    Floor(60);
    const zbFloat dX0 = zb_0_3, dY0 = zb_0_4;
    const PGear Drill = Spawn(gtDrill, 100, 40, dX0, dY0);
    Drill->FlightTime = GameTime + 250;
    EXPECT_EQ(Drill->Timer, 5000u);
    EXPECT_EQ(Drill->BlastRadius, 50u);
    zbFloat KeptX, KeptY, KeptDX, KeptDY;
    for (int i = 0; i < 200 && Drill->StepHandler == doStepDrill; ++i) {
        KeptX = Drill->X;
        KeptY = Drill->Y;
        KeptDX = Drill->dX;
        KeptDY = Drill->dY;
        Tick();
    }
    ASSERT_EQ(Drill->StepHandler, doStepDrillBoring);
    const zbFloat k = zbFloatDiv(zb_0_5, VectorLength(KeptDX, KeptDY));
    EXPECT_EQ(Drill->dX, KeptDX * k);
    EXPECT_EQ(Drill->dY, KeptDY * k);
    EXPECT_EQ(Drill->X, KeptX + 4 * Drill->dX);
    EXPECT_EQ(Drill->Y, KeptY + 4 * Drill->dY);
    EXPECT_EQ(Drill->Pos, 1u);
    EXPECT_EQ(Drill->Timer, 4999u) << "the fuse starts with the boring";
    EXPECT_FALSE(Drill->ShowTimer);
}

TEST_F(DrillTest, AGearOnTheWayIsIgnoredUntilArmedThenExplodesIt) {
    struct Case {
        const char* Name;
        uint32_t ArmedAfter;  // ticks from now
        bool Explodes;
    };
    for (const Case& C : {Case{"just fired", 250, false}, Case{"armed", 0, true}}) {
        SCOPED_TRACE(C.Name);
        TearDown();
        SetUp();
        GameTime = 1000;
        Floor(70);
        const PGear Hog = AddHog(0, 100, 60, false);
        Hog->Health = 100;
        AddCollisionCircle(Hog);
        Hog->Awake = false;  // a resting hedgehog keeps its stamp
        const PGear Drill = Spawn(gtDrill, 100, 30, zb_0, zb_0_5);
        Drill->FlightTime = C.ArmedAfter == 0 ? GameTime - 1 : GameTime + C.ArmedAfter;
        const uint32_t Uid = Drill->Uid;
        for (int i = 0; i < 100 && FindByUid(Uid) != nullptr && Drill->StepHandler == doStepDrill; ++i) Tick();
        if (C.Explodes) {
            EXPECT_EQ(FindByUid(Uid), nullptr);
            EXPECT_GT(Hog->Damage, 0);
        } else {
            ASSERT_NE(FindByUid(Uid), nullptr);
            EXPECT_EQ(Drill->StepHandler, doStepDrillBoring);
            EXPECT_EQ(Hog->Damage, 0);
            // Boring on, it meets the hedgehog's stamp ahead and goes off at its next advance.
            EXPECT_LE(gearharness::RunUntilGone(Uid, 20), 10);
            EXPECT_GT(Hog->Damage, 0);
        }
    }
}

TEST_F(DrillTest, BreakingOutOfTheLand) {
    struct Case {
        const char* Name;
        uint32_t State;
        uint16_t Word;  // of the rock slab the drill is in
        bool Survives;
    };
    const Case Cases[] = {
        {"ordinary drill explodes as it leaves", 0, Rock, false},
        {"air drill flies on", gsttmpFlag, Rock, true},
        {"hard land at its centre", gsttmpFlag, Rock | lfIndestructible, false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TearDown();
        SetUp();
        gearharness::FillLand(0, 50, LandW - 1, 58, C.Word);
        const PGear Drill = Boring(100, 54, zb_0, zb_0_5, 400, C.State);
        const uint32_t Uid = Drill->Uid;
        int Ticks = 0;
        while (FindByUid(Uid) != nullptr && Drill->StepHandler == doStepDrillBoring && Ticks < 1000) {
            Tick();
            ++Ticks;
        }
        if (!C.Survives) {
            EXPECT_EQ(FindByUid(Uid), nullptr);
            if ((C.Word & lfIndestructible) != 0) {
                EXPECT_EQ(Ticks, 1) << "on its first advance";
            }
            continue;
        }
        ASSERT_NE(FindByUid(Uid), nullptr);
        EXPECT_EQ(Drill->StepHandler, doStepDrill);
        EXPECT_EQ(Drill->Tag, 1);
        EXPECT_EQ(Drill->ExtendedBounce, 50u);
        EXPECT_GT(zbFloatRound(Drill->Y), 58 - 4) << "it left through the slab's lower side";
        // Its fuse now runs in flight too, and ends in an explosion in the air.
        const uint32_t Left = Drill->Timer;
        EXPECT_EQ(gearharness::RunUntilGone(Uid, Left + 5), static_cast<int64_t>(Left) + 1);
    }
}

TEST_F(DrillTest, ATickThatEndsUnderWaterIsStillFinished) {
    // Bouncy land under the water: the fall step turns the drill back up from it without a
    // bounce, finds it under water and marks the touch of the bouncy land as a collision. The
    // drill still finishes its tick: the collision starts it boring from where the tick began.
    gearharness::FillLand(0, 70, LandW - 1, LandH - 1, Rock | lfBouncy);
    WaterLine = 60;
    const PGear Drill = Spawn(gtDrill, 128, 66, zb_0, zbFloatRaw(0x20000000));  // 0.125
    Tick();
    EXPECT_EQ(Drill->StepHandler, doStepDrillBoring);
    EXPECT_EQ(Drill->Pos, 1u);
    EXPECT_EQ(Drill->X, zbFloatFromInt(128));
    EXPECT_EQ(Drill->Y, zbFloatFromInt(68)) << "four steps of the half-pixel boring speed";
    EXPECT_EQ(Drill->dY, zb_0_5);
    // Its first advance, ten ticks on, finds it under water again: then it sinks.
    gearharness::Run(10);
    EXPECT_EQ(Drill->StepHandler, doStepDrown);
}

TEST_F(DrillTest, AScriptDrillWithoutSpeedOrHedgehogNeverDividesByZero) {
    gearharness::FillLand(0, 0, LandW - 1, LandH - 1, Rock);
    const PGear Drill = Spawn(gtDrill, 100, 60, zb_0, zb_0, 50);
    const uint32_t Uid = Drill->Uid;
    Gravity = zb_0;
    Tick();
    ASSERT_NE(FindByUid(Uid), nullptr);
    EXPECT_EQ(Drill->StepHandler, doStepDrillBoring);
    EXPECT_TRUE(zbFloatIsZero(Drill->dX));
    EXPECT_TRUE(zbFloatIsZero(Drill->dY));
    EXPECT_GT(gearharness::RunUntilGone(Uid, 100), 0) << "it bores in place until its fuse ends";
}

}  // namespace
