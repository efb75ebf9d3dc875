// Line rasterisation, polygon editing and the Bezier smoothing of outlines.
#include "integral_geometry.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "base/base.h"

namespace integral_geometry {

namespace {

// Steps along pixel lines, keeps polygons as closed rings and rounds their corners with cubic
// curves. A ring stores its first point again at the end, and corner and edge counts rely on that
// copy. For smoothing, bezierize gets a tangent for each stored point from calc_point, turns the
// tangents at both ends of an edge into control points, and drains one BezierCurveSegments per
// edge into a new list.
int32_t sign_of(int32_t v) {
    return (v > 0) - (v < 0);
}
int32_t abs32(int32_t v) {
    return v < 0 ? -v : v;
}
// Coordinate differences wrap at 32 bits like the outline arithmetic that places the points.
int32_t wrapping_sub(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) - uint32_t(b));
}

}  // namespace

// ---- Lines --------------------------------------------------------------------------------

LinePoints::LinePoints(Point start, Point end) : current_(start) {
    const int32_t dx = end.x - start.x;
    const int32_t dy = end.y - start.y;
    dx_ = abs32(dx);
    dy_ = abs32(dy);
    sx_ = sign_of(dx);
    sy_ = sign_of(dy);
    total_steps_ = dx_ > dy_ ? dx_ : dy_;
}

// Each axis adds its own length per call and moves one pixel when its sum exceeds the longer
// length. The test is strict, so the first call yields the start itself. From (0,0) to (3,1) the y
// sum runs 1, 2, 3, 4 against 3, giving (0,0), (1,0), (2,0), (3,1). Equal ends yield one point.
std::optional<Point> LinePoints::next() {
    if (step_ > total_steps_) return std::nullopt;
    accum_x_ += dx_;
    accum_y_ += dy_;
    if (accum_x_ > total_steps_) {
        current_.x += sx_;
        accum_x_ -= total_steps_;
    }
    if (accum_y_ > total_steps_) {
        current_.y += sy_;
        accum_y_ -= total_steps_;
    }
    ++step_;
    return current_;
}

// ---- Polygons -----------------------------------------------------------------------------

PolygonPointsIteratorMut::PolygonPointsIteratorMut(Polygon& polygon) : polygon_(polygon) {}

// Until this runs, the closing copy may still hold the old first corner, so the polygon should be
// read only after the iterator is gone.
PolygonPointsIteratorMut::~PolygonPointsIteratorMut() {
    auto& pts = polygon_.raw_points();
    if (!pts.empty()) pts.back() = pts.front();
}

Point* PolygonPointsIteratorMut::begin() {
    return polygon_.raw_points().data();
}
Point* PolygonPointsIteratorMut::end() {
    return begin() + size();
}
std::size_t PolygonPointsIteratorMut::size() const {
    return polygon_.edges_count();
}
Point& PolygonPointsIteratorMut::operator[](std::size_t i) {
    return begin()[i];
}

Polygon Polygon::create(std::vector<Point> corners) {
    Polygon p;
    p.points_ = std::move(corners);
    // The copy is added even when the list already ends with its first corner: A, B, C, A becomes
    // A, B, C, A, A. Lists that may be closed belong in from().
    if (!p.points_.empty()) p.points_.push_back(p.points_.front());
    return p;
}

Polygon Polygon::from(std::vector<Point> points) {
    Polygon p;
    p.points_ = std::move(points);
    if (!p.points_.empty() && !(p.points_.back() == p.points_.front())) p.points_.push_back(p.points_.front());
    return p;
}

std::span<const Point> Polygon::iter() const {
    return std::span<const Point>(points_.data(), edges_count());
}

Polygon::Edges Polygon::iter_edges() const {
    if (points_.empty()) zbf_fail("range end index 1 out of range for slice of length 0 (polygon has no points)");
    const Point* first = points_.data();
    // The end iterator stands on the closing point and must not be dereferenced, as it would read
    // one past the list. A single stored point gives an empty range.
    return Edges{EdgeIterator{first}, EdgeIterator{first + points_.size() - 1}};
}

Line Polygon::edge(std::size_t index) const {
    if (index + 1 >= points_.size())
        zbf_fail("edge index " + std::to_string(index) + " out of range for a polygon of " +
                 std::to_string(points_.size()) + " points");
    return Line(points_[index], points_[index + 1]);
}

void Polygon::split_edge(std::size_t edge_index, Point point) {
    if (edge_index + 1 > points_.size())
        zbf_fail("insertion index (is " + std::to_string(edge_index + 1) + ") should be <= len (is " +
                 std::to_string(points_.size()) + ")");
    // Splitting edge 2 of A, B, C, A puts the point before the closing A, so the ring stays
    // closed.
    points_.insert(points_.begin() + std::ptrdiff_t(edge_index + 1), point);
}

// ---- Equidistant offsets and clamping -----------------------------------------------------

EquidistantPoints EquidistantPoints::create(int32_t a, int32_t b) {
    EquidistantPoints e;
    e.points_ = {Point(a, b), Point(a, -b), Point(-a, -b), Point(-a, b),
                 Point(b, a), Point(b, -a), Point(-b, -a), Point(-b, a)};
    // With a = b the swapped second half would only repeat the first four offsets.
    e.count_ = a == b ? 4 : 8;
    return e;
}

}  // namespace integral_geometry

// ---- Smoothing ----------------------------------------------------------------------------

namespace integral_geometry {

using fpnum::FPNum;

namespace {

// Just below one: the last parameter value a segment evaluates before its exact end point.
constexpr uint64_t kMaxT = 0xFFF00;

FPNum fx(int32_t v) {
    return FPNum::from_int(v);
}

}  // namespace

Point Point::from_fixed(const FPNum& px, const FPNum& py) {
    return Point(px.round_i32(), py.round_i32());
}

// The result points from p3 towards p1, and its length is a third of the shortest distance among
// the three points. For (0,0), (30,0), (60,0) that is -60 * 30 / 60 / 3, so (-10,0).
FixedVector calc_point(Point p1, Point p2, Point p3) {
    const FPNum vx = fx(wrapping_sub(p1.x, p3.x));
    const FPNum vy = fx(wrapping_sub(p1.y, p3.y));
    const FPNum d13 = fpnum::distance(vx, vy);
    // Coinciding neighbours give no direction, and d13 is the divisor below.
    if (d13.is_zero()) return FixedVector{FPNum(), FPNum()};
    const FPNum d12 = fpnum::distance(fx(wrapping_sub(p1.x, p2.x)), fx(wrapping_sub(p1.y, p2.y)));
    const FPNum d23 = fpnum::distance(fx(wrapping_sub(p2.x, p3.x)), fx(wrapping_sub(p2.y, p3.y)));
    FPNum d = d23 < d12 ? d23 : d12;
    if (d13 < d) d = d13;
    if (d23.is_zero()) d = FPNum();
    return FixedVector{((vx * d) / d13) / 3, ((vy * d) / d13) / 3};
}

BezierCurveSegments::BezierCurveSegments(Point start, Point end, FPNum c1x, FPNum c1y, FPNum c2x, FPNum c2y,
                                         FPNum delta)
    : start_(start),
      end_(end),
      c1x_(c1x),
      c1y_(c1y),
      c2x_(c2x),
      c2y_(c2y),
      t_(),
      max_t_(FPNum::from_parts(false, kMaxT)),
      delta_(delta) {}

BezierCurveSegments BezierCurveSegments::create(Point start, Point end, FPNum first_x, FPNum first_y, FPNum second_x,
                                                FPNum second_y, FPNum delta) {
    // Both vectors are subtracted here; bezierize calls the constructor directly because it has to
    // add its second one.
    return BezierCurveSegments(start, end, fx(start.x) - first_x, fx(start.y) - first_y, fx(end.x) - second_x,
                               fx(end.y) - second_y, delta);
}

std::optional<Point> BezierCurveSegments::next() {
    if (t_ < max_t_) {
        const FPNum t = t_;
        const FPNum t2 = t * t;
        const FPNum t3 = t2 * t;
        const FPNum t_3 = t * 3;
        const FPNum t2_3 = t2 * 3;
        const FPNum t2_6 = t2 * 6;
        const FPNum t3_3 = t3 * 3;
        // The four weights are (1-t)^3, 3t(1-t)^2, 3t^2(1-t) and t^3 multiplied out. At t = 1/2
        // they are 1/8, 3/8, 3/8 and 1/8.
        const FPNum b0 = ((FPNum::from_int(1) - t_3) + t2_3) - t3;
        const FPNum b1 = (t_3 - t2_6) + t3_3;
        const FPNum b2 = t2_3 - t3_3;
        const FPNum b3 = t3;
        const FPNum x = b0 * start_.x + b1 * c1x_ + b2 * c2x_ + b3 * end_.x;
        const FPNum y = b0 * start_.y + b1 * c1y_ + b2 * c2y_ + b3 * end_.y;
        // Only this step brings the curve to its end, so delta_ has to be above zero.
        t_ += delta_;
        return Point(x.round_i32(), y.round_i32());
    }
    if (end_yielded_) return std::nullopt;
    end_yielded_ = true;
    return end_;
}

void Polygon::bezierize(uint32_t segments_num) {
    const std::size_t n = points_.size();
    if (n <= 3) return;
    if (segments_num == 0) fpnum::fail_division_by_zero("bezierize");
    const FPNum delta = FPNum::from_parts(false, fpnum::kOne / segments_num);

    std::vector<Point> smoothed;
    // The loop walks n segments, one more than the ring has edges, since it also goes from the
    // closing copy to point 0. With 4 steps a triangle's 4 stored points give 4 * 5 = 20.
    smoothed.reserve(n * (segments_num + 1));
    FixedVector prev = calc_point(points_[0], points_[1], points_[2]);
    std::size_t b = 1;
    std::size_t c = 2;
    for (;;) {
        const std::size_t l = c + 1 < n ? c + 1 : 0;
        const FixedVector next = calc_point(points_[b], points_[c], points_[l]);
        const Point pb = points_[b];
        const Point pc = points_[c];
        // Tangents point backwards along the outline, so subtracting prev places the first control
        // point ahead of pb, and adding next places the second one before pc.
        BezierCurveSegments segment(pb, pc, fx(pb.x) - prev.x, fx(pb.y) - prev.y, fx(pc.x) + next.x, fx(pc.y) + next.y,
                                    delta);
        while (auto p = segment.next()) smoothed.push_back(*p);
        // The walk starts at point 1 and stops after the segment from 0 to 1, so the new list
        // begins and ends at the same point and stays closed.
        if (b == 0) break;
        prev = next;
        b = c;
        c = l;
    }
    points_ = std::move(smoothed);
}

}  // namespace integral_geometry
