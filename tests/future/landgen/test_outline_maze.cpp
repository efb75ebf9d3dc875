// The working outline (placement, distortion, intersection, mirroring) and the outline and maze
// land generators, with the generator's word consumption checked through its state.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "landgen/maze.h"
#include "landgen/outline.h"
#include "landgen/template_based.h"

namespace {

using integral_geometry::Point;
using integral_geometry::Polygon;
using integral_geometry::Rect;
using integral_geometry::Size;
using landgen::outline_template_based::OutlinePoints;
using landgen::outline_template_based::OutlineTemplate;
using landgen::outline_template_based::solve_intersection;
using landgen::outline_template_based::TemplatedLandGenerator;
using lfprng::LaggedFibonacciPRNG;

LaggedFibonacciPRNG rng(const char* seed = "outline") {
    return LaggedFibonacciPRNG(std::string_view(seed));
}

// How many next_u32 calls separate two generators of the same seed (up to a limit).
int words_drawn(LaggedFibonacciPRNG used, const char* seed) {
    LaggedFibonacciPRNG fresh = rng(seed);
    for (int n = 0; n < 64; ++n) {
        if (fresh.state() == used.state() && fresh.index() == used.index()) return n;
        fresh.next_u32();
    }
    return -1;
}

landgen::CollisionSettings settings(bool distort = true, bool smooth = true) {
    landgen::CollisionSettings s;
    s.distance_divisor = 31;
    s.empty_value = 0;
    s.solid_value = 0x8000;
    s.no_distortion = !distort;
    s.no_smoothing = !smooth;
    return s;
}

TEST(OutlinePoints, PlacementDrawsTwoWordsPerRectangleAndClosesRings) {
    OutlineTemplate t;
    t.size = Size(1000, 500);
    t = t.add_island(std::vector<Rect>{Rect(10, 20, 14, 20)})  // one-rectangle island: a single point
            .add_island(std::vector<Rect>{Rect(0, 0, 0, 0), Rect(100, 0, 100, 0), Rect(100, 100, 100, 100)})
            .add_fill_points(std::vector<Point>{Point(5, 5), Point(6, 6)});
    t.walls = {{Rect(0, 400, 0, 400), Rect(900, 400, 900, 400)}};
    auto random = rng();
    const Rect play(12, 12, 1011, 511);
    OutlinePoints o = OutlinePoints::from_outline_template(t, play, Size(1024, 512), random);
    EXPECT_EQ(words_drawn(random, "outline"), 2 * 6);
    ASSERT_EQ(o.islands.size(), 2u);
    EXPECT_EQ(o.islands[0].stored_count(), 1u);
    EXPECT_GE(o.islands[0].points()[0].x, 22);
    EXPECT_LE(o.islands[0].points()[0].x, 26);
    // A 1 x 1 rectangle always gives its own cell, offset by the play box.
    EXPECT_EQ(o.islands[1].points(),
              (std::vector<Point>{Point(12, 12), Point(112, 12), Point(112, 112), Point(12, 12)}));
    EXPECT_EQ(o.fill_points[1], Point(18, 18));
    EXPECT_EQ(o.total_len(), 0u + 3u + 2u);
    EXPECT_EQ(o.clamp_box, Rect(-2048, -2048, 1023 + 2048, 511 + 2048));

    // Mirroring and flipping twice restore every point; the rings stay closed.
    const OutlinePoints before = o;
    o.mirror();
    EXPECT_EQ(o.islands[1].points()[0], Point(1011, 12));
    EXPECT_EQ(o.islands[1].points().back(), o.islands[1].points().front());
    o.mirror();
    o.flip();
    o.flip();
    EXPECT_EQ(o.islands[1].points(), before.islands[1].points());
    EXPECT_EQ(o.walls[0].points(), before.walls[0].points());
    EXPECT_EQ(o.fill_points, before.fill_points);
}

TEST(OutlinePoints, SolveIntersection) {
    const Rect clamp(-100, -100, 200, 200);
    // A segment parallel to the normal line never meets it.
    EXPECT_FALSE(solve_intersection(clamp, Point(0, 0), Point(0, 1), Point(5, 0), Point(5, 10)).has_value());
    // The horizontal normal line through (50, 50) meets the vertical segment x = 80 ahead.
    auto hit = solve_intersection(clamp, Point(50, 50), Point(1, 0), Point(80, 0), Point(80, 100));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->second, 30u);
    EXPECT_LT(hit->first, 0);
    // Far away, the meeting point is clamped; beyond 32766 the distance is the largest value.
    const Rect huge(-100000, -100000, 100000, 100000);
    hit = solve_intersection(huge, Point(0, 0), Point(0, 1), Point(-10, 50000), Point(10, 50000));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->second, 2147483647u);
}

// Drawing walks only the steps of an edge that fall on the land and sets there exactly the cells
// the line's own walk sets, also for corners far outside the land.
TEST(OutlinePoints, DrawSetsTheCellsOfTheLineWalkOnTheLandOnly) {
    const std::pair<Point, Point> lines[] = {
        {Point(5, 5), Point(200, 90)},           {Point(-300, 400), Point(700, -20)}, {Point(250, 3), Point(251, 700)},
        {Point(-90000, 70), Point(90000, 60)},   {Point(10, 10), Point(10, 10)},      {Point(600, 300), Point(-50, -1)},
        {Point(17, -100000), Point(16, 100000)}, {Point(511, 255), Point(0, 0)},
    };
    for (const auto& [a, b] : lines) {
        OutlinePoints o;
        o.islands.push_back(Polygon::from({a, b}));
        auto drawn = land2d::Land2D<uint16_t>::create(Size(500, 250), 0);
        o.draw(drawn, 1);
        auto walked = land2d::Land2D<uint16_t>::create(Size(500, 250), 0);
        for (integral_geometry::Line edge : o.islands[0].iter_edges()) walked.fill_from_iter(edge.points(), 1);
        int32_t differing = 0, set = 0;
        for (int32_t y = 0; y < int32_t(drawn.height()); ++y)
            for (int32_t x = 0; x < int32_t(drawn.width()); ++x) {
                differing += drawn.get(x, y) != walked.get(x, y);
                set += drawn.get(x, y) != 0;
            }
        EXPECT_EQ(differing, 0) << a.x << "," << a.y << " to " << b.x << "," << b.y;
        EXPECT_GT(set, 0);
    }
    // Two billion steps long: only the ones on the land are walked.
    OutlinePoints o;
    o.islands.push_back(Polygon::from({Point(-1000000000, 100), Point(1000000000, 120)}));
    auto land = land2d::Land2D<uint16_t>::create(Size(500, 250), 0);
    o.draw(land, 1);
    for (int32_t x = 0; x < int32_t(land.width()); ++x) {
        int32_t in_column = 0;
        for (int32_t y = 0; y < int32_t(land.height()); ++y)
            if (land.get(x, y) != 0) {
                ++in_column;
                EXPECT_TRUE(y >= 109 && y <= 111) << x << "," << y;
            }
        EXPECT_GE(in_column, 1) << x;
    }
}

TEST(OutlinePoints, DistortionSplitsLongEdgesOnlyAndRepeats) {
    OutlinePoints o;
    o.size = Size(1024, 512);
    o.play_box = Rect(0, 0, 1023, 511);
    o.clamp_box = Rect(-2048, -2048, 3071, 2559);
    o.islands.push_back(Polygon::create({Point(100, 100), Point(120, 100), Point(120, 120)}));
    // Every edge shorter than 3 d: one pass, no word, nothing changes.
    auto random = rng();
    OutlinePoints unchanged = o;
    unchanged.distort(10, 100, random);
    EXPECT_EQ(unchanged.islands[0].points(), o.islands[0].points());
    EXPECT_EQ(words_drawn(random, "outline"), 0);

    o.islands[0] = Polygon::create({Point(100, 100), Point(900, 100), Point(900, 400), Point(100, 400)});
    OutlinePoints a = o, b = o;
    auto ra = rng(), rb = rng();
    a.distort(10, 100, ra);
    b.distort(10, 100, rb);
    EXPECT_GT(a.islands[0].stored_count(), 20u);
    EXPECT_EQ(a.islands[0].points(), b.islands[0].points());
    // Every corner stays inside the play box shrunk by d.
    for (Point p : a.islands[0].points()) {
        EXPECT_GE(p.x, 10);
        EXPECT_LE(p.x, 1013);
        EXPECT_GE(p.y, 10);
        EXPECT_LE(p.y, 501);
    }
}

OutlineTemplate box_template(bool fill) {
    OutlineTemplate t;
    t.size = Size(1000, 500);
    t = t.add_island(std::vector<Rect>{Rect(100, 200, 100, 200), Rect(800, 200, 800, 200), Rect(800, 499, 800, 499),
                                       Rect(100, 499, 100, 499)});
    if (fill) t = t.add_fill_points(std::vector<Point>{Point(1, 1)});
    return t;
}

TEST(TemplatedLandGenerator, OpensRegionsWithFillPointsAndKeepsIslandsSolid) {
    auto random = rng();
    const auto land = TemplatedLandGenerator(box_template(true)).generate_land(settings(false, false), random);
    EXPECT_EQ(land.size(), Size(1024, 512));
    EXPECT_EQ(land.play_box(), Rect(12, 12, 1011, 511));
    EXPECT_EQ(land.get(12 + 500, 12 + 350), 0x8000);  // inside the island
    EXPECT_EQ(land.get(12 + 500, 12 + 100), 0);       // sky reached by the fill
    EXPECT_EQ(land.get(12 + 100, 12 + 200), 0x8000);  // outline traced solid again
    EXPECT_EQ(land.get(5, 300), 0);                   // outside the play box
    EXPECT_EQ(words_drawn(random, "outline"), 2 * 4);

    // Without fill points the play box keeps only the base value.
    auto r2 = rng();
    const auto solid = TemplatedLandGenerator(box_template(false)).generate_land(settings(false, false), r2);
    for (int32_t y = 12; y <= 511; y += 13)
        for (int32_t x = 12; x <= 1011; x += 17) ASSERT_EQ(solid.get(x, y), 0x8000);
}

TEST(TemplatedLandGenerator, InversionWordOnlyWhenNegativeAndInvertible) {
    struct Case {
        bool negative, invertible;
        int extra_words;
    };
    for (Case c : {Case{false, true, 0}, Case{true, false, 0}, Case{true, true, 1}}) {
        OutlineTemplate t = box_template(true);
        t.is_negative = c.negative;
        t.can_invert = c.invertible;
        auto random = rng();
        const auto land = TemplatedLandGenerator(t).generate_land(settings(false, false), random);
        EXPECT_EQ(words_drawn(random, "outline"), 8 + c.extra_words) << c.negative << c.invertible;
        if (c.negative && !c.invertible) {
            EXPECT_EQ(land.get(12 + 500, 12 + 350), 0);       // island hollow
            EXPECT_EQ(land.get(12 + 500, 12 + 100), 0x8000);  // filled region solid
        }
    }
}

TEST(TemplatedLandGenerator, SameSeedSameLandWithDistortionAndSmoothing) {
    const TemplatedLandGenerator g(box_template(true));
    auto r1 = rng("same"), r2 = rng("same"), r3 = rng("other");
    const auto a = g.generate_land(settings(), r1);
    const auto b = g.generate_land(settings(), r2);
    const auto c = g.generate_land(settings(), r3);
    EXPECT_TRUE(std::equal(a.grid().cells().begin(), a.grid().cells().end(), b.grid().cells().begin()));
    EXPECT_FALSE(std::equal(a.grid().cells().begin(), a.grid().cells().end(), c.grid().cells().begin()));
}

landgen::maze::MazeTemplate maze_template(bool invert, uint32_t braidness = 10) {
    return landgen::maze::MazeTemplate{4096, 2048, 256, 100, braidness, invert};
}

TEST(MazeLandGenerator, NormalMazeHasOneCorridorSystem) {
    auto random = rng("maze");
    testing::internal::CaptureStdout();
    const auto outline = landgen::maze::MazeLandGenerator(maze_template(false)).carve(Size(4096, 2048), random);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(outline.fill_points.size(), 1u);
    // The centre of maze cell (1, 1): offsets 128, cell 256.
    EXPECT_EQ(outline.fill_points[0], Point(128 + 256 + 128, 128 + 256 + 128));
    EXPECT_EQ(outline.islands.back().points(), (std::vector<Point>{Point(512, 512), Point(512, 512)}));
    // Each traced island is written as its points and "e".
    EXPECT_NE(out.find("\ne\n\n"), std::string::npos);
}

TEST(MazeLandGenerator, InvertedMazeHasAtMostThreeCorridorSystemsAndAcceptsBraidnessZero) {
    auto random = rng("maze");
    testing::internal::CaptureStdout();
    const auto outline = landgen::maze::MazeLandGenerator(maze_template(true, 0)).carve(Size(4096, 2048), random);
    testing::internal::GetCapturedStdout();
    EXPECT_GE(outline.fill_points.size(), 1u);
    EXPECT_LE(outline.fill_points.size(), 3u);
}

TEST(MazeLandGenerator, CorridorsAreOpenInTheLand) {
    for (bool invert : {false, true}) {
        auto r1 = rng("maze land"), r2 = rng("maze land");
        const landgen::maze::MazeLandGenerator g(maze_template(invert));
        testing::internal::CaptureStdout();
        const auto a = g.generate_land(settings(false, false), r1);
        const auto b = g.generate_land(settings(false, false), r2);
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(std::equal(a.grid().cells().begin(), a.grid().cells().end(), b.grid().cells().begin()));
        // The first room's centre is corridor: open in a normal maze, solid in an inverted one.
        // Without distortion and smoothing the outlines lie exactly on the maze grid.
        EXPECT_EQ(a.get(512, 512), invert ? 0x8000 : 0) << invert;
        // The outermost ring of maze cells is wall: solid in a normal maze, open when inverted.
        EXPECT_EQ(a.get(200, 1000), invert ? 0 : 0x8000) << invert;
    }
}

}  // namespace
