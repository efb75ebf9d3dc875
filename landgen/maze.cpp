// Maze carving with one walker (normal) or three (inverted), boundary tracing into polygons, and
// the outline pipeline. The order of the generator draws is fixed: start words, then per step
// the direction word, per cycle a turn word and (normal mazes) a braid word per blocked attempt.
#include "maze.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace landgen::maze {
namespace {

using integral_geometry::Point;
using integral_geometry::Polygon;

// A depth-first carver. room is where its next step starts; path is its way back, with top as the
// last used slot. Pushes start at slot 1, so top 0 means there is nothing left to go back to.
struct Walker {
    Point room;
    std::vector<Point> path;  // one slot per maze cell
    int64_t top = 0;
    bool done = false;
};

// Rooms sit at the odd cells of an nx by ny grid, room (x, y) at cell (2x + 1, 2y + 1), with walls
// or passages in the cells between, so nx = 2 * sx + 1. cs is the cell side in pixels; ox and oy
// centre the cells on the land.
struct Maze {
    uint32_t nx, ny, sx, sy, ox, oy, cs, braidness;
    bool invert;
    std::vector<int> seen;          // sx * sy, -1 when no walker reached the room
    // walls[0] is the wall below a room, walls[1] the wall to its right.
    std::vector<uint8_t> walls[2];  // sx * sy, 1 = closed
    std::vector<Walker> walkers;

    int& seen_at(int32_t x, int32_t y) { return seen[size_t(y) * sx + size_t(x)]; }
    uint8_t& wall(int g, int32_t x, int32_t y) { return walls[g][size_t(y) * sx + size_t(x)]; }

    // Each wall is stored once, at its upper or left room, hence the min: going left from (3, 2)
    // clears walls[1] at (2, 2). Both rooms must be inside.
    void open_between(int32_t x, int32_t y, int32_t dx, int32_t dy) {
        if (dx != 0)
            wall(1, std::min(x, x + dx), y) = 0;
        else
            wall(0, x, std::min(y, y + dy)) = 0;
    }
    bool inside(int32_t x, int32_t y) const { return x >= 0 && x < int32_t(sx) && y >= 0 && y < int32_t(sy); }

    // Advances walker w by one new room, backtracking as far as needed within the same call, or
    // marks it done. The direction is drawn once and carried along through the turns and the
    // backtracking.
    void step(size_t w, lfprng::LaggedFibonacciPRNG& random) {
        static constexpr Point kDirections[4] = {Point(0, -1), Point(1, 0), Point(0, 1), Point(-1, 0)};
        Walker& walker = walkers[w];
        Point dir = kDirections[random.random_range_u64(0, 4)];
        Point at = walker.room;
        for (;;) {
            // A room is marked by the step that starts from it, not by the one that enters it.
            seen_at(at.x, at.y) = int(w);
            const bool counter_clockwise = (random.next_u32() & 0x80000000u) != 0;
            // Four turns come back to the first direction, so the fifth attempt repeats it; in a
            // normal maze that wall gets a second braid draw.
            for (int attempt = 0; attempt < 5; ++attempt) {
                const Point nb = at + dir;
                if (inside(nb.x, nb.y)) {
                    const int owner = seen_at(nb.x, nb.y);
                    if (owner < 0) {
                        open_between(at.x, at.y, dir.x, dir.y);
                        walker.top += 1;
                        walker.path[size_t(walker.top)] = at;
                        walker.room = nb;
                        return;
                    }
                    // Running into a room marked by another walker ends this one, and the wall
                    // between them stays closed.
                    if (owner != int(w)) {
                        walker.done = true;
                        return;
                    }
                }
                if (!invert) {
                    // The word is drawn even when the neighbour is outside, which keeps the draw
                    // sequence fixed. A 0 opens a wall between two rooms already carved and so
                    // makes a loop.
                    const uint32_t r = random.random_range_u32(0, braidness);
                    if (r == 0 && inside(nb.x, nb.y)) open_between(at.x, at.y, dir.x, dir.y);
                }
                dir = counter_clockwise ? Point(dir.y, -dir.x) : Point(-dir.y, dir.x);
            }
            // Every direction is blocked: go back one room and try again from there. With top at 0
            // the start room itself is exhausted, so the value read from slot 0 is not used for
            // carving.
            const int64_t p = walker.top;
            at = walker.path[size_t(p)];
            walker.room = at;
            walker.top = p - 1;
            if (p - 1 < 0) {
                walker.done = true;
                return;
            }
        }
    }

    // Moves odd corners back by a third of a cell in normal mazes, which widens the corridors and
    // thins the walls. With cs = 30 and offset 0, corners 1, 2 and 3 fall on 20, 60 and 80: the
    // room cell is 40 wide, the wall 20. Corner 0 gives the offset itself, through a signed c - 1.
    int32_t corner_pixel(uint32_t c, uint32_t offset) const {
        const uint32_t delta = (c % 2 == 1 && !invert) ? (2 * cs) / 3 : cs;
        return int32_t(int64_t(offset) + (int64_t(c) - 1) * int64_t(cs) + int64_t(delta));
    }
    void add_vertex(uint32_t cx, uint32_t cy, std::vector<Point>& list) const {
        const Point p(corner_pixel(cx, ox), corner_pixel(cy, oy));
        // A middle point on a straight run is replaced by the new one. The first two vertices are
        // never dropped, as the closing test in to_islands relies on them.
        if (list.size() > 2) {
            const Point& a = list[list.size() - 2];
            const Point& b = list[list.size() - 1];
            if ((a.x == b.x && b.x == p.x) || (a.y == b.y && b.y == p.y)) list.pop_back();
        }
        list.push_back(p);
    }

    // Rasterises rooms and passages into cells, marks the edges where open meets closed, traces
    // those into polygons, then finds one fill point per open region. The last stage clears the
    // cells, so the edges must be taken first.
    MazeOutline to_islands() {
        MazeOutline out;
        std::vector<uint8_t> cells(size_t(nx) * ny, 0);
        auto cell = [&](uint32_t i, uint32_t j) -> uint8_t& { return cells[size_t(j) * nx + i]; };
        for (uint32_t x = 0; x < sx; ++x) {
            for (uint32_t y = 0; y < sy; ++y)
                if (seen_at(int32_t(x), int32_t(y)) >= 0) cell(2 * x + 1, 2 * y + 1) = 1;
            for (uint32_t y = 0; y + 1 < sy; ++y)
                if (!wall(0, int32_t(x), int32_t(y))) cell(2 * x + 1, 2 * y + 2) = 1;
        }
        for (uint32_t x = 0; x + 1 < sx; ++x)
            for (uint32_t y = 0; y < sy; ++y)
                if (!wall(1, int32_t(x), int32_t(y))) cell(2 * x + 2, 2 * y + 1) = 1;

        std::vector<uint8_t> edges[2] = {std::vector<uint8_t>(size_t(nx) * ny, 0),
                                         std::vector<uint8_t>(size_t(nx) * ny, 0)};
        auto edge = [&](int g, uint32_t i, uint32_t j) -> uint8_t& { return edges[g][size_t(j) * nx + i]; };
        for (uint32_t i = 0; i + 1 < nx; ++i)
            for (uint32_t j = 0; j < ny; ++j) edge(0, i, j) = cell(i, j) != cell(i + 1, j);
        for (uint32_t i = 0; i < nx; ++i)
            for (uint32_t j = 0; j + 1 < ny; ++j) edge(1, i, j) = cell(i, j) != cell(i, j + 1);

        // The boundary segment leaving corner c in direction e, or null when there is none.
        auto segment = [&](Point c, Point e) -> uint8_t* {
            int g;
            int64_t i, j;
            if (e.x == 0 && e.y == -1)
                g = 0, i = c.x - 1, j = c.y - 1;
            else if (e.x == 0 && e.y == 1)
                g = 0, i = c.x - 1, j = c.y;
            else if (e.x == 1)
                g = 1, i = c.x, j = c.y - 1;
            else
                g = 1, i = c.x - 1, j = c.y - 1;
            // Corners on the grid's rim give indices of -1, which is why i and j are signed.
            if (i < 0 || j < 0 || i >= int64_t(nx) || j >= int64_t(ny)) return nullptr;
            return &edge(g, uint32_t(i), uint32_t(j));
        };

        std::vector<Point> list;
        std::string text;
        for (uint32_t i = 0; i + 1 < nx; ++i) {
            for (uint32_t j = 0; j < ny; ++j) {
                if (!edge(0, i, j)) continue;
                edge(0, i, j) = 0;
                list.clear();
                // The edge between cells i and i + 1 lies on corner column i + 1; the walk takes
                // it upwards.
                add_vertex(i + 1, j + 1, list);
                add_vertex(i + 1, j, list);
                Point c(int32_t(i + 1), int32_t(j));
                Point h(0, -1);
                for (;;) {
                    // Straight on, left, back, right. Each segment is cleared when walked, so no
                    // edge is traced twice and the walk ends once it is back at its first corner
                    // with nothing left to follow.
                    const Point tries[4] = {h, Point(h.y, -h.x), Point(-h.x, -h.y), Point(-h.y, h.x)};
                    bool moved = false;
                    for (Point e : tries) {
                        uint8_t* s = segment(c, e);
                        if (!s || !*s) continue;
                        *s = 0;
                        c = c + e;
                        h = e;
                        add_vertex(uint32_t(c.x), uint32_t(c.y), list);
                        moved = true;
                        break;
                    }
                    if (!moved) break;
                }
                // A closed ring has at least five vertices here: four corners and the first one
                // again.
                if (list.size() <= 4) continue;
                const Point& first = list[0];
                const Point& second = list[1];
                const Point& last = list.back();
                // The walk ends where it began, so the last vertex repeats the first and is
                // dropped; a single cell goes from five vertices to four.
                if ((last.x == first.x && last.x == second.x) || (last.y == first.y && last.y == second.y))
                    list.pop_back();
                text.clear();
                for (const Point& p : list) text += std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
                text += "\ne\n\n";
                std::fputs(text.c_str(), stdout);
                out.islands.push_back(Polygon::create(list));
            }
        }

        std::vector<std::pair<uint32_t, uint32_t>> stack;
        for (uint32_t i = 0; i < nx; ++i) {
            for (uint32_t j = 0; j < ny; ++j) {
                if (!cell(i, j)) continue;
                const Point p(int32_t(ox + cs / 2 + i * cs), int32_t(oy + cs / 2 + j * cs));
                out.islands.push_back(Polygon::create({p}));
                out.fill_points.push_back(p);
                stack.assign(1, {i, j});
                // Cells are cleared when pushed, not when popped, so each is stacked once and a
                // region yields one fill point.
                cell(i, j) = 0;
                while (!stack.empty()) {
                    auto [a, b] = stack.back();
                    stack.pop_back();
                    auto visit = [&](uint32_t u, uint32_t v) {
                        if (u < nx && v < ny && cell(u, v)) {
                            cell(u, v) = 0;
                            stack.push_back({u, v});
                        }
                    };
                    visit(a + 1, b);
                    // At a = 0 this wraps to the largest uint32_t, which the u < nx test rejects.
                    visit(a - 1, b);
                    visit(a, b + 1);
                    visit(a, b - 1);
                }
            }
        }
        return out;
    }
};

}  // namespace

// Needs a nonzero cell size, a grid of at least 5 by 3 cells and, for normal mazes, a nonzero
// braidness; generate_land checks these first.
MazeOutline MazeLandGenerator::carve(integral_geometry::Size grid, lfprng::LaggedFibonacciPRNG& random) const {
    Maze m;
    m.cs = template_.cell_size;
    m.nx = grid.width / m.cs;
    // An odd count leaves a closed cell on both rims. A width of 1024 with cells of 100 gives 10,
    // cut to 9: sx is 4 and ox is 62.
    if (m.nx % 2 == 0) m.nx -= 1;
    m.ny = grid.height / m.cs;
    if (m.ny % 2 == 0) m.ny -= 1;
    m.ox = (grid.width - m.nx * m.cs) / 2;
    m.oy = (grid.height - m.ny * m.cs) / 2;
    m.sx = m.nx / 2;
    m.sy = m.ny / 2;
    m.braidness = template_.braidness;
    m.invert = template_.invert;
    m.seen.assign(size_t(m.sx) * m.sy, -1);
    m.walls[0].assign(size_t(m.sx) * m.sy, 1);
    m.walls[1].assign(size_t(m.sx) * m.sy, 1);
    const uint32_t k = m.invert ? 3 : 1;
    m.walkers.resize(k);
    for (uint32_t w = 0; w < k; ++w) {
        Walker& walker = m.walkers[w];
        walker.path.assign(size_t(m.nx) * m.ny, Point(0, 0));
        const uint32_t a = random.random_range_u32(0, m.sx - 1);
        const uint32_t b = random.random_range_u32(0, m.sy);
        // Three walkers are spread across the width: with sx = 9 and a draw of 7 for each, they
        // start in columns 2, 5 and 8.
        walker.room = Point(int32_t(a / k + (w * m.sx) / k), int32_t(b));
    }
    // Walkers take turns, one step each, so their draws interleave in a fixed order.
    for (;;) {
        bool any = false;
        for (size_t w = 0; w < k; ++w) {
            if (m.walkers[w].done) continue;
            any = true;
            m.step(w, random);
        }
        if (!any) break;
    }
    return m.to_islands();
}

land2d::Land2D<uint16_t> MazeLandGenerator::generate_land(const CollisionSettings& settings,
                                                          lfprng::LaggedFibonacciPRNG& random) const {
    // A normal maze cuts empty corridors into solid land; an inverted one draws solid corridors on
    // empty land.
    const uint16_t base = template_.invert ? settings.empty_value : settings.solid_value;
    const uint16_t draw_value = template_.invert ? settings.solid_value : settings.empty_value;
    auto land = land2d::Land2D<uint16_t>::create(integral_geometry::Size(template_.width, template_.height), base);
    // The reader refuses templates that cannot be carved; a stand-alone caller gets the bare land.
    const uint32_t cs = template_.cell_size;
    if (cs == 0 || land.width() / cs < 5 || land.height() / cs < 3 || (!template_.invert && template_.braidness == 0))
        return land;

    // The maze is laid over the whole power-of-two grid, not just the play box, which is handed on
    // separately below.
    MazeOutline maze = carve(land.size(), random);
    outline_template_based::OutlinePoints points;
    points.islands = std::move(maze.islands);
    points.fill_points = std::move(maze.fill_points);
    points.size = land.size();
    points.play_box = land.play_box();
    points.clamp_box = land.play_box();
    if (!settings.no_distortion)
        points.distort(settings.distance_divisor, template_.distortion_limiting_factor, random);
    if (!settings.no_smoothing) points.bezierize(5);
    points.draw(land, draw_value);
    // Border and fill value are the same, so each fill stops at the outlines just drawn; it must
    // come after draw. Seeds outside the play box do nothing.
    for (integral_geometry::Point p : points.fill_points) land.fill(p.x, p.y, draw_value, draw_value);
    return land;
}

}  // namespace landgen::maze
