// Outline helpers: the scan-line flood fill and its stack, outline drawing, and the Bezier smoother.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "land_fixture.h"
#include "terrain/outline.h"

namespace {

// Builds an outline from pieces; each piece is closed by a break.
TOutlinePoints MakeOutline(const std::vector<std::vector<TPoint>>& Pieces) {
    TOutlinePoints O;
    for (const auto& Piece : Pieces) {
        for (TPoint P : Piece) O.Points[O.Count++] = P;
        O.Points[O.Count++] = TPoint{OutlineBreakX, 0};
    }
    return O;
}

class FillTest : public LandTest {
  protected:
    void SetUp() override { MakeLand(64, 32); }
    // The border of the rectangle (inclusive) in Word.
    static void Frame(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint16_t Word) {
        for (int32_t X = X1; X <= X2; ++X) W(X, Y1) = W(X, Y2) = Word;
        for (int32_t Y = Y1; Y <= Y2; ++Y) W(X1, Y) = W(X2, Y) = Word;
    }
};

TEST_F(FillTest, FillsTheInsideOfAClosedBorderAndNothingElse) {
    Fill(0, 0, 63, 31, lfBasic, 0);
    Frame(10, 5, 30, 20, 0);
    W(20, 12) = 0;  // an obstacle inside: a stop cell the fill must go round
    FillLand(15, 10, 0, 0);
    for (int32_t Y = 0; Y < 32; ++Y)
        for (int32_t X = 0; X < 64; ++X) {
            const bool InFrame = X >= 10 && X <= 30 && Y >= 5 && Y <= 20;
            SCOPED_TRACE(testing::Message() << "cell " << X << "," << Y);
            if (InFrame)
                EXPECT_EQ(W(X, Y), 0);
            else
                EXPECT_EQ(W(X, Y), lfBasic);
        }
    EXPECT_EQ(FillStackDepth(), 0);
}

TEST_F(FillTest, CellsHoldingTheValueStopTheFill) {
    // Value-cells already filled form a wall, as a region filled before.
    Frame(10, 5, 30, 20, 0x4000);
    FillLand(15, 10, 0x1234, 0x4000);
    EXPECT_EQ(W(15, 10), 0x4000);
    EXPECT_EQ(W(29, 19), 0x4000);
    EXPECT_EQ(W(5, 5), 0);
    EXPECT_EQ(W(40, 25), 0);
}

TEST_F(FillTest, ASeedOnAStopCellStillFillsTheRowsAboveAndBelow) {
    // A horizontal wall through the whole land; the seed sits on it.
    Fill(0, 16, 63, 16, 0, 0);
    Fill(0, 0, 63, 15, lfBasic, 0);
    Fill(0, 17, 63, 31, lfBasic, 0);
    FillLand(20, 16, 0, 0x2000);
    EXPECT_EQ(CountWords(0x2000), 64 * 31);
    EXPECT_EQ(CountWords(0), 64);
}

TEST_F(FillTest, FillsTheWholeLandFromAnEdgeSeedDroppingSpansBeyondIt) {
    for (const TPoint Seed : {TPoint{0, 0}, TPoint{63, 31}, TPoint{0, 31}}) {
        Fill(0, 0, 63, 31, lfBasic, 0);
        FillLand(Seed.X, Seed.Y, 0, 0x0400);
        EXPECT_EQ(CountWords(0x0400), 64 * 32) << Seed.X << "," << Seed.Y;
    }
}

TEST_F(FillTest, ASeedOutsideTheLandIsAFatalError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(FillLand(64, 0, 0, 0), FailedExit, "FillLand: seed outside the land");
    EXPECT_EXIT(FillLand(3, -1, 0, 0), FailedExit, "FillLand: seed outside the land");
}

// Comb rows: every other cell is a stop cell, so each open cell becomes its own span and every
// span pushes two more. Two combs across 4096 columns keep the stack just below its size of 8193;
// across 8192 columns they cannot.
TEST_F(FillTest, TheStackHoldsAWideCombAndReportsOverflowBeyondIt) {
    auto CombLand = [this](uint32_t Width) {
        MakeLand(Width, 8);
        Fill(0, 0, LAND_WIDTH - 1, 7, lfBasic, 0);
        for (int32_t X = 1; X < LAND_WIDTH; X += 2) W(X, 3) = W(X, 5) = 0;
    };
    CombLand(4096);
    FillLand(0, 0, 0, 0x0400);
    EXPECT_TRUE(NoFatalError);
    EXPECT_EQ(CountWords(0x0400), 4096 * 8 - 2 * 2048);

    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CombLand(8192);
    EXPECT_EXIT(FillLand(0, 0, 0, 0x0400), FailedExit, "FillLand: stack overflow");
}

TEST_F(FillTest, PushDropsSpansThatLeaveTheLand) {
    PushFillSpan(0, 5, 0, -1);
    PushFillSpan(0, 5, 31, 1);
    EXPECT_EQ(FillStackDepth(), 0);
    PushFillSpan(2, 5, 10, -1);
    ASSERT_EQ(FillStackDepth(), 1);
    int32_t L, R, Y, D;
    PopFillSpan(L, R, Y, D);
    EXPECT_EQ(L, 2);
    EXPECT_EQ(R, 5);
    EXPECT_EQ(Y, 9);  // stored already moved by its direction
    EXPECT_EQ(D, -1);
}

TEST_F(FillTest, DrawsOnlyTheEdgesBetweenConsecutivePointsOfAPiece) {
    const TOutlinePoints O = MakeOutline({{{2, 2}, {10, 2}, {10, 8}}, {{20, 20}, {30, 20}, {20, 20}}});
    DrawOutlinePolygon(O, 0x8000);
    EXPECT_EQ(W(6, 2), 0x8000);
    EXPECT_EQ(W(10, 5), 0x8000);
    EXPECT_EQ(W(6, 5), 0);  // no closing edge from (10, 8) back to (2, 2)
    EXPECT_EQ(W(25, 20), 0x8000);
    // Nothing joins a piece's last point to the next piece, nor runs to a break's far-off X.
    EXPECT_EQ(CountWords(0x8000), 9 + 6 + 11);
}

TEST_F(FillTest, DrawingClipsEdgesThatLeaveTheLand) {
    const TOutlinePoints O = MakeOutline({{{-10, 5}, {70, 5}, {70, 40}}});
    DrawOutlinePolygon(O, 0x8000);
    EXPECT_EQ(CountWords(0x8000), 64);
}

TEST(BezierControlVector, PointsFromTheNextNeighbourTowardsThePreviousAThirdOfTheShortestDistance) {
    zbFloat VX, VY;
    // Collinear and evenly spaced: along the line, a third of 10.
    BezierControlVector({0, 0}, {10, 0}, {20, 0}, VX, VY);
    EXPECT_TRUE(VX.IsNeg);
    EXPECT_NEAR(zbFloatToDouble(VX), -10.0 / 3, 1e-6);
    EXPECT_TRUE(zbFloatIsZero(VY));
    // The shorter neighbour decides: distances 30 and 5, so a third of 5 along (P1 - P3).
    BezierControlVector({-30, 0}, {0, 0}, {0, 5}, VX, VY);
    const double L = std::sqrt(30.0 * 30 + 5 * 5);
    EXPECT_NEAR(zbFloatToDouble(VX), -30 / L * 5 / 3, 1e-6);
    EXPECT_NEAR(zbFloatToDouble(VY), -5 / L * 5 / 3, 1e-6);
    // Coinciding neighbours give the positive zero vector.
    BezierControlVector({4, 4}, {9, 1}, {4, 4}, VX, VY);
    EXPECT_EQ(VX, zb_0);
    EXPECT_EQ(VY, zb_0);
}

TEST(SmoothOutlineBezier, EachPieceOfNPointsBecomesSixNPlusOnePointsAndABreak) {
    TOutlinePoints O =
        MakeOutline({{{100, 100}, {200, 100}, {200, 200}, {100, 200}}, {{500, 500}, {600, 520}, {550, 600}}});
    const TOutlinePoints Source = O;
    SmoothOutlineBezier(O, BezierStep);
    ASSERT_EQ(O.Count, (6u * 4 + 1 + 1) + (6u * 3 + 1 + 1));
    // Every segment starts at its source point, and each piece is closed by its first point.
    for (uint32_t K = 0; K < 4; ++K) EXPECT_EQ(O.Points[6 * K], Source.Points[K]) << K;
    EXPECT_EQ(O.Points[24], Source.Points[0]);
    EXPECT_TRUE(IsOutlineBreak(O.Points[25]));
    EXPECT_EQ(O.Points[26], Source.Points[5]);
    EXPECT_EQ(O.Points[26 + 18], Source.Points[5]);
    EXPECT_TRUE(IsOutlineBreak(O.Points[O.Count - 1]));
    // Curve points stay near the square they round off.
    for (uint32_t I = 0; I < 25; ++I) {
        EXPECT_GE(O.Points[I].X, 80);
        EXPECT_LE(O.Points[I].X, 220);
        EXPECT_GE(O.Points[I].Y, 80);
        EXPECT_LE(O.Points[I].Y, 220);
    }
}

TEST(SmoothOutlineBezier, AnOutlineThatWouldOverflowIsCutShortButStaysClosed) {
    static TOutlinePoints O;
    O.Count = 0;
    for (int32_t I = 0; I < 6000; ++I) O.Points[O.Count++] = TPoint{I % 3000, I < 3000 ? 10 : 20};
    O.Points[O.Count++] = TPoint{OutlineBreakX, 0};
    O.Points[O.Count++] = TPoint{1, 1};
    O.Points[O.Count++] = TPoint{5, 1};
    O.Points[O.Count++] = TPoint{5, 5};
    O.Points[O.Count++] = TPoint{OutlineBreakX, 0};
    SmoothOutlineBezier(O, BezierStep);
    ASSERT_LE(O.Count, OutlinePointsCapacity);
    EXPECT_EQ(O.Count, 32768u);
    EXPECT_EQ(O.Points[32766], (TPoint{0, 10}));  // the cut piece still gets its closing point
    EXPECT_TRUE(IsOutlineBreak(O.Points[32767]));
}

}  // namespace
