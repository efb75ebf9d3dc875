// The water check: where the water begins, skipping, sinking, diving, sea sides, hidden gears,
// drowning hedgehogs and revival.
#include <gtest/gtest.h>

#include "gear_world_fixture.h"
#include "world/water.h"

namespace {

// Runs HandleGearInWater on gears placed by hand around a surface at row 40, in a world without
// special edges and with 1000 ticks left in the turn. Tests set position, speed and state, call
// InWater once per gear and then read what became of it. WorldEdge and GameTime are globals that
// outlive a test, so TearDown puts them back before the base class clears its own part.
class WaterTest : public GearWorldTest {
  protected:
    void SetUp() override {
        GearWorldTest::SetUp();
        WaterLine = 40;
        WorldEdge = weNone;
        TurnTimeLeft = 1000;
        GameTime = 5;
    }
    void TearDown() override {
        WorldEdge = weNone;
        GameTime = 0;
        GearWorldTest::TearDown();
    }
    static PGear Moving(TGearType Kind, int32_t X, int32_t Y, zbFloat DX, zbFloat DY) {
        const PGear G = Add(Kind, X, Y);
        G->dX = DX;
        G->dY = DY;
        return G;
    }
    // Takes the pointer by reference because the check can delete the gear and null the caller's
    // pointer. Whatever the call prints is captured and dropped, to keep it out of the test log.
    static bool InWater(PGear& G) {
        testing::internal::CaptureStdout();
        const bool Result = HandleGearInWater(G);
        testing::internal::GetCapturedStdout();
        return Result;
    }
};

// 1.8 with 32 fraction bits: the leading 1 is the whole part and 0xCCCCCCCD / 2^32 is 0.8. Against
// a fall of 1 this is too steep to skip, while 3 against 1 skips.
constexpr zbFloat Speed1_8 = zbFloatRaw(0x1CCCCCCCD);

// With radius 5, a grenade at row 35 has its bottom at 40 and is still dry; contact needs a row
// beyond that. In the sea cases row 38 is 38 + 5 - 40 = 3 deep in the surface. At X 2 the side is
// also 5 - 2 = 3 deep, at X 1 it is 4 deep and wins, and there a dX of 3 counts as steep.
TEST_F(WaterTest, SkipSinkOrStayDry) {
    struct Case {
        const char* Name;
        TWorldEdge Edge;
        int32_t X, Y;
        zbFloat DX, DY;
        bool Under;
        bool Skipped;
    };
    // Grenades (radius 5) over water at row 40.
    const Case Cases[] = {
        {"bottom row on the water line", weNone, 60, 35, zb_3, zb_1, false, false},
        {"fast and flat skips", weNone, 60, 40, zb_3, zb_1, false, true},
        {"too steep sinks", weNone, 60, 40, Speed1_8, zb_1, true, false},
        {"too slow sinks", weNone, 60, 40, zb_0_4, zb_0, true, false},
        // 2 px from the left sea edge: as deep into the side as into the surface; the surface
        // wins the tie, and there the speed is flat.
        {"sea side tie counts as surface", weSea, 2, 38, zb_3, zb_1, false, true},
        {"deeper into the side sinks", weSea, 1, 38, zb_3, zb_1, true, false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        WorldEdge = C.Edge;
        PGear G = Moving(gtGrenade, C.X, C.Y, C.DX, C.DY);
        const uint32_t StateBefore = G->State;
        EXPECT_EQ(InWater(G), C.Under);
        ASSERT_NE(G, nullptr);
        if (C.Under) {
            // Equality, not a bit test: drowning replaces the whole state, so no earlier flag may
            // survive.
            EXPECT_EQ(G->State, gstDrowning);
            EXPECT_EQ(G->StepHandler, &doStepDrown);
            EXPECT_EQ(G->Timer, 5000u);
        } else if (C.Skipped) {
            // dY reversed, the gear moved back by it, then both speeds times 0.87.
            EXPECT_EQ(G->dY, zbFloatRaw(zb_0_87.Magnitude, true));
            // 3 * 0.87 = 2.61: the horizontal speed is damped but keeps its sign, as only dY is
            // reversed.
            EXPECT_EQ(G->dX, zbFloatMulInt(zb_0_87, 3));
            EXPECT_EQ(zbFloatRound(G->Y), C.Y - 1);
        } else {
            EXPECT_EQ(G->State, StateBefore);
            EXPECT_EQ(G->dY, C.DY);
        }
        DeleteGear(G);
    }
}

// Exactly 512 below the water line an air mine still dives freely; one row further it gets the
// drowning step handler. Unlike a sunk grenade it keeps its state in both cases, so the handler is
// what tells them apart.
TEST_F(WaterTest, DiversDrownOnlyDeepDown) {
    for (const int32_t Depth : {512, 513}) {
        SCOPED_TRACE(Depth);
        PGear G = Add(gtAirMine, 60, WaterLine + Depth);
        const uint32_t State = G->State;
        EXPECT_EQ(InWater(G), Depth > 512);
        EXPECT_EQ(G->State, State);
        EXPECT_EQ(G->StepHandler == &doStepDrown, Depth > 512);
        DeleteGear(G);
    }
}

// Both gears are invisible and under water, and both calls return true, but only the faller
// survives. Its new place and speed are checked as ranges: the column lies in [LeftX, RightX), and
// both speeds lie between -90 and 90.
TEST_F(WaterTest, HiddenGearsAreThrownBackOrDeleted) {
    LeftX = 10;
    RightX = 100;
    TopY = 5;
    PGear Faller = Add(gtGenericFaller, 60, 60, 0, gstInvisible);
    EXPECT_TRUE(InWater(Faller));
    ASSERT_NE(Faller, nullptr);
    EXPECT_GE(zbFloatRound(Faller->X), LeftX);
    EXPECT_LT(zbFloatRound(Faller->X), RightX);
    EXPECT_GE(zbFloatRound(Faller->Y), TopY);
    EXPECT_LT(zbFloatRound(Faller->Y), LAND_HEIGHT);
    for (const zbFloat S : {Faller->dX, Faller->dY}) {
        EXPECT_LE(S, zb_90);
        EXPECT_GE(S, zbFloatNeg(zb_90));
    }
    DeleteGear(Faller);

    PGear Hidden = Add(gtGrenade, 60, 60, 0, gstInvisible);
    EXPECT_TRUE(InWater(Hidden));
    // The gear is already gone and the pointer nulled, so nothing is left to delete here.
    EXPECT_EQ(Hidden, nullptr);
}

TEST_F(WaterTest, DrowningHedgehogEndsItsOwnTurn) {
    for (const bool Current : {false, true}) {
        SCOPED_TRACE(Current);
        TurnTimeLeft = 1000;
        PGear Hog = AddHog(0, 60, 50, Current);
        Hog->State = gstHHDriven | gstMoving;
        EXPECT_TRUE(InWater(Hog));
        EXPECT_EQ(Hog->State, gstDrowning);
        // Only the drowning of the hedgehog whose turn it is takes the remaining time; for another
        // one the 1000 stays.
        EXPECT_EQ(TurnTimeLeft, Current ? 0 : 1000);
        // Cleared first so that the deletion and the next round find no current hedgehog.
        CurrentHedgehog = nullptr;
        DeleteGear(Hog);
    }
}

TEST_F(WaterTest, ResurrectableHedgehogComesBack) {
    // Land across the full width from row 30 down, so a revived hedgehog stands at the same height
    // whatever column it is given.
    Fill(0, 30, LandW - 1, LandH - 1, lfBasic);
    struct Case {
        const char* Name;
        bool ShooterResurrectable;
        int32_t KillsAdded;
    };
    // The shooter is of the hedgehog's own clan: a kill counts only when it cannot itself come
    // back.
    for (const Case& C : {Case{"shooter comes back too", true, 0}, Case{"plain shooter", false, 1}}) {
        SCOPED_TRACE(C.Name);
        // The counter lives in the shared team, so it is reset to make the expected value hold for
        // each case alone.
        Team.Stats.AIKills = 0;
        Team.Hedgehogs[2].Effects[heResurrectable] = C.ShooterResurrectable ? 1 : 0;
        const PGear Shooter = AddHog(2, 10, 21, true);
        THedgehog& Hog = Team.Hedgehogs[0];
        Hog.Effects[heResurrectable] = 1;
        Hog.Effects[hePoisoned] = 3;
        // An unusual number, to show that the health after revival comes from this field.
        Hog.ResetHealthValue = 77;
        PGear G = AddHog(0, 60, 50);
        G->Damage = 20;
        G->dY = zb_1;
        EXPECT_TRUE(InWater(G));
        ASSERT_NE(G, nullptr);
        EXPECT_EQ(G->State, gstWait);
        EXPECT_EQ(G->Health, 77);
        EXPECT_EQ(G->Damage, 0);
        EXPECT_TRUE(zbFloatIsZero(G->dY));
        EXPECT_EQ(Hog.Effects[hePoisoned], 0);
        // Floor row 30 less the radius 9 gives 21. The hedgehog went in at row 50, so it was moved
        // and not just healed.
        EXPECT_EQ(zbFloatRound(G->Y), 30 - 9);
        EXPECT_EQ(static_cast<int32_t>(Team.Stats.AIKills), C.KillsAdded);
        CurrentHedgehog = nullptr;
        DeleteGear(G);
        DeleteGear(Shooter);
    }
}

}  // namespace
