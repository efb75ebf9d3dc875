#include <gtest/gtest.h>

#include <cstdint>

#include "game_field.h"

using integral_geometry::Rect;

namespace {

// A 100 x 60 play size: grids of 128 x 64, play box columns 14 … 113, rows 4 … 63.
class GameFieldTest : public ::testing::Test {
  protected:
    GameField field = game_field::make_empty(100, 60);
    land2d::Land2D<uint16_t>& land = field.collision_land;
};

}  // namespace

TEST_F(GameFieldTest, EmptyFieldHasTwoIndependentBlankLayersAndNoSettings) {
    EXPECT_EQ(field.collision_land.size(), integral_geometry::Size(128, 64));
    EXPECT_EQ(field.pixel_land.size(), integral_geometry::Size(128, 64));
    EXPECT_EQ(field.collision_land.play_box(), Rect(14, 4, 113, 63));
    EXPECT_EQ(field.pixel_land.play_box(), Rect(14, 4, 113, 63));
    EXPECT_FALSE(field.settings.has_value());
    for (uint16_t v : field.collision_land.grid().cells()) ASSERT_EQ(v, 0);
    for (uint32_t v : field.pixel_land.grid().cells()) ASSERT_EQ(v, 0u);

    field.collision_land.set(20, 20, 0xFFFF);
    EXPECT_EQ(field.pixel_land.get(20, 20), 0u);
    field.pixel_land.set(21, 20, 0xFFFFFFFFu);
    EXPECT_EQ(field.collision_land.get(21, 20), 0);
}

TEST(GameFieldDeathTest, OversizedFieldIsRefusedBeforeAllocating) {
    EXPECT_DEATH(game_field::make_empty(8193, 1), "too large");
    EXPECT_DEATH(game_field::make_empty(0xFFFFFFFFu, 0xFFFFFFFFu), "too large");
}

// Cells around the scanned lines: the masked value of the first hit comes back, not 1.
TEST_F(GameFieldTest, CollisionScansReturnFirstMaskedHit) {
    // Column 30, rows 18 and 22; row 40, columns 48 and 52.
    land.set(30, 18, 0x00F1);
    land.set(30, 22, 0x0F02);
    land.set(48, 40, 0x00F4);
    land.set(52, 40, 0x0F08);
    // Near the grid's top edge: column 70, row 0.
    land.set(70, 0, 0x1000);

    struct Case {
        const char* name;
        bool along_x;
        int32_t x, y, radius;
        int8_t dir;
        uint16_t mask, want;
    };
    const Case cases[] = {
        // test_collision_x: column x ± radius, rows y - radius + 1 … y + radius - 1.
        {"right column, topmost hit wins", true, 25, 20, 5, 1, 0xFFFF, 0x00F1},
        {"left column", true, 35, 20, 5, -1, 0xFFFF, 0x00F1},
        {"zero direction counts as right", true, 25, 20, 5, 0, 0xFFFF, 0x00F1},
        {"mask skips the top cell", true, 25, 20, 5, 1, 0x0F00, 0x0F00},
        {"masked value, not 1", true, 25, 20, 5, 1, 0x00F0, 0x00F0},
        {"rows end before the cells", true, 28, 20, 2, 1, 0xFFFF, 0},
        {"radius edge rows are excluded", true, 26, 22, 4, 1, 0xFFFF, 0x0F02},
        {"wrong side", true, 25, 20, 5, -1, 0xFFFF, 0},
        {"no common bits", true, 25, 20, 5, 1, 0x0004, 0},
        {"rows clipped at the top", true, 65, 1, 5, 1, 0xFFFF, 0x1000},
        {"column left of the grid", true, 3, 20, 5, -1, 0xFFFF, 0},
        // test_collision_y: row y ± radius, columns x - radius + 1 … x + radius - 1.
        {"row below, leftmost hit wins", false, 50, 35, 5, 1, 0xFFFF, 0x00F4},
        {"row above", false, 50, 45, 5, -1, 0xFFFF, 0x00F4},
        {"mask skips the left cell", false, 50, 35, 5, 1, 0x0F00, 0x0F00},
        {"columns too narrow", false, 50, 38, 2, 1, 0xFFFF, 0},
        {"row above the grid", false, 70, 2, 5, -1, 0xFFFF, 0},
        {"columns clipped at the left", false, 0, -10, 50, 1, 0xFFFF, 0x00F4},
    };
    for (const auto& c : cases) {
        const uint16_t got = c.along_x ? game_field::test_collision_x(land, c.x, c.y, c.radius, c.dir, c.mask)
                                       : game_field::test_collision_y(land, c.x, c.y, c.radius, c.dir, c.mask);
        EXPECT_EQ(got, c.want) << c.name;
    }
}

// Cells hugging the grid's edges never leak into a scan whose line lies past the edge, and
// extreme caller values do not wrap round into the grid.
TEST_F(GameFieldTest, ScansPastTheGridEdgesReturnZero) {
    const int32_t w = int32_t(land.width()), h = int32_t(land.height());
    for (int32_t i = 0; i < h; ++i) {
        land.set(0, i, 0xFFFF);
        land.set(w - 1, i, 0xFFFF);
    }
    for (int32_t i = 0; i < w; ++i) {
        land.set(i, 0, 0xFFFF);
        land.set(i, h - 1, 0xFFFF);
    }
    EXPECT_EQ(game_field::test_collision_x(land, w - 1, 20, 1, 1, 0xFFFF), 0);
    EXPECT_EQ(game_field::test_collision_x(land, w - 2, 20, 1, 1, 0xFFFF), 0xFFFF);
    EXPECT_EQ(game_field::test_collision_x(land, 0, 20, 1, -1, 0xFFFF), 0);
    EXPECT_EQ(game_field::test_collision_y(land, 20, h - 1, 1, 1, 0xFFFF), 0);
    EXPECT_EQ(game_field::test_collision_y(land, 20, 0, 1, -1, 0xFFFF), 0);
    EXPECT_EQ(game_field::test_collision_y(land, 20, 1, 1, -1, 0xFFFF), 0xFFFF);

    EXPECT_EQ(game_field::test_collision_x(land, INT32_MAX, 20, INT32_MAX, 1, 0xFFFF), 0);
    EXPECT_EQ(game_field::test_collision_x(land, INT32_MIN, 20, INT32_MAX, -1, 0xFFFF), 0);
    EXPECT_EQ(game_field::test_collision_y(land, 20, INT32_MAX, 1, 1, 0xFFFF), 0);
    // A huge radius still scans the whole clipped line.
    EXPECT_EQ(game_field::test_collision_y(land, 20, -INT32_MAX + 10, INT32_MAX, 1, 0xFFFF), 0xFFFF);
}
