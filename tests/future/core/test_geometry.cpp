/*
 * Checks the integer geometry: line walking, inclusive rectangles, power-of-two sizes, polygon
 * rings, Bezier smoothing and a few small helpers. Lines and curves hand out their points one at a
 * time, so helpers first collect them into vectors that can be compared whole. The polygon tests
 * rest on one rule: a closed ring stores its first corner again at the end, and corner walks leave
 * that copy out while edges and smoothing use it. Pixel results are compared exactly, and the
 * fixed-point tangents within a small tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "integral-geometry/integral_geometry.h"

using namespace integral_geometry;
using fpnum::FPNum;

namespace {

std::vector<Point> line_pixels(Point a, Point b) {
    std::vector<Point> out;
    for (Point p : Line(a, b).points()) out.push_back(p);
    return out;
}

// Takes the generator by value and pulls until next() returns empty, so the end point is part of
// the result.
std::vector<Point> drain(BezierCurveSegments seg) {
    std::vector<Point> out;
    while (auto p = seg.next()) out.push_back(*p);
    return out;
}

// The list goes through create, which adds the closing copy, so smoothing sees one more stored
// point than there are corners.
Polygon bezierized(std::vector<Point> corners, uint32_t segments) {
    Polygon p = Polygon::create(std::move(corners));
    p.bezierize(segments);
    return p;
}

}  // namespace

// ---- Lines ---------------------------------------------------------------------------------

TEST(LinePoints, KnownLines) {
    struct Case {
        Point a, b;
        std::vector<Point> expected;
    };
    // Both ends are included, so a line has max(|dx|, |dy|) + 1 pixels and equal ends give a
    // single one.
    const Case cases[] = {
        {{0, 0}, {5, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}}},
        {{3, 3}, {3, 3}, {{3, 3}}},
        {{0, 0}, {0, -3}, {{0, 0}, {0, -1}, {0, -2}, {0, -3}}},
        {{2, 2}, {-1, -1}, {{2, 2}, {1, 1}, {0, 0}, {-1, -1}}},
        {{0, 0}, {-2, 5}, {{0, 0}, {0, 1}, {-1, 2}, {-1, 3}, {-1, 4}, {-2, 5}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(line_pixels(c.a, c.b), c.expected)
            << "(" << c.a.x << "," << c.a.y << ")->(" << c.b.x << "," << c.b.y << ")";
    }
}

// Every pixel of every line in a neighbourhood follows the closed form
// start + s * (ceil((i + 1) * |d| / m) - 1), and the walk ends exactly on the end point.
TEST(LinePoints, MatchesClosedFormForAllDirections) {
    // A start away from the origin, with coordinates of opposite sign, exposes mistakes that a
    // line from (0, 0) would hide.
    const Point start(4, -7);
    for (int dy = -13; dy <= 13; ++dy) {
        for (int dx = -13; dx <= 13; ++dx) {
            const Point end(start.x + dx, start.y + dy);
            const auto pts = line_pixels(start, end);
            const int adx = std::abs(dx), ady = std::abs(dy);
            const int m = std::max(adx, ady);
            ASSERT_EQ(pts.size(), std::size_t(m + 1));
            EXPECT_EQ(pts.front(), start);
            EXPECT_EQ(pts.back(), end);
            // A single-point line has m = 0 and would divide by zero in the closed form; its one
            // pixel has been checked already.
            if (m == 0) continue;
            // Rounds up for a non-negative a and a positive b, which is all the loop passes in.
            const auto ceil_div = [](int a, int b) { return (a + b - 1) / b; };
            const int sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
            for (int i = 0; i <= m; ++i) {
                // For d = (5, 2) and i = 2, y moves by ceil(6 / 5) - 1 = 1. On an axis with no
                // movement the bracket is -1, but the sign factor is 0 and cancels it. At i = m
                // the bracket equals the full distance, hence the exact end.
                const Point want(start.x + sx * (ceil_div((i + 1) * adx, m) - 1),
                                 start.y + sy * (ceil_div((i + 1) * ady, m) - 1));
                ASSERT_EQ(pts[std::size_t(i)], want) << "d=(" << dx << "," << dy << ") i=" << i;
            }
        }
    }
}

TEST(LinePoints, ExhaustedIteratorStaysExhausted) {
    LinePoints it(Point(0, 0), Point(1, 0));
    EXPECT_TRUE(it.next().has_value());
    EXPECT_TRUE(it.next().has_value());
    EXPECT_FALSE(it.next().has_value());
    // Asking again after the end must stay empty and not restart or run past the end point.
    EXPECT_FALSE(it.next().has_value());
}

// ---- Rectangles and sizes ------------------------------------------------------------------

TEST(Rect, InclusiveEdges) {
    const Rect r(12, 12, 1011, 511);
    // Both edges belong to the rectangle, so the width is 1011 - 12 + 1.
    EXPECT_EQ(r.width(), 1000u);
    EXPECT_EQ(r.height(), 500u);
    EXPECT_TRUE(r.contains(Point(12, 511)));
    EXPECT_TRUE(r.contains(Point(1011, 12)));
    EXPECT_FALSE(r.contains(Point(11, 300)));
    EXPECT_FALSE(r.contains(Point(1012, 300)));
    EXPECT_FALSE(r.contains(Point(500, 512)));
    // With inclusive edges an empty rectangle has to be written with right = left - 1 and bottom =
    // top - 1.
    const Rect empty(0, 1, -1, 0);
    EXPECT_EQ(empty.width(), 0u);
    EXPECT_TRUE(empty.is_empty());
    EXPECT_FALSE(empty.contains(Point(0, 0)));
}

TEST(Size, PowersOfTwo) {
    struct Case {
        uint32_t in, out;
    };
    // Zero rounds up to 1, exact powers stay as they are, and 0x80000000 is the largest power of
    // two that 32 bits can hold.
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{3, 4}, Case{1000, 1024}, Case{1024, 1024},
                         Case{1025, 2048}, Case{0x80000000u, 0x80000000u}}) {
        EXPECT_EQ(next_power_of_two(c.in), c.out) << c.in;
    }
    EXPECT_TRUE(Size(1024, 512).is_power_of_two());
    EXPECT_FALSE(Size(1000, 512).is_power_of_two());
    // Zero needs its own case: the usual v & (v - 1) test alone would accept it.
    EXPECT_FALSE(Size(0, 512).is_power_of_two());
}

// ---- Polygons ------------------------------------------------------------------------------

TEST(Polygon, CreateClosesRingAndFromClosesOnlyWhenOpen) {
    const Polygon made = Polygon::create({{0, 0}, {10, 0}, {10, 10}});
    EXPECT_EQ(made.points(), (std::vector<Point>{{0, 0}, {10, 0}, {10, 10}, {0, 0}}));
    // create always appends, even when the list already ends on its first point.
    EXPECT_EQ(Polygon::create({{0, 0}, {10, 0}, {0, 0}}).stored_count(), 4u);
    EXPECT_EQ(Polygon::from({{0, 0}, {10, 0}, {0, 0}}).stored_count(), 3u);
    EXPECT_EQ(Polygon::from({{0, 0}, {10, 0}, {10, 10}}).points(), made.points());
    // An empty list has no first point to repeat, so no closing copy is added.
    EXPECT_TRUE(Polygon::create({}).points().empty());
    EXPECT_TRUE(Polygon::from({}).points().empty());
}

TEST(Polygon, CornersAndEdges) {
    const Polygon p = Polygon::create({{0, 0}, {10, 0}, {10, 10}});
    const auto corners = p.iter();
    EXPECT_EQ(std::vector<Point>(corners.begin(), corners.end()), (std::vector<Point>{{0, 0}, {10, 0}, {10, 10}}));
    std::vector<Line> edges;
    for (Line l : p.iter_edges()) edges.push_back(l);
    // The third edge ends on the closing copy, so n stored points give n - 1 edges without any
    // wrap-around.
    EXPECT_EQ(edges, (std::vector<Line>{{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{10, 10}, {0, 0}}}));
    EXPECT_EQ(p.iter_edges().size(), 3u);
}

TEST(Polygon, SplitEdgeInsertsAfterEdgeStart) {
    Polygon p = Polygon::create({{0, 0}, {10, 0}, {10, 10}});
    p.split_edge(0, Point(5, -1));
    EXPECT_EQ(p.points(), (std::vector<Point>{{0, 0}, {5, -1}, {10, 0}, {10, 10}, {0, 0}}));
    // The last legal index appends after the closing point.
    p.split_edge(4, Point(1, 1));
    // The list has five points by now, with the closing one at index 4, so the new point lands
    // behind it and becomes the last stored.
    EXPECT_EQ(p.points().back(), Point(1, 1));
}

TEST(Polygon, MutableWalkKeepsRingClosed) {
    Polygon p = Polygon::create({{0, 0}, {10, 0}, {10, 10}});
    {
        auto corners = p.iter_mut();
        // The walk hands out three corners, not four. Were the closing copy included as an
        // ordinary point, or not updated afterwards, it could drift away from the first corner.
        EXPECT_EQ(corners.size(), 3u);
        for (Point& c : corners) c += Point(1, 2);
    }
    EXPECT_EQ(p.points(), (std::vector<Point>{{1, 2}, {11, 2}, {11, 12}, {1, 2}}));
}

TEST(PolygonDeathTest, OutOfContractCallsStopTheProcess) {
    EXPECT_DEATH(Polygon().iter_edges(), "out of range");
    EXPECT_DEATH(
        {
            Polygon p = Polygon::create({{0, 0}, {10, 0}, {10, 10}});
            p.split_edge(4, Point(1, 1));
            p.split_edge(6, Point(1, 1));
        },
        "insertion index");
    // Four corners keep the outline clear of the small polygons that bezierize leaves alone, so
    // the zero segment count is really used as a divisor. The pattern accepts either wording of
    // the message.
    EXPECT_DEATH(bezierized({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 0), "division by zero|divide by zero");
}

// ---- Smoothing -----------------------------------------------------------------------------

TEST(CalcPoint, TangentFollowsNeighboursScaledByShortestSide) {
    // Right-angle corner: v = p1 - p3 = (-10, -10), shortest side 10, so each coordinate is
    // -10 * 10 / |v| / 3.
    const FixedVector t = calc_point({0, 0}, {10, 0}, {10, 10});
    // The length of v is about 14.14, so both coordinates come to about -2.357.
    const double want = -10.0 * 10.0 / std::sqrt(200.0) / 3.0;
    EXPECT_NEAR(t.x.to_f64(), want, 1e-5);
    EXPECT_NEAR(t.y.to_f64(), want, 1e-5);
    EXPECT_TRUE(t.x.is_negative());

    // The diagonal is the shortest side here: D = d13 and the tangent is v / 3.
    const FixedVector u = calc_point({0, 0}, {30, 40}, {6, 0});
    // Here v = (-6, 0) and the shortest side is 6 as well, so the scale is 1 and x is -6 / 3.
    EXPECT_NEAR(u.x.to_f64(), -2.0, 1e-5);
    EXPECT_NEAR(u.y.to_f64(), 0.0, 1e-9);

    // First v itself is zero because the outer points coincide, then the shortest side is zero
    // because two neighbours do. Both must give a zero tangent and not divide by a zero length.
    for (const auto& z : {calc_point({3, 4}, {9, 9}, {3, 4}), calc_point({0, 0}, {5, 5}, {5, 5})}) {
        EXPECT_TRUE(z.x.is_zero());
        EXPECT_TRUE(z.y.is_zero());
    }
}

TEST(Bezier, SingleStepYieldsEndPointsOnly) {
    // Four corners and the closing copy make five segments of two points, start and end. The run
    // of equal (0, 0) points comes from the segment between the first corner and its own copy.
    Polygon p = bezierized({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1);
    EXPECT_EQ(p.points(), (std::vector<Point>{
                              {10, 0}, {10, 10}, {10, 10}, {0, 10}, {0, 10}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 0}}));
}

TEST(Bezier, SmallPolygonsAreLeftAlone) {
    Polygon tri = Polygon::from({{0, 0}, {10, 0}, {0, 0}});
    tri.bezierize(5);
    EXPECT_EQ(tri.points(), (std::vector<Point>{{0, 0}, {10, 0}, {0, 0}}));
}

TEST(Bezier, StraightSegmentWithZeroVectors) {
    const FPNum zero;
    const FPNum half = FPNum::new_frac(1, 2);
    // With zero vectors the control points lie on the ends, so the midpoint is 0.375 * 10 + 0.125
    // * 10 = 5.
    EXPECT_EQ(drain(BezierCurveSegments::create({0, 0}, {10, 0}, zero, zero, zero, zero, half)),
              (std::vector<Point>{{0, 0}, {5, 0}, {10, 0}}));
    // Control vectors pull the curve: start - first and end - second.
    const auto bent =
        drain(BezierCurveSegments::create({0, 0}, {10, 0}, zero, FPNum::from_int(8), zero, FPNum::from_int(8), half));
    ASSERT_EQ(bent.size(), 3u);
    EXPECT_EQ(bent[1], Point(5, -6));  // y = 0.375 * -8 * 2

    // Quarter steps away from the origin, all four weights in play: c1 = (10, -4), c2 = (20, 12);
    // the weights at t = 1/4 are 27/64, 27/64, 9/64, 1/64, so y = 1.75 and x = 11.5625, both
    // truncated.
    const FPNum quarter = FPNum::new_frac(1, 4);
    // At t = 3/4 the weights are mirrored: x = 1180 / 64 = 18.4375 and y = 400 / 64 = 6.25, which
    // truncate to (18, 6).
    EXPECT_EQ(drain(BezierCurveSegments::create({10, 4}, {20, 4}, zero, FPNum::from_int(8), zero, FPNum::from_int(-8),
                                                quarter)),
              (std::vector<Point>{{10, 4}, {11, 1}, {15, 4}, {18, 6}, {20, 4}}));
}

// The smoothing uses magnitudes and truncation toward zero only, so mirroring the outline
// through the origin, or swapping the axes, mirrors the result exactly. A sign or axis mix-up
// anywhere in the tangents or the curve breaks this.
TEST(Bezier, SmoothingCommutesWithMirrorAndAxisSwap) {
    // An irregular outline with corners on both sides of each axis, so that neither symmetry can
    // hold by accident.
    const std::vector<Point> outline = {{-40, -10}, {-5, -35}, {30, -20}, {45, 15}, {10, 30}, {-25, 25}};
    const uint32_t segments = 5;
    const Polygon base = bezierized(outline, segments);

    // Six corners plus the closing copy: seven segments of six points each (t = 0 … 4/5, then
    // the end point), and each segment starts on its corner.
    ASSERT_EQ(base.points().size(), 7u * 6u);
    for (std::size_t s = 0; s < 7; ++s) {
        // Segments start at stored point 1, not 0. Stored point 6 is the closing copy, so s = 5
        // maps to corner 0, and s = 6 wraps round to stored point 0, the same corner.
        const std::size_t corner = (s + 1) % 7 == 6 ? 0 : (s + 1) % 7;
        EXPECT_EQ(base.points()[s * 6], outline[corner % outline.size()]) << "segment " << s;
    }

    std::vector<Point> mirrored, swapped;
    for (Point p : outline) {
        mirrored.push_back(-p);
        swapped.push_back(Point(p.y, p.x));
    }
    const Polygon m = bezierized(mirrored, segments);
    const Polygon w = bezierized(swapped, segments);
    ASSERT_EQ(m.points().size(), base.points().size());
    ASSERT_EQ(w.points().size(), base.points().size());
    for (std::size_t i = 0; i < base.points().size(); ++i) {
        // Holds exactly because truncation maps 2.7 to 2 and -2.7 to -2; rounding down would give
        // -3 and break the mirror.
        EXPECT_EQ(m.points()[i], -base.points()[i]) << i;
        EXPECT_EQ(w.points()[i], Point(base.points()[i].y, base.points()[i].x)) << i;
    }

    // The curve stays near the outline: no smoothed point strays far from the corners' box.
    for (Point p : base.points()) {
        // The corners span -40 to 45 in x and -35 to 30 in y, and the limits allow 15 pixels more
        // on every side.
        EXPECT_GE(p.x, -55);
        EXPECT_LE(p.x, 60);
        EXPECT_GE(p.y, -50);
        EXPECT_LE(p.y, 45);
    }
}

// ---- Small helpers -------------------------------------------------------------------------

TEST(EquidistantPoints, EightOffsetsOrFourOnTheDiagonal) {
    const auto e = EquidistantPoints::create(3, 1);
    EXPECT_EQ(std::vector<Point>(e.begin(), e.end()),
              (std::vector<Point>{{3, 1}, {3, -1}, {-3, -1}, {-3, 1}, {1, 3}, {1, -3}, {-1, -3}, {-1, 3}}));
    // When both offsets are equal, swapping them gives the same points again, so the four
    // duplicates are left out.
    const auto d = EquidistantPoints::create(3, 3);
    EXPECT_EQ(std::vector<Point>(d.begin(), d.end()), (std::vector<Point>{{3, 3}, {3, -3}, {-3, -3}, {-3, 3}}));
}

TEST(RangeClamp, InclusiveRange) {
    struct Case {
        int32_t in, out;
    };
    // Both bounds are part of the range and come back unchanged, and the smallest int32_t must
    // clamp without overflowing.
    for (const Case c : {Case{10, 5}, Case{-1, 0}, Case{5, 5}, Case{0, 0}, Case{3, 3}, Case{INT32_MIN, 0}}) {
        EXPECT_EQ(clamp(RangeInclusive{0, 5}, c.in), c.out) << c.in;
    }
}

TEST(Point, FromFixedTruncatesTowardZero) {
    // -2.75 becomes -2 and not -3, and -1/3 on the next line becomes 0.
    EXPECT_EQ(Point::from_fixed(FPNum::new_frac(-11, 4), FPNum::new_frac(11, 4)), Point(-2, 2));
    EXPECT_EQ(Point::from_fixed(FPNum::from_int(-7), FPNum::new_frac(-1, 3)), Point(-7, 0));
}
