// Simulated walking and jumping on small lands, checked against the real hedgehog's step from
// the same start, and the ends of walks into water, hard falls and flights that never land.
#include <array>
#include <vector>

#include "../world/gear_world_fixture.h"
#include "ai/move_sim.h"
#include "ai/targets.h"
#include "world/hedgehog.h"
#include "world/hedgehog_motion.h"

namespace {

class MoveSimTest : public HogTurnTest {
  protected:
    void SetUp() override {
        HogTurnTest::SetUp();
        WalkDangers = TWalkDangers{};
        Team.Hedgehogs[0].BotLevel = 2;
    }
    PGear Hog(int32_t X, int32_t Y) {
        const PGear G = AddHog(0, X, Y, true);
        G->Health = 100;
        G->State |= gstHHDriven;
        return G;
    }
    // The real hedgehog's walk: a step while it stands, then its motion until it rests again.
    static void RealStep(PGear G) {
        WalkHedgehog(G);
        for (int t = 0; t < 5000 && (G->State & gstMoving) != 0; ++t) {
            PGear moving = G;
            MoveHedgehogBody(moving);
        }
    }
    struct TPos {
        int32_t X, Y;
        bool operator==(const TPos&) const = default;
    };
    static TPos PosOf(const TGear& G) { return {zbFloatRound(G.X), zbFloatRound(G.Y)}; }
};

TEST_F(MoveSimTest, SimulatedWalkFollowsTheRealHedgehog) {
    struct Case {
        const char* Name;
        int32_t StepX1, StepX2, StepHeight;  // a block on the floor
        int32_t Steps;
    };
    const std::array<Case, 4> cases{{
        {"flat", 0, -1, 0, 12},
        {"off a 12 px ledge", 0, 39, 12, 15},
        {"climb a 4 px step", 40, 60, 4, 15},
        {"step down 4 px", 0, 39, 4, 15},  // starts on the block and walks off its edge
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FreeGearList();
        InitCollisionModule();
        Fill(0, 0, LandW - 1, FloorY - 1, 0);
        if (c.StepX2 >= c.StepX1) Fill(c.StepX1, FloorY - c.StepHeight, c.StepX2, FloorY - 1, lfBasic);
        const int32_t startY = FloorY - 9 - (c.StepX1 == 0 ? c.StepHeight : 0);
        const PGear real = Hog(30, startY);
        real->Message = gmRight;
        TGear sim = *real;
        std::vector<TPos> simTrace, realTrace;
        for (int32_t i = 0; i < c.Steps; ++i) {
            TGear alt;
            TAIStepInfo step;
            ASSERT_TRUE(SimulateHogMove(sim, alt, step)) << i;
            RealStep(real);
            simTrace.push_back(PosOf(sim));
            realTrace.push_back(PosOf(*real));
        }
        EXPECT_EQ(simTrace, realTrace);
    }
}

TEST_F(MoveSimTest, SimulatedLongJumpLandsWhereTheRealOneDoes) {
    Gravity = zbFloatRaw(0x20C49B);
    const PGear real = Hog(20, FloorY - 9);
    TGear sim = *real;
    TAIStepInfo step;
    SimulateJump(sim, 2, step);
    real->Message = gmLJump;
    RealStep(real);
    EXPECT_EQ(PosOf(sim), PosOf(*real));
    EXPECT_EQ(sim.State & gstMoving, 0u);
}

TEST_F(MoveSimTest, FlatStepTakes29Ticks) {
    const PGear g = Hog(30, FloorY - 9);
    g->Message = gmRight;
    TGear sim = *g, alt;
    TAIStepInfo step;
    EXPECT_TRUE(SimulateHogMove(sim, alt, step));
    EXPECT_EQ(step.Ticks, 29);
    EXPECT_EQ(step.JumpKind, 0);
    EXPECT_EQ(zbFloatRound(sim.X), 31);
}

TEST_F(MoveSimTest, WallStopsTheWalkAndTriesABackFlip) {
    struct Case {
        int32_t Ledge;      // height of the wall, above the floor
        int32_t CeilingTo;  // last row of a ceiling over everything, -1 for none
        int32_t JumpKind;
    };
    // Walls the walk cannot climb; a back flip gets on top unless a ceiling closes the way.
    const std::array<Case, 3> cases{{{12, -1, 1}, {30, -1, 1}, {30, 22, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Ledge);
        FreeGearList();
        InitCollisionModule();
        Fill(0, 0, LandW - 1, FloorY - 1, 0);
        Fill(40, FloorY - c.Ledge, LandW - 1, FloorY - 1, lfBasic);
        if (c.CeilingTo >= 0) Fill(0, 0, LandW - 1, c.CeilingTo, lfBasic);
        const PGear g = Hog(30, FloorY - 9);
        g->Message = gmRight;
        TGear sim = *g, alt;
        TAIStepInfo step;
        while (SimulateHogMove(sim, alt, step)) {
        }
        EXPECT_EQ(step.JumpKind, c.JumpKind);
    }
}

TEST_F(MoveSimTest, WaterAndHardFallsEndTheWalkWithADanger) {
    struct Case {
        const char* Name;
        int32_t WaterLine;
        int32_t Radius, Value;
    };
    // The walk goes off the floor's right end into nothing below.
    const std::array<Case, 2> cases{{{"water", FloorY + 5, 250, -40}, {"hard fall", 100000, 175, -20}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FreeGearList();
        InitCollisionModule();
        WalkDangers = TWalkDangers{};
        Fill(0, 0, LandW - 1, LandH - 1, 0);
        Fill(0, FloorY, 40, FloorY + 2, lfBasic);
        WaterLine = c.WaterLine;
        const PGear g = Hog(36, FloorY - 9);
        g->Message = gmRight;
        TGear sim = *g, alt;
        TAIStepInfo step;
        int32_t steps = 0;
        while (SimulateHogMove(sim, alt, step) && steps < 1000) ++steps;
        ASSERT_LT(steps, 1000);
        ASSERT_EQ(WalkDangers.Count, 1u);
        EXPECT_EQ(WalkDangers.Items[0].Radius, c.Radius);
        EXPECT_EQ(WalkDangers.Items[0].Value, c.Value);
        EXPECT_EQ(WalkDangers.Items[0].Y, FloorY - 9);
    }
}

TEST_F(MoveSimTest, NoGravityEndsFallsAndJumps) {
    for (zbFloat g : {zb_0, zbFloatRaw(0x20C49B, true)}) {
        Gravity = g;
        FreeGearList();
        InitCollisionModule();
        Fill(0, 0, LandW - 1, LandH - 1, 0);
        Fill(0, FloorY, 40, FloorY + 2, lfBasic);
        const PGear hog = Hog(38, FloorY - 9);
        hog->Message = gmRight;
        TGear sim = *hog, alt;
        TAIStepInfo step;
        int32_t steps = 0;
        while (SimulateHogMove(sim, alt, step) && steps < 1000) ++steps;
        EXPECT_LT(steps, 1000);
        TGear jumper = *hog;
        EXPECT_FALSE(SimulateJump(jumper, 1, step));
    }
}

}  // namespace
