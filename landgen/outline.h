// Outline templates as the registry keeps them, and the working outline of the outline and maze
// generators: islands placed from template rectangles, roughened by recursive random edge
// splits (distort), smoothed, and plotted into a land grid.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "integral-geometry/integral_geometry.h"
#include "land2d/land2d.h"
#include "random/lfprng.h"

namespace landgen::outline_template_based {

using integral_geometry::Point;
using integral_geometry::Polygon;
using integral_geometry::Rect;
using integral_geometry::Size;

struct OutlineTemplate {
    std::vector<std::vector<Rect>> islands;
    std::vector<std::vector<Rect>> walls;
    std::vector<Point> fill_points;
    Size size;
    bool can_flip = false;
    bool can_invert = false;
    bool can_mirror = false;
    bool is_negative = false;

    OutlineTemplate add_island(std::span<const Rect> rects) const;
    OutlineTemplate with_islands(std::vector<std::vector<Rect>> new_islands) const;
    OutlineTemplate add_fill_points(std::span<const Point> points) const;
    OutlineTemplate with_fill_points(std::vector<Point> points) const;
};

// Where the normal line through an edge's midpoint meets a segment: (side, distance), side <= 0
// when the meeting point lies ahead of the midpoint along the normal. None for parallel lines.
std::optional<std::pair<int32_t, uint32_t>> solve_intersection(const Rect& clamp_box, Point mid, Point normal, Point a,
                                                               Point c);

struct OutlinePoints {
    std::vector<Polygon> islands;
    std::vector<Polygon> walls;  // obstacles of the distortion only
    std::vector<Point> fill_points;
    Size size;  // the whole grid
    Rect play_box;
    Rect clamp_box;

    // One random corner per template rectangle (two words each), islands before walls.
    static OutlinePoints from_outline_template(const OutlineTemplate& tmpl, Rect play_box, Size size,
                                               lfprng::LaggedFibonacciPRNG& random);

    // Splits edges until no edge is long enough and has its midpoint inside the inner box; each
    // new corner keeps distance_divisor away from what it faces. Both parameters must be >= 1.
    void distort(uint32_t distance_divisor, uint32_t distortion_limiting_factor, lfprng::LaggedFibonacciPRNG& random);
    void bezierize(uint32_t segments_num);
    void draw(land2d::Land2D<uint16_t>& land, uint16_t value) const;
    void mirror();
    void flip();
    // Island corners (stored points - 1 each) plus fill points.
    std::size_t total_len() const;
};

}  // namespace landgen::outline_template_based
