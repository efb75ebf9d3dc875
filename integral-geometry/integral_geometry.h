// Integer geometry shared by the land grid, the planner and the land generators: points,
// sizes, rectangles, line rasterisation, closed polygons and the Bezier smoothing of
// outlines. Coordinates are signed 32-bit pixels; the smoothing computes in FixedPoint so
// that every smoothed outline is reproducible bit for bit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <vector>

#include "fpnum/fpnum.h"

namespace integral_geometry {

struct Point {
    int32_t x = 0;
    int32_t y = 0;

    constexpr Point() = default;
    constexpr Point(int32_t px, int32_t py) : x(px), y(py) {}

    static constexpr Point zero() { return Point(0, 0); }
    // A planner waypoint: each coordinate rounded toward zero, kept to its low 32 bits.
    static Point from_fixed(const fpnum::FPNum& fx, const fpnum::FPNum& fy);

    constexpr bool operator==(const Point&) const = default;
    constexpr Point operator+(Point o) const { return Point(x + o.x, y + o.y); }
    constexpr Point operator-(Point o) const { return Point(x - o.x, y - o.y); }
    constexpr Point operator-() const { return Point(-x, -y); }
    constexpr Point operator*(int32_t k) const { return Point(x * k, y * k); }
    constexpr Point& operator+=(Point o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Point& operator-=(Point o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
};

struct Size {
    uint32_t width = 0;
    uint32_t height = 0;

    constexpr Size() = default;
    constexpr Size(uint32_t w, uint32_t h) : width(w), height(h) {}
    static constexpr Size square(uint32_t side) { return Size(side, side); }

    constexpr bool operator==(const Size&) const = default;
    constexpr uint64_t area() const { return uint64_t(width) * height; }
    constexpr bool is_power_of_two() const;
    // The least power of two at or above each side (1 for 0 and 1). Sides above 2^31 have no
    // such 32-bit power; callers refuse them before asking.
    constexpr Size next_power_of_two() const;
};

constexpr uint32_t next_power_of_two(uint32_t v) {
    if (v <= 1) return 1;
    --v;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1;
}
constexpr bool is_power_of_two(uint32_t v) {
    return v != 0 && (v & (v - 1)) == 0;
}

constexpr bool Size::is_power_of_two() const {
    return integral_geometry::is_power_of_two(width) && integral_geometry::is_power_of_two(height);
}
constexpr Size Size::next_power_of_two() const {
    return Size(integral_geometry::next_power_of_two(width), integral_geometry::next_power_of_two(height));
}

// All four edges inclusive: a rectangle with right = left - 1 is empty (width 0).
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = -1;
    int32_t bottom = -1;

    constexpr Rect() = default;
    constexpr Rect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}
    static constexpr Rect at_origin(Size s) { return Rect(0, 0, int32_t(s.width) - 1, int32_t(s.height) - 1); }

    constexpr bool operator==(const Rect&) const = default;
    constexpr uint32_t width() const { return uint32_t(right - left + 1); }
    constexpr uint32_t height() const { return uint32_t(bottom - top + 1); }
    constexpr Size size() const { return Size(width(), height()); }
    constexpr bool is_empty() const { return right < left || bottom < top; }
    constexpr Point top_left() const { return Point(left, top); }
    constexpr Point bottom_right() const { return Point(right, bottom); }
    constexpr bool contains(Point p) const { return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom; }
    constexpr bool contains_x(int32_t x) const { return left <= x && x <= right; }
    constexpr bool contains_y(int32_t y) const { return top <= y && y <= bottom; }
};

// The pixels of a line, first and last included (Bresenham-style accumulators).
class LinePoints {
  public:
    LinePoints(Point start, Point end);

    // The next pixel, or nothing once all max(|dx|, |dy|) + 1 have been yielded.
    std::optional<Point> next();

    struct iterator {
        using value_type = Point;
        using difference_type = std::ptrdiff_t;
        LinePoints* owner = nullptr;
        std::optional<Point> current;
        Point operator*() const { return *current; }
        iterator& operator++() {
            current = owner->next();
            return *this;
        }
        void operator++(int) { ++*this; }
        bool operator==(std::default_sentinel_t) const { return !current.has_value(); }
    };
    iterator begin() { return iterator{this, next()}; }
    std::default_sentinel_t end() { return {}; }

  private:
    int32_t accum_x_ = 0;
    int32_t accum_y_ = 0;
    int32_t dx_ = 0;  // |dx|
    int32_t dy_ = 0;  // |dy|
    int32_t sx_ = 0;
    int32_t sy_ = 0;
    Point current_;
    int32_t total_steps_ = 0;
    int32_t step_ = 0;
};

struct Line {
    Point start;
    Point end;

    constexpr Line() = default;
    constexpr Line(Point s, Point e) : start(s), end(e) {}
    constexpr bool operator==(const Line&) const = default;
    LinePoints points() const { return LinePoints(start, end); }
};

// One cubic Bezier segment walked at a fixed parameter step; yields B(t) for every t below
// just-under-one, then the end point exactly once.
class BezierCurveSegments {
  public:
    BezierCurveSegments(Point start, Point end, fpnum::FPNum c1x, fpnum::FPNum c1y, fpnum::FPNum c2x, fpnum::FPNum c2y,
                        fpnum::FPNum delta);
    // Control points start - first vector and end - second vector.
    static BezierCurveSegments create(Point start, Point end, fpnum::FPNum first_x, fpnum::FPNum first_y,
                                      fpnum::FPNum second_x, fpnum::FPNum second_y, fpnum::FPNum delta);

    std::optional<Point> next();

  private:
    Point start_;
    Point end_;
    fpnum::FPNum c1x_, c1y_, c2x_, c2y_;
    fpnum::FPNum t_;
    fpnum::FPNum max_t_;
    fpnum::FPNum delta_;
    bool end_yielded_ = false;
};

class Polygon;

// Mutable access to a polygon's corners; when it goes away the first point is copied over
// the last, so the ring stays closed however the corners were moved.
class PolygonPointsIteratorMut {
  public:
    explicit PolygonPointsIteratorMut(Polygon& polygon);
    ~PolygonPointsIteratorMut();
    PolygonPointsIteratorMut(const PolygonPointsIteratorMut&) = delete;
    PolygonPointsIteratorMut& operator=(const PolygonPointsIteratorMut&) = delete;

    Point* begin();
    Point* end();
    std::size_t size() const;
    Point& operator[](std::size_t i);

  private:
    Polygon& polygon_;
};

// A closed ring: the last stored point repeats the first, so n stored points are n - 1
// corners and n - 1 edges.
class Polygon {
  public:
    Polygon() = default;
    // The given corners plus a copy of the first (nothing is added to an empty list).
    static Polygon create(std::vector<Point> corners);
    // Takes the list over; closes it only when its last point differs from its first.
    static Polygon from(std::vector<Point> points);

    const std::vector<Point>& points() const { return points_; }
    std::vector<Point>& raw_points() { return points_; }
    std::size_t stored_count() const { return points_.size(); }
    std::size_t edges_count() const { return points_.empty() ? 0 : points_.size() - 1; }

    // The corners, each once (every stored point but the last).
    std::span<const Point> iter() const;
    PolygonPointsIteratorMut iter_mut() { return PolygonPointsIteratorMut(*this); }

    struct EdgeIterator {
        using value_type = Line;
        using difference_type = std::ptrdiff_t;
        const Point* at = nullptr;
        Line operator*() const { return Line(at[0], at[1]); }
        EdgeIterator& operator++() {
            ++at;
            return *this;
        }
        void operator++(int) { ++at; }
        bool operator==(const EdgeIterator&) const = default;
    };
    struct Edges {
        EdgeIterator first, last;
        EdgeIterator begin() const { return first; }
        EdgeIterator end() const { return last; }
        std::size_t size() const { return std::size_t(last.at - first.at); }
    };
    // The lines between consecutive stored points. An empty polygon has no edges to give and
    // stops the process.
    Edges iter_edges() const;
    Line edge(std::size_t index) const;

    // Inserts point after stored point edge_index, splitting that edge in two.
    void split_edge(std::size_t edge_index, Point point);

    // Replaces the points by the smoothed outline: segments_num Bezier steps per edge.
    void bezierize(uint32_t segments_num);

  private:
    std::vector<Point> points_;
};

// The tangent at corner p2 between p1 and p3 used by the smoothing.
struct FixedVector {
    fpnum::FPNum x;
    fpnum::FPNum y;
};
FixedVector calc_point(Point p1, Point p2, Point p3);

// The offsets at the same distance from the origin as (a, b): eight, or four when a = b.
class EquidistantPoints {
  public:
    static EquidistantPoints create(int32_t a, int32_t b);
    const Point* begin() const { return points_.data(); }
    const Point* end() const { return points_.data() + count_; }
    std::size_t size() const { return count_; }
    Point operator[](std::size_t i) const { return points_[i]; }

  private:
    std::array<Point, 8> points_{};
    std::size_t count_ = 0;
};

// Clamping into an inclusive range of signed 32-bit integers.
struct RangeInclusive {
    int32_t start;
    int32_t end;
};
constexpr int32_t clamp(RangeInclusive range, int32_t value) {
    if (value < range.start) return range.start;
    if (value >= range.end) return range.end;
    return value;
}

}  // namespace integral_geometry
