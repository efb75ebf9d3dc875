// Wave-function-collapse: edge names, tile transformations and fit, raw tile loading, the solver
// and the land generator.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "landgen/wfc_generator.h"
#include "support/png_writer.h"

namespace {

using namespace landgen::wavefront_collapse;
using integral_geometry::Size;

// The four texts go in clockwise from the top, so indices 0 to 3 of an edge set mean top, right,
// bottom and left in the tests below.
EdgeSet edges_of(const char* top, const char* right, const char* bottom, const char* left) {
    return {Edge::from_description(EdgeDescription::from_text(top)),
            Edge::from_description(EdgeDescription::from_text(right)),
            Edge::from_description(EdgeDescription::from_text(bottom)),
            Edge::from_description(EdgeDescription::from_text(left))};
}

// Pixels are numbered from 1 in row order, so a 3 x 2 image holds 1 2 3 / 4 5 6. With distinct
// values, none of them the 0 fill, a moved pixel can be traced back to its place.
std::shared_ptr<const vec2d::Vec2D<uint16_t>> image(uint32_t w, uint32_t h) {
    auto v = vec2d::Vec2D<uint16_t>::create(Size(w, h), 0);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) v.at(x, y) = uint16_t(y * w + x + 1);
    return std::make_shared<const vec2d::Vec2D<uint16_t>>(std::move(v));
}

// The canonical name is the smaller of the text and its reversal, and reversed records that the
// text was turned round: "cba" becomes "abc" with reversed set. A single leading "!" is taken off
// as the marker, so "!!ab" keeps one as part of its name. Reversal goes by character and not by
// byte, which is why the two bytes of the accented letter stay in order.
TEST(EdgeDescription, CanonicalNamesAndMarkers) {
    struct Case {
        const char* text;
        const char* name;
        bool reversed, symmetrical, forbid_empty;
    };
    for (Case c :
         {Case{"abc", "abc", false, false, false}, Case{"cba", "abc", true, false, false},
          Case{"aba", "aba", false, true, false}, Case{"!ab", "ab", false, false, true},
          Case{"!!ab", "!ab", false, false, true}, Case{"ba", "ab", true, false, false},
          Case{"\xc3\xa9z", "z\xc3\xa9", true, false, false}, Case{"z\xc3\xa9", "z\xc3\xa9", false, false, false}}) {
        const EdgeDescription d = EdgeDescription::from_text(c.text);
        EXPECT_EQ(d.name, c.name) << c.text;
        EXPECT_EQ(d.reversed, c.reversed) << c.text;
        EXPECT_EQ(d.symmetrical, c.symmetrical) << c.text;
        EXPECT_EQ(d.forbid_empty, c.forbid_empty) << c.text;
    }
}

// Two touching edges are read in opposite directions, so an edge fits another whose text is its
// own reversed. "abc" therefore does not fit "abc", while a symmetrical text such as "aba" fits
// itself.
TEST(TileImage, EdgesFitWhenReadBackwards) {
    const EdgeSet e = edges_of("abc", "aba", "cba", "abc");
    EXPECT_TRUE(e[0].fits(e[2]));   // abc against cba
    EXPECT_FALSE(e[0].fits(e[3]));  // abc against abc
    EXPECT_TRUE(e[1].fits(e[1]));   // symmetrical
    EXPECT_EQ(e[2].name(), "cba");
    EXPECT_EQ(e[2].reversed().name(), "abc");
}

// The four edges and the masks 1, 2, 4 and 8 all differ, so each result shows which side went
// where and whether it was reversed.
TEST(TileImage, TransformationsMoveEdgesMasksAndPlacement) {
    const TileImage t = TileImage::create(image(3, 2), 7, edges_of("ab", "cd", "ef", "gh"), {1, 2, 4, 8});
    auto names = [](const TileImage& x) {
        return std::vector<std::string>{x.edges[0].name(), x.edges[1].name(), x.edges[2].name(), x.edges[3].name()};
    };
    const TileImage f = t.flipped();
    // A flip swaps top and bottom and reverses every edge text, because the edges are read round
    // the tile and a reflection turns that direction about. The masks swap places with their sides
    // but keep their values.
    EXPECT_EQ(names(f), (std::vector<std::string>{"fe", "dc", "ba", "hg"}));
    EXPECT_EQ(f.anti_match, (std::array<uint64_t, 4>{4, 2, 1, 8}));
    const TileImage r = t.rotated90();
    // A quarter turn moves each edge on by one side, left to top and top to right, without
    // reversing any text. Width and height trade places, while the image itself compares equal to
    // the source's, so the turn lies in how pixels are looked up.
    EXPECT_EQ(names(r), (std::vector<std::string>{"gh", "ab", "cd", "ef"}));
    EXPECT_EQ(r.block_width(), 2u);
    EXPECT_EQ(r.block_height(), 3u);
    EXPECT_EQ(r.weight, 7);
    EXPECT_EQ(r.image, t.image);

    // Two reflections make a half turn. The reversals cancel out, so both ways must agree on
    // edges, masks and the placement fields; load_tiles relies on the same equality when it is
    // checked further down.
    const TileImage mf = t.mirrored().flipped();
    const TileImage r180 = t.rotated180();
    EXPECT_EQ(names(mf), names(r180));
    EXPECT_EQ(mf.anti_match, r180.anti_match);
    EXPECT_EQ(mf.transposed, r180.transposed);
    EXPECT_EQ(mf.orientation, r180.orientation);

    // Placed pixels follow the turn: a 3 x 2 image (1 2 3 / 4 5 6).
    auto block = [](const TileImage& x) {
        // Reads the tile as it would be drawn, row by row over its turned width and height, so a
        // quarter turn of the 3 x 2 image is read as 2 columns by 3 rows.
        std::vector<uint16_t> out;
        for (uint32_t ty = 0; ty < x.block_height(); ++ty)
            for (uint32_t tx = 0; tx < x.block_width(); ++tx) out.push_back(x.pixel(tx, ty, 0));
        return out;
    };
    EXPECT_EQ(block(t), (std::vector<uint16_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(block(f), (std::vector<uint16_t>{4, 5, 6, 1, 2, 3}));
    EXPECT_EQ(block(t.mirrored()), (std::vector<uint16_t>{3, 2, 1, 6, 5, 4}));
    EXPECT_EQ(block(r180), (std::vector<uint16_t>{6, 5, 4, 3, 2, 1}));
    // The left column read upwards becomes the top row: 1 2 3 / 4 5 6 turns into 4 1 / 5 2 / 6 3.
    EXPECT_EQ(block(r), (std::vector<uint16_t>{4, 1, 5, 2, 6, 3}));               // clockwise
    EXPECT_EQ(block(t.rotated270()), (std::vector<uint16_t>{3, 6, 2, 5, 1, 4}));  // anticlockwise
    // Turning a turned tile keeps reading consistently.
    EXPECT_EQ(block(r.rotated90()), block(r180));
    // A quarter turn one way and then the other must give back the original reading order, which
    // would fail if a turn ignored the orientation the tile already had.
    EXPECT_EQ(block(r.rotated270()), block(t));
}

// All edges are "x" and would fit, so the masks alone decide. The left mask of a is 1 and the
// right mask of b is 3; they share bit 1, which forbids the pair. The right mask of c is 2, and 1
// & 2 is 0, so that pair stands. The veto holds from whichever tile it is asked.
TEST(TileImage, AntiMatchMasksVetoFittingEdges) {
    const TileImage a = TileImage::create(image(1, 1), 1, edges_of("x", "x", "x", "x"), {0, 0, 0, 1});
    const TileImage b = TileImage::create(image(1, 1), 1, edges_of("x", "x", "x", "x"), {0, 3, 0, 0});
    const TileImage c = TileImage::create(image(1, 1), 1, edges_of("x", "x", "x", "x"), {0, 2, 0, 0});
    EXPECT_FALSE(a.is_compatible(b, sideLeft));
    EXPECT_FALSE(b.is_compatible(a, sideRight));
    EXPECT_TRUE(a.is_compatible(c, sideLeft));
}

// Tile images written with libpng in any colour type and depth.
class TileLoading : public testing::Test {
  protected:
    // The process id in the name keeps test processes running at the same time from writing to, or
    // removing, each other's images.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zbf_tile_images_" + std::to_string(getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Any directory inside name must exist already. The check is an EXPECT because a fatal gtest
    // assertion can't be used in a function that returns a value; the path comes back even after a
    // failed write.
    std::string write(const char* name, uint32_t w, uint32_t h, int colour, int depth,
                      const std::vector<uint8_t>& rows) {
        const std::string path = (dir / name).string();
        EXPECT_TRUE(zbtest::WritePng(path, w, h, colour, depth, rows)) << path;
        return path;
    }
};

// A sample of 0 gives the empty value passed second and a nonzero sample the solid value passed
// third. The last argument swaps the two.
TEST_F(TileLoading, SamplesAreTakenAsStored) {
    const std::string grey = write("grey.png", 2, 1, PNG_COLOR_TYPE_GRAY, 8, {0, 200});
    auto v = load_tile_image(grey, 0, 0x8000, false);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->at(0, 0), 0);
    EXPECT_EQ(v->at(1, 0), 0x8000);
    // The same file read with the swap on: sample 0 is now solid and 200 is empty.
    v = load_tile_image(grey, 0, 0x8000, true);
    EXPECT_EQ(v->at(0, 0), 0x8000);
    EXPECT_EQ(v->at(1, 0), 0);

    // Only the first sample of a group counts.
    v = load_tile_image(write("rgba.png", 2, 1, PNG_COLOR_TYPE_RGBA, 8, {0, 255, 255, 255, 9, 0, 0, 0}), 0, 0x8000,
                        false);
    // The first pixel is 0, 255, 255, 255 and stays empty in spite of its other samples. The
    // second is 9, 0, 0, 0 and is solid although its alpha is 0, which also shows that a small
    // nonzero sample is enough.
    EXPECT_EQ(v->at(0, 0), 0);
    EXPECT_EQ(v->at(1, 0), 0x8000);
    // An indexed image is read by palette index.
    v = load_tile_image(write("indexed.png", 2, 1, PNG_COLOR_TYPE_PALETTE, 8, {1, 0}), 0, 0x8000, false);
    // Index 1 is solid and index 0 empty; the colours the palette gives them play no part.
    EXPECT_EQ(v->at(0, 0), 0x8000);
    EXPECT_EQ(v->at(1, 0), 0);
    // A 1-bit image of 10 x 2: one cell per byte, 2 bytes per row, the rest stays empty.
    v = load_tile_image(write("bits.png", 10, 2, PNG_COLOR_TYPE_GRAY, 1, {0x80, 0x00, 0x00, 0x40}), 7, 0x8000, false);
    // The four packed bytes fill the first four cells in order, so the second image row's 0x00 and
    // 0x40 land at x = 2 and 3 of row 0. The cells after them hold the empty value, set to 7 here
    // to tell it from a plain 0.
    EXPECT_EQ(v->at(0, 0), 0x8000);
    EXPECT_EQ(v->at(1, 0), 7);
    EXPECT_EQ(v->at(2, 0), 7);
    EXPECT_EQ(v->at(3, 0), 0x8000);
    EXPECT_EQ(v->at(4, 0), 7);
    EXPECT_EQ(v->at(9, 1), 7);

    // A file that can't be opened and a file that is no PNG both give an empty result instead of
    // stopping the process, so a caller can skip the tile and go on.
    EXPECT_FALSE(load_tile_image((dir / "missing.png").string(), 0, 1, false));
    std::FILE* junk = std::fopen((dir / "junk.png").c_str(), "wb");
    std::fputs("not a png", junk);
    std::fclose(junk);
    EXPECT_FALSE(load_tile_image((dir / "junk.png").string(), 0, 1, false));
}

// A 16-bit sample takes two bytes, so this 2 x 1 image has 4 bytes for 2 cells and the size check
// ends the process. EXPECT_DEATH runs the load in a child process and matches its error output
// against the text.
TEST_F(TileLoading, SixteenBitSamplesStopTheProcess) {
    const std::string path = write("deep.png", 2, 1, PNG_COLOR_TYPE_GRAY, 16, {0, 0, 1, 0});
    EXPECT_DEATH(load_tile_image(path, 0, 1, false), "vec2d size matching image dimensions");
}

// ---- Solver --------------------------------------------------------------------------------------

TEST(WavefrontCollapse, NeighbourLookupBeyondTheGrid) {
    lfprng::LaggedFibonacciPRNG random(std::string_view("x"));
    WavefrontCollapse plain(false);
    plain.generate_map(Size(0, 0), random);  // no rows: ends at once
    CollapseRule rule;
    rule.tile = Tile::numbered(0);
    rule.weight = 1;
    // The rule accepts every border kind, an undecided neighbour and its own tile on all four
    // sides, so no cell can run into a dead end and the whole grid becomes tile 0.
    for (TileSet* s : {&rule.top, &rule.right, &rule.bottom, &rule.left}) {
        for (TileKind k : {tkEmpty, tkOutsideBegin, tkOutsideFill, tkOutsideEnd}) s->insert(Tile::outside(k));
        s->insert(Tile::numbered(0));
    }
    plain.set_rules({rule});
    plain.generate_map(Size(5, 3), random);
    // Unsigned subtraction wraps to the largest value, the coordinate that row 0 or column 0 gets
    // when it asks for the neighbour before it.
    const size_t top = size_t(0) - 1;
    // get_cell takes the row first. Above the 5-wide grid the column picks the border kind: 0 is
    // the beginning, 4 the end and those between are fill.
    EXPECT_EQ(plain.get_cell(top, 0).tile.kind, tkOutsideBegin);
    EXPECT_EQ(plain.get_cell(top, 4).tile.kind, tkOutsideEnd);
    EXPECT_EQ(plain.get_cell(top, 2).tile.kind, tkOutsideFill);
    EXPECT_EQ(plain.get_cell(1, 5).tile.kind, tkOutsideFill);  // beside the grid: by row
    // Beside the grid the row is used instead, so row 0 gives the beginning even though the column
    // is out of range.
    EXPECT_EQ(plain.get_cell(0, top).tile.kind, tkOutsideBegin);
    EXPECT_EQ(plain.get_cell(1, 1).tile, Tile::numbered(0));

    // With wrapping on, the columns just past either side lead back into the row. In a grid one
    // cell wide both reach that same cell.
    WavefrontCollapse wrapped(true);
    wrapped.set_rules({rule});
    wrapped.generate_map(Size(1, 1), random);
    EXPECT_EQ(wrapped.get_cell(0, 1).tile, Tile::numbered(0));
    EXPECT_EQ(wrapped.get_cell(0, top).tile, Tile::numbered(0));
    EXPECT_EQ(Tile::numbered(12).text(), "Numbered(12)");
}

// The only cell has no possibilities and no neighbours to undo, so each pass counts one backtrack
// and changes nothing. Once the count passes 128, at 129, the cell is given up and left empty. No
// candidate was ever found, so the generator's state must not have moved.
TEST(WavefrontCollapse, WithoutRulesBacktracksTheLimitAndLeavesTheCellEmpty) {
    lfprng::LaggedFibonacciPRNG random(std::string_view("x"));
    const auto before = random.state();
    WavefrontCollapse solver(false);
    testing::internal::CaptureStdout();
    solver.generate_map(Size(1, 1), random);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[WFC] Had to backtrack 129 times...\n");
    EXPECT_EQ(solver.get_cell(0, 0).tile, Tile::empty());
    EXPECT_EQ(random.state(), before);
}

TEST(WavefrontCollapse, EveryDecidedPairIsAllowed) {
    // Two tiles that may only alternate horizontally; anything vertically.
    std::vector<CollapseRule> rules(2);
    // Each tile accepts the other to its left and right and itself above and below, so a solved
    // grid has uniform columns that alternate. Borders and undecided neighbours are accepted
    // everywhere and never rule a tile out.
    for (size_t i = 0; i < 2; ++i) {
        rules[i].tile = Tile::numbered(i);
        rules[i].weight = uint32_t(i + 1);
        for (TileSet* s : {&rules[i].top, &rules[i].right, &rules[i].bottom, &rules[i].left}) {
            for (TileKind k : {tkEmpty, tkOutsideBegin, tkOutsideFill, tkOutsideEnd}) s->insert(Tile::outside(k));
        }
        rules[i].left.insert(Tile::numbered(1 - i));
        rules[i].right.insert(Tile::numbered(1 - i));
        rules[i].top.insert(Tile::numbered(i));
        rules[i].bottom.insert(Tile::numbered(i));
    }
    WavefrontCollapse solver(false);
    solver.set_rules(rules);
    lfprng::LaggedFibonacciPRNG random(std::string_view("pairs"));
    solver.generate_map(Size(8, 6), random);
    for (size_t y = 0; y < 6; ++y)
        for (size_t x = 0; x < 8; ++x) {
            const Tile t = solver.get_cell(y, x).tile;
            // Undecided cells must be ruled out first, because two empty neighbours would say
            // nothing about the pairs the rules allow.
            ASSERT_EQ(t.kind, tkNumbered);
            if (x > 0) {
                EXPECT_NE(solver.get_cell(y, x - 1).tile, t);
            }
            if (y > 0) {
                EXPECT_EQ(solver.get_cell(y - 1, x).tile, t);
            }
        }
}

// The collapse loop written plainly: every step rescans every cell in row-major order. The solver
// finds the cells that draw without walking the others; its grid, its backtracking and the words
// it draws must be exactly those of this plain form.
struct PlainCollapse {
    std::vector<CollapseRule> rules;
    // Joins the left and right borders in lookups; the top and bottom stay borders in either case.
    bool wrap = false;
    size_t w = 0, h = 0;
    // Row-major, with cell (y, x) at y * w + x. Each cell also caches the tiles that fit it, valid
    // while has_possibilities is set.
    std::vector<Cell> grid;
    uint32_t backtracks = 0;

    // Wrapping is settled before the range check, so a wrapped column is read as an ordinary cell.
    // SIZE_MAX is what x - 1 yields at column 0.
    Tile tile_at(size_t y, size_t x) const {
        if (wrap && x == SIZE_MAX) x = w - 1;
        if (wrap && x == w) x = 0;
        if (y < h && x < w) return grid[y * w + x].tile;
        // Above or below the grid the position runs along the columns, beside it along the rows.
        // For y = SIZE_MAX and x = 4 in a 5-wide grid, along is 4 and count 5, which gives the
        // end. The beginning is tested first, so a border of length 1 counts as a beginning.
        const size_t along = x < w ? x : y, count = x < w ? w : h;
        return Tile::outside(along == 0 ? tkOutsideBegin : along + 1 == count ? tkOutsideEnd : tkOutsideFill);
    }
    // Takes x before y, unlike tile_at and set. The range check also drops the wrapped coordinates
    // that set passes for cells at the grid's border.
    void clear(size_t x, size_t y) {
        if (x < w && y < h) {
            grid[y * w + x].has_possibilities = false;
            grid[y * w + x].possibilities.clear();
        }
    }
    // The cached list of a cell depends on the tiles around it, so a changed tile drops the lists
    // of its four neighbours and its own. Undoing a decision goes through here too, with an empty
    // tile.
    void set(size_t y, size_t x, Tile t) {
        clear(x + 1, y), clear(x, y + 1), clear(x - 1, y), clear(x, y - 1);
        grid[y * w + x].tile = t;
        clear(x, y);
    }
    // Each pass scans the grid and then either undoes the tiles around its dead ends or decides a
    // single cell. It ends when a scan leaves nothing to do.
    void run(Size size, lfprng::LaggedFibonacciPRNG& random) {
        w = size.width, h = size.height;
        grid.assign(w * h, Cell{});
        for (;;) {
            // The fewest possibilities seen in this scan: SIZE_MAX means no candidate yet, and 0
            // that a dead end was met.
            size_t best = SIZE_MAX;
            std::vector<WavefrontCollapse::Change> pending;
            for (size_t y = 0; y < h; ++y)
                for (size_t x = 0; x < w; ++x) {
                    Cell& cell = grid[y * w + x];
                    if (!(cell.tile == Tile::empty())) continue;
                    if (!cell.has_possibilities) {
                        cell.has_possibilities = true;
                        // A rule fits when each of its four sides accepts the tile or border found
                        // there; the neighbour's own rule isn't asked. Weights are squared, so 3
                        // against 1 becomes 9 against 1. The list keeps the order of the rules,
                        // and the weighted draw depends on that order.
                        for (const CollapseRule& r : rules)
                            if (r.right.contains(tile_at(y, x + 1)) && r.bottom.contains(tile_at(y + 1, x)) &&
                                r.left.contains(tile_at(y, x - 1)) && r.top.contains(tile_at(y - 1, x)))
                                cell.possibilities.emplace_back(r.weight * r.weight, r.tile);
                    }
                    const size_t c = cell.possibilities.size();
                    if (c == 0) {
                        // Past the limit a dead end is skipped and stays empty, so the remaining
                        // cells can still be decided and the loop comes to an end.
                        if (backtracks > 128) continue;
                        // The first dead end throws away the placements gathered so far; later
                        // ones in the same scan add their neighbours to the list. With best at 0
                        // no further cell draws in this scan, but words already drawn stay spent.
                        if (best != 0) pending.clear(), best = 0;
                        if (x + 1 < w) pending.push_back({y, x + 1, Tile::empty()});
                        if (y + 1 < h) pending.push_back({y + 1, x, Tile::empty()});
                        if (x > 0) pending.push_back({y, x - 1, Tile::empty()});
                        if (y > 0) pending.push_back({y - 1, x, Tile::empty()});
                        continue;
                    }
                    // Cells with more possibilities than the best so far are passed over before
                    // drawing. A tie goes on and draws.
                    if (c > best) continue;
                    std::vector<uint32_t> weights;
                    uint32_t total = 0;
                    for (const auto& p : cell.possibilities) weights.push_back(p.first), total += p.first;
                    // The tile is drawn as soon as a cell qualifies, even if a later cell with
                    // fewer possibilities discards it. The words used therefore depend on the scan
                    // order, which the solver has to reproduce. If all weights are 0 there is
                    // nothing to weigh by, and the choice is uniform.
                    const size_t chosen =
                        total != 0 ? lfprng::WeightedIndex::create(weights)->sample(random) : *random.choose_index(c);
                    // A strictly smaller count restarts the list; an equal one joins it.
                    if (c < best) pending.clear(), best = c;
                    pending.push_back({y, x, cell.possibilities[chosen].second});
                }
            // All dead ends of one scan count as a single backtrack. The limit is tested during
            // the scan, so a scan starting at 128 may still add one, and the count stops at 129.
            if (best == 0) {
                for (const auto& ch : pending) set(ch.y, ch.x, ch.tile);
                ++backtracks;
                continue;
            }
            // Every cell is decided, or is a dead end given up after the limit.
            if (pending.empty()) return;
            // One of the tied cells is picked and gets the tile drawn for it during the scan. The
            // others draw afresh in the next scan.
            const auto ch = pending[*random.choose_index(pending.size())];
            set(ch.y, ch.x, ch.tile);
        }
    }
};

// Random rule sets over a few tiles: allowed neighbours, weights (some 0) and which borders and
// undecided neighbours each side accepts all drawn from a seed, so some sets solve at once and
// others run into dead ends and backtrack, some to the limit.
std::vector<CollapseRule> random_rules(lfprng::LaggedFibonacciPRNG& random, size_t tiles) {
    std::vector<CollapseRule> rules(tiles);
    for (size_t i = 0; i < tiles; ++i) {
        rules[i].tile = Tile::numbered(i);
        // Weight 0 is wanted among the results, since a cell whose fitting tiles all weigh 0 takes
        // the uniform draw.
        rules[i].weight = random.random_range_u32(0, 4);
        for (TileSet* s : {&rules[i].top, &rules[i].right, &rules[i].bottom, &rules[i].left}) {
            for (TileKind k : {tkEmpty, tkOutsideBegin, tkOutsideFill, tkOutsideEnd})
                if (random.random_range_u32(0, 8) != 0) s->insert(Tile::outside(k));
            // Each side is drawn on its own, so acceptance need not be mutual: a tile may allow
            // another on its right that does not allow it on its left.
            for (size_t j = 0; j < tiles; ++j)
                if (random.random_range_u32(0, 3) != 0) s->insert(Tile::numbered(j));
        }
    }
    return rules;
}

TEST(WavefrontCollapse, DecidesExactlyAsThePlainRowMajorScan) {
    // Rule sets and sizes come from a generator of their own, so the words a solver draws can't
    // change the rounds that follow.
    lfprng::LaggedFibonacciPRNG maker(std::string_view("rule sets"));
    uint32_t backtracked = 0, at_limit = 0;
    // The last rounds have many tiles on wide grids, so that counts above the small bounds the
    // solver keeps as bits take part as well.
    for (int round = 0; round < 66; ++round) {
        const size_t tiles = round < 60 ? 1 + maker.random_range_u32(0, 6) : 20 + maker.random_range_u32(0, 20);
        const Size size = round < 60 ? Size(1 + maker.random_range_u32(0, 14), 1 + maker.random_range_u32(0, 10))
                                     : Size(70 + maker.random_range_u32(0, 60), 2 + maker.random_range_u32(0, 6));
        const bool wrap = maker.random_range_u32(0, 2) == 0;
        const std::vector<CollapseRule> rules = random_rules(maker, tiles);

        const std::string seed = "round " + std::to_string(round);
        // Two generators from one seed, one for each solver, so any difference in the words drawn
        // shows up in their states afterwards.
        lfprng::LaggedFibonacciPRNG a{std::string_view(seed)}, b{std::string_view(seed)};
        WavefrontCollapse solver(wrap);
        solver.set_rules(rules);
        // Keeps the solver's backtracking message out of the test output; the text itself isn't
        // checked here.
        testing::internal::CaptureStdout();
        solver.generate_map(size, a);
        testing::internal::GetCapturedStdout();
        PlainCollapse plain;
        plain.rules = rules;
        plain.wrap = wrap;
        plain.run(size, b);

        ASSERT_EQ(solver.backtracks(), plain.backtracks) << round;
        // Equal grids are not enough: the state and the index must match too, or whatever draws
        // from the generator next would go another way.
        ASSERT_EQ(a.state(), b.state()) << round;
        ASSERT_EQ(a.index(), b.index()) << round;
        for (size_t y = 0; y < size.height; ++y)
            for (size_t x = 0; x < size.width; ++x) {
                const Cell got = solver.get_cell(y, x), want = plain.grid[y * size.width + x];
                ASSERT_EQ(got.tile, want.tile) << round << " at " << y << "," << x;
                // The cached flags and list lengths left at the end are compared as well, so a
                // cache dropped too often or too rarely can show even where the tiles agree.
                ASSERT_EQ(got.has_possibilities, want.has_possibilities) << round << " at " << y << "," << x;
                ASSERT_EQ(got.possibilities.size(), want.possibilities.size()) << round << " at " << y << "," << x;
            }
        backtracked += plain.backtracks > 0;
        at_limit += plain.backtracks == 129;
    }
    // The rounds cover both paths of the loop, the limit included.
    EXPECT_GT(backtracked, 0u);
    EXPECT_GT(at_limit, 0u);
}

// Three tiles that must differ from every neighbour: greedy choices run into dead ends, so the
// solver backtracks, on the largest grid up to its limit. The grids, the backtracking counts and
// the generator's state afterwards are those of the solver as it stood, pinned by digest.
TEST(WavefrontCollapse, ThreeColouringGridsAsBefore) {
    std::vector<CollapseRule> rules(3);
    for (size_t i = 0; i < 3; ++i) {
        rules[i].tile = Tile::numbered(i);
        rules[i].weight = 10;
        // Each tile accepts the two others on every side but not itself; borders and undecided
        // neighbours are open to all.
        for (TileSet* s : {&rules[i].top, &rules[i].right, &rules[i].bottom, &rules[i].left}) {
            for (TileKind k : {tkEmpty, tkOutsideBegin, tkOutsideFill, tkOutsideEnd}) s->insert(Tile::outside(k));
            for (size_t j = 0; j < 3; ++j)
                if (j != i) s->insert(Tile::numbered(j));
        }
    }
    struct Case {
        // The height of the grid; its width is twice this.
        uint32_t side;
        const char* seed;
        uint32_t backtracks;
        uint64_t digest;
    };
    // The case with 129 backtracks runs to the limit. The digests cover the generator's state as
    // well as the grid, so a change in the order or number of draws alters them even when the
    // tiles come out alike.
    const Case cases[] = {{16, "0", 58, 0xee2f23c65a9b2bb2},
                          {16, "7", 0, 0x6664f84136e25e8b},
                          {32, "1", 12, 0x96412847565534cd},
                          {64, "0", 129, 0x899d12c4aee9c25a},
                          {64, "3", 120, 0xb41d678d804b3d7d}};
    for (const Case& c : cases) {
        WavefrontCollapse solver(false);
        solver.set_rules(rules);
        lfprng::LaggedFibonacciPRNG random{std::string_view(c.seed)};
        testing::internal::CaptureStdout();
        solver.generate_map(Size(c.side * 2, c.side), random);
        testing::internal::GetCapturedStdout();
        // FNV-1a over the tile of every cell (its kind, then its number) and the generator's ring.
        uint64_t h = 0xcbf29ce484222325ull;
        // Each value goes in as eight bytes, lowest first, so the digest doesn't depend on the
        // host's byte order or on the width of the field.
        auto mix = [&h](uint64_t v) {
            for (int b = 0; b < 8; ++b) h = (h ^ ((v >> (8 * b)) & 0xFF)) * 0x100000001b3ull;
        };
        for (size_t y = 0; y < c.side; ++y)
            for (size_t x = 0; x < c.side * 2; ++x) {
                const Tile t = solver.get_cell(y, x).tile;
                mix(t.kind), mix(t.number);
            }
        for (uint32_t word : random.state()) mix(word);
        mix(random.index());
        // The count is checked apart from the digest, which doesn't include it.
        EXPECT_EQ(solver.backtracks(), c.backtracks) << c.side << " " << c.seed;
        EXPECT_EQ(h, c.digest) << c.side << " " << c.seed << std::hex << ": 0x" << h;
    }
}

// ---- Generator -----------------------------------------------------------------------------------

class WfcGenerator : public TileLoading {
  protected:
    // The base set-up is called by hand because this override replaces it. Images go into Tiles
    // below the directory given to the generator, while a tile description names just the file.
    void SetUp() override {
        TileLoading::SetUp();
        std::filesystem::create_directories(dir / "Tiles");
        std::vector<uint8_t> solid(4 * 4, 255), empty(4 * 4, 0);
        write("Tiles/solid.png", 4, 4, PNG_COLOR_TYPE_GRAY, 8, solid);
        write("Tiles/empty.png", 4, 4, PNG_COLOR_TYPE_GRAY, 8, empty);
    }
    // Edges are given as top, right, bottom, left. The permissions to flip, mirror and turn keep
    // their defaults, and a test that wants them sets them afterwards.
    TileDescription tile(const char* name, const char* t, const char* r, const char* b, const char* l) {
        TileDescription d;
        d.name = name;
        d.edges = {EdgeDescription::from_text(t), EdgeDescription::from_text(r), EdgeDescription::from_text(b),
                   EdgeDescription::from_text(l)};
        return d;
    }
    // The feature size goes in as distance_divisor, and solid pixels read back as 0x8000 from the
    // finished land.
    landgen::CollisionSettings settings(uint32_t feature) {
        landgen::CollisionSettings s;
        s.distance_divisor = feature;
        s.solid_value = 0x8000;
        return s;
    }
};

// With everything allowed the copies come as the tile itself, flipped, mirrored, both, and turned
// by 90 and 270 degrees. The half turn equals mirrored and flipped, so it adds no seventh copy.
TEST_F(WfcGenerator, TransformedCopiesInTheirOrder) {
    TemplateDescription t;
    TileDescription all = tile("solid.png", "ab", "cd", "ef", "gh");
    all.can_flip = all.can_mirror = all.can_rotate90 = all.can_rotate180 = all.can_rotate270 = true;
    TileDescription half = tile("solid.png", "ab", "cd", "ef", "gh");
    half.can_rotate180 = true;
    half.can_flip = true;
    TileDescription only180 = tile("solid.png", "ab", "cd", "ef", "gh");
    only180.can_rotate180 = true;
    t.tiles = {all, half, only180, tile("missing.png", "a", "a", "a", "a")};
    const WavefrontCollapseLandGenerator g(t, dir.string());
    testing::internal::CaptureStderr();
    const auto tiles = g.load_tiles(settings(13));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to load a tile!\n");
    // The second tile yields itself and its flip, with no separate half turn although that is
    // allowed. The third yields itself and its half turn. The missing image adds a message and no
    // tile.
    ASSERT_EQ(tiles.size(), 6u + 2u + 2u);
    const TileImage base = tiles[0];
    // Top and right names together with the two placement fields are enough here, because the four
    // edge texts all differ and a moved or reversed side would show.
    auto same = [](const TileImage& a, const TileImage& b) {
        return a.edges[0].name() == b.edges[0].name() && a.edges[1].name() == b.edges[1].name() &&
               a.transposed == b.transposed && a.orientation == b.orientation;
    };
    // Indices 0 to 5 belong to the first description, 6 and 7 to the second, 8 and 9 to the third.
    EXPECT_TRUE(same(tiles[1], base.flipped()));
    EXPECT_TRUE(same(tiles[2], base.mirrored()));
    EXPECT_TRUE(same(tiles[3], base.mirrored().flipped()));
    EXPECT_TRUE(same(tiles[4], base.rotated90()));
    EXPECT_TRUE(same(tiles[5], base.rotated270()));
    EXPECT_TRUE(same(tiles[7], base.flipped()));
    EXPECT_TRUE(same(tiles[9], base.rotated180()));
}

// Weights run in a straight line over the position in the list. At feature size 1 they fall from
// 1960 to 40 over four tiles, in steps of (1960 - 40) / 3 = 640. Size 25 gives the same line
// rising, and 13, the middle, a flat 1000.
TEST_F(WfcGenerator, RuleWeightsFollowTheFeatureSize) {
    TemplateDescription t;
    for (int i = 0; i < 4; ++i) t.tiles.push_back(tile("solid.png", "a", "a", "a", "a"));
    const WavefrontCollapseLandGenerator g(t, dir.string());
    const auto tiles = g.load_tiles(settings(1));
    struct Case {
        uint32_t d;
        std::array<uint32_t, 4> weights;
    };
    for (Case c :
         {Case{1, {1960, 1320, 680, 40}}, Case{25, {40, 680, 1320, 1960}}, Case{13, {1000, 1000, 1000, 1000}}}) {
        const auto rules = g.build_rules(tiles, c.d);
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(rules[i].weight, c.weights[i]) << c.d << " " << i;
    }
    // One tile: no slope to divide by; it weighs like a first tile.
    const auto one = g.build_rules({tiles[0]}, 1);
    EXPECT_EQ(one[0].weight, 1960u);
}

// The "!" is on the top edge alone, so the tile refuses an undecided neighbour above but not to
// its right. The template asks for "q" along the top border, which "x" does not fit.
TEST_F(WfcGenerator, ForbidEmptyAndBorderDemandsShapeTheRules) {
    TemplateDescription t;
    t.tiles = {tile("solid.png", "!x", "y", "z", "w")};
    ComplexEdgeDescription top;
    top.fill = EdgeDescription::from_text("q");
    t.edges.top = top;
    const WavefrontCollapseLandGenerator g(t, dir.string());
    const auto rules = g.build_rules(g.load_tiles(settings(5)), 5);
    EXPECT_FALSE(rules[0].top.contains(Tile::empty()));
    EXPECT_TRUE(rules[0].right.contains(Tile::empty()));
    // Only fill is demanded: the corners accept anything, the cells between need a fitting edge.
    EXPECT_TRUE(rules[0].top.contains(Tile::outside(tkOutsideBegin)));
    EXPECT_TRUE(rules[0].top.contains(Tile::outside(tkOutsideEnd)));
    EXPECT_FALSE(rules[0].top.contains(Tile::outside(tkOutsideFill)));
    // Nothing is demanded of the bottom border, so any edge may lie against it.
    EXPECT_TRUE(rules[0].bottom.contains(Tile::outside(tkOutsideFill)));
}

TEST_F(WfcGenerator, DrawsTilesAndReportsUndecidedCells) {
    TemplateDescription t;
    t.size = Size(10, 8);  // 2 columns of 4-pixel tiles; 2 pixels left over
    t.tiles = {tile("solid.png", "s", "s", "s", "s")};
    lfprng::LaggedFibonacciPRNG random(std::string_view("draw"));
    const auto land = WavefrontCollapseLandGenerator(t, dir.string()).generate_land(settings(13), random);
    // The 10 x 8 template comes back as a land of 16 x 8, so the pixels below are addressed from
    // the play box and not from the land's corner.
    EXPECT_EQ(land.size(), Size(16, 8));
    const auto& box = land.play_box();
    EXPECT_EQ(land.get(box.left, box.top), 0x8000);
    // Column 7 is the last of the second tile, and bottom is itself a row of the play box.
    EXPECT_EQ(land.get(box.left + 7, box.bottom), 0x8000);
    EXPECT_EQ(land.get(box.left + 8, box.top), 0);  // the leftover columns keep the empty value

    // A 1 x 2 grid whose tiles can never sit side by side: the message names what the decided
    // neighbour needs.
    TemplateDescription pair;
    // At 4 pixels a tile this is one row of two cells. A right edge "a" never fits a left edge
    // "xy", so deciding one cell makes the other a dead end until the limit is reached.
    pair.size = Size(8, 4);
    pair.tiles = {tile("solid.png", "-", "a", "-", "xy")};
    // Seeded anew so that the outcome doesn't hang on how many words the first land used; the draw
    // decides which of the two cells stays empty.
    random = lfprng::LaggedFibonacciPRNG(std::string_view("draw"));
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    WavefrontCollapseLandGenerator(pair, dir.string()).generate_land(settings(13), random);
    testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    // Cell (0, 0) is the one left over. Its right neighbour has the left edge "xy", so the edge
    // needed here is that text read backwards, "yx". The border to the left is shown as "|" and
    // those above and below as "-".
    EXPECT_NE(err.find("Couldn't find a tile to place here (row, column): (0, 0) with edges: [-, yx, -, |]\n"),
              std::string::npos)
        << err;
}

// With no tile to give a cell size, one undecided cell is still tried and reported: the solver
// backtracks to its limit, then a single message for (0, 0) follows the loading error. No pixel is
// set anywhere in the land.
TEST_F(WfcGenerator, NoLoadableTilesGivesAnEmptyPlayBox) {
    TemplateDescription t;
    t.size = Size(8, 8);
    t.tiles = {tile("missing.png", "a", "a", "a", "a")};
    lfprng::LaggedFibonacciPRNG random(std::string_view("none"));
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const auto land = WavefrontCollapseLandGenerator(t, dir.string()).generate_land(settings(13), random);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[WFC] Had to backtrack 129 times...\n");
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        "Failed to load a tile!\nCouldn't find a tile to place here (row, column): (0, 0) with edges: [-, |, -, |]\n");
    for (uint16_t v : land.grid().cells()) EXPECT_EQ(v, 0);
}

// Both limits are allowed values, so 0 and 26 are the nearest that stop the process. The template
// has no tiles, so the check doesn't depend on any being loaded.
TEST_F(WfcGenerator, FeatureSizeOutsideOneToTwentyFiveStops) {
    const WavefrontCollapseLandGenerator g(TemplateDescription{}, dir.string());
    lfprng::LaggedFibonacciPRNG random(std::string_view("x"));
    EXPECT_DEATH(g.generate_land(settings(0), random), "assertion failed: parameters.distance_divisor >= 1");
    EXPECT_DEATH(g.generate_land(settings(26), random), "assertion failed: parameters.distance_divisor <= 25");
}

}  // namespace

namespace {

// The message carries the grid and tile counts, so the test also pins how they are worked out:
// 8192 / 4 gives 2048 cells a side, over 4 million in all.
TEST_F(WfcGenerator, AbsurdGridStopsBeforeAllocating) {
    TemplateDescription t;
    t.size = Size(8192, 8192);  // 2048 x 2048 cells of 4-pixel tiles
    t.tiles = {tile("solid.png", "s", "s", "s", "s")};
    lfprng::LaggedFibonacciPRNG random(std::string_view("big"));
    EXPECT_DEATH(WavefrontCollapseLandGenerator(t, dir.string()).generate_land(settings(13), random),
                 "wave-function-collapse grid of 2048x2048 cells with 1 tiles is too large");
    // A grid of allowed size with so many tiles that the cached tile lists would not fit.
    t.size = Size(4096, 4096);
    // 4096 / 4 gives 1024 cells a side, about a million cells. Each may cache an entry for each of
    // the 800 tiles, up to some 839 million entries, so the limit has to take in the tile count as
    // well as the grid.
    t.tiles.assign(800, tile("solid.png", "s", "s", "s", "s"));
    EXPECT_DEATH(WavefrontCollapseLandGenerator(t, dir.string()).generate_land(settings(13), random),
                 "wave-function-collapse grid of 1024x1024 cells with 800 tiles is too large");
}

}  // namespace
