// Land marks: a cell covers 4x4 land pixels; points outside the land are never marked.
#include <gtest/gtest.h>

#include "ai/marks.h"
#include "core/variables.h"

namespace {

// Each test gets a small 64 by 32 land with its own grid. The four land globals are put back
// afterwards, so the tiny size does not leak into other tests of the same program.
class MarksTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved = {LAND_WIDTH, LAND_HEIGHT, LandXBoundMask, LandYBoundMask};
        LAND_WIDTH = 64;
        LAND_HEIGHT = 32;
        // Works because the sizes are powers of two: X & ~63 is zero just for X from 0 to 63, and
        // both 64 and -1 leave bits set.
        LandXBoundMask = ~(64 - 1);
        LandYBoundMask = ~(32 - 1);
        InitAIGrid();
    }
    void TearDown() override {
        FreeAIGrid();
        LAND_WIDTH = saved[0];
        LAND_HEIGHT = saved[1];
        LandXBoundMask = saved[2];
        LandYBoundMask = saved[3];
    }
    std::array<int32_t, 4> saved{};
};

// The mark at (5, 9) belongs to the cell spanning x 4 to 7 and y 8 to 11. Asking for several bits
// succeeds if one of them is set.
TEST_F(MarksTest, CellSharingAndBits) {
    MarkAIGrid(5, 9, amBackFlipTried);
    struct Case {
        int32_t X, Y;
        uint8_t Bits;
        bool Marked;
    };
    const std::array<Case, 5> cases{{
        {7, 11, amBackFlipTried, true},
        {4, 8, amBackFlipTried | amLongJumpTried, true},
        {8, 9, amBackFlipTried, false},
        {5, 12, amBackFlipTried, false},
        {5, 9, amLongJumpTried, false},
    }};
    for (const Case& c : cases) EXPECT_EQ(TestAIGridMark(c.X, c.Y, c.Bits), c.Marked) << c.X << "," << c.Y;
    ResetAIGrid();
    EXPECT_FALSE(TestAIGridMark(5, 9, amBackFlipTried));
}

TEST_F(MarksTest, OutsideTheLandNeverMarked) {
    // One point just past or beyond each side. The negative ones matter because -1 / 4 is 0 in
    // C++, which would pass for the first column.
    const std::array<std::array<int32_t, 2>, 4> outside{{{-1, 5}, {5, -4}, {64, 5}, {5, 32}}};
    for (const auto& p : outside) {
        MarkAIGrid(p[0], p[1], 0xFF);
        EXPECT_FALSE(TestAIGridMark(p[0], p[1], 0xFF));
    }
    // Nothing spilled into the edge cells either.
    EXPECT_FALSE(TestAIGridMark(0, 5, 0xFF));
    EXPECT_FALSE(TestAIGridMark(63, 5, 0xFF));
    EXPECT_FALSE(TestAIGridMark(5, 31, 0xFF));
}

// TearDown frees the grid again, so this also needs a second FreeAIGrid to be harmless.
TEST_F(MarksTest, FreedGridReadsNothing) {
    FreeAIGrid();
    MarkAIGrid(5, 9, 1);
    EXPECT_FALSE(TestAIGridMark(5, 9, 1));
}

}  // namespace
