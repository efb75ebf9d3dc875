// Rating a shot from a given place: the bazooka test flies launch speeds aimed at every target
// over the collision land and scores the blast against enemies, friends and the shooter.
// Computes in single precision, as the engine's own aiming does.
#pragma once

#include <climits>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ai_state.h"
#include "integral-geometry/integral_geometry.h"
#include "land2d/land2d.h"

namespace attack_tests {

using integral_geometry::Point;

struct AttackTestResult {
    Point starting_point;
    Point landing_point;
    int32_t score = 0;
    int32_t angle = 0;   // pi/2048 units from straight up, positive to the right
    uint32_t power = 0;  // 1500 for a launch speed of one pixel per tick
    uint32_t timer = 0;  // fuse in milliseconds, 0 for the bazooka
};

std::string describe(const AttackTestResult& r);

// Float to integer: toward zero, 0 for not-a-number, saturated at the ends.
int32_t to_i32(float v);
uint32_t to_u32(float v);
// Nearest integer, halves away from zero, then converted as above.
int32_t round_to_i32(float v);

// The score of a shot landing at (hx, hy), rounded to landing, against one entry (a target or
// the shooter): damage up to 50 within reach, a bonus for a kill, a penalty for hurting a friend.
int32_t blast_score(const ai_state::Target& e, Point landing, float hx, float hy);

// No shot rated by analyze_attacks can score above this for these targets: every enemy adds at
// most its own best blast (the largest damage its reach allows, with the kill bonus when that
// damage kills), friends and the shooter only subtract, and one landing point lies within reach
// of a set of enemies only when their reach diamonds overlap pairwise with one of them.
int64_t score_ceiling(std::span<const ai_state::Target> targets);

// The topmost row of every column that holds a cell a shot can hit. A shot whose lowest corners
// are still above the land in both their columns cannot hit, which lets a flight skip the cell
// reads for most of its ticks without changing where it lands.
class Skyline {
  public:
    explicit Skyline(const land2d::Land2D<uint16_t>& land);
    // True when no corner of the box (x +- r, y +- r) can hold a hit.
    bool clear(int32_t x, int32_t y, int32_t r) const {
        const int64_t bottom = int64_t(y) + r;
        return bottom < top(int64_t(x) - r) && bottom < top(int64_t(x) + r);
    }

  private:
    int64_t top(int64_t column) const {
        return column < 0 || column >= int64_t(tops_.size()) ? INT64_MAX : tops_[std::size_t(column)];
    }
    std::vector<int32_t> tops_;
};

std::optional<AttackTestResult> analyze_bazooka(const land2d::Land2D<uint16_t>& land,
                                                std::span<const ai_state::Target> targets, float x, float y,
                                                const Skyline* sky = nullptr);

// The weapon dispatch: only the bazooka has a test; every other type gives nothing.
std::optional<AttackTestResult> analyze_attacks(ai_state::AmmoType ammo, const land2d::Land2D<uint16_t>& land,
                                                std::span<const ai_state::Target> targets, float x, float y,
                                                const Skyline* sky = nullptr);

}  // namespace attack_tests

namespace collision {

// True when one of the four corners of the box (x +- r, y +- r), tested in a fixed order, holds a
// cell with any bit of 0xFF7F; the first corner off the grid ends the test with false.
bool test_coll(const land2d::Land2D<uint16_t>& land, int32_t x, int32_t y, int32_t r);

}  // namespace collision
