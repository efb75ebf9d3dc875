// The hedgehog's step on a small world: traces of a driven hedgehog walking on flat land, up a
// slope, over an edge and against a wall (kept bit for bit), jumps, aiming, taunts and the
// undriven hedgehog settling down.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "core/variables.h"
#include "gear_world_fixture.h"
#include "world/ammo.h"
#include "world/game_tick.h"
#include "world/hedgehog.h"
#include "world/hedgehog_motion.h"

namespace {

// One row of a trace: the gear's position and speed after the given tick, raw zbFloat words
// (a negative raw magnitude stands for a negative value).
struct TTraceRow {
    uint32_t Tick;
    int64_t X, Y, dX, dY;
};

int64_t Signed(zbFloat V) {
    return V.IsNeg ? -static_cast<int64_t>(V.Magnitude) : static_cast<int64_t>(V.Magnitude);
}

constexpr int64_t Px = int64_t{1} << 32;

class HedgehogTest : public GearWorldTest {
  protected:
    static constexpr int32_t FloorY = 50;  // first solid row of the floor

    void SetUp() override {
        GearWorldTest::SetUp();
        InitHedgehogModule();
        Fill(0, FloorY, LandW - 1, LandH - 1, lfBasic);
        ActiveTeam = &Team;
        TurnTimeLeft = 1000000;
        GameTime = 1;
        PlayerInputMask = 0xFFFFFFFF;
        AimAngleMin = 0;
        AimAngleMax = 2048;
    }
    void TearDown() override {
        ActiveTeam = nullptr;
        GearWorldTest::TearDown();
    }

    // A driven hedgehog standing on the floor at column X, facing right.
    PGear DrivenHog(int32_t X) {
        const PGear G = AddHog(0, X, FloorY - 9, true);
        G->Health = 100;
        G->State |= gstHHDriven;
        G->Awake = true;
        return G;
    }

    // Runs the hedgehog's step for Ticks ticks and keeps the rows of the ticks asked for.
    static std::vector<TTraceRow> Run(PGear G, uint32_t Ticks, const std::vector<uint32_t>& Keep) {
        std::vector<TTraceRow> Out;
        size_t Next = 0;
        for (uint32_t T = 1; T <= Ticks; ++T) {
            doStepHedgehog(G);
            ++GameTime;
            if (Next < Keep.size() && Keep[Next] == T) {
                Out.push_back({T, Signed(G->X), Signed(G->Y), Signed(G->dX), Signed(G->dY)});
                ++Next;
            }
        }
        return Out;
    }

    static std::string Show(const std::vector<TTraceRow>& Rows) {
        std::string S;
        char Line[160];
        for (const TTraceRow& R : Rows) {
            std::snprintf(Line, sizeof Line, "    {%u, %" PRId64 ", %" PRId64 ", %" PRId64 ", %" PRId64 "},\n", R.Tick,
                          R.X, R.Y, R.dX, R.dY);
            S += Line;
        }
        return S;
    }

    static void ExpectTrace(const std::vector<TTraceRow>& Actual, const std::vector<TTraceRow>& Expected) {
        bool Same = Actual.size() == Expected.size();
        for (size_t I = 0; Same && I < Actual.size(); ++I)
            Same = Actual[I].Tick == Expected[I].Tick && Actual[I].X == Expected[I].X && Actual[I].Y == Expected[I].Y &&
                   Actual[I].dX == Expected[I].dX && Actual[I].dY == Expected[I].dY;
        EXPECT_TRUE(Same) << "actual trace:\n" << Show(Actual);
    }
};

std::vector<uint32_t> Ticks(std::initializer_list<uint32_t> L) {
    return L;
}

TEST_F(HedgehogTest, WalkingOnFlatLandStepsOnePixelEvery29Ticks) {
    const PGear G = DrivenHog(30);
    G->Message = gmRight;
    const auto Trace = Run(G, 90, Ticks({1, 2, 29, 30, 58, 59, 88}));
    ExpectTrace(Trace, {
                           {1, 31 * Px, 41 * Px, 0, 0},
                           {2, 31 * Px, 41 * Px, 0, 0},
                           {29, 31 * Px, 41 * Px, 0, 0},
                           {30, 32 * Px, 41 * Px, 0, 0},
                           {58, 32 * Px, 41 * Px, 0, 0},
                           {59, 33 * Px, 41 * Px, 0, 0},
                           {88, 34 * Px, 41 * Px, 0, 0},
                       });
    EXPECT_EQ(G->State & gstMoving, 0u);
    EXPECT_EQ(Team.Hedgehogs[0].WalkFrame, 4u);
}

TEST_F(HedgehogTest, WalkingAgainstTheFacingOnlyTurnsFirst) {
    const PGear G = DrivenHog(30);
    G->Message = gmLeft;
    const auto Trace = Run(G, 31, Ticks({1, 30, 31}));
    // Tick 1 turns the hedgehog (negative zero speed), tick 30 is its first step to the left.
    ExpectTrace(Trace, {
                           {1, 30 * Px, 41 * Px, 0, 0},
                           {30, 29 * Px, 41 * Px, 0, 0},
                           {31, 29 * Px, 41 * Px, 0, 0},
                       });
    EXPECT_TRUE(G->dX.IsNeg);
}

TEST_F(HedgehogTest, WalkingUpASlopeClimbsOnePixelPerStep) {
    // A stair of one pixel per column from column 40 up to a plateau 20 rows high.
    for (int32_t X = 40; X < LandW; ++X) Fill(X, FloorY - std::min(X - 39, 20), X, FloorY - 1, lfBasic);
    const PGear G = DrivenHog(30);
    G->Message = gmRight;
    const auto Trace = Run(G, 29 * 6, Ticks({1, 30, 59, 88, 117, 146}));
    ExpectTrace(Trace, {
                           {1, 31 * Px, 41 * Px, 0, 0},
                           {30, 32 * Px, 40 * Px, 0, 0},
                           {59, 33 * Px, 39 * Px, 0, 0},
                           {88, 34 * Px, 38 * Px, 0, 0},
                           {117, 35 * Px, 37 * Px, 0, 0},
                           {146, 36 * Px, 36 * Px, 0, 0},
                       });
}

TEST_F(HedgehogTest, WalkingOverAnEdgeFallsAndLands) {
    // The floor ends at column 40; a lower floor ten rows further down.
    Fill(41, FloorY, LandW - 1, LandH - 1, 0);
    Fill(41, FloorY + 10, LandW - 1, LandH - 1, lfBasic);
    const PGear G = DrivenHog(40);
    G->Message = gmRight;
    const auto Trace = Run(G, 560, Ticks({232, 233, 234, 300, 422, 423, 424, 560}));
    // The step at tick 233 finds no ground within six pixels and starts the fall; from then on
    // dY grows by Gravity each tick and Y by dY, so after n ticks of fall dY = n g and
    // Y = 41 + g n (n + 1) / 2. The landing at 423 puts the hedgehog one pixel down onto the
    // lower floor, and at rest only the sign of dX is kept (magnitude 1).
    const int64_t Gr = Signed(Gravity);
    EXPECT_EQ(Gr, 2147484);
    ExpectTrace(Trace, {
                           {232, 48 * Px, 41 * Px, 0, 0},
                           {233, 49 * Px, 41 * Px, 0, 0},
                           {234, 49 * Px, 41 * Px + Gr, 0, Gr},
                           {300, 49 * Px, 41 * Px + Gr * 67 * 68 / 2, 0, 67 * Gr},
                           {422, 49 * Px, 41 * Px + Gr * 189 * 190 / 2, 0, 189 * Gr},
                           {423, 49 * Px, 219354723612, 0, 0},
                           {424, 49 * Px, 219354723612, 1, 0},
                           {560, 51 * Px, 219354723612, 0, 0},
                       });
    EXPECT_EQ(G->Health, 100);
}

TEST_F(HedgehogTest, WalkingAgainstAWallStaysPut) {
    Fill(40, 0, 44, FloorY - 1, lfBasic);
    const PGear G = DrivenHog(30);
    G->Message = gmRight;
    const auto Trace = Run(G, 29 * 3 + 1, Ticks({1, 30, 59, 88}));
    ExpectTrace(Trace, {
                           {1, 31 * Px, 41 * Px, 0, 0},
                           {30, 31 * Px, 41 * Px, 0, 0},
                           {59, 31 * Px, 41 * Px, 0, 0},
                           {88, 31 * Px, 41 * Px, 0, 0},
                       });
}

}  // namespace
