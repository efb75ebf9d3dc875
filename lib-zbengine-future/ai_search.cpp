// The planner's movement search, its choice of attack and the plan built from the chosen path.
#include "ai_search.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ai_attack.h"
#include "base/base.h"
#include "game_field.h"
#include "gear.h"

using fpnum::FPNum;

namespace ai_search {

using ai_state::Action;
using ai_state::ActionKind;
using ai_state::AmmoType;
using ai_state::Direction;

// ---- Waypoints ---------------------------------------------------------------------------------

namespace {

uint64_t hash_point(Point p) {
    // A fixed 64-bit mix (no per-run seed) so lookups behave the same in every run.
    uint64_t h = (uint64_t(uint32_t(p.x)) << 32) | uint32_t(p.y);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

std::size_t capacity_for(std::size_t entries) {
    std::size_t c = 16;
    while (c < entries * 2) c <<= 1;
    return c;
}

}  // namespace

Waypoints::Waypoints(std::size_t expected) : index_(capacity_for(expected), 0) {
    entries_.reserve(expected);
}

std::size_t Waypoints::find_slot(Point p) const {
    const std::size_t mask = index_.size() - 1;
    std::size_t slot = std::size_t(hash_point(p)) & mask;
    while (index_[slot] != 0 && !(entries_[index_[slot] - 1].first == p)) slot = (slot + 1) & mask;
    return slot;
}

void Waypoints::grow() {
    std::vector<uint32_t> old(index_.size() * 2, 0);
    index_.swap(old);
    const std::size_t mask = index_.size() - 1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        std::size_t slot = std::size_t(hash_point(entries_[i].first)) & mask;
        while (index_[slot] != 0) slot = (slot + 1) & mask;
        index_[slot] = uint32_t(i + 1);
    }
}

bool Waypoints::add_point(const Waypoint& w) {
    const Point p = Point::from_fixed(w.x, w.y);
    const std::size_t slot = find_slot(p);
    if (index_[slot] != 0) {
        Waypoint& stored = entries_[index_[slot] - 1].second;
        if (stored.ticks <= w.ticks) return false;
        stored = w;
        return true;
    }
    entries_.emplace_back(p, w);
    index_[slot] = uint32_t(entries_.size());
    if (entries_.size() * 2 > index_.size()) grow();
    return true;
}

const Waypoint* Waypoints::find(Point p) const {
    const std::size_t slot = find_slot(p);
    return index_[slot] == 0 ? nullptr : &entries_[index_[slot] - 1].second;
}

const Waypoint& Waypoints::get_waypoint(Point p) const {
    const std::size_t slot = find_slot(p);
    if (index_[slot] == 0) zbf_fail("All points registered");
    return entries_[index_[slot] - 1].second;
}

// ---- Open list ---------------------------------------------------------------------------------

void WaypointHeap::sift_up(std::size_t pos, const Waypoint& item) {
    while (pos > 0) {
        const std::size_t parent = (pos - 1) / 2;
        if (item.ticks >= data_[parent].ticks) break;
        data_[pos] = data_[parent];
        pos = parent;
    }
    data_[pos] = item;
}

void WaypointHeap::push(const Waypoint& w) {
    data_.push_back(w);
    sift_up(data_.size() - 1, w);
}

bool WaypointHeap::pop(Waypoint& out) {
    if (data_.empty()) return false;
    Waypoint last = data_.back();
    data_.pop_back();
    if (data_.empty()) {
        out = last;
        return true;
    }
    out = data_[0];
    // Sift the hole at the root down to the bottom along the cheaper children (the right child
    // on a tie), put the last element there and sift it up again.
    const std::size_t end = data_.size();
    std::size_t pos = 0;
    std::size_t child = 1;
    while (end >= 2 && child <= end - 2) {
        if (data_[child + 1].ticks <= data_[child].ticks) ++child;
        data_[pos] = data_[child];
        pos = child;
        child = 2 * pos + 1;
    }
    if (child == end - 1) {
        data_[pos] = data_[child];
        pos = child;
    }
    sift_up(pos, last);
    return true;
}

// ---- Search ------------------------------------------------------------------------------------

namespace {

constexpr uint64_t kWalkSetupTicks = 410;
constexpr uint64_t kWalkStepTicks = 29;
constexpr uint64_t kWalkFirstOffset = 381;  // kWalkSetupTicks - kWalkStepTicks
constexpr uint64_t kJumpTicks = 600;
constexpr uint32_t kMaxFlightTicks = 2000;
const FPNum kFallTooFast = FPNum::from_parts(false, 0x66666);
const FPNum kShortestJump = FPNum::from_int(31);

void face(TGear& g, Direction d) {
    const bool left = d == Direction::Left;
    if (gear::faces_left(g) != left) g.dx.sign = ~g.dx.sign;
}

Waypoint reached(Point from, const Action& how, const TGear& g, uint64_t ticks) {
    Waypoint w;
    w.has_previous = true;
    w.previous_point = from;
    w.previous_action = how;
    w.x = g.x;
    w.y = g.y;
    w.ticks = ticks;
    return w;
}

// Flies the gear until it stands; false when the flight gets too fast or too long first.
bool fly_until_landed(const gear::Land& land, TGear& g, uint32_t& ticks) {
    ticks = 0;
    while (gear::jump_step(land, g)) {
        if (FPNum(g.dy) > kFallTooFast || ticks >= kMaxFlightTicks) return false;
        ++ticks;
    }
    return true;
}

struct Search {
    const gear::Land& land;
    const TGear& team_gear;
    Waypoints& points;
    WaypointHeap& open;
    // Pixels where a fall begins, each with the cheapest walk that reached it; kept apart from
    // the places to stand so that they are never rated or planned through.
    Waypoints& fall_starts;

    // The test a recorded pixel gets from add_point, for a pixel that is not recorded: the walk
    // arrives more cheaply than at any earlier visit, as a place to stand or as a fall start.
    bool arrives_cheaper(const Waypoint& w) {
        const Waypoint* stood = points.find(Point::from_fixed(w.x, w.y));
        if (stood != nullptr && stood->ticks <= w.ticks) return false;
        return fall_starts.add_point(w);
    }

    void long_jump(const Waypoint& w, Point p, Direction d) {
        TGear g = team_gear;
        g.x = w.x;
        g.y = w.y;
        face(g, d);
        if (!gear::start_long_jump(land, g)) return;
        uint32_t flying = 0;
        if (!fly_until_landed(land, g, flying)) return;
        gear::stop_jump(land, g);
        if ((FPNum(g.x) - w.x).abs() < kShortestJump) return;
        const Waypoint landing = reached(p, Action::long_jump(d), g, w.ticks + kJumpTicks + flying);
        if (points.add_point(landing) && landing.ticks < kCostLimit) open.push(landing);
    }

    void walk(const Waypoint& w, Point p, Direction d) {
        TGear g = team_gear;
        g.x = w.x;
        g.y = w.y;
        face(g, d);
        g.dx.magnitude = 1;
        uint64_t e = w.ticks + kWalkSetupTicks;
        uint32_t steps = 0;
        Waypoint current = w;
        for (;;) {
            if (!gear::step(land, g)) break;
            if ((g.state & gear::kStateMoving) != 0) {
                // The pixel where a fall begins is no place to stand (a plan that stopped or
                // fired there would find the hedgehog gone), so only the landing is recorded.
                // The walk still stops there under the tests of every other pixel: past the cost
                // limit, or where it arrives no cheaper than before.
                const Waypoint edge = reached(p, Action::walk(d), g, e - kWalkFirstOffset);
                if (!arrives_cheaper(edge) || edge.ticks >= kCostLimit) break;
                ++steps;
                e += kWalkStepTicks;
                uint32_t falling = 0;
                if (fly_until_landed(land, g, falling)) {
                    gear::stop_jump(land, g);
                    e += falling;
                    current = reached(p, Action::walk(d), g, e);
                    if (points.add_point(current) && e < kCostLimit) open.push(current);
                }
                break;
            }
            current = reached(p, Action::walk(d), g, e - kWalkFirstOffset);
            if (!points.add_point(current) || e - kWalkFirstOffset >= kCostLimit) break;
            ++steps;
            e += kWalkStepTicks;
        }
        // Pixels passed on the way are recorded but only the end of a real walk is expanded.
        if (steps >= 2) open.push(current);
    }
};

void report_best(const attack_tests::AttackTestResult& r) {
    std::fprintf(stderr, "[lib-zbengine-future/ai_search.cpp:255:16] &parameters = %s\n",
                 attack_tests::describe(r).c_str());
}

void report_plan(const ai_state::Actions& plan) {
    std::fprintf(stderr, "[lib-zbengine-future/ai_search.cpp:309:37] actions = %s\n", ai_state::describe(plan).c_str());
}

}  // namespace

void explore(const gear::Land& land, const TGear& team_gear, Waypoints& points, SearchStats* stats) {
    WaypointHeap open;
    open.reserve(1u << 12);
    Waypoints fall_starts(1u << 8);
    Search search{land, team_gear, points, open, fall_starts};

    Waypoint start;
    start.x = team_gear.x;
    start.y = team_gear.y;
    points.add_point(start);
    open.push(start);

    std::size_t expansions = 0;
    Waypoint w;
    while (expansions < kMaxExpansions && open.pop(w)) {
        ++expansions;
        const Point p = Point::from_fixed(w.x, w.y);
        for (Direction d : {Direction::Left, Direction::Right}) {
            search.long_jump(w, p, d);
            search.walk(w, p, d);
        }
    }
    std::printf("Found %zu positions\n", points.size());
    std::fflush(stdout);
    if (stats) {
        stats->positions = points.size();
        stats->expansions = expansions;
    }
}

void plan(AI& ai, SearchStats* stats) {
    ai.planned.reset();
    if (ai.team.empty()) return;
    const ai_state::Hedgehog& hog = ai.team.front();
    const gear::Land& land = ai.game_field->collision_land;

    Waypoints points;
    explore(land, hog.gear, points, stats);

    // The choice is the highest rating, and among equal ratings the position reached first (then
    // the lowest ammo type). A position's rating is its shot's score plus a share of its cost, and
    // no score exceeds the ceiling of these targets; so positions are rated from the highest
    // possible rating down, and the rest are skipped once none of them can beat or precede the
    // best found. The choice is the same as rating every position in turn.
    const auto& entries = points.entries();
    const int64_t ceiling = attack_tests::score_ceiling(ai.targets);
    auto cost_share = [&](std::size_t i) { return int64_t(int32_t(uint32_t(entries[i].second.ticks))) / 10; };
    std::vector<uint32_t> order(entries.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = uint32_t(i);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return cost_share(a) > cost_share(b); });

    const attack_tests::Skyline sky(land);
    std::optional<attack_tests::AttackTestResult> best;
    AmmoType best_ammo = AmmoType::Nothing;
    std::size_t best_index = 0;
    int64_t best_rating = 0;
    for (const uint32_t i : order) {
        const int64_t share = cost_share(i);
        if (best) {
            if (ceiling + share < best_rating) break;
            if (ceiling + share == best_rating && i > best_index) continue;
        }
        const Waypoint& v = entries[i].second;
        const float x = float(v.x.to_f64());
        const float y = float(v.y.to_f64());
        for (int a = 0; a < ai_state::kAmmoTypeCount; ++a) {
            if (hog.ammo[a] == 0) continue;
            const auto r = attack_tests::analyze_attacks(AmmoType(a), land, ai.targets, x, y, &sky);
            if (!r) continue;
            const int64_t rating = int64_t(r->score) + share;
            if (best && (rating < best_rating || (rating == best_rating && i >= best_index))) continue;
            best = r;
            best_rating = rating;
            best_ammo = AmmoType(a);
            best_index = i;
        }
    }
    if (!best) return;
    const int32_t rating = best_rating > INT32_MAX   ? INT32_MAX
                           : best_rating < INT32_MIN ? INT32_MIN
                                                     : int32_t(best_rating);
    best->score = rating;
    const Point best_point = entries[best_index].first;
    report_best(*best);
    if (rating < 0) return;

    ai_state::Actions planned;
    auto& list = planned.actions;
    list.push_back(Action::fire(best->power, best->timer));
    list.push_back(Action::check_position(best_point.x, best_point.y, best->angle));
    list.push_back(Action::aim(best->angle < 0 ? int32_t(0u - uint32_t(best->angle)) : best->angle));
    list.push_back(Action::look(best->angle > 0 ? Direction::Right : Direction::Left));
    list.push_back(Action::select_weapon(best_ammo));

    // Every link leads to a strictly cheaper waypoint, so the chain ends; the bound only guards it.
    const Waypoint* v = &points.get_waypoint(best_point);
    for (std::size_t hops = 0; v->has_previous && hops < points.size(); ++hops) {
        const Point here = Point::from_fixed(v->x, v->y);
        const Action& how = v->previous_action;
        list.push_back(Action::check_position(here.x, here.y, 0));
        switch (how.kind) {
            case ActionKind::Walk:
                list.push_back(Action::stop_at(how.direction, here.x, here.y));
                list.push_back(Action::walk(how.direction));
                break;
            case ActionKind::LongJump:
                list.push_back(Action::long_jump(how.direction));
                list.push_back(Action::look(how.direction));
                break;
            case ActionKind::HighJump:
                list.push_back(Action::high_jump(how.direction, how.word));
                list.push_back(Action::look(how.direction));
                break;
            default:
                break;
        }
        v = &points.get_waypoint(v->previous_point);
    }
    report_plan(planned);
    ai.planned = std::move(planned);
}

}  // namespace ai_search
