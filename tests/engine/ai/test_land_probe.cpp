// The think thread's summaries of a land against the words they summarise: the bit maps cell by
// cell, and the block maps' distances against a search over every block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "ai/land_probe.h"
#include "terrain/land.h"

namespace {

struct TGridCase {
    const char* Name;
    int32_t Width, Height;
    bool Empty;  // no word at all
};

void PrintTo(const TGridCase& C, std::ostream* Out) {
    *Out << C.Name;
}

// Rock below a wavy line, a cave in it, gear stamps (words of 255 or less) in the air and in the
// rock, single terrain cells scattered in the air, and words of 255 and 256 here and there.
TCollisionArray MakeLand(const TGridCase& C) {
    TCollisionArray land;
    land.Width = C.Width;
    land.Height = C.Height;
    land.Cells.assign(static_cast<size_t>(C.Width) * static_cast<size_t>(C.Height), 0);
    if (C.Empty) return land;
    uint32_t seed = 12345;
    const auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int32_t y = 0; y < C.Height; ++y)
        for (int32_t x = 0; x < C.Width; ++x) {
            const int32_t surface = C.Height / 2 + (x % 37) - 18;
            const bool cave = std::abs(x - C.Width / 2) < 9 && std::abs(y - (C.Height * 3) / 4) < 5;
            uint16_t w = y >= surface && !cave ? lfBasic : 0;
            const uint32_t r = next();
            if (r % 53 == 0) w = static_cast<uint16_t>(w | (1 + r % 0x7F));  // a gear stamp
            if (w == 0 && r % 211 == 1) w = lfBasic;
            // The words on either side of the terrain bits' edge.
            if (r % 97 == 2) w = 0x0100;
            if (r % 101 == 3) w = 0x00FF;
            land[y][x] = w;
        }
    return land;
}

// Blocks away, in the larger of the two directions, of the nearest block with a word that Stops
// (0 for such a block itself, 250 when there is none).
template <typename Stops>
int32_t NearestBlock(const TCollisionArray& Land, int32_t BX, int32_t BY, Stops Stop) {
    constexpr int32_t side = 1 << TLandBlocks::Shift;
    int32_t best = 250;
    for (int32_t y = 0; y < Land.Height; ++y)
        for (int32_t x = 0; x < Land.Width; ++x)
            if (Stop(Land[y][x])) best = std::min(best, std::max(std::abs(x / side - BX), std::abs(y / side - BY)));
    return best;
}

class LandBlocksTest : public ::testing::TestWithParam<TGridCase> {
  protected:
    void TearDown() override { ForgetLandBlocks(); }
};

TEST_P(LandBlocksTest, MapsAgreeWithTheWords) {
    const TGridCase& c = GetParam();
    const TCollisionArray land = MakeLand(c);
    BuildLandBlocks(land);
    const TLandBlocks b = LandBlocks();
    ASSERT_NE(b.Air, nullptr);
    ASSERT_EQ(b.GridWidth, c.Width);
    ASSERT_EQ(b.GridHeight, c.Height);
    for (int32_t y = 0; y < c.Height; ++y)
        for (int32_t x = 0; x < c.Width; ++x) {
            const size_t at = static_cast<size_t>(y) * b.BitsWide + static_cast<size_t>(x / 8);
            const uint16_t w = land[y][x];
            ASSERT_EQ((b.Any[at] >> (x % 8)) & 1, w != 0 ? 1 : 0) << x << "," << y;
            ASSERT_EQ((b.Terrain[at] >> (x % 8)) & 1, w > 255 ? 1 : 0) << x << "," << y;
        }
    constexpr int32_t side = 1 << TLandBlocks::Shift;
    const int32_t wide = (c.Width + side - 1) / side, high = (c.Height + side - 1) / side;
    ASSERT_EQ(b.Wide, static_cast<size_t>(wide));
    for (int32_t by = 0; by < high; ++by)
        for (int32_t bx = 0; bx < wide; ++bx) {
            const size_t at = static_cast<size_t>(by) * b.Wide + static_cast<size_t>(bx);
            ASSERT_EQ(b.Air[at], NearestBlock(land, bx, by, [](uint16_t W) { return W != 0; })) << bx << "," << by;
            ASSERT_EQ(b.Solid[at], NearestBlock(land, bx, by, [](uint16_t W) { return W <= 255; })) << bx << "," << by;
        }
}

// Widths of whole blocks and not, heights that end in a part band, and a land of open air.
INSTANTIATE_TEST_SUITE_P(Grids, LandBlocksTest,
                         ::testing::Values(TGridCase{"WholeBlocks", 256, 96, false},
                                           TGridCase{"PartBandBelow", 256, 93, false},
                                           TGridCase{"PartBlocksAcross", 203, 77, false},
                                           TGridCase{"OpenAir", 64, 61, true}),
                         [](const ::testing::TestParamInfo<TGridCase>& I) { return std::string(I.param.Name); });

}  // namespace
