// The game-field functions as a caller sees them: only the public header and the shared
// library.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "zbengine_future.h"

namespace {

// Fields come from the library and must go back through its own dispose function, not delete.
struct FieldDeleter {
    void operator()(GameField* f) const { dispose_game_field(f); }
};
using FieldPtr = std::unique_ptr<GameField, FieldDeleter>;

FieldPtr make_field(uint32_t w, uint32_t h) {
    return FieldPtr(create_empty_game_field(w, h));
}

class GameFieldApi : public ::testing::Test {
  protected:
    // 1000 x 500 is not a power of two, so the grid becomes 1024 x 512 and leaves cells outside
    // the play box to test. The box spans columns 12 to 1011 and rows 12 to 511: centred across,
    // and flush with the bottom. Each test gets a new fixture and so a new field.
    FieldPtr field = make_field(1000, 500);
};

}  // namespace

TEST_F(GameFieldApi, ParametersAreGridAndPlaySizes) {
    uint32_t w = 0, h = 0;
    int32_t pw = 0, ph = 0;
    get_game_field_parameters(field.get(), &w, &h, &pw, &ph);
    EXPECT_EQ(w, 1024u);
    EXPECT_EQ(h, 512u);
    EXPECT_EQ(pw, 1000);
    EXPECT_EQ(ph, 500);

    struct Case {
        uint32_t w, h, gw, gh;
    };
    // Each side of the grid is the next power of two, so 5 gives 8, and a side of 0 still gives 1
    // cell. The play size stays as requested, even 0 x 0. The largest permitted side is accepted
    // as it is.
    for (const Case c : {Case{0, 0, 1, 1}, Case{1, 1, 1, 1}, Case{4096, 2048, 4096, 2048},
                         Case{ZBF_MAX_FIELD_SIDE, 5, ZBF_MAX_FIELD_SIDE, 8}}) {
        const auto f = make_field(c.w, c.h);
        get_game_field_parameters(f.get(), &w, &h, &pw, &ph);
        EXPECT_EQ(w, c.gw) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.gh) << c.w << "x" << c.h;
        EXPECT_EQ(pw, int32_t(c.w));
        EXPECT_EQ(ph, int32_t(c.h));
    }
}

TEST_F(GameFieldApi, NewFieldIsBlank) {
    // Loops over the full grid, 1024 x 512, since the margins outside the play box must be blank
    // as well.
    for (int32_t y = 0; y < 512; ++y) {
        const uint16_t* row = land_row(field.get(), y);
        const uint32_t* pix = land_pixel_row(field.get(), y);
        for (int32_t x = 0; x < 1024; ++x) {
            ASSERT_EQ(row[x], 0);
            ASSERT_EQ(pix[x], 0u);
        }
    }
}

// Cells outside the grid read as 0 and ignore writes; cells of the grid outside the play box
// are ordinary cells.
TEST_F(GameFieldApi, CellAccessClipsToTheGridNotThePlayBox) {
    struct Case {
        int32_t x, y;
        bool on_grid;
    };
    // The three on-grid cells all lie outside the play box: column 0 is left of it, column 1023
    // right of it and row 0 above it.
    const Case cases[] = {
        {-1, 100, false}, {1024, 100, false}, {100, 512, false}, {100, -1, false}, {INT32_MIN, INT32_MIN, false},
        {0, 100, true},   {1023, 511, true},  {500, 0, true}};
    GameField* f = field.get();
    for (const auto& c : cases) {
        land_set(f, c.x, c.y, 0xBEEF);
        land_pixel_set(f, c.x, c.y, 0xCAFEF00Du);
        EXPECT_EQ(land_get(f, c.x, c.y), c.on_grid ? 0xBEEF : 0) << c.x << "," << c.y;
        EXPECT_EQ(land_pixel_get(f, c.x, c.y), c.on_grid ? 0xCAFEF00Du : 0u) << c.x << "," << c.y;
    }
    // Nothing else was written: exactly the three on-grid cells of each layer changed.
    int changed = 0, changed_pixels = 0;
    // Counts through the raw rows because land_get clips and could not show a stray write. Without
    // a bounds check, a write to (1024, 100) could land in (0, 101), the next cell in a row-by-row
    // layout.
    for (int32_t y = 0; y < 512; ++y) {
        for (int32_t x = 0; x < 1024; ++x) {
            changed += land_row(f, y)[x] != 0;
            changed_pixels += land_pixel_row(f, y)[x] != 0;
        }
    }
    EXPECT_EQ(changed, 3);
    EXPECT_EQ(changed_pixels, 3);
    // Rows are the layers' own storage.
    land_row(f, 7)[9] = 0x1234;
    land_pixel_row(f, 7)[9] = 0x89ABCDEFu;
    EXPECT_EQ(land_get(f, 9, 7), 0x1234);
    EXPECT_EQ(land_pixel_get(f, 9, 7), 0x89ABCDEFu);
}

TEST_F(GameFieldApi, FillStaysInsideThePlayBoxAndStopsAtBorders) {
    GameField* f = field.get();
    // A closed square of border cells around (300, 300).
    for (int32_t i = 250; i <= 350; ++i) {
        land_set(f, i, 250, 0x8000);
        land_set(f, i, 350, 0x8000);
        land_set(f, 250, i, 0x8000);
        land_set(f, 350, i, 0x8000);
    }
    // The third value marks the border that stops the fill, the fourth is what gets written.
    // Starting in the middle, it covers 251 to 349 both ways and leaves the border cells as they
    // were.
    land_fill(f, 300, 300, 0x8000, 0x4000);
    EXPECT_EQ(land_get(f, 251, 251), 0x4000);
    EXPECT_EQ(land_get(f, 349, 349), 0x4000);
    EXPECT_EQ(land_get(f, 250, 300), 0x8000);
    EXPECT_EQ(land_get(f, 249, 300), 0);
    EXPECT_EQ(land_get(f, 600, 300), 0);

    // From outside the square: everything in the play box but the square, nothing outside it.
    land_fill(f, 600, 300, 0x8000, 0x2000);
    // The corners of the play box: 12 is (1024 - 1000) / 2 and 1011 is 12 + 999. The spare 12 rows
    // are all at the top, so row 511 is filled and row 11 is not.
    EXPECT_EQ(land_get(f, 12, 12), 0x2000);
    EXPECT_EQ(land_get(f, 1011, 511), 0x2000);
    EXPECT_EQ(land_get(f, 249, 300), 0x2000);
    EXPECT_EQ(land_get(f, 300, 300), 0x4000);
    EXPECT_EQ(land_get(f, 11, 300), 0);
    EXPECT_EQ(land_get(f, 1012, 300), 0);
    EXPECT_EQ(land_get(f, 500, 11), 0);

    // A seed in the grid but outside the play box changes nothing.
    const auto other = make_field(1000, 500);
    // Columns and rows below 12 are in the margin. The last seed, at column -5, is off the grid
    // altogether and must be ignored too.
    land_fill(other.get(), 5, 300, 0x8000, 0x4000);
    land_fill(other.get(), 500, 5, 0x8000, 0x4000);
    land_fill(other.get(), -5, 300, 0x8000, 0x4000);
    for (int32_t y = 0; y < 512; ++y)
        for (int32_t x = 0; x < 1024; ++x) ASSERT_EQ(land_get(other.get(), x, y), 0);
}

TEST_F(GameFieldApi, CollisionQueriesReturnTheMaskedValue) {
    GameField* f = field.get();
    land_set(f, 110, 200, 0x8008);
    land_set(f, 200, 310, 0x00F3);
    // The query looks at the column x + direction * radius. From 100 with radius 10 that is 110,
    // where the cell was set; from 120 going left it is 110 again; from 100 going left it is 90,
    // which is empty. The result is the cell's bits under the mask, so 0x8008 with 0x0770 gives 0.
    // The vertical query does the same with rows.
    EXPECT_EQ(test_collision_x(f, 100, 200, 10, 1, 0xFFFF), 0x8008);
    EXPECT_EQ(test_collision_x(f, 100, 200, 10, 1, 0x0008), 0x0008);
    EXPECT_EQ(test_collision_x(f, 120, 200, 10, -1, 0x8000), 0x8000);
    EXPECT_EQ(test_collision_x(f, 100, 200, 10, 1, 0x0770), 0);
    EXPECT_EQ(test_collision_x(f, 100, 200, 10, -1, 0xFFFF), 0);
    EXPECT_EQ(test_collision_y(f, 200, 300, 10, 1, 0x00F0), 0x00F0);
    EXPECT_EQ(test_collision_y(f, 200, 320, 10, -1, 0x0003), 0x0003);
    EXPECT_EQ(test_collision_y(f, 200, 300, 10, 1, 0x0F00), 0);

    // A full column at the right edge of the grid does not answer for the column past it.
    for (int32_t y = 0; y < 512; ++y) land_set(f, 1023, y, 0xFFFF);
    // 1020 + 4 is column 1024, just past the grid, and must read as empty instead of being clamped
    // to 1023. With radius 3 the query hits column 1023 itself.
    EXPECT_EQ(test_collision_x(f, 1020, 200, 4, 1, 0xFFFF), 0);
    EXPECT_EQ(test_collision_x(f, 1020, 200, 3, 1, 0xFFFF), 0xFFFF);
}

// A bad row index ends the process, unlike land_get, which returns 0 off the grid, so callers must
// check the index first. Row 511 is the last valid one.
TEST(GameFieldApiDeathTest, RowsOutsideTheGridStopTheProcess) {
    const auto f = make_field(1000, 500);
    EXPECT_NE(land_row(f.get(), 511), nullptr);
    EXPECT_NE(land_pixel_row(f.get(), 511), nullptr);
    EXPECT_DEATH(land_row(f.get(), 512), "row index 512 out of range");
    EXPECT_DEATH(land_row(f.get(), -1), "out of range");
    EXPECT_DEATH(land_pixel_row(f.get(), 512), "row index 512 out of range");
    EXPECT_DEATH(land_pixel_row(f.get(), INT32_MIN), "out of range");
}

TEST(GameFieldApiDeathTest, OversizedFieldsAreRefused) {
    // The limit is 8192, and the message shows the requested size, not a rounded one.
    EXPECT_DEATH(create_empty_game_field(ZBF_MAX_FIELD_SIDE + 1, 1), "land size 8193 x 1 is too large");
    // The next power of two above 0x80000000 is 2^32, which does not fit in 32 bits, so such a
    // side must be refused and not wrap round to a small grid.
    EXPECT_DEATH(create_empty_game_field(1, 0x80000001u), "too large");
    EXPECT_DEATH(create_empty_game_field(0xFFFFFFFFu, 0xFFFFFFFFu), "too large");
}
