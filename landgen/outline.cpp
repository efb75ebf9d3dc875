// The working outline: placement, distortion, smoothing and drawing. Coordinate arithmetic wraps
// at 32 bits like the rest of the outline code, so equal seeds give equal outlines everywhere.
#include "outline.h"

#include <algorithm>
#include <cstdlib>

#include "fpnum/fpnum.h"

namespace landgen::outline_template_based {
namespace {

int32_t wadd(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) + uint32_t(b));
}
int32_t wsub(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) - uint32_t(b));
}
int32_t wmul(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) * uint32_t(b));
}
// Truncating division that wraps the one overflowing quotient instead of trapping.
int32_t wdiv(int32_t a, int32_t b) {
    if (b == -1) return int32_t(0u - uint32_t(a));
    return a / b;
}
int64_t wdiv64(int64_t a, int64_t b) {
    if (b == -1) return int64_t(0ull - uint64_t(a));
    return a / b;
}
int sign(int32_t v) {
    return (v > 0) - (v < 0);
}
uint32_t isqrt_sum(int32_t a, int32_t b) {
    uint64_t sa = uint64_t(int64_t(a) * int64_t(a));
    uint64_t sb = uint64_t(int64_t(b) * int64_t(b));
    return uint32_t(fpnum::integral_sqrt(sa + sb));
}

Point place_corner(const Rect& r, const Rect& play_box, lfprng::LaggedFibonacciPRNG& random) {
    uint32_t a = random.next_u32();
    uint32_t b = random.next_u32();
    uint32_t w = uint32_t(r.right) - uint32_t(r.left) + 1;
    uint32_t h = uint32_t(r.bottom) - uint32_t(r.top) + 1;
    return Point(wadd(wadd(r.left, play_box.left), int32_t(w ? a % w : 0)),
                 wadd(wadd(r.top, play_box.top), int32_t(h ? b % h : 0)));
}

// The cells of the line from a to b that lie on the land: the cells LinePoints yields there,
// without walking the steps off it, so that a corner far outside the land (a template may place
// one anywhere in the 32-bit plane) costs no more than one beside it. After k steps (counted from
// 1, as LinePoints yields them) of a line of n steps, an axis that spans d cells has moved
// ceil(k * d / n) - 1 cells, none when d is 0; the longer axis therefore moves on every step but
// the first, and only the steps that keep it on the land are walked.
void draw_line(land2d::Land2D<uint16_t>& land, Point a, Point b, uint16_t value) {
    const int64_t dx = wsub(b.x, a.x), dy = wsub(b.y, a.y);
    const uint64_t ax = uint64_t(dx < 0 ? -dx : dx), ay = uint64_t(dy < 0 ? -dy : dy);
    const uint64_t steps = std::max(ax, ay);
    const int64_t w = land.width(), h = land.height();
    if (steps == 0) {
        land.set(a.x, a.y, value);
        return;
    }
    auto moved = [steps](uint64_t k, uint64_t d) { return d == 0 ? 0 : int64_t((k * d + steps - 1) / steps) - 1; };
    const bool x_major = ax == steps;
    const int64_t start = x_major ? a.x : a.y;
    const int64_t dir = x_major ? (dx > 0) - (dx < 0) : (dy > 0) - (dy < 0);
    const int64_t side = x_major ? w : h;
    // Moves j = k - 1 of the longer axis that keep start + dir * j in 0 .. side - 1.
    int64_t first = dir > 0 ? -start : start - (side - 1);
    int64_t last = dir > 0 ? side - 1 - start : start;
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, int64_t(steps));
    const int64_t sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
    for (int64_t j = first; j <= last; ++j) {
        const uint64_t k = uint64_t(j) + 1;
        const int64_t x = a.x + sx * moved(k, ax), y = a.y + sy * moved(k, ay);
        if (x >= 0 && x < w && y >= 0 && y < h) land.set(int32_t(x), int32_t(y), value);
    }
}

}  // namespace

OutlineTemplate OutlineTemplate::add_island(std::span<const Rect> rects) const {
    OutlineTemplate t = *this;
    t.islands.emplace_back(rects.begin(), rects.end());
    return t;
}
OutlineTemplate OutlineTemplate::with_islands(std::vector<std::vector<Rect>> new_islands) const {
    OutlineTemplate t = *this;
    t.islands = std::move(new_islands);
    return t;
}
OutlineTemplate OutlineTemplate::add_fill_points(std::span<const Point> points) const {
    OutlineTemplate t = *this;
    t.fill_points.insert(t.fill_points.end(), points.begin(), points.end());
    return t;
}
OutlineTemplate OutlineTemplate::with_fill_points(std::vector<Point> points) const {
    OutlineTemplate t = *this;
    t.fill_points = std::move(points);
    return t;
}

std::optional<std::pair<int32_t, uint32_t>> solve_intersection(const Rect& clamp_box, Point m, Point n, Point a,
                                                               Point c) {
    const int32_t sx = wsub(c.x, a.x);
    const int32_t sy = wsub(c.y, a.y);
    const int32_t den = wsub(wmul(n.x, sy), wmul(n.y, sx));
    if (den == 0) return std::nullopt;
    // Each product fits 64 bits; their sum may not, and wraps like the rest.
    const int64_t inner = int64_t(uint64_t(int64_t(wsub(a.x, m.x)) * n.y) + uint64_t(int64_t(m.y) * int64_t(n.x)));
    const int64_t num =
        int64_t(uint64_t(int64_t(sy)) * uint64_t(inner) - uint64_t(int64_t(a.y) * n.y) * uint64_t(int64_t(sx)));
    const int32_t y = int32_t(uint32_t(uint64_t(wdiv64(num, den))));
    const integral_geometry::RangeInclusive rows{clamp_box.top, clamp_box.bottom};
    const integral_geometry::RangeInclusive cols{clamp_box.left, clamp_box.right};
    const int32_t yc = integral_geometry::clamp(rows, y);
    int32_t x;
    if (std::llabs(n.y) > std::llabs(sy))
        x = wadd(m.x, wdiv(wmul(wsub(yc, m.y), n.x), n.y));
    else
        x = wadd(a.x, wdiv(wmul(wsub(yc, a.y), sx), sy));
    const int32_t xc = integral_geometry::clamp(cols, x);
    const int32_t side = wadd(wmul(n.x, wsub(m.x, xc)), wmul(n.y, wsub(m.y, yc)));
    const int32_t ex = wsub(m.x, xc);
    const int32_t ey = wsub(m.y, yc);
    const uint32_t distance = std::max(std::llabs(ex), std::llabs(ey)) > 32766 ? 2147483647u : isqrt_sum(ex, ey);
    return std::make_pair(side, distance);
}

OutlinePoints OutlinePoints::from_outline_template(const OutlineTemplate& tmpl, Rect play_box, Size size,
                                                   lfprng::LaggedFibonacciPRNG& random) {
    OutlinePoints o;
    auto place = [&](const std::vector<std::vector<Rect>>& polys, std::vector<Polygon>& out) {
        for (const auto& rects : polys) {
            std::vector<Point> corners;
            corners.reserve(rects.size() + 1);
            for (const Rect& r : rects) corners.push_back(place_corner(r, play_box, random));
            out.push_back(Polygon::from(std::move(corners)));
        }
    };
    place(tmpl.islands, o.islands);
    place(tmpl.walls, o.walls);
    for (Point p : tmpl.fill_points) o.fill_points.push_back(Point(wadd(p.x, play_box.left), wadd(p.y, play_box.top)));
    o.size = size;
    o.play_box = play_box;
    const int32_t w = int32_t(size.width);
    const int32_t h = int32_t(size.height);
    const int32_t m = wmul(-2, std::max(w, h));
    const int32_t left = std::min(m, w / 2);
    const int32_t top = std::min(m, h / 2);
    o.clamp_box = Rect(left, top, wsub(w - 1, left), wsub(h - 1, top));
    return o;
}

std::size_t OutlinePoints::total_len() const {
    std::size_t n = fill_points.size();
    for (const Polygon& p : islands) n += p.edges_count();
    return n;
}

void OutlinePoints::distort(uint32_t distance_divisor, uint32_t factor, lfprng::LaggedFibonacciPRNG& random) {
    const int32_t d = int32_t(distance_divisor);
    const int32_t hx = std::min(d, int32_t(play_box.width()) / 2);
    const int32_t hy = std::min(d, int32_t(play_box.height()) / 2);
    const int32_t iL = wadd(play_box.left, hx), iR = wsub(play_box.right, hx);
    const int32_t iT = wadd(play_box.top, hy), iB = wsub(play_box.bottom, hy);
    if (distance_divisor == 0 || factor == 0) return;  // outside the contract; nothing sensible to split

    std::size_t before;
    do {
        before = total_len();
        for (std::size_t island = 0; island < islands.size(); ++island) {
            if (islands[island].stored_count() < 2) continue;
            std::size_t i = 0;
            while (i + 1 < islands[island].stored_count()) {
                const Point p0 = islands[island].points()[i];
                const Point p1 = islands[island].points()[i + 1];
                const int32_t dx = wsub(p1.x, p0.x), dy = wsub(p1.y, p0.y);
                const uint32_t len = isqrt_sum(dx, dy);
                const Point mid(wadd(p0.x, p1.x) / 2, wadd(p0.y, p1.y) / 2);
                const Point n(dy, wsub(0, dx));
                if (len < distance_divisor * 3u || !(iL < mid.x && mid.x < iR && iT < mid.y && mid.y < iB)) {
                    ++i;
                    continue;
                }
                uint32_t ahead = size.width + size.height;
                uint32_t behind = ahead;
                if (n.x != 0) {
                    auto dist_to = [&](int32_t X) {
                        int32_t q = wdiv(wmul(wsub(X, mid.x), n.y), n.x);
                        return isqrt_sum(wsub(mid.x, X), q);
                    };
                    uint32_t to_left = dist_to(iL), to_right = dist_to(iR);
                    if (n.x > 0) {
                        ahead = to_right;
                        behind = to_left;
                    } else {
                        ahead = to_left;
                        behind = to_right;
                    }
                }
                if (n.y != 0) {
                    auto dist_to = [&](int32_t Y) {
                        int32_t q = wdiv(wmul(wsub(Y, mid.y), n.x), n.y);
                        return isqrt_sum(q, wsub(mid.y, Y));
                    };
                    uint32_t to_top = dist_to(iT), to_bottom = dist_to(iB);
                    if (n.y < 0) {
                        ahead = std::min(ahead, to_top);
                        behind = std::min(behind, to_bottom);
                    } else {
                        ahead = std::min(ahead, to_bottom);
                        behind = std::min(behind, to_top);
                    }
                }
                auto lower = [&](std::optional<std::pair<int32_t, uint32_t>> hit) {
                    if (!hit) return;
                    if (hit->first <= 0)
                        ahead = std::min(ahead, hit->second);
                    else
                        behind = std::min(behind, hit->second);
                };
                // Which side of the normal line each point lies on: for an edge, its two ends on
                // different sides; for a point Q beside the edge, Q - p0 and Q - p1 on different
                // sides of the edge's direction, which is the same as Q's side value lying
                // between those of p0 and p1 (the differences, wrapping like the rest). Every
                // stored point's value is found once and serves its edges and itself as a point.
                auto side_of = [&](Point a) { return wsub(wmul(wsub(a.x, mid.x), n.y), wmul(wsub(a.y, mid.y), n.x)); };
                const int32_t side0 = side_of(p0), side1 = side_of(p1);
                auto beside = [&](Point q, int32_t side) {
                    if (q == p0 || q == p1) return;
                    if (sign(wsub(side0, side)) != sign(wsub(side1, side))) {
                        lower(solve_intersection(clamp_box, mid, n, p0, q));
                        lower(solve_intersection(clamp_box, mid, n, p1, q));
                    }
                };
                for (const auto* polys : {&islands, &walls}) {
                    for (const Polygon& poly : *polys) {
                        const auto& pts = poly.points();
                        if (pts.size() < 2) continue;  // no edge, no corner
                        int32_t sa = side_of(pts[0]);
                        for (std::size_t e = 0; e + 1 < pts.size(); ++e) {
                            const Point a = pts[e], c = pts[e + 1];
                            const int32_t sc = side_of(c);
                            beside(a, sa);
                            if (!(a == p0 && c == p1) && sign(sa) != sign(sc))
                                lower(solve_intersection(clamp_box, mid, n, a, c));
                            sa = sc;
                        }
                    }
                }
                for (Point q : fill_points) beside(q, side_of(q));

                const uint32_t cap = (len * 128u) / factor;
                const uint32_t ahead_c = std::min(ahead, cap), behind_c = std::min(behind, cap);
                Point corner = mid;
                if (ahead_c + behind_c >= distance_divisor * 2u + 10u) {
                    const int32_t low = wsub(d, int32_t(behind_c));
                    const int32_t high = wsub(int32_t(ahead_c), d);
                    // Only wrapped arithmetic on absurd divisors could cross the bounds; the
                    // midpoint is then the only safe corner.
                    if (low <= high && len != 0) {
                        const int32_t t = random.random_range_inclusive_i32(low, high);
                        corner = Point(wadd(mid.x, wdiv(wmul(n.x, t), int32_t(len))),
                                       wadd(mid.y, wdiv(wmul(n.y, t), int32_t(len))));
                    }
                }
                islands[island].split_edge(i, corner);
                i += 2;
            }
        }
    } while (total_len() != before);
}

void OutlinePoints::bezierize(uint32_t segments_num) {
    for (Polygon& p : islands) p.bezierize(segments_num);
}

void OutlinePoints::draw(land2d::Land2D<uint16_t>& land, uint16_t value) const {
    for (const Polygon& p : islands) {
        if (p.stored_count() == 0) continue;
        for (integral_geometry::Line edge : p.iter_edges()) draw_line(land, edge.start, edge.end, value);
    }
}

void OutlinePoints::mirror() {
    const int32_t axis = wadd(play_box.left, play_box.right);
    for (auto* polys : {&islands, &walls})
        for (Polygon& p : *polys) {
            auto it = p.iter_mut();
            for (Point& q : it) q.x = wsub(axis, q.x);
        }
    for (Point& q : fill_points) q.x = wsub(axis, q.x);
}

void OutlinePoints::flip() {
    const int32_t axis = wadd(play_box.top, play_box.bottom);
    for (auto* polys : {&islands, &walls})
        for (Polygon& p : *polys) {
            auto it = p.iter_mut();
            for (Point& q : it) q.y = wsub(axis, q.y);
        }
    for (Point& q : fill_points) q.y = wsub(axis, q.y);
}

}  // namespace landgen::outline_template_based
