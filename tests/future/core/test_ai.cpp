// The planner: playback of plans as console text, the bazooka test and its collision test, the
// waypoint map and open list, the movement search and the plans it builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ai_attack.h"
#include "ai_search.h"
#include "ai_state.h"
#include "fpnum/fpnum.h"
#include "game_field.h"
#include "gear.h"

using ai_state::Action;
using ai_state::ActionKind;
using ai_state::Actions;
using ai_state::AmmoType;
using ai_state::Direction;
using fpnum::FPNum;

namespace {

// The value the tests write for solid ground. The attack code accepts other values as land too, as
// the collision cases show, so this is just one example of a solid cell.
constexpr uint16_t kLand = 0x8000;

// Builds a gear with every other field zero. The side is held in the sign of dx and the angle is
// unsigned by side, so a left-facing gear with angle 300 is what a plan describes as -300.
TGear hog_at(int32_t x, int32_t y, bool left = false, int32_t angle = 0) {
    TGear g{};
    g.x = FPNum::from_int(x);
    g.y = FPNum::from_int(y);
    g.dx = FPNum::from_parts(left, 1);
    g.radius = 9;
    g.collision_mask = 0xFFFF;
    g.angle = angle;
    return g;
}

// ---- Playback ------------------------------------------------------------------------------------

struct Tick {
    // One call of get_action: the gear it is shown, the text it must return, and whether the plan
    // must still exist afterwards.
    TGear gear;
    std::string text;
    bool plan_after;
};

struct PlaybackCase {
    const char* what;
    // Stored back to front, because playback takes the next action from the end of the list.
    std::vector<Action> actions;  // run from the end
    std::vector<Tick> ticks;
};

}  // namespace

TEST(AiPlayback, ActionsBecomeConsoleText) {
    const TGear right = hog_at(5, 7);
    const TGear left = hog_at(5, 7, true);
    auto at = [](int32_t x, int32_t y) { return hog_at(x, y); };
    auto aimed = [](int32_t angle, bool faceLeft = false) { return hog_at(5, 7, faceLeft, angle); };

    // For a shot of power 3, "/+attack" comes on the first call and "/-attack" three calls later;
    // power 0 releases on the very next call. The fuse is cut to whole seconds, so 2500 gives
    // "/timer 2" and 999 gives "/timer 0", and a fuse of 0 sends no timer line at all.
    const PlaybackCase cases[] = {
        {"walk then fire",
         {Action::fire(3, 0), Action::walk(Direction::Right)},
         {{right, "/+right", true},
          {right, "/+attack", true},
          {right, "", true},
          {right, "", true},
          {right, "/-attack", false},
          {right, "", false}}},
        {"fire with a fuse",
         {Action::fire(1, 2500)},
         {{right, "/timer 2\n/+attack", true}, {right, "/-attack", false}}},
        {"fire with no power still releases",
         {Action::fire(0, 999)},
         {{right, "/timer 0\n/+attack", true}, {right, "/-attack", false}}},
        {"look where the gear already faces",
         {Action::look(Direction::Left)},
         {{left, "/-left", true}, {left, "", false}}},
        {"look round",
         {Action::look(Direction::Right)},
         {{left, "/+right", true}, {left, "/+right", true}, {right, "/-right", true}, {right, "", false}}},
        {"select bazooka", {Action::select_weapon(AmmoType::Bazooka)}, {{right, "/setweap \x03", true}}},
        {"high jump", {Action::high_jump(Direction::Left, 7)}, {{right, "/hjump", true}, {right, "", false}}},
        {"aim already there", {Action::aim(300)}, {{aimed(300), "/-up\n/-down", true}}},
        {"aim down to a larger angle",
         {Action::aim(300)},
         {{aimed(100), "/+down", true}, {aimed(200), "", true}, {aimed(300), "/-up\n/-down", true}}},
        {"aim up to a smaller angle",
         {Action::aim(10)},
         {{aimed(100), "/+up", true}, {aimed(10), "/-up\n/-down", true}}},
        {"stop right at x once down at y",
         {Action::stop_at(Direction::Right, 10, 20)},
         {{at(5, 20), "", true}, {at(10, 15), "", true}, {at(11, 20), "/-right", true}, {right, "", false}}},
        {"stop left",
         {Action::stop_at(Direction::Left, 10, 20)},
         {{at(12, 20), "", true}, {at(10, 21), "/-left", true}}},
        {"check position ignores aim at angle 0",
         {Action::walk(Direction::Left), Action::check_position(5, 7, 0)},
         {{aimed(999), "", true}, {right, "/+left", true}}},
        {"check position with the side of the aim",
         {Action::walk(Direction::Left), Action::check_position(5, 7, -300)},
         {{aimed(300, true), "", true}, {right, "/+left", true}}},
        {"check position: wrong side drops the plan",
         {Action::walk(Direction::Left), Action::check_position(5, 7, -300)},
         {{aimed(300), "", false}, {right, "", false}}},
        {"check position: wrong place drops the plan",
         {Action::walk(Direction::Left), Action::check_position(5, 8, 0)},
         {{right, "", false}, {right, "", false}}},
    };
    for (const PlaybackCase& c : cases) {
        // The plan is an optional passed by reference because playback changes it: finished
        // actions are removed, and the whole plan is emptied when it ends or is dropped.
        std::optional<Actions> plan = Actions{c.actions, std::nullopt, 0};
        // Position checks also print a line to standard output; it has its own test, so here it is
        // just kept out of the log.
        testing::internal::CaptureStdout();
        for (std::size_t i = 0; i < c.ticks.size(); ++i) {
            const Tick& t = c.ticks[i];
            // Has to run before the check of plan_after, since this call is what may empty the
            // plan.
            EXPECT_EQ(ai_state::get_action(plan, t.gear), t.text) << c.what << ", call " << i;
            EXPECT_EQ(plan.has_value(), t.plan_after) << c.what << ", call " << i;
        }
        testing::internal::GetCapturedStdout();
    }
}

// A long jump holds its action for 1000 calls and then until the gear stops moving.
TEST(AiPlayback, LongJumpWaitsForTheLanding) {
    std::optional<Actions> plan =
        Actions{{Action::select_weapon(AmmoType::Grenade), Action::long_jump(Direction::Right)}, {}, 0};
    TGear g = hog_at(5, 7);
    EXPECT_EQ(ai_state::get_action(plan, g), "/ljump");
    // These 999 calls show a gear that is not moving, and the action must still hold; otherwise a
    // jump that has not yet left the ground would count as landed.
    for (int t = 1; t < 1000; ++t) ASSERT_EQ(ai_state::get_action(plan, g), "") << t;
    // With the moving bit set, the wait goes on past the 1000th call for as long as the gear is in
    // the air.
    g.state = 0x4;
    EXPECT_EQ(ai_state::get_action(plan, g), "");
    EXPECT_EQ(ai_state::get_action(plan, g), "");
    g.state = 0;
    // The call that notices the landing still returns no text; the next action starts with the
    // call after it.
    EXPECT_EQ(ai_state::get_action(plan, g), "");
    EXPECT_EQ(ai_state::get_action(plan, g), "/setweap \x01");
}

TEST(AiPlayback, CheckPositionLineAndQuotedText) {
    std::optional<Actions> plan = Actions{{Action::check_position(5, 7, -300)}, {}, 0};
    testing::internal::CaptureStdout();
    // Angle 300 and facing left are printed as -300 for the gear, in the same signed form as the
    // expected value, so the two halves of the line can be compared directly.
    ai_state::get_action(plan, hog_at(5, 7, true, 300));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "expect (5, 7) -300,  gear (5, 7) -300\n");

    // The weapon number is a raw control character inside the command, so quoting has to turn it
    // into visible text.
    EXPECT_EQ(ai_state::quoted("/setweap \x03"), "\"/setweap \\u{3}\"");
    EXPECT_EQ(ai_state::quoted("/timer 2\n/+attack"), "\"/timer 2\\n/+attack\"");
    EXPECT_EQ(ai_state::quoted("a\"b\\"), "\"a\\\"b\\\\\"");
}

// ---- Attack tests --------------------------------------------------------------------------------

TEST(AiCollision, CornersInOrderStopAtTheGridEdge) {
    GameField field = game_field::make_empty(64, 64);
    auto& land = field.collision_land;
    struct Case {
        const char* what;
        int32_t cx, cy;  // a solid cell
        uint16_t value;
        int32_t x, y;
        bool hit;
    };
    // A square of half width 5 around (20, 20) has its corners at 15 and 25. The cell (20, 15)
    // lies on its top edge between two corners and is not read. In the last case the first corner
    // (2, 55) is solid and decides before the lower corners, in row 65 of a 64-row grid, are
    // reached.
    const Case cases[] = {
        {"top-left corner", 15, 15, kLand, 20, 20, true},
        {"bottom-right corner", 25, 25, 0x0001, 20, 20, true},
        {"between the corners", 20, 15, kLand, 20, 20, false},
        {"bit 0x80 is not land", 15, 15, 0x0080, 20, 20, false},
        {"0x80 with another bit is land", 15, 15, 0x0081, 20, 20, true},
        // The first corner lies off the grid, so the solid last corner is never read.
        {"off-grid first corner ends the test", 5, 5, kLand, 0, 0, false},
        {"a hit before an off-grid corner counts", 2, 55, kLand, 7, 60, true},
    };
    for (const Case& c : cases) {
        land.set(c.cx, c.cy, c.value);
        EXPECT_EQ(collision::test_coll(land, c.x, c.y, 5), c.hit) << c.what;
        // Clearing the cell leaves an empty grid for the next case, so every result depends on one
        // solid cell.
        land.set(c.cx, c.cy, 0);
    }
}

TEST(AiAttack, BlastScore) {
    struct Case {
        const char* what;
        ai_state::Target e;
        float hx, hy;
        int32_t score;
    };
    // A negative health marks a friend. Each point of damage to an enemy is worth 1024, and a kill
    // is worth the damage plus 204800. Friends count three times as much against the shot: 25
    // damage costs 75 * 1024, and a kill costs 3 * 204800 = 614400. At 50 pixels the damage falls
    // from 25 to 12, and radius 9 raises the centre value to 26.
    const Case cases[] = {
        {"enemy killed", {100, 100, 20, 1, 0}, 100, 100, 25 + 204800},
        {"enemy hurt", {100, 100, 100, 1, 0}, 100, 100, 25 * 1024},
        {"friend hurt", {100, 100, -100, 1, 0}, 100, 100, -(75 * 1024)},
        {"friend killed", {100, 100, -20, 1, 0}, 100, 100, -614400},
        {"damage capped at 50 for a huge radius", {100, 100, 1000, 2000, 0}, 100, 100, 50 * 1024},
        {"half the distance lost", {100, 150, 1000, 1, 0}, 100, 100, 12 * 1024},
        {"just out of reach", {100, 100, 100, 1, 0}, 100, 199.5f, 0},
        {"damage below 1 does not count", {100, 100, 100, 1, 0}, 100, 197, 0},
        {"shooter itself (radius 9 reaches 104)", {100, 100, -100, 9, 0}, 100, 100, -(78 * 1024)},
    };
    for (const Case& c : cases) {
        // The landing point is passed both rounded and as floats, and the two have to describe the
        // same place.
        const attack_tests::Point landing(attack_tests::round_to_i32(c.hx), attack_tests::round_to_i32(c.hy));
        EXPECT_EQ(attack_tests::blast_score(c.e, landing, c.hx, c.hy), c.score) << c.what;
    }
}

// In C++ a plain cast of NaN or of a float outside the integer's range is undefined, so the
// helpers must define it: NaN gives 0 and large values stop at the limits. to_i32 cuts toward
// zero, while round_to_i32 takes halves away from zero, so -2.5 gives -3.
TEST(AiAttack, FloatConversions) {
    EXPECT_EQ(attack_tests::to_i32(-2.9f), -2);
    EXPECT_EQ(attack_tests::to_i32(std::nanf("")), 0);
    EXPECT_EQ(attack_tests::to_i32(3e9f), INT32_MAX);
    EXPECT_EQ(attack_tests::to_i32(-3e9f), INT32_MIN);
    EXPECT_EQ(attack_tests::round_to_i32(2.5f), 3);
    EXPECT_EQ(attack_tests::round_to_i32(-2.5f), -3);
    EXPECT_EQ(attack_tests::to_u32(-1.0f), 0u);
    EXPECT_EQ(attack_tests::to_u32(5e9f), UINT32_MAX);
}

namespace {

// Shared terrain for the planner tests: an empty grid of 1024 x 512, to which each test adds its
// own land. The floor starts at row 400, so a gear of radius 9 stands at y = 391, and tests build
// obstacles relative to those two values.
class AiField : public ::testing::Test {
  protected:
    GameField field = game_field::make_empty(1024, 512);
    // Refers to the land inside field, so field must be declared first. Assigning a new field
    // later keeps the reference valid, because the member object stays in place.
    gear::Land& land = field.collision_land;
    static constexpr int32_t kFloor = 400;
    static constexpr int32_t kStanding = kFloor - 9;

    void solid(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) land.set(x, y, kLand);
    }
    void flat() { solid(0, kFloor, 1023, 511); }
    // A shaft too narrow to walk or jump out of, low enough to shoot out of.
    void shaft_at(int32_t x) {
        // For x = 300 the walls fill columns 290 to 291 and 309 to 310 in rows 380 to 399, which
        // leaves 17 free columns for a gear of radius 9.
        solid(x - 10, kFloor - 20, x - 9, kFloor - 1);
        solid(x + 9, kFloor - 20, x + 10, kFloor - 1);
    }
};

}  // namespace

TEST_F(AiField, BazookaAimsAtAReachableTarget) {
    flat();
    const ai_state::Target targets[] = {{600, kStanding, 100, 9, 1.0f}};
    // The fractional 300.4 must come back as the whole pixel 300 in starting_point.
    const auto r = attack_tests::analyze_bazooka(land, targets, 300.4f, float(kStanding));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->starting_point, attack_tests::Point(300, kStanding));
    EXPECT_NEAR(r->landing_point.x, 600, 10);
    EXPECT_NEAR(r->landing_point.y, kStanding, 10);
    // A direct hit on a target of radius 9 does 26 damage, so the bound of 20 * 1024 asks for a
    // landing close to the target without demanding a perfect one.
    EXPECT_GT(r->score, 20 * 1024);
    EXPECT_GT(r->angle, 0) << "to the right";
    EXPECT_LT(r->angle, 1024) << "upward";
    EXPECT_LE(r->power, 1500u);
    EXPECT_EQ(r->timer, 0u);

    const ai_state::Target behind[] = {{20, kStanding, 100, 9, 1.0f}};
    const auto back = attack_tests::analyze_bazooka(land, behind, 300, float(kStanding));
    ASSERT_TRUE(back.has_value());
    EXPECT_LT(back->angle, 0) << "to the left";

    // Grenades give no result even against a target that the bazooka reaches, so the planner can
    // offer every ammo type and simply get nothing back for this one.
    EXPECT_FALSE(attack_tests::analyze_attacks(AmmoType::Grenade, land, targets, 300, float(kStanding)));
    EXPECT_TRUE(attack_tests::analyze_attacks(AmmoType::Bazooka, land, targets, 300, float(kStanding)));
}

TEST_F(AiField, BazookaGivesNothingWithoutTargetsReachOrLand) {
    const ai_state::Target far[] = {{9000, kStanding, 100, 9, 1.0f}};
    const ai_state::Target near[] = {{600, kStanding, 100, 9, 1.0f}};
    // Checked before flat() adds the floor. The target is the one hit in the test before, so the
    // missing land is what makes the shot fail.
    EXPECT_FALSE(attack_tests::analyze_bazooka(land, near, 300, float(kStanding))) << "no land to hit";
    flat();
    EXPECT_FALSE(attack_tests::analyze_bazooka(land, {}, 300, float(kStanding)));
    EXPECT_FALSE(attack_tests::analyze_bazooka(land, far, 300, float(kStanding))) << "needs more than full power";
}

// The skyline shortcut only skips cell reads: with overhangs, caves, 0x80 cells and shots that
// leave the grid, every shot lands where the plain corner test puts it.
TEST_F(AiField, SkylineChangesNoResult) {
    flat();
    solid(100, 150, 400, 170);  // a floating island above open air
    solid(600, 250, 640, kFloor - 1);
    for (int32_t x = 650; x < 800; ++x) land.set(x, 300, 0x0080);  // not land for shots
    solid(900, 0, 1023, 60);                                       // a ceiling at the top edge
    // Built after the last piece of terrain is set, so that it describes the finished land.
    const attack_tests::Skyline sky(land);
    const ai_state::Target targets[] = {{250, 140, 100, 9, 1},
                                        {700, kStanding, 30, 9, 1},
                                        {980, 100, -100, 9, 1},
                                        {50, kStanding, 100, 9, 1},
                                        {300, 200, 100, 9, 1}};
    int compared = 0;
    // Six columns and four heights give 24 starting places. Columns 20 and 1010 lie near the sides
    // of the grid, so some shots leave it, and the heights put the shooter above, under and beside
    // the obstacles.
    for (const float x : {20.0f, 180.5f, 350.0f, 620.0f, 700.0f, 1010.0f}) {
        for (const float y : {100.0f, 200.0f, 291.0f, float(kStanding)}) {
            const auto plain = attack_tests::analyze_bazooka(land, targets, x, y);
            const auto fast = attack_tests::analyze_bazooka(land, targets, x, y, &sky);
            ASSERT_EQ(plain.has_value(), fast.has_value()) << x << "," << y;
            if (!plain) continue;
            ++compared;
            // Comparing the printed form covers the whole described result, such as angle and
            // power, and not just the place where the shot lands.
            EXPECT_EQ(attack_tests::describe(*plain), attack_tests::describe(*fast)) << x << "," << y;
        }
    }
    // At least 11 of the 24 places must have produced a shot, or the comparison would prove
    // little.
    EXPECT_GT(compared, 10);
}

// ---- Waypoints and the open list -----------------------------------------------------------------

namespace {
// Hides a tag in the lowest bits of x, far below one pixel, so waypoints for the same pixel can be
// told apart. It is read back with & 0xF, so tags must stay between 0 and 15.
ai_search::Waypoint wp(int32_t x, int32_t y, uint64_t ticks, int32_t tag = 0) {
    ai_search::Waypoint w;
    w.x = FPNum::from_int(x) + FPNum::from_parts(false, uint64_t(tag));
    w.y = FPNum::from_int(y);
    w.ticks = ticks;
    return w;
}
}  // namespace

TEST(AiWaypoints, KeepsTheCheapestAndTheFirstOfEqualCost) {
    // Starts with room for 4, far fewer than the 1001 entries added below, so the container has to
    // grow many times.
    ai_search::Waypoints points(4);
    EXPECT_TRUE(points.add_point(wp(3, 4, 100, 1)));
    EXPECT_FALSE(points.add_point(wp(3, 4, 100, 2))) << "a tie keeps the first";
    EXPECT_FALSE(points.add_point(wp(3, 4, 150, 3)));
    EXPECT_EQ(points.get_waypoint({3, 4}).x.magnitude & 0xF, 1u);
    EXPECT_TRUE(points.add_point(wp(3, 4, 50, 4)));
    EXPECT_EQ(points.get_waypoint({3, 4}).ticks, 50u);
    // The cheaper waypoint must replace the whole entry and not just its cost, so its tag has to
    // appear as well.
    EXPECT_EQ(points.get_waypoint({3, 4}).x.magnitude & 0xF, 4u);

    // Growing past the initial size keeps every entry, in first-reached order, negative pixels too.
    for (int32_t i = 0; i < 1000; ++i) ASSERT_TRUE(points.add_point(wp(-i, i * 7, uint64_t(i))));
    // The thousand new pixels start at (0, 0) and none of them is (3, 4), so they join the first
    // entry and make 1001.
    EXPECT_EQ(points.size(), 1001u);
    EXPECT_EQ(points.entries()[0].first, ai_search::Point(3, 4));
    for (int32_t i = 0; i < 1000; ++i) {
        ASSERT_EQ(points.entries()[std::size_t(i) + 1].first, ai_search::Point(-i, i * 7));
        ASSERT_EQ(points.get_waypoint({-i, i * 7}).ticks, uint64_t(i));
    }
    // Asking for a pixel that was never added stops the process, so callers may look up just those
    // points that the search has registered.
    EXPECT_DEATH(points.get_waypoint({5, 5}), "All points registered");
}

TEST(AiWaypoints, HeapYieldsCheapestFirst) {
    ai_search::WaypointHeap heap;
    std::vector<uint64_t> pushed;
    uint64_t v = 12345;
    for (int i = 0; i < 500; ++i) {
        v = v * 6364136223846793005ULL + 1442695040888963407ULL;
        // A fixed generator gives the same sequence on every run, relying on unsigned wrap-around.
        // Taking the value modulo 97 leaves 97 possible costs for 500 entries, so ties are
        // certain.
        pushed.push_back((v >> 33) % 97);
        heap.push(wp(i, 0, pushed.back()));
        // This pops after every seventh push, 71 times in all, and leaves 429 entries for the
        // final drain.
        if (i % 7 == 6) {  // interleaved pops must also come out cheapest first
            ai_search::Waypoint w;
            ASSERT_TRUE(heap.pop(w));
            // The vector is a plain model of what the heap should contain. Only one copy of the
            // smallest cost is erased, since equal costs may still be waiting in the heap.
            const auto it = std::min_element(pushed.begin(), pushed.end());
            ASSERT_EQ(w.ticks, *it);
            pushed.erase(it);
        }
    }
    std::sort(pushed.begin(), pushed.end());
    ai_search::Waypoint w;
    for (uint64_t expected : pushed) {
        ASSERT_TRUE(heap.pop(w));
        ASSERT_EQ(w.ticks, expected);
    }
    EXPECT_FALSE(heap.pop(w));
}

// Equal costs come out in the order the sift rules leave them: the pop's sift-down takes the right
// child on a tie, so the third entry overtakes the second.
TEST(AiWaypoints, HeapTieOrderIsFixed) {
    ai_search::WaypointHeap heap;
    // By that rule, once 1 has left, the last entry 4 moves to the top and sinks past the right
    // child 3, which is therefore next. Then 4 sinks past 2, which gives 1, 3, 2, 4.
    for (int tag : {1, 2, 3, 4}) heap.push(wp(0, 0, 5, tag));
    std::vector<uint64_t> order;
    ai_search::Waypoint w;
    while (heap.pop(w)) order.push_back(w.x.magnitude & 0xF);
    EXPECT_EQ(order, (std::vector<uint64_t>{1, 3, 2, 4}));
}

// ---- Search ----------------------------------------------------------------------------------------

TEST_F(AiField, WalkingCostsTwentyNineTicksPerPixel) {
    flat();
    ai_search::Waypoints points;
    testing::internal::CaptureStdout();
    ai_search::explore(land, hog_at(500, kStanding), points);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Found " + std::to_string(points.size()) + " positions\n");
    // Further away a long jump and a walk back become cheaper than walking all the way.
    for (int32_t k : {1, 2, 10, 30}) {
        // For each distance both directions must cost the same: 30 pixels either way is 29 * 30 =
        // 870 ticks.
        for (int32_t side : {-1, 1}) {
            const auto& w = points.get_waypoint({500 + side * k, kStanding});
            EXPECT_EQ(w.ticks, uint64_t(29 * k)) << side * k;
            ASSERT_TRUE(w.has_previous);
            EXPECT_EQ(w.previous_action.kind, ActionKind::Walk);
        }
    }
    EXPECT_EQ(points.get_waypoint({500, kStanding}).ticks, 0u);
    bool any_jump = false;
    for (const auto& [p, w] : points.entries()) {
        EXPECT_EQ(p.y, kStanding);
        // A place that costs just under the limit may still be extended by one more step of 29
        // ticks, so recorded costs can pass the limit by less than that.
        EXPECT_LT(w.ticks, ai_search::kCostLimit + 29);
        any_jump |= w.has_previous && w.previous_action.kind == ActionKind::LongJump;
    }
    EXPECT_TRUE(any_jump);
}

// Between walls too tall to climb and too close to jump past, jumps land less than 31 pixels
// away and are not recorded.
TEST_F(AiField, ShortJumpsAreNotRecorded) {
    flat();
    // The walls end at column 479 and begin again at column 521. With radius 9 the centre can
    // stand from 479 + 9 = 488 to 521 - 9 = 512, which is 25 places, none more than 24 pixels from
    // another.
    solid(470, 300, 479, kFloor - 1);
    solid(521, 300, 530, kFloor - 1);
    ai_search::Waypoints points;
    testing::internal::CaptureStdout();
    ai_search::explore(land, hog_at(500, kStanding), points);
    testing::internal::GetCapturedStdout();
    for (const auto& [p, w] : points.entries()) {
        EXPECT_GE(p.x, 488);
        EXPECT_LE(p.x, 512);
        EXPECT_TRUE(!w.has_previous || w.previous_action.kind == ActionKind::Walk);
    }
    EXPECT_EQ(points.size(), 25u);
}

TEST_F(AiField, FallingOffACliffCostsTheFall) {
    // On the plateau the gear stands at y = 291, on the floor below at 391, so the y of a waypoint
    // tells which level it belongs to.
    solid(0, 300, 519, 511);  // a plateau 100 pixels high ending at column 519
    flat();
    ai_search::Waypoints points;
    testing::internal::CaptureStdout();
    ai_search::explore(land, hog_at(500, 300 - 9), points);
    testing::internal::GetCapturedStdout();
    // The gear leaves the plateau once its left edge passes column 519.
    const int32_t edge_steps = 528 - 500;
    bool found = false;
    for (const auto& [p, w] : points.entries()) {
        // Looks for a place on the lower floor that was reached from the start by a single walk to
        // the right; places reached by walking on after the landing have a different previous
        // point.
        if (p.y != kStanding || !w.has_previous || !(w.previous_point == ai_search::Point(500, 291)) ||
            !(w.previous_action == Action::walk(Direction::Right)))
            continue;
        found = true;
        // The walk to the edge is 28 steps, 29 * 28 = 812 ticks, so the landing must cost more
        // than 1222 and less than 3222.
        EXPECT_GT(w.ticks, uint64_t(29 * edge_steps + 410));
        EXPECT_LT(w.ticks, uint64_t(29 * edge_steps + 410 + 2000));
    }
    EXPECT_TRUE(found) << "the landing below is recorded from the start";
    // The pixel where the fall begins is not a place to stand, so it is not recorded; the last
    // pixel still on the plateau is.
    bool edge = false, last_standing = false;
    for (const auto& entry : points.entries()) {
        edge |= entry.first == ai_search::Point(500 + edge_steps, 291);
        last_standing |= entry.first == ai_search::Point(500 + edge_steps - 1, 291);
    }
    EXPECT_FALSE(edge);
    EXPECT_TRUE(last_standing);
}

// A corridor too low to jump in leads only by walking to a drop into a pit. The walk stops at
// the pixel where the fall begins under the same tests as at any other pixel, so the pit is
// reached exactly when that pixel costs less than the limit, and its landing costs the walk,
// the fall and nothing more.
TEST(AiSearch, FallsBeginOnlyWithinTheCostLimit) {
    struct Case {
        int32_t steps_to_fall;  // walking steps from the start to the pixel where the fall begins
        bool pit_reached;
    };
    const Case cases[] = {{1000, true}, {1378, true}, {1379, true}, {1380, false}, {1381, false}, {1390, false}};
    constexpr int32_t kStartX = 30, kFloor = 400, kPitFloor = 420, kStanding = kFloor - 9;
    // Pins the cases to the limit: 29 * 1379 = 39991 lies below it and 29 * 1380 = 40020 does not.
    // If the limit changes, this stops the build instead of leaving cases that no longer sit at
    // the boundary.
    static_assert(29 * 1379 < int32_t(ai_search::kCostLimit) && 29 * 1380 >= int32_t(ai_search::kCostLimit));
    for (const Case& c : cases) {
        GameField field = game_field::make_empty(2048, 512);
        gear::Land& land = field.collision_land;
        auto solid = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
            for (int32_t y = y0; y <= y1; ++y)
                for (int32_t x = x0; x <= x1; ++x) land.set(x, y, kLand);
        };
        // The gear leaves the floor once its centre is 9 pixels past the floor's last column.
        const int32_t floor_end = kStartX + c.steps_to_fall - 9;
        // The ceiling reaches down to row 382, and the floor starts at row 400. That leaves 17
        // free rows, enough to walk in but with no height for a jump.
        solid(0, 370, 2047, kStanding - 9);                     // the ceiling
        solid(0, 370, 9, 511);                                  // the wall behind the start
        solid(10, kFloor, floor_end, 511);                      // the corridor floor
        solid(floor_end + 1, kPitFloor, 2047, 511);             // the pit floor
        // This wall closes the pit 60 columns after the corridor floor ends, so the search cannot
        // wander on along the pit floor.
        solid(floor_end + 60, kStanding - 9, 2047, kPitFloor);  // the pit's far wall

        ai_search::Waypoints points;
        testing::internal::CaptureStdout();
        ai_search::explore(land, hog_at(kStartX, kStanding), points);
        testing::internal::GetCapturedStdout();

        bool pit = false, landing_from_start = false;
        for (const auto& [p, w] : points.entries()) {
            // Within this terrain a gear at the standing height is in the corridor, and any other
            // height means that it has landed in the pit.
            if (p.y == kStanding) {
                EXPECT_LT(p.x, kStartX + c.steps_to_fall) << "the pixel where the fall begins is recorded";
                EXPECT_TRUE(!w.has_previous || w.previous_action.kind == ActionKind::Walk) << c.steps_to_fall;
                continue;
            }
            pit = true;
            // Later walking inside the pit records places whose previous point is in the pit too;
            // the landing itself is the one that leads straight back to the start.
            if (w.previous_point == ai_search::Point(kStartX, kStanding)) {
                landing_from_start = true;
                EXPECT_GT(w.ticks, uint64_t(29 * c.steps_to_fall + 410)) << c.steps_to_fall;
                EXPECT_LT(w.ticks, uint64_t(29 * c.steps_to_fall + 410 + 2000)) << c.steps_to_fall;
            }
        }
        EXPECT_EQ(pit, c.pit_reached) << c.steps_to_fall;
        EXPECT_EQ(landing_from_start, c.pit_reached) << c.steps_to_fall;
    }
}

TEST_F(AiField, SearchEndsWithoutLandOrWithAHugeRadius) {
    // The grid has no land, so there is nothing to stand on with either radius. The huge one also
    // checks that the search ends without working through a billion columns.
    for (const int32_t radius : {9, 1 << 30}) {
        TGear g = hog_at(500, 100);
        g.radius = radius;
        ai_search::Waypoints points;
        ai_search::SearchStats stats;
        testing::internal::CaptureStdout();
        ai_search::explore(land, g, points, &stats);
        testing::internal::GetCapturedStdout();
        EXPECT_LE(points.size(), 3u) << radius;
        // At most the start itself may be expanded; a fall that finds no ground must not add
        // places to continue from.
        EXPECT_LE(stats.expansions, 1u);
    }
}

// ---- Plans -----------------------------------------------------------------------------------------

namespace {

// Drives the planner as a game would: fill in the team and the targets, then ask for a plan. The
// result stays in ai.planned, think() returns the normal output, and diagnostics holds the error
// output of the last call. The field is stored as a pointer, so it has to outlive the Planner.
struct Planner {
    AI ai;
    std::string diagnostics;  // what the planner wrote to standard error
    explicit Planner(const GameField& field) { ai.game_field = &field; }
    void hog(const TGear& g, std::initializer_list<AmmoType> ammo) {
        ai_state::Hedgehog h;
        h.gear = g;
        // One shot of each listed type; the counts of the other types keep their defaults.
        for (AmmoType a : ammo) h.ammo[int(a)] = 1;
        ai.team.push_back(h);
    }
    // Radius 9 and density 1 are fixed here; a negative health makes the target a friend.
    void target(int32_t x, int32_t y, int32_t health) { ai.targets.push_back({x, y, health, 9, 1.0f}); }
    std::string think() {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        ai_search::plan(ai);
        diagnostics = testing::internal::GetCapturedStderr();
        return testing::internal::GetCapturedStdout();
    }
};

}  // namespace

TEST_F(AiField, NoPlanWithoutTeamTargetsOrBazooka) {
    flat();
    Planner p(field);
    // A leftover plan is put in first, so the check below shows that planning clears it even when
    // it returns early for want of a team.
    p.ai.planned = Actions{{Action::walk(Direction::Left)}, {}, 0};
    EXPECT_EQ(p.think(), "");
    EXPECT_FALSE(p.ai.planned) << "no team; the old plan is gone";

    p.hog(hog_at(300, kStanding), {AmmoType::Bazooka});
    EXPECT_NE(p.think().find("Found "), std::string::npos) << "the search runs even without targets";
    EXPECT_FALSE(p.ai.planned);

    Planner grenades(field);
    // These three types are owned but give no attack, so a target within reach is not enough to
    // make a plan.
    grenades.hog(hog_at(300, kStanding), {AmmoType::Grenade, AmmoType::Shotgun, AmmoType::Sentry});
    grenades.target(600, kStanding, 100);
    grenades.think();
    EXPECT_FALSE(grenades.ai.planned);
}

TEST_F(AiField, ShootsFromWhereItStandsWhenItCannotMove) {
    flat();
    shaft_at(300);
    Planner p(field);
    p.hog(hog_at(300, kStanding), {AmmoType::Bazooka});
    p.target(700, kStanding, 100);
    // One position means that the shaft works: the start is the only place, and the plan has no
    // moves in it.
    EXPECT_EQ(p.think(), "Found 1 positions\n");
    ASSERT_TRUE(p.ai.planned);
    const auto& list = p.ai.planned->actions;
    // Read from the end, the order of play is: select the weapon, look right, aim, check the
    // position and fire. Turning comes before aiming and the check comes last, so a gear that was
    // pushed away does not shoot.
    ASSERT_EQ(list.size(), 5u);
    const int32_t angle = list[1].angle;
    EXPECT_GT(angle, 0);
    EXPECT_EQ(list[0].kind, ActionKind::Fire);
    EXPECT_GT(list[0].power, 0u);
    EXPECT_EQ(list[0].timer, 0u);
    EXPECT_EQ(list[1], Action::check_position(300, kStanding, angle));
    EXPECT_EQ(list[2], Action::aim(angle));
    EXPECT_EQ(list[3], Action::look(Direction::Right));
    EXPECT_EQ(list[4], Action::select_weapon(AmmoType::Bazooka));
    // Nothing has been played back yet, so no action may be marked as running.
    EXPECT_FALSE(p.ai.planned->current_action);
}

// A shot that lands far from everybody scores 0, and a rating of 0 is still worth a plan.
TEST_F(AiField, HarmlessShotStillMakesAPlan) {
    flat();
    shaft_at(300);
    Planner p(field);
    p.hog(hog_at(300, kStanding), {AmmoType::Bazooka});
    p.target(700, kStanding - 150, 100);  // floating above the floor, so shots pass it by
    p.think();
    EXPECT_NE(p.diagnostics.find("&parameters = AttackTestResult {\n    starting_point: Point {\n        x: 300,"),
              std::string::npos);
    // Confirms that the chosen shot really scores 0; without this, the plan below might come from
    // a hit and the test would miss its point.
    EXPECT_NE(p.diagnostics.find("    score: 0,\n"), std::string::npos) << p.diagnostics;
    ASSERT_TRUE(p.ai.planned);
    EXPECT_EQ(p.ai.planned->actions.size(), 5u);
}

TEST_F(AiField, NoPlanWhenEveryShotHurtsOwnSide) {
    flat();
    shaft_at(300);
    Planner p(field);
    p.hog(hog_at(300, kStanding), {AmmoType::Bazooka});
    // The friend is the only target, so a shot that does damage scores below 0. A negative rating
    // gives no plan, whereas the 0 in the test before does.
    p.target(700, kStanding, -100);
    p.think();
    EXPECT_FALSE(p.ai.planned);
}

// The path is replayed from the start: every move ends with a check of the place it reaches, and
// the last check before the attack is the place the attack was rated from.
TEST_F(AiField, PlanLeadsFromTheStartToTheFiringPlace) {
    flat();
    // A wall 40 rows high at columns 420 to 440 stands between the start at 300 and the enemy at
    // 800.
    solid(420, kFloor - 40, 440, kFloor - 1);  // a wall to jump over
    Planner p(field);
    p.hog(hog_at(300, kStanding), {AmmoType::Bazooka});
    p.target(800, kStanding, 100);
    p.target(200, kStanding, -100);
    p.think();
    ASSERT_TRUE(p.ai.planned);
    const auto& list = p.ai.planned->actions;
    // The attack alone takes five actions, so a longer list means that the plan contains movement.
    ASSERT_GT(list.size(), 5u);
    // From the end: the first move, then a check; the attack block comes last.
    const ActionKind first = list.back().kind;
    EXPECT_TRUE(first == ActionKind::Walk || first == ActionKind::Look) << int(first);
    // Collected from the end of the list, so the checks are in the order in which they are played.
    std::vector<Action> checks;
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->kind == ActionKind::CheckPosition) checks.push_back(*it);
    ASSERT_GE(checks.size(), 2u);
    const Action& fire_check = checks.back();
    const Action& last_move_check = checks[checks.size() - 2];
    EXPECT_EQ(fire_check.x, last_move_check.x);
    EXPECT_EQ(fire_check.y, last_move_check.y);
    // A check after a move has angle 0, which means that the aim is ignored, since aiming comes
    // later; the check before firing holds the real angle.
    EXPECT_EQ(last_move_check.angle, 0);
}

TEST_F(AiField, SameInputsGiveTheSamePlan) {
    flat();
    solid(420, kFloor - 40, 440, kFloor - 1);
    std::string plans[2];
    for (std::string& text : plans) {
        // A new Planner for each pass, so nothing but the field is shared and the field is read
        // through a const pointer.
        Planner p(field);
        p.hog(hog_at(300, kStanding), {AmmoType::Bazooka});
        p.target(800, kStanding, 100);
        p.target(120, kStanding, 30);
        p.target(200, kStanding, -100);
        p.think();
        ASSERT_TRUE(p.ai.planned);
        text = ai_state::describe(*p.ai.planned);
    }
    EXPECT_EQ(plans[0], plans[1]);
}

TEST(AiAttack, ScoreCeilingOfTargetSets) {
    using T = ai_state::Target;
    struct Case {
        const char* what;
        std::vector<T> targets;
        int64_t ceiling;
    };
    // Radius 9 takes at most 26 damage, so health 26 counts as a kill and 27 does not. Enemies 207
    // pixels apart on one axis count together, while 104 + 104 on both axes does not, which fits
    // distances added over the axes. In the last case the group near x = 1000 is worth 204826 +
    // 26624 = 231450 against 79872 for three wounded enemies, so a kill outweighs a larger group.
    const Case cases[] = {
        {"no targets", {}, 0},
        {"friends only", {{100, 100, -100, 9, 1}, {105, 100, 0, 9, 1}}, 0},
        {"one enemy: damage 26 at most for radius 9", {{100, 100, 100, 9, 1}}, 26 * 1024},
        {"an enemy the best blast kills", {{100, 100, 26, 9, 1}}, 26 + 204800},
        {"one more hit point survives it", {{100, 100, 27, 9, 1}}, 26 * 1024},
        {"a huge radius caps the damage at 50", {{100, 100, 1000, 1 << 30, 1}}, 50 * 1024},
        {"a negative reach never counts", {{100, 100, 100, -300, 1}}, 0},
        {"two enemies whose reaches overlap", {{100, 100, 100, 9, 1}, {100 + 207, 100, 100, 9, 1}}, 2 * 26 * 1024},
        {"two enemies just too far apart", {{100, 100, 100, 9, 1}, {100 + 104, 100 + 104, 100, 9, 1}}, 26 * 1024},
        {"the best cluster wins",
         {{0, 0, 100, 9, 1}, {1000, 0, 20, 9, 1}, {1000, 50, 100, 9, 1}, {0, 60, 100, 9, 1}, {30, 0, 100, 9, 1}},
         3 * 26 * 1024 > 26 + 204800 + 26 * 1024 ? 3 * 26 * 1024 : 26 + 204800 + 26 * 1024},
    };
    for (const Case& c : cases) EXPECT_EQ(attack_tests::score_ceiling(c.targets), c.ceiling) << c.what;
}

// The planner rates the most promising positions first and stops early; its choice must be the one
// that rating every position in the order it was reached gives: the highest rating, the first
// position and then the lowest ammo type among equals. No shot may score above the ceiling.
TEST_F(AiField, ChoiceIsTheSameAsRatingEveryPositionInTurn) {
    enum Ground { kFlat, kWall, kHills };
    struct Scene {
        const char* what;
        Ground ground;
        std::vector<ai_state::Target> targets;
    };
    const Scene scenes[] = {
        {"flat, one enemy", kFlat, {{800, kStanding, 100, 9, 1}}},
        {"a wall, enemies near each other and a friend",
         kWall,
         {{800, kStanding, 100, 9, 1}, {860, kStanding, 25, 9, 1}, {150, kStanding, -100, 9, 1}}},
        {"hills, an enemy beside a friend",
         kHills,
         {{700, 280, 100, 9, 1}, {730, 280, -50, 9, 1}, {100, 300, 40, 9, 1}}},
        {"nobody worth a shot", kFlat, {{700, kStanding, -100, 9, 1}}},
    };
    for (const Scene& scene : scenes) {
        // Each scene starts from an empty grid. The assignment fills the existing member, so land
        // still refers to the current terrain.
        field = game_field::make_empty(1024, 512);
        if (scene.ground == kHills) {
            // The surface swings between about row 290 and row 370, so the waypoints lie at many
            // different heights.
            for (int32_t x = 0; x < 1024; ++x) solid(x, 330 + int32_t(40 * std::sin(x / 60.0)), x, 511);
        } else {
            flat();
            if (scene.ground == kWall) solid(420, kFloor - 40, 440, kFloor - 1);
        }
        // Finds the standing height at column 300 for any ground: the first y whose cell 9 rows
        // below is land. On the flat floor that is 391.
        const TGear start = hog_at(300, [&] {
            int32_t y = 0;
            while (y < 500 && !land.get(300, y + 9)) ++y;
            return y;
        }());

        ai_search::Waypoints points;
        testing::internal::CaptureStdout();
        ai_search::explore(land, start, points);
        testing::internal::GetCapturedStdout();
        const int64_t ceiling = attack_tests::score_ceiling(scene.targets);
        std::optional<attack_tests::AttackTestResult> expected;
        int64_t expected_rating = 0;
        integral_geometry::Point expected_point;
        for (const auto& [q, v] : points.entries()) {
            // Uses the waypoint's exact position and not the pixel it is filed under, since the
            // fraction can change the shot.
            const auto r = attack_tests::analyze_bazooka(land, scene.targets, float(v.x.to_f64()), float(v.y.to_f64()));
            if (!r) continue;
            ASSERT_LE(r->score, ceiling) << scene.what;
            // The rating is the score plus a tenth of the ticks in whole numbers, so a place at
            // 870 ticks adds 87. The ticks are first narrowed to 32 bits, and the sum is kept in
            // 64.
            const int64_t rating = int64_t(r->score) + int64_t(int32_t(uint32_t(v.ticks))) / 10;
            // Entries come in the order in which they were first reached, and an equal rating is
            // skipped, so the earliest place wins a tie.
            if (expected && rating <= expected_rating) continue;
            expected = r;
            expected_rating = rating;
            expected_point = q;
        }

        Planner p(field);
        // Grenade is listed first but gives no attack, so it must not change the choice.
        p.hog(start, {AmmoType::Grenade, AmmoType::Bazooka});
        for (const auto& t : scene.targets) p.ai.targets.push_back(t);
        p.think();
        ASSERT_TRUE(expected.has_value()) << scene.what;
        // The planner prints the rating in the score field, so the expected result has to carry it
        // there before the texts are compared.
        expected->score = int32_t(expected_rating);
        EXPECT_NE(p.diagnostics.find("&parameters = " + attack_tests::describe(*expected) + "\n"), std::string::npos)
            << scene.what << "\n"
            << p.diagnostics;
        // A rating of 0 or more makes a plan and a negative one does not, though the parameters
        // are printed in both cases.
        ASSERT_EQ(p.ai.planned.has_value(), expected_rating >= 0) << scene.what;
        if (p.ai.planned) {
            // Index 1 is the check made just before firing. It shows both the place that was
            // chosen and the angle used there.
            EXPECT_EQ(p.ai.planned->actions[1],
                      Action::check_position(expected_point.x, expected_point.y, expected->angle))
                << scene.what;
        }
    }
}

// The planner keeps its own copies, reads exactly the ammo counts of every type and weighs a
// bounded number of targets.
TEST(AiInput, CopiesAndBounds) {
    GameField field = game_field::make_empty(64, 64);
    AI* ai = create_ai(&field);
    TGear g = hog_at(10, 20);
    // Recognisable bytes in the reserved and padding fields show which parts of the struct are
    // copied: the first must arrive and the second must not.
    std::memset(g.reserved0, 0xAB, sizeof g.reserved0);
    std::memset(g.padding1, 0xCD, sizeof g.padding1);
    std::vector<uint32_t> ammo(ai_state::kAmmoTypeCount + 1, 7);
    ammo.back() = 0xDEAD;  // one past the last type: never read into the planner
    ai_add_team_hedgehog(ai, &g, ammo.data());
    // The caller's gear and ammo are changed after the call; the planner must still hold x = 10
    // and 7 shots, which proves that it made copies.
    g.x = FPNum::from_int(99);
    ammo[3] = 0;
    ASSERT_EQ(ai->team.size(), 1u);
    const ai_state::Hedgehog& h = ai->team[0];
    EXPECT_EQ(FPNum(h.gear.x).round(), 10);
    EXPECT_EQ(h.gear.reserved0[15], 0xAB);
    EXPECT_EQ(h.gear.padding1[0], 0) << "the trailing padding is not copied";
    EXPECT_EQ(h.ammo[3], 7u);
    EXPECT_EQ(h.ammo[ai_state::kAmmoTypeCount - 1], 7u);

    // Far more targets than the limit. The last one kept has x equal to the limit minus 1, so the
    // first ones stay and the later ones are dropped.
    for (int i = 0; i < 1000; ++i) ai_add_target(ai, i, i, 100, 9, 1.0f);
    EXPECT_EQ(ai->targets.size(), ai_state::kMaxTargets);
    EXPECT_EQ(ai->targets.back().x, int32_t(ai_state::kMaxTargets) - 1);
    ai_clear_targets(ai);
    EXPECT_TRUE(ai->targets.empty());
    // After clearing, there must be room again, so the limit applies to the current list and not
    // to the number of calls.
    ai_add_target(ai, 5, 6, -30, 9, 2.5f);
    EXPECT_EQ(ai->targets.size(), 1u);
    ai_clear_team(ai);
    EXPECT_TRUE(ai->team.empty());
    dispose_ai(ai);
}
