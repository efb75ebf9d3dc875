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

class HedgehogTest : public HogTurnTest {
  protected:
    void SetUp() override {
        HogTurnTest::SetUp();
        AimAngleMin = 0;
        AimAngleMax = 2048;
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

// Runs ticks until the hedgehog rests again or the limit passes; the number of ticks run.
uint32_t RunUntilRest(PGear G, uint32_t Limit) {
    for (uint32_t T = 1; T <= Limit; ++T) {
        doStepHedgehog(G);
        ++GameTime;
        if ((G->State & gstMoving) == 0) return T;
    }
    return Limit + 1;
}

TEST_F(HedgehogTest, JumpsLeaveTheGroundAndLand) {
    struct TJumpCase {
        uint32_t Input;
        int64_t StartDX, StartDY;  // speeds after the tick of the jump
        int32_t StartX;            // a long jump goes about 90 pixels to the right
    };
    const std::vector<TJumpCase> Cases = {
        {gmLJump, static_cast<int64_t>(zb_0_15.Magnitude), -static_cast<int64_t>(zb_0_15.Magnitude), 15},
        {gmHJump, 1, -static_cast<int64_t>(zb_0_2.Magnitude), 60},
    };
    for (const TJumpCase& C : Cases) {
        SCOPED_TRACE(C.Input);
        FreeGearList();
        CurrentHedgehog = nullptr;  // its gear went with the list
        InitCollisionModule();
        InitHedgehogModule();
        const PGear G = DrivenHog(C.StartX);
        G->Message = C.Input;
        doStepHedgehog(G);
        ++GameTime;
        EXPECT_EQ(G->State & (gstMoving | gstHHJumping), gstMoving | gstHHJumping);
        EXPECT_EQ(Signed(G->dX), C.StartDX);
        EXPECT_EQ(Signed(G->dY), C.StartDY);
        EXPECT_EQ(G->Message & (gmLJump | gmHJump), 0u);
        const uint32_t Took = RunUntilRest(G, 1000);
        EXPECT_LT(Took, 1000u);
        EXPECT_EQ(G->State & (gstHHJumping | gstHHHJump), 0u);
        EXPECT_EQ(zbFloatRound(G->Y), 41);
        EXPECT_EQ(HogStepDelay, 410u);
        EXPECT_EQ(G->Health, 100);
    }
}

TEST_F(HedgehogTest, BackJumpTurnsTheHedgehogAroundOnLanding) {
    const PGear G = DrivenHog(60);
    G->Message = gmHJump;
    doStepHedgehog(G);
    ++GameTime;
    G->Message = 0;
    doStepHedgehog(G);  // rising, dY well below -0.02
    ++GameTime;
    G->Message = gmHJump;
    doStepHedgehog(G);
    ++GameTime;
    G->Message = 0;
    EXPECT_NE(G->State & gstHHHJump, 0u);
    EXPECT_TRUE(G->dX.IsNeg);  // pushed backwards
    RunUntilRest(G, 2000);
    EXPECT_EQ(G->State & (gstHHJumping | gstHHHJump), 0u);
    // Landing with almost no horizontal speed flips the facing once more: it faces right again.
    EXPECT_FALSE(G->dX.IsNeg);
    EXPECT_LT(zbFloatRound(G->X), 60);
}

TEST_F(HedgehogTest, LongJumpUnderALowCeilingOnlyLifts) {
    Fill(0, 0, LandW - 1, 30, lfBasic);  // head row 32 free, 30 blocked after a lift of two
    const PGear G = DrivenHog(60);
    G->Message = gmLJump;
    doStepHedgehog(G);
    EXPECT_EQ(Signed(G->Y), 39 * Px);
    EXPECT_EQ(G->State & gstMoving, 0u);
    EXPECT_EQ(G->Message & gmLJump, 0u);
}

TEST_F(HedgehogTest, AimingHonoursLimitsAndPrecision) {
    struct TAimCase {
        uint32_t Message, Angle, GameTimeAt, Expected;
    };
    const std::vector<TAimCase> Cases = {
        {gmUp, 100, 1, 99},
        {gmDown, 100, 1, 101},
        {gmUp | gmDown, 10, 1, 11},       // up at the lower limit with down held moves down
        {gmUp, 10, 1, 10},                // up at the lower limit alone stays
        {gmDown, 2048, 1, 2048},          // at the upper limit
        {gmUp | gmPrecise, 100, 2, 100},  // precise moves only when GameTime mod 5 = 1
        {gmUp | gmPrecise, 100, 6, 99},
    };
    for (const TAimCase& C : Cases) {
        SCOPED_TRACE(C.Message);
        const PGear G = DrivenHog(60);
        AimAngleMin = 10;
        AimAngleMax = 2048;
        G->Message = C.Message;
        G->AimAngle = C.Angle;
        GameTime = C.GameTimeAt;
        TurnAimAngle(G);
        EXPECT_EQ(G->AimAngle, C.Expected);
        DeleteGear(G);
    }
}

TEST_F(HedgehogTest, TauntPlaysItsFramesAndEnds) {
    const PGear G = DrivenHog(60);
    PerformTaunt(2);
    EXPECT_EQ(G->Message, gmAnimate);
    doStepHedgehog(G);  // the walk input starts the taunt
    EXPECT_NE(G->State & gstAnimation, 0u);
    EXPECT_EQ(G->Tag, 2);
    const uint32_t Length = TauntAnimations[2].Frames * TauntAnimations[2].TicksPerFrame;
    for (uint32_t T = 1; T < Length; ++T) {
        G->Message = gmRight;  // input is dropped while a taunt plays
        doStepHedgehog(G);
    }
    EXPECT_NE(G->State & gstAnimation, 0u);
    EXPECT_EQ(Signed(G->X), 60 * Px);
    doStepHedgehog(G);
    EXPECT_EQ(G->State & gstAnimation, 0u);

    // A taunt number a script left out of range ends the taunt instead of reading past the table.
    G->State |= gstAnimation;
    G->Tag = 7;
    doStepHedgehog(G);
    EXPECT_EQ(G->State & gstAnimation, 0u);
}

TEST_F(HedgehogTest, UndrivenHedgehogFallsSettlesAndSleeps) {
    const PGear G = AddHog(1, 60, 20);
    G->Health = 100;
    G->Awake = true;
    G->State |= gstMoving;
    uint32_t T = 0;
    while (T < 1000 && (G->State & gstWait) == 0) {
        doStepHedgehog(G);
        ++T;
    }
    EXPECT_EQ(zbFloatRound(G->Y), 41);
    EXPECT_EQ(G->Timer, 150u);
    for (uint32_t K = 0; K < 150; ++K) doStepHedgehog(G);
    EXPECT_TRUE(G->Awake);
    doStepHedgehog(G);
    EXPECT_FALSE(G->Awake);
    EXPECT_EQ(G->State & gstWait, 0u);
}

TEST_F(HedgehogTest, FastLandingHurtsAndWaterDrowns) {
    // Falling at 0.5 per tick onto the floor: (0.5 + g - 0.4) x 70 rounded, plus one.
    const PGear G = AddHog(1, 60, 36);
    G->Health = 100;
    G->State |= gstMoving;
    G->dY = zb_0_5;
    uint32_t T = 0;
    while (T < 50 && (G->State & gstMoving) != 0) {
        doStepHedgehog(G);
        ++T;
    }
    // The speed at impact is 0.5 plus gravity for every tick of the fall, the last one included.
    const zbFloat Impact = zbFloatAdd(zb_0_5, zbFloatMulInt(Gravity, static_cast<int32_t>(T)));
    EXPECT_EQ(G->Damage, zbFloatRound(zbFloatMulInt(zbFloatSub(Impact, zb_0_4), 70)) + 1) << T;

    // With the water line above the floor the same hedgehog goes under instead of landing.
    const PGear Swimmer = AddHog(2, 90, 20);
    Swimmer->Health = 100;
    Swimmer->State |= gstMoving;
    WaterLine = 40;
    for (uint32_t K = 0; K < 400 && (Swimmer->State & gstDrowning) == 0; ++K) doStepHedgehog(Swimmer);
    EXPECT_NE(Swimmer->State & gstDrowning, 0u);
}

TEST_F(HedgehogTest, SlidingIntoAStepClimbsBouncesOrStops) {
    struct TCase {
        int32_t Height;  // of the step at column 72
        zbFloat Speed;
        int Ticks;  // enough to reach the step, not the end of the land
        bool Climbs, Bounces;
    };
    const std::vector<TCase> Cases = {
        {3, zb_0_5, 30, true, false},
        {5, zb_0_5, 30, true, false},
        {12, zb_0_5, 30, false, true},
        {12, zb_0_01, 200, false, false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Height);
        FreeGearList();
        InitCollisionModule();
        Fill(0, 0, LandW - 1, FloorY - 1, 0);
        Fill(72, FloorY - C.Height, LandW - 1, FloorY - 1, lfBasic);
        const PGear G = AddHog(1, 62, 41);
        G->Health = 100;
        G->State |= gstMoving;
        G->dX = C.Speed;
        bool Bounced = false;
        for (int T = 0; T < C.Ticks && (G->State & gstMoving) != 0; ++T) {
            PGear Moving = G;
            MoveHedgehogBody(Moving);
            Bounced = Bounced || G->dX.IsNeg;
        }
        EXPECT_EQ(zbFloatRound(G->Y) < 41, C.Climbs);
        EXPECT_EQ(Bounced, C.Bounces);
        if (!C.Climbs) {
            EXPECT_LE(zbFloatRound(G->X), 63);
        }
        if (!C.Climbs && !C.Bounces) {
            EXPECT_EQ(G->State & gstMoving, 0u);
        }
    }
}

TEST_F(HedgehogTest, IceHalvesTheFrictionLoss) {
    const PGear G = AddHog(1, 30, 41);
    G->State |= gstMoving;
    G->dX = zb_0_5;
    PGear Moving = G;
    MoveHedgehogBody(Moving);
    const zbFloat OnRock = G->dX;
    EXPECT_EQ(OnRock.Magnitude, zbFloatMul(zb_0_5, G->Friction).Magnitude);

    Fill(0, FloorY, LandW - 1, LandH - 1, lfBasic | lfIce);
    G->X = zbFloatFromInt(30);
    G->Y = zbFloatFromInt(41);
    G->dX = zb_0_5;
    G->State |= gstMoving;
    MoveHedgehogBody(Moving);
    const zbFloat Kept = zbFloatSub(zb_1, zbFloatDiv(zbFloatSub(zb_1, G->Friction), zb_2));
    EXPECT_EQ(G->dX.Magnitude, zbFloatMul(zb_0_5, Kept).Magnitude);
}

}  // namespace
