/*
 * Checks a land of cells: how a play box is placed in a grid with power-of-two sides, how reads
 * and writes beyond the grid behave, and which cells the flood fill reaches. Small lands are drawn
 * as rows of text, filled in place, turned back into rows and compared as strings. The fill is
 * measured against hand-written results, a four-way fill and a cell-by-cell scan-line fill. As a
 * fill changes its land, the compared fills run on separate lands that start out equal.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "land2d/land2d.h"
#include "random/lfprng.h"

using integral_geometry::Line;
using integral_geometry::Point;
using integral_geometry::Rect;
using integral_geometry::Size;
using land2d::Land2D;

namespace {

// The two values must differ from each other and from 0, or rows_of could not tell the cells
// apart.
constexpr uint16_t kBorder = 0x8000;
constexpr uint16_t kFill = 0x4000;

// Builds a 16-bit land from rows of text inside a grid whose sides are powers of two, play box
// = the whole grid: '#' is a border cell, '.' open, 'F' already filled.
Land2D<uint16_t> land_from_rows(const std::vector<std::string>& rows) {
    // The first row sets the width for all, so there must be at least one row, and no later row
    // may be shorter or the character lookup would run past its end.
    const Size size(uint32_t(rows[0].size()), uint32_t(rows.size()));
    auto land = Land2D<uint16_t>::from(vec2d::Vec2D<uint16_t>::create(size, 0));
    for (int32_t y = 0; y < int32_t(rows.size()); ++y)
        for (int32_t x = 0; x < int32_t(rows[0].size()); ++x) {
            const char c = rows[std::size_t(y)][std::size_t(x)];
            land.set(x, y, c == '#' ? kBorder : c == 'F' ? kFill : 0);
        }
    return land;
}

// Walks the whole grid, not just the play box, so a fill that strays outside the box shows in the
// comparison. Foreign values all become '?', so two different ones compare as equal.
std::vector<std::string> rows_of(const Land2D<uint16_t>& land) {
    std::vector<std::string> out;
    for (int32_t y = 0; y < int32_t(land.height()); ++y) {
        std::string row;
        for (int32_t x = 0; x < int32_t(land.width()); ++x) {
            const uint16_t v = land.get(x, y);
            row += v == kBorder ? '#' : v == kFill ? 'F' : v == 0 ? '.' : '?';
        }
        out.push_back(row);
    }
    return out;
}

// A plain four-way breadth-first fill, the reference for regions whose passages are at least
// two cells wide (the scan-line fill deliberately drops one-cell spans).
void reference_fill(Land2D<uint16_t>& land, int32_t x, int32_t y, uint16_t border, uint16_t fill) {
    const Rect box = land.play_box();
    std::deque<Point> queue{Point(x, y)};
    while (!queue.empty()) {
        const Point p = queue.front();
        queue.pop_front();
        // Neighbours are queued unchecked, so the box is tested before the cell is read. A cell
        // can be queued more than once; a later visit finds the fill value and stops there, which
        // is also why the loop ends.
        if (!box.contains(p)) continue;
        const uint16_t v = land.get(p.x, p.y);
        if (v == border || v == fill) continue;
        land.set(p.x, p.y, fill);
        for (Point d : {Point(1, 0), Point(-1, 0), Point(0, 1), Point(0, -1)}) queue.push_back(p + d);
    }
}

}  // namespace

// ---- Creation ------------------------------------------------------------------------------

TEST(Land2DCreate, GridIsPowerOfTwoAndPlayBoxRestsOnBottomCentred) {
    struct Case {
        Size play;
        Size grid;
        Rect box;
    };
    // Box edges are inclusive. For 1000 x 500 the grid is 1024 x 512, so left = (1024 - 1000) / 2
    // = 12, right = 12 + 1000 - 1 = 1011 and top = 512 - 500 = 12. An odd spare column goes to the
    // right: 3 in 4 gives left 0. A 0 x 0 land still has a 1 x 1 grid, and its box is empty
    // because right (-1) is less than left (0).
    const Case cases[] = {
        {{1000, 500}, {1024, 512}, {12, 12, 1011, 511}},
        {{1024, 512}, {1024, 512}, {0, 0, 1023, 511}},
        {{1, 1}, {1, 1}, {0, 0, 0, 0}},
        {{0, 0}, {1, 1}, {0, 1, -1, 0}},
        {{3, 5}, {4, 8}, {0, 3, 2, 7}},
        {{8192, 3}, {8192, 4}, {0, 1, 8191, 3}},
    };
    for (const auto& c : cases) {
        const auto land = Land2D<uint16_t>::create(c.play, 0);
        EXPECT_EQ(land.size(), c.grid) << c.play.width << "x" << c.play.height;
        EXPECT_EQ(land.play_box(), c.box) << c.play.width << "x" << c.play.height;
        EXPECT_EQ(land.play_width(), c.play.width);
        EXPECT_EQ(land.play_height(), c.play.height);
    }
}

TEST(Land2DCreate, ValueFillsOnlyThePlayBox) {
    const auto land = Land2D<uint16_t>::create(Size(1000, 500), 7);
    EXPECT_EQ(land.get(11, 300), 0);
    EXPECT_EQ(land.get(12, 300), 7);
    EXPECT_EQ(land.get(1011, 511), 7);
    EXPECT_EQ(land.get(1012, 511), 0);
    EXPECT_EQ(land.get(500, 11), 0);
    EXPECT_EQ(land.get(500, 12), 7);
    // The probes above look at the box edges; the count also rules out stray cells elsewhere.
    std::size_t set = 0;
    for (uint16_t v : land.grid().cells()) set += v == 7;
    EXPECT_EQ(set, 1000u * 500u);

    // The grid is 4 x 4 and the box covers columns 0 to 2 and rows 1 to 3, so column 3 and row 0
    // stay 0.
    const auto pixels = Land2D<uint32_t>::create(Size(3, 3), 0xFF00FF00u);
    EXPECT_EQ(pixels.get(0, 1), 0xFF00FF00u);
    EXPECT_EQ(pixels.get(3, 1), 0u);
    EXPECT_EQ(pixels.get(0, 0), 0u);
}

TEST(Land2DCreate, FromKeepsGridAndMakesItThePlayBox) {
    auto grid = vec2d::Vec2D<uint16_t>::create(Size(8, 4), 0);
    grid.at(7, 3) = 9;
    const auto land = Land2D<uint16_t>::from(std::move(grid));
    EXPECT_EQ(land.play_box(), Rect(0, 0, 7, 3));
    EXPECT_EQ(land.get(7, 3), 9);
}

TEST(Land2DDeathTest, RefusedShapesAndSizes) {
    // The message gives the refused size and then the sides rounded up to powers of two.
    EXPECT_DEATH(Land2D<uint16_t>::from(vec2d::Vec2D<uint16_t>::create(Size(6, 4), 0)), "6 x 4.*\n.*8 x 4");
    EXPECT_DEATH(Land2D<uint16_t>::create(Size(8193, 10), 0), "land size 8193 x 10 is too large");
    EXPECT_DEATH(Land2D<uint32_t>::create(Size(10, 0xFFFFFFFFu), 0), "too large");
    // The product of these sides is 1 modulo 2^32, and the next power of two, 2^32, does not fit
    // in 32 bits, so a size check on wrapped numbers would let them through.
    EXPECT_DEATH(Land2D<uint16_t>::create(Size(0x80000001u, 0x80000001u), 0), "too large");
}

// ---- Cell and row access -------------------------------------------------------------------

TEST(Land2DAccess, MaskTestMatchesGridBounds) {
    auto land = Land2D<uint16_t>::create(Size(1000, 500), 0);
    const int32_t w = int32_t(land.width()), h = int32_t(land.height());
    struct Case {
        int32_t x, y;
        bool on;
    };
    // INT32_MIN and 2 * w have all bits below the width clear, so a test that looked at the low
    // bits alone would take them for column 0.
    const Case cases[] = {{-1, 0, false},       {w, 0, false},        {0, h, false},         {0, -1, false},
                          {w - 1, h - 1, true}, {0, 0, true},         {INT32_MIN, 0, false}, {0, INT32_MAX, false},
                          {2 * w, 0, false},    {w + 1, h + 1, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(land.is_valid_coordinate(c.x, c.y), c.on) << c.x << "," << c.y;
        land.set(c.x, c.y, 5);
        EXPECT_EQ(land.get(c.x, c.y), c.on ? 5 : 0) << c.x << "," << c.y;
    }
    // Off-grid writes touched nothing: only the two on-grid cells hold 5.
    std::size_t touched = 0;
    for (uint16_t v : land.grid().cells()) touched += v != 0;
    EXPECT_EQ(touched, 2u);
}

TEST(Land2DAccess, RowsAreGridWide) {
    auto land = Land2D<uint32_t>::create(Size(5, 3), 0);
    // The box spans columns 1 to 5 of the 8 x 4 grid; column 7 is outside it but still part of the
    // row.
    land.set(7, 2, 42);
    const auto row = land.row(2);
    EXPECT_EQ(row.size(), 8u);
    EXPECT_EQ(row[7], 42u);
    // The row is a view of the grid's own cells starting at column 0, not a copy.
    EXPECT_EQ(&land.row(3)[0], &land.at(0, 3));
}

TEST(Land2DDeathTest, RowOutsideGridStops) {
    auto land = Land2D<uint16_t>::create(Size(5, 3), 0);
    // The limit is the grid height, 4, not the play height, 3: row 3 exists and row 4 is the first
    // one refused.
    EXPECT_DEATH(land.row(4), "row index 4 out of range");
    EXPECT_DEATH(land.row(-1), "out of range");
}

// ---- Plotting ------------------------------------------------------------------------------

TEST(Land2DFillFromIter, OnlyOnGridPointsAreSetButAllAreCounted) {
    auto land = Land2D<uint16_t>::create(Size(8, 8), 0);
    // x runs from -3 to 10, which is 14 points; three fall off on either side and the eight at 0
    // to 7 are set.
    EXPECT_EQ(land.fill_from_iter(Line(Point(-3, 2), Point(10, 2)).points(), 3), 14u);
    for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(land.get(x, 2), 3) << x;
    std::size_t set = 0;
    for (uint16_t v : land.grid().cells()) set += v != 0;
    EXPECT_EQ(set, 8u);
}

// ---- Flood fill ----------------------------------------------------------------------------

TEST(Land2DFill, EmptyPlayBoxFillsExactlyThePlayBox) {
    auto land = Land2D<uint16_t>::create(Size(1000, 500), 0);
    land.fill(511, 300, kBorder, kFill);
    // ASSERT stops at the first wrong cell, where EXPECT could report half a million of them.
    for (int32_t y = 0; y < 512; ++y)
        for (int32_t x = 0; x < 1024; ++x)
            ASSERT_EQ(land.get(x, y), land.play_box().contains(Point(x, y)) ? kFill : 0) << x << "," << y;
}

TEST(Land2DFill, SmallPatterns) {
    struct Case {
        const char* name;
        Point seed;
        std::vector<std::string> before, after;
    };
    // The fill starts from the rows above and below the seed and does not test the seed's own
    // cell. That is why the corridor stays open, both neighbouring rows being wall, and why a seed
    // that is already filled still fills everything around it. The last seed is outside by its
    // column, 20 against a right edge of 7.
    const Case cases[] = {
        {"ring encloses seed",
         {3, 3},
         {"........", ".######.", ".#....#.", ".#....#.", ".#....#.", ".######.", "........", "........"},
         {"........", ".######.", ".#FFFF#.", ".#FFFF#.", ".#FFFF#.", ".######.", "........", "........"}},
        {"one-row corridor, walls above and below the seed",
         {4, 1},
         {"########", "........", "########", "........"},
         {"########", "........", "########", "........"}},
        {"seed already filled",
         {3, 1},
         {"........", "...F....", "........", "........"},
         {"FFFFFFFF", "FFFFFFFF", "FFFFFFFF", "FFFFFFFF"}},
        {"fill turns back round an overhang",
         {6, 6},
         {"........", ".####...", ".#..#...", ".#..#...", "....#...", "######.#", "........", "########"},
         {"FFFFFFFF", "F####FFF", "F#FF#FFF", "F#FF#FFF", "FFFF#FFF", "######F#", "FFFFFFFF", "########"}},
        {"seed outside play box rows does nothing", {20, 1}, {"........", "........"}, {"........", "........"}},
    };
    for (const auto& c : cases) {
        auto land = land_from_rows(c.before);
        land.fill(c.seed.x, c.seed.y, kBorder, kFill);
        EXPECT_EQ(rows_of(land), c.after) << c.name;
    }
}

TEST(Land2DFill, SeedOutsidePlayBoxLeavesLandUnchanged) {
    auto land = Land2D<uint16_t>::create(Size(1000, 500), 0);
    // The box is columns 12 to 1011 and rows 12 to 511, so three of these seeds are on the grid
    // but one cell outside the box, and the other two are off the grid.
    for (Point seed : {Point(11, 300), Point(500, 11), Point(-1, 300), Point(1012, 300), Point(500, 512)}) {
        land.fill(seed.x, seed.y, kBorder, kFill);
    }
    for (uint16_t v : land.grid().cells()) ASSERT_EQ(v, 0);
}

// Caves with passages at least two cells wide: the scan-line fill reaches exactly what a
// plain four-way fill reaches, walls included unchanged, including the pockets that can only
// be entered from below or by turning back round an overhang.
TEST(Land2DFill, MatchesFourWayFillOnCaves) {
    const std::vector<std::string> cave = {
        "################################", "#......#..........#............#", "#......#..........#....#####...#",
        "#..##..#...####...#....#...#...#", "#..##......#..#........#...#...#", "#..........#..#....#####...#...#",
        "######..####..######.......#...#", "#...........................####", "#..######..########..####......#",
        "#..#....#..#......#..#..#......#", "#..#....#..#..##..#..#..####...#", "#..#.......#..##.....#.........#",
        "#..######..#########.#######...#", "#..............................#", "#######################..#######",
        "#......#.................#.....#", "#..##..#..######..######.#..#..#", "#......#..#....#..#......#..#..#",
        "#......#..#.##.#..#..#####..#..#", "###..###..#.##.#..#.........#..#", "#.........#....#..###########..#",
        "#..........................#...#", "################################", "#..............................#",
        "#..######.......########.......#", "#..#....#.......#......#.......#", "#..#....#.......#......#.......#",
        "#..######.......########.......#", "#..............................#", "#..............................#",
        "#..............................#", "################################"};
    // Row 22 is solid wall: the first five seeds fill above it, the last three below. (4, 25) and
    // (20, 26) lie in closed rooms of 4 x 2 and 6 x 2 cells.
    const Point seeds[] = {Point(1, 1),   Point(29, 3), Point(12, 4),  Point(5, 10),
                           Point(12, 17), Point(4, 25), Point(20, 26), Point(10, 29)};
    for (Point seed : seeds) {
        auto scan = land_from_rows(cave);
        auto ref = land_from_rows(cave);
        scan.fill(seed.x, seed.y, kBorder, kFill);
        reference_fill(ref, seed.x, seed.y, kBorder, kFill);
        EXPECT_EQ(rows_of(scan), rows_of(ref)) << "seed " << seed.x << "," << seed.y;
    }
}

// The scan-line fill written plainly, one cell per test: the fill itself scans runs of cells a
// chunk at a time, and must fill exactly the cells this does, one-cell spans and the untested
// edge cells included.
void plain_scan_fill(Land2D<uint16_t>& land, int32_t x, int32_t y, uint16_t border, uint16_t fill) {
    const Rect box = land.play_box();
    if (!box.contains(Point(x, y))) return;
    // A stretch of row y still to be scanned, ends included; dir is the vertical step, -1 up or 1
    // down, by which the fill came to it.
    struct Span {
        int32_t left, right, y, dir;
    };
    std::vector<Span> stack;
    // The first spans take in the column left of the seed as well, unless that would leave the
    // box.
    const int32_t seed_left = x > box.left ? x - 1 : x;
    if (y > box.top) stack.push_back({seed_left, x, y - 1, -1});
    if (y < box.bottom) stack.push_back({seed_left, x, y + 1, 1});
    auto fillable = [&](int32_t cx, int32_t cy) {
        const uint16_t v = land.get(cx, cy);
        return v != border && v != fill;
    };
    while (!stack.empty()) {
        const Span s = stack.back();
        stack.pop_back();
        int32_t l = s.left, r = s.right;
        // Widens the span while its end cell is fillable. The end comes to rest on the first
        // blocked cell or, untested, on the box edge: from 5 with a wall at 2, l goes 5, 4, 3, 2.
        if (l > box.left)
            while (fillable(l, s.y))
                if (--l <= box.left) {
                    l = box.left;
                    break;
                }
        if (r < box.right)
            while (fillable(r, s.y))
                if (++r == box.right) break;
        // Equal ends mean a single blocked cell, or a box one column wide, in which nothing is
        // ever filled.
        if (l >= r) continue;
        // The ends may be blocked and walls may lie between them, so cells are tested again here
        // and the span is cut into runs j to k - 1.
        for (int32_t j = l; j <= r;) {
            if (!fillable(j, s.y)) {
                ++j;
                continue;
            }
            int32_t k = j;
            while (k <= r && fillable(k, s.y)) land.set(k++, s.y, fill);
            if (box.contains_y(s.y + s.dir)) stack.push_back({j, k - 1, s.y + s.dir, s.dir});
            // A run can be wider than the span that led to it, so the row it came from is scanned
            // again too; this is how the fill gets round overhangs. Cells filled earlier are
            // skipped there, so the work runs out.
            if (box.contains_y(s.y - s.dir)) stack.push_back({j, k - 1, s.y - s.dir, -s.dir});
            // At k == r the last cell is the blocked one that ended the run, so nothing is left to
            // scan.
            if (k >= r) break;
            j = k;
        }
    }
}

// Random lands in play boxes of many widths (runs longer and shorter than the fill's chunks, and
// boxes narrower than the grid), of border, fill and foreign cells, with the border and fill
// values apart and equal, filled from seeds anywhere: the same cells as the plain fill.
TEST(Land2DFill, SameCellsAsThePlainScanLineFill) {
    lfprng::LaggedFibonacciPRNG random(std::string_view("fills"));
    for (const Size play : {Size(1, 9), Size(2, 5), Size(31, 7), Size(33, 20), Size(100, 40), Size(250, 30)}) {
        for (const uint32_t walls : {3u, 6u, 40u}) {
            for (const bool same : {false, true}) {
                const uint16_t fill = same ? kBorder : kFill;
                auto land = Land2D<uint16_t>::create(play, 0);
                for (int32_t y = 0; y < int32_t(land.height()); ++y)
                    for (int32_t x = 0; x < int32_t(land.width()); ++x) {
                        // The upper bound is excluded. With walls = 3 the draw is 0, 1 or 2 and no
                        // cell is 0; with 40, most cells are. Cells outside the play box get
                        // values too, so a fill that leaves the box can be seen.
                        const uint32_t r = random.random_range_u32(0, walls);
                        land.set(x, y, r == 0 ? kBorder : r == 1 ? fill : r == 2 ? 0x0101 : 0);
                    }
                for (int seed = 0; seed < 4; ++seed) {
                    // Drawn over the whole grid, so a seed may fall outside the play box, where
                    // both fills must do nothing.
                    const int32_t x = int32_t(random.random_range_u32(0, land.width()));
                    const int32_t y = int32_t(random.random_range_u32(0, land.height()));
                    // Copied before the fill, so both start from the same cells. The land keeps
                    // its earlier fills, so later seeds meet partly filled ground.
                    auto plain = land;
                    land.fill(x, y, kBorder, fill);
                    plain_scan_fill(plain, x, y, kBorder, fill);
                    ASSERT_EQ(rows_of(land), rows_of(plain)) << play.width << "x" << play.height << " 1/" << walls
                                                             << " " << same << " from " << x << "," << y;
                }
            }
        }
    }
}

// The fill runs over cells of any value but the two it is given, and keeps to the play box.
TEST(Land2DFill, ForeignValuesAreFilledAndPlayBoxIsRespected) {
    auto land = Land2D<uint16_t>::create(Size(6, 3), 0x0101);  // grid 8 x 4, box 1 … 6, rows 1 … 3
    land.set(0, 2, 0x0101);                                    // outside the box, same value
    land.fill(3, 2, kBorder, kFill);
    for (int32_t y = 1; y < 4; ++y)
        for (int32_t x = 1; x < 7; ++x) EXPECT_EQ(land.get(x, y), kFill) << x << "," << y;
    // This cell borders the filled column 1 and holds a fillable value, so the box edge alone
    // keeps the fill out.
    EXPECT_EQ(land.get(0, 2), 0x0101);
    EXPECT_EQ(land.get(7, 2), 0);
    EXPECT_EQ(land.get(3, 0), 0);
}
