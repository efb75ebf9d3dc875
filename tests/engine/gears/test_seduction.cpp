// Seduction (the long show, then the pull of every other hedgehog in reach) and the sudden-death
// water rise (its pace, the land it clears and the sea edge it narrows).
#include "gear_step_fixture.h"
#include "gears/seduction.h"

namespace {

using gearharness::FindByUid;
using gearharness::RunUntilGone;
using gearharness::Spawn;
using gearharness::Tick;

// Each test places hedgehog 0 before the lure, because the lure takes it as owner and the show
// depends on its state.
class SeductionTest : public GearStepTest {
  protected:
    // Only the current hedgehog gets gstHHDriven, which the show needs to go on. All start asleep,
    // so a later Awake flag can only come from the pull.
    PGear Hog(int I, int32_t X, bool Current) {
        const PGear G = AddHog(I, X, 60, Current);
        G->Awake = false;
        G->State |= Current ? gstHHDriven : 0;
        return G;
    }
    // The lure at the current hedgehog, owned by it; Work skips the show.
    PGear Lure(int32_t X, bool Work) {
        const PGear L = Spawn(gtSeduction, X, 60);
        L->Hedgehog = &Team.Hedgehogs[0];
        if (Work) L->StepHandler = doStepSeductionWork;
        return L;
    }
};

TEST_F(SeductionTest, TheShowLastsFifteenPhasesThenPullsOnce) {
    Hog(0, 128, true);
    const PGear L = Lure(128, false);
    // Copied while the gear exists, since L must not be read once the last tick has deleted it.
    const uint32_t Uid = L->Uid;
    Tick();
    EXPECT_EQ(L->StepHandler, doStepSeductionWait);
    // The first tick only installs the wait handler. The wait then takes 3764 + 1 = 3765 calls,
    // which is 15 x 251, with Pos going from 0 to 14.
    gearharness::Run(3764);
    EXPECT_EQ(L->StepHandler, doStepSeductionWait);
    EXPECT_EQ(L->Pos, 14u);
    Tick();
    EXPECT_EQ(L->StepHandler, doStepSeductionWork);
    Tick();
    EXPECT_EQ(FindByUid(Uid), nullptr);
}

TEST_F(SeductionTest, HedgehogsInReachAreThrownTowardsTheLure) {
    const PGear Self = Hog(0, 128, true);
    const PGear Left = Hog(1, 28, false);
    const PGear Right = Hog(2, 228, false);
    // Stepped alone: the hedgehogs' own steps would add a tick of gravity at once.
    doStepSeductionWork(Lure(128, true));
    // The sideways speed is distance x Gravity x 50 / 25. With a raw Gravity of 2147484, 100
    // pixels give 200 x 2147484 = 429496800. The upward speed is 450 x Gravity = 966367800, and
    // the second argument marks a negative value.
    EXPECT_EQ(Left->dX, zbFloatRaw(429496800u));
    EXPECT_EQ(Left->dY, zbFloatRaw(966367800u, true));
    EXPECT_EQ(Right->dX, zbFloatRaw(429496800u, true));
    EXPECT_EQ(Right->dY, zbFloatRaw(966367800u, true));
    EXPECT_TRUE(Left->Awake && Right->Awake);
    EXPECT_TRUE(zbFloatIsZero(Self->dX) && zbFloatIsZero(Self->dY));
    EXPECT_FALSE(Self->Awake);
}

TEST_F(SeductionTest, FrozenHedgehogsStayAndThawToTheEdgeOfFrozen) {
    // Values above 255 are cut to 255 and lower ones are left alone, so 256 loses one and 100
    // stays. In neither case is the hedgehog pulled.
    const struct { int32_t Frozen, After; } Cases[] = {{1000, 255}, {256, 255}, {100, 100}};
    for (const auto& C : Cases) {
        TearDown();
        SetUp();
        Hog(0, 128, true);
        const PGear Ice = Hog(1, 78, false);
        Team.Hedgehogs[1].Effects[heFrozen] = C.Frozen;
        Lure(128, true);
        Tick();
        EXPECT_TRUE(zbFloatIsZero(Ice->dX)) << C.Frozen;
        EXPECT_EQ(Team.Hedgehogs[1].Effects[heFrozen], C.After);
    }
}

TEST_F(SeductionTest, OnAWrappingWorldTheShortWayRoundWins) {
    WorldEdge = weWrap;
    Hog(0, 20, true);
    const PGear Across = Hog(1, 240, false);
    const PGear L = Lure(20, true);
    // The straight way is 220 pixels, far outside this reach, so only the way round the edge, (255
    // - 240) + 20 = 35, can bring the hedgehog in.
    L->Radius = 50;
    Tick();
    // 35 pixels to the right, round the edge: thrown right, towards the edge it is nearest to.
    EXPECT_EQ(Across->dX, zbFloatDivInt(zbFloatMul(zbFloatFromInt(35), zbFloatMulInt(Gravity, 50)), 25));
}

TEST_F(SeductionTest, AnOwnerThatStopsDrivingEndsItEarly) {
    const PGear Self = Hog(0, 128, true);
    const PGear Other = Hog(1, 100, false);
    const PGear L = Lure(128, false);
    const uint32_t Uid = L->Uid;
    gearharness::Run(500);
    // The other hedgehog is only 28 pixels away, so its zero speed shows that the lure went
    // without pulling at all.
    Self->State &= ~gstHHDriven;
    Tick();
    EXPECT_EQ(FindByUid(Uid), nullptr);
    EXPECT_TRUE(zbFloatIsZero(Other->dX));
}

class WaterRiseTest : public GearStepTest {
  protected:
    // The base SetUp must run first, as it builds the world that the floor is laid in. The land
    // then reaches to the top row, so cleared rows and columns stand out.
    void SetUp() override {
        GearStepTest::SetUp();
        Floor(0);
        WaterLine = 100;
    }
    // Tag holds the number of rows still to rise.
    PGear Flood(int32_t Rows) {
        const PGear G = Spawn(gtWaterUp, 0, 0);
        G->Tag = Rows;
        return G;
    }
};

// A row comes on every 17th tick, and one more tick finds the count spent and deletes the gear: 47
// x 17 + 1 = 800.
TEST_F(WaterRiseTest, OneRowEverySeventeenTicks) {
    const struct {
        int32_t Rows;
        int64_t Gone;
    } Cases[] = {{47, 800}, {10, 171}, {0, 1}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Rows);
        TearDown();
        SetUp();
        const PGear G = Flood(C.Rows);
        if (C.Rows > 0) {
            gearharness::Run(16);
            EXPECT_EQ(WaterLine, 100);
            Tick();
            EXPECT_EQ(WaterLine, 99);
            EXPECT_FALSE(AllGearsIdle);
        }
        // RunUntilGone counts from here, so the 17 ticks already run are added back.
        EXPECT_EQ(RunUntilGone(G->Uid, 2000) + (C.Rows > 0 ? 17 : 0), C.Gone);
        EXPECT_EQ(WaterLine, 100 - C.Rows);
    }
}

TEST_F(WaterRiseTest, ClearsEachRowItRisesOver) {
    Flood(3);
    // Three rows need 52 ticks, so the rise is over. The water went from 100 to 97, clearing rows
    // 99, 98 and 97 but nothing below its starting line.
    gearharness::Run(60);
    for (int32_t y = 95; y < LandH; ++y) {
        const bool Cleared = y >= 97 && y <= 99;
        EXPECT_EQ(LandCollision[y][5] == 0, Cleared) << y;
    }
}

TEST_F(WaterRiseTest, ASeaEdgeNarrowsTwoPixelsPerRowDownToTwoHundred) {
    WorldEdge = weSea;
    Flood(47);
    // Ten rows move each edge in by ten columns, clearing the land there: 0 to 10 and 255 to 245.
    gearharness::Run(17 * 10);
    EXPECT_EQ(playWidth, 256 - 20);
    EXPECT_EQ(LeftX, 10);
    EXPECT_EQ(RightX, 245);
    EXPECT_EQ(LandCollision[50][10], 0);
    EXPECT_EQ(LandCollision[50][245], 0);
    EXPECT_NE(LandCollision[50][11], 0);
    // The remaining 37 rows complete all 47. The width reaches 200 after 28 rows (256 - 56) and
    // stays there, while the water goes on rising to 53.
    gearharness::Run(17 * 37 + 1);
    EXPECT_EQ(playWidth, 200);
    EXPECT_EQ(LeftX, 28);
    EXPECT_EQ(RightX, 227);
    EXPECT_EQ(WaterLine, 100 - 47);
}

TEST_F(WaterRiseTest, CountsAndWaterLinesAScriptSetAnywhere) {
    const struct {
        const char* Name;
        int32_t Line, Rows;
        int64_t Took;
        int32_t LineAfter;
    } Cases[] = {
        {"below the land: rows outside it are not written", LandH + 1000, 5, 86, LandH + 995},
        {"at the land's foot", LandH, 5, 86, LandH - 5},
        {"at the top: gone at once", 0, 5, 1, 0},
        {"above the top: the count runs down, the water stays", -50, 5, 86, -50},
        {"no count: rises until the top", 10, -3, 171, 0},
        {"no count above the top: nothing would ever end it", -5, -3, 1, -5},
    };
    // Five counted rows take 5 x 17 + 1 = 86 ticks wherever the line lies, except at 0. A negative
    // count rises until the line is 0, so 10 rows take 171 ticks.
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TearDown();
        SetUp();
        WaterLine = C.Line;
        const PGear G = Flood(C.Rows);
        EXPECT_EQ(RunUntilGone(G->Uid, 2000), C.Took);
        EXPECT_EQ(WaterLine, C.LineAfter);
    }
}

TEST_F(WaterRiseTest, AboveTheTopASeaEdgeStillNarrows) {
    WorldEdge = weSea;
    WaterLine = -10;
    Flood(3);
    // The narrowing follows the count and not the water line, which stays at -10: three rows take
    // 3 x 2 pixels.
    gearharness::Run(17 * 3);
    EXPECT_EQ(playWidth, 256 - 6);
    EXPECT_EQ(WaterLine, -10);
}

}  // namespace
