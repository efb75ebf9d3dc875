// The planner's search: every place the hedgehog can reach by walking and long jumps, the
// cheapest way to each pixel, the best attack from any of them, and the plan that gets there.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ai_state.h"
#include "fpnum/fpnum.h"
#include "integral-geometry/integral_geometry.h"
#include "land2d/land2d.h"

namespace ai_search {

using integral_geometry::Point;

// Cost limit of the search in game ticks plus penalties.
inline constexpr uint64_t kCostLimit = 40000;
// Hard bound on expanded positions, far above what the cost limit lets a real field reach;
// it keeps a degenerate field from running away.
inline constexpr uint64_t kMaxExpansions = 1u << 20;

struct Waypoint {
    bool has_previous = false;
    Point previous_point;
    ai_state::Action previous_action;  // Walk or LongJump from previous_point to here
    fpnum::FPNum x;
    fpnum::FPNum y;
    uint64_t ticks = 0;
};

// Best known waypoint per pixel. Lookups go through an open-addressing index with a fixed hash;
// entries are kept (and iterated) in the order their pixels were first reached, so the same
// search always rates positions in the same order.
class Waypoints {
  public:
    explicit Waypoints(std::size_t expected = 1u << 14);
    // True when the pixel is new or the waypoint is strictly cheaper than the stored one.
    bool add_point(const Waypoint& w);
    // The stored waypoint, or nullptr when the point was never stored.
    const Waypoint* find(Point p) const;
    // The stored waypoint; a point never stored stops the process with "All points registered".
    const Waypoint& get_waypoint(Point p) const;
    const std::vector<std::pair<Point, Waypoint>>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }

  private:
    std::size_t find_slot(Point p) const;
    void grow();
    std::vector<std::pair<Point, Waypoint>> entries_;
    std::vector<uint32_t> index_;  // entry number + 1, 0 = empty slot
};

// Open list: the cheapest waypoint first. Ties come out in the order a binary heap leaves them
// when sift-down moves to the cheaper child (the right one on a tie) and sift-up stops at an
// equal parent; nothing depends on addresses or hashing.
class WaypointHeap {
  public:
    void push(const Waypoint& w);
    bool pop(Waypoint& out);
    bool empty() const { return data_.empty(); }
    void reserve(std::size_t n) { data_.reserve(n); }

  private:
    // Moves item up from pos while its parent costs more (an equal parent stops it) and stores it.
    void sift_up(std::size_t pos, const Waypoint& item);
    std::vector<Waypoint> data_;
};

struct SearchStats {
    std::size_t positions = 0;   // stored waypoints
    std::size_t expansions = 0;  // waypoints taken from the open list
};

// Fills points with every reachable pixel and the cheapest way there, starting from the gear's
// position, and writes the "Found ... positions" line.
void explore(const land2d::Land2D<uint16_t>& land, const TGear& team_gear, Waypoints& points,
             SearchStats* stats = nullptr);

// Replaces ai.planned with the plan for the first team hedgehog, or none.
void plan(AI& ai, SearchStats* stats = nullptr);

}  // namespace ai_search
