// The bazooka test and the shot collision test of the planner.
#include "ai_attack.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace attack_tests {

namespace {

// Finds the best bazooka shot by trying launches and rating the blast each would cause.
// analyze_attacks hands the bazooka to analyze_bazooka, which solves a launch velocity per target
// and flight time, flies the shot tick by tick until test_coll reports land, then sums blast_score
// over the targets and the shooter. A Skyline built beforehand from the same land lets the flight
// skip collision tests, and score_ceiling bounds what the targets can yield without flying
// anything. Positive health marks an enemy; zero or negative health marks a friend.
constexpr float kGravity = 0.0005f;
constexpr int32_t kShotRadius = 5;
constexpr int32_t kShooterRadius = 9;
// Negative, so the shooter is scored as a friend. With radius 9 its damage peaks at 26, so hurting
// itself costs points but never brings the friend kill penalty.
constexpr int32_t kShooterHealth = -100;
constexpr int32_t kFirstFlightTime = 100;
constexpr int32_t kFlightTimeLimit = 4651;
constexpr int32_t kExtraFlightTicks = 300;
// Damage is capped at 50, worth 51200 points, so a single kill outweighs any wound.
constexpr int32_t kKillBonus = 204800;
constexpr int32_t kFriendKillPenalty = 614400;
constexpr uint16_t kShotLandMask = 0xFF7F;

// Only entries closer than this (in whole pixels, along the axes) to a landing point count.
int64_t reach_of(const ai_state::Target& e) {
    return int64_t(e.radius / 2) + 100;
}

int32_t saturating_add(int32_t a, int64_t b) {
    const int64_t s = int64_t(a) + b;
    if (s > INT32_MAX) return INT32_MAX;
    if (s < INT32_MIN) return INT32_MIN;
    return int32_t(s);
}

}  // namespace

// The rounded landing point decides whether the entry counts; the unrounded hx, hy give the
// distance. For an enemy of radius 9 the reach is 104, so a distance of 4 gives m = 50 and damage
// 25: 25600 points, or 204825 if its health is 25 or less.
int32_t blast_score(const ai_state::Target& e, Point landing, float hx, float hy) {
    const int64_t reach = reach_of(e);
    const int64_t manhattan = std::llabs(int64_t(landing.x) - e.x) + std::llabs(int64_t(landing.y) - e.y);
    if (!(manhattan < reach)) return 0;
    const float ex = float(e.x) - hx;
    const float ey = float(e.y) - hy;
    const int64_t d = to_i32(std::sqrt(ex * ex + ey * ey));
    int64_t m = (reach - d) / 2;
    if (m > 100) m = 100;
    const int32_t a = to_i32(0.5f * float(m));
    if (a < 1) return 0;
    if (e.health > 0) return a >= e.health ? a + kKillBonus : a * 1024;
    if (int64_t(a) >= -int64_t(e.health)) return -kFriendKillPenalty;
    // Damage to a friend weighs three times as much as damage to an enemy: 20 costs 61440.
    return -((a * 300 / 100) * 1024);
}

namespace {

// The most one enemy can add to a score: the distance is never negative, so the damage is largest
// for a blast at its centre.
int64_t best_blast(const ai_state::Target& e) {
    const int64_t reach = reach_of(e);
    if (e.health <= 0 || reach <= 0) return 0;
    const int64_t m = std::min<int64_t>(reach / 2, 100);
    const int32_t a = to_i32(0.5f * float(m));
    if (a < 1) return 0;
    return a >= e.health ? int64_t(a) + kKillBonus : int64_t(a) * 1024;
}

}  // namespace

// A blast that scores lies within reach of some enemy t, and whatever else it hits must then be
// nearer to t than both reaches together. The largest such sum is therefore an upper bound;
// friends add nothing, since they only lower a score.
int64_t score_ceiling(std::span<const ai_state::Target> targets) {
    int64_t ceiling = 0;
    for (const ai_state::Target& t : targets) {
        if (best_blast(t) == 0) continue;
        int64_t sum = 0;
        for (const ai_state::Target& e : targets) {
            const int64_t manhattan = std::llabs(int64_t(t.x) - e.x) + std::llabs(int64_t(t.y) - e.y);
            if (manhattan < reach_of(t) + reach_of(e)) sum += best_blast(e);
        }
        ceiling = std::max(ceiling, sum);
    }
    return ceiling;
}

// Converting an out-of-range float is undefined in C++, so the limits are tested first. 2^31 is
// exact as a float while INT32_MAX is not, hence the >= on that side.
int32_t to_i32(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483648.0f) return INT32_MAX;
    if (v < -2147483648.0f) return INT32_MIN;
    return int32_t(v);
}

uint32_t to_u32(float v) {
    if (std::isnan(v) || v <= 0.0f) return 0;
    if (v >= 4294967296.0f) return UINT32_MAX;
    return uint32_t(v);
}

int32_t round_to_i32(float v) {
    return to_i32(std::round(v));
}

std::string describe(const AttackTestResult& r) {
    using std::to_string;
    auto point = [](Point p) {
        return "Point {\n        x: " + to_string(p.x) + ",\n        y: " + to_string(p.y) + ",\n    }";
    };
    return "AttackTestResult {\n    starting_point: " + point(r.starting_point) +
           ",\n    landing_point: " + point(r.landing_point) + ",\n    score: " + to_string(r.score) +
           ",\n    angle: " + to_string(r.angle) + ",\n    power: " + to_string(r.power) +
           ",\n    timer: " + to_string(r.timer) + ",\n}";
}

// Scans from the top row down, so the first hit in a column is its highest land. INT32_MAX marks a
// column still open and stays where there is none. The mask must match the one in test_coll.
Skyline::Skyline(const land2d::Land2D<uint16_t>& land) : tops_(land.width(), INT32_MAX) {
    std::size_t open_columns = tops_.size();
    for (uint32_t y = 0; y < land.height() && open_columns > 0; ++y) {
        const auto row = land.row(int32_t(y));
        for (std::size_t x = 0; x < row.size(); ++x) {
            if (tops_[x] == INT32_MAX && (row[x] & kShotLandMask) != 0) {
                tops_[x] = int32_t(y);
                --open_columns;
            }
        }
    }
}

// Returns nothing without targets or when no shot hits land; otherwise the best shot, even if its
// score is negative.
std::optional<AttackTestResult> analyze_bazooka(const land2d::Land2D<uint16_t>& land,
                                                std::span<const ai_state::Target> targets, float x, float y,
                                                const Skyline* sky) {
    if (targets.empty()) return std::nullopt;
    const Point start(round_to_i32(x), round_to_i32(y));
    const ai_state::Target shooter{start.x, start.y, kShooterHealth, kShooterRadius, 0};

    std::optional<AttackTestResult> best;
    for (const ai_state::Target& target : targets) {
        // Tries 100, 275, 493, 766 and so on up to 4606 ticks, with steps widening as flights
        // lengthen.
        for (int32_t k = kFirstFlightTime; k < kFlightTimeLimit; k += k / 4 + 150) {
            const float dx = float(target.x) - x;
            const float dy = (float(target.y) + 1.0f) - y;
            const float fk = float(k);
            const float vx = dx / fk;
            // Solves dy = vy * k + gravity * k * k / 2 for vy; y grows downwards. With dx = 200,
            // dy = 0 and k = 275, vx is about 0.727 and vy about -0.069.
            float vy = dy / fk + (fk * -kGravity) * 0.5f;
            const float launch_vy = vy;
            // Speed is limited to 1; the negated test also rejects NaN.
            if (!(vy * vy + vx * vx <= 1.0f)) continue;

            float px = x, py = y;
            bool hit = false;
            for (int32_t tick = 0; tick < k + kExtraFlightTicks; ++tick) {
                px += vx;
                py += vy;
                vy += kGravity;
                const int32_t ix = to_i32(px), iy = to_i32(py);
                // Skips only the collision test; the shot has already moved this tick.
                if (sky && sky->clear(ix, iy, kShotRadius)) continue;
                if (collision::test_coll(land, ix, iy, kShotRadius)) {
                    hit = true;
                    break;
                }
            }
            if (!hit) continue;

            const Point landing(round_to_i32(px), round_to_i32(py));
            int32_t score = 0;
            for (const ai_state::Target& e : targets) score = saturating_add(score, blast_score(e, landing, px, py));
            score = saturating_add(score, blast_score(shooter, landing, px, py));

            // On a tie the earlier target and shorter flight stay.
            if (best && score <= best->score) continue;
            // Uses the launch velocity because vy has changed in flight. Zero points straight up,
            // positive to the right, and the scale makes a quarter turn about 1024.
            const float direction = std::atan2(vx, -launch_vy);
            AttackTestResult r;
            r.starting_point = start;
            r.landing_point = landing;
            r.score = score;
            r.angle = to_i32(direction * 651.8986f);
            r.power = to_u32(std::sqrt(vx * vx + launch_vy * launch_vy) * 1500.0f);
            r.timer = 0;
            best = r;
        }
    }
    return best;
}

std::optional<AttackTestResult> analyze_attacks(ai_state::AmmoType ammo, const land2d::Land2D<uint16_t>& land,
                                                std::span<const ai_state::Target> targets, float x, float y,
                                                const Skyline* sky) {
    if (ammo == ai_state::AmmoType::Bazooka) return analyze_bazooka(land, targets, x, y, sky);
    return std::nullopt;
}

}  // namespace attack_tests

namespace collision {

// Looks at the four corners of the square only, left pair first. A corner off the grid ends the
// test as a miss, even if a later corner would touch land.
bool test_coll(const land2d::Land2D<uint16_t>& land, int32_t x, int32_t y, int32_t r) {
    // Wrapping corner arithmetic: a corner far outside simply fails the grid test.
    auto corner = [](int32_t c, int32_t d) { return int32_t(uint32_t(c) + uint32_t(d)); };
    const int32_t corners[4][2] = {{corner(x, -r), corner(y, -r)},
                                   {corner(x, -r), corner(y, r)},
                                   {corner(x, r), corner(y, -r)},
                                   {corner(x, r), corner(y, r)}};
    for (const auto& c : corners) {
        if (!land.is_valid_coordinate(c[0], c[1])) return false;
        if ((land.at(c[0], c[1]) & 0xFF7F) != 0) return true;  // bit 0x80 never stops a shot
    }
    return false;
}

}  // namespace collision
