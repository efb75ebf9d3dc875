// Plan playback: the commands each action issues, timing of successive actions, walking to an x
// and giving up a walk that is stuck.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "ai/driver.h"
#include "ai/plan.h"
#include "ai/targets.h"
#include "core/commands.h"
#include "core/variables.h"
#include "world/ammo.h"
#include "world/gears.h"
#include "world/teams.h"

namespace {

// Log of the commands issued, in order, shared by every probe. SetUp empties it, and tests that
// loop over cases clear it themselves.
std::vector<std::string> Calls;

// A handler receives just its argument, not the command it was called for, so each name gets its
// own instantiation that knows what to log.
template <const char* Name>
void Probe(std::string& arg) {
    Calls.push_back(arg.empty() ? std::string(Name) : std::string(Name) + " " + arg);
}

// Named arrays because a string literal cannot be a template argument; their addresses select the
// Probe instantiations.
constexpr char kPLeft[] = "+left", kMLeft[] = "-left", kPRight[] = "+right", kMRight[] = "-right", kTimer[] = "timer",
               kPAttack[] = "+attack", kMAttack[] = "-attack", kSwitch[] = "switch", kHJump[] = "hjump",
               kLJump[] = "ljump", kSkip[] = "skip", kUp[] = "up", kMUp[] = "-up", kMDown[] = "-down",
               kSetWeap[] = "setweap";

// Replaces the real command handlers with probes, so a test sees what a plan issues without the
// game reacting. Nothing moves the gear or changes its keys unless the test does so itself. The
// clock starts at 1000 and the gear at (100, 50), and the expected times and walk targets below
// depend on both.
class PlanTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Calls.clear();
        InitCommandModule();
        static constexpr std::array<TCommandSpec, 15> table{{
            {kPLeft, Probe<kPLeft>, false, false},
            {kMLeft, Probe<kMLeft>, false, false},
            {kPRight, Probe<kPRight>, false, false},
            {kMRight, Probe<kMRight>, false, false},
            {kTimer, Probe<kTimer>, false, false},
            {kPAttack, Probe<kPAttack>, false, false},
            {kMAttack, Probe<kMAttack>, false, false},
            {kSwitch, Probe<kSwitch>, false, false},
            {kHJump, Probe<kHJump>, false, false},
            {kLJump, Probe<kLJump>, false, false},
            {kSkip, Probe<kSkip>, false, false},
            {kUp, Probe<kUp>, false, false},
            {kMUp, Probe<kMUp>, false, false},
            {kMDown, Probe<kMDown>, false, false},
            {kSetWeap, Probe<kSetWeap>, false, false},
        }};
        RegisterCommandTable(table);
        GameTime = 1000;
        ActiveTeam = nullptr;
        CurrentHedgehog = nullptr;
        gear = TGear{};
        gear.X = zbFloatFromInt(100);
        gear.Y = zbFloatFromInt(50);
        // The plan and the stuck counters are globals; left over from an earlier test they would
        // shift the tick on which a walk is given up.
        BotPlan = TAIPlan{};
        StuckX = 0;
        StuckChecks = 0;
        InitAIMisc();
    }
    void TearDown() override {
        // Tests point this at a hedgehog local to their body, which is gone by the time TearDown
        // runs.
        CurrentHedgehog = nullptr;
        FreeCommandModule();
    }
    TGear gear;
};

TEST_F(PlanTest, PlainActionsIssueTheKeyCommands) {
    struct Case {
        uint32_t Kind;
        int32_t Param;
        const char* Expected;
    };
    const std::array<Case, 7> cases{{
        {akTimer, 3, "timer 3"},
        {akAttack, KeyPress, "+attack"},
        {akAttack, KeyRelease, "-attack"},
        {akSwitch, 0, "switch"},
        {akUp, 0x8005, "up"},  // bit 0x8000 without the press/release values: the bare name
        {akHighJump, 0, "hjump"},
        {akSkipTurn, 0, "skip"},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Expected);
        Calls.clear();
        TAIPlan plan;
        // With delay 0 the action is due at the current GameTime, so a single ExecutePlan call
        // plays it.
        AppendAction(plan, c.Kind, c.Param, 0);
        ExecutePlan(plan, &gear);
        EXPECT_EQ(Calls, std::vector<std::string>{c.Expected});
        EXPECT_EQ(plan.Pos, 1u);
    }
}

// The first action stores an absolute time, 1000 + 10 = 1010, while later ones store just their
// delay. The second, with delay 0, plays in the same call as the first, and the third falls due at
// 1010 + 5 = 1015. Ticks 1009 and 1014 check that nothing plays one tick early.
TEST_F(PlanTest, TimingFirstAbsoluteLaterRelativeToPredecessor) {
    TAIPlan plan;
    AppendAction(plan, akTimer, 1, 10);
    AppendAction(plan, akTimer, 2, 0);  // same tick as the first
    AppendAction(plan, akTimer, 3, 5);
    EXPECT_EQ(plan.Actions[0].Time, 1010u);
    EXPECT_EQ(plan.Actions[1].Time, 0u);
    EXPECT_EQ(plan.Actions[2].Time, 5u);

    GameTime = 1009;
    ExecutePlan(plan, &gear);
    EXPECT_TRUE(Calls.empty());
    GameTime = 1010;
    ExecutePlan(plan, &gear);
    EXPECT_EQ(Calls, (std::vector<std::string>{"timer 1", "timer 2"}));
    GameTime = 1014;
    ExecutePlan(plan, &gear);
    EXPECT_EQ(Calls.size(), 2u);
    GameTime = 1015;
    ExecutePlan(plan, &gear);
    EXPECT_EQ(Calls.back(), "timer 3");
    EXPECT_EQ(plan.Pos, plan.Count);
}

// An action appended to a full plan is dropped: the count stays at the limit and the last slot
// keeps its idle action.
TEST_F(PlanTest, FullPlanTakesNoMoreActions) {
    TAIPlan plan;
    for (uint32_t i = 0; i < MaxPlanActions; ++i) AppendAction(plan, akIdle, 0, 0);
    AppendAction(plan, akSkipTurn, 0, 0);
    EXPECT_EQ(plan.Count, MaxPlanActions);
    EXPECT_EQ(plan.Actions[MaxPlanActions - 1].Kind, akIdle);
}

// The gear already stands at the target x of 100. The walk action is rewritten in place as a face
// action and Pos stays at 0, so the key is released one tick later, and the timer with its delay
// of 0 follows in that same call.
TEST_F(PlanTest, WalkReachingItsXFacesAndReleasesOnTheNextTick) {
    gear.dX.IsNeg = true;  // walking left
    gear.Message = gmLeft;
    AppendAction(BotPlan, akWalkLeftTo, 100, 0);
    AppendAction(BotPlan, akTimer, 4, 0);
    ExecutePlan(BotPlan, &gear);
    EXPECT_TRUE(Calls.empty());
    EXPECT_EQ(BotPlan.Actions[0].Kind, akFaceLeft);
    EXPECT_EQ(BotPlan.Pos, 0u);
    GameTime++;
    ExecutePlan(BotPlan, &gear);
    EXPECT_EQ(Calls, (std::vector<std::string>{"-left", "timer 4"}));
}

TEST_F(PlanTest, FaceRightPressesOnceThenReleasesWhenTurned) {
    gear.dX.IsNeg = true;
    AppendAction(BotPlan, akFaceRight, 0, 0);
    ExecutePlan(BotPlan, &gear);
    EXPECT_EQ(Calls, std::vector<std::string>{"+right"});
    // Set by hand, since the probe for +right just logs. With the key seen as held, the action
    // must wait without pressing it again.
    gear.Message = gmRight;  // the key is held, the gear not yet turned
    ExecutePlan(BotPlan, &gear);
    EXPECT_EQ(Calls.size(), 1u);
    gear.dX.IsNeg = false;
    ExecutePlan(BotPlan, &gear);
    EXPECT_EQ(Calls.back(), "-right");
    EXPECT_EQ(BotPlan.Pos, 1u);
}

// The gear at 100 is already past 90 for a walk to the right, so the target cannot be reached and
// the whole plan is emptied, not just this action.
TEST_F(PlanTest, OvershootingWalkDropsThePlan) {
    AppendAction(BotPlan, akWalkRightTo, 90, 0);
    ExecutePlan(BotPlan, &gear);
    EXPECT_EQ(BotPlan.Count, 0u);
}

// The first call sees x change from the reset StuckX of 0 to 100. The next 1700 calls at the same
// x keep the plan, and the one after them drops it.
TEST_F(PlanTest, StuckWalkIsDroppedOnTick1701) {
    TTeam team;
    team.Hedgehogs[0].Gear = &gear;
    team.Hedgehogs[0].BotLevel = 1;
    CurrentHedgehog = &team.Hedgehogs[0];
    // The key counts as held from the start, so no +right is logged and the release is the sole
    // command expected at the end.
    gear.Message = gmRight;
    AppendAction(BotPlan, akWalkRightTo, 200, 0);
    ExecutePlan(BotPlan, &gear);  // notes the new x
    for (int tick = 1; tick <= 1700; ++tick) {
        ++GameTime;
        ExecutePlan(BotPlan, &gear);
        // ASSERT ends the test at the first wrong tick instead of reporting each later one too.
        ASSERT_EQ(BotPlan.Count, 1u) << tick;
    }
    ++GameTime;
    ExecutePlan(BotPlan, &gear);
    EXPECT_EQ(BotPlan.Count, 0u);
    EXPECT_EQ(Calls, std::vector<std::string>{"-right"});  // the held key is let go
}

TEST_F(PlanTest, MovingWalkIsNotStuckAndAwaitsGate) {
    AppendAction(BotPlan, akWalkRightTo, 5000, 0);
    for (int tick = 0; tick < 3000; ++tick) {
        // Integer division gives x 100, 101 and 102 for 1000 ticks each. Each stay is shorter than
        // the 1700 ticks allowed, though the 3000 together are longer, so the count must restart
        // whenever x changes.
        gear.X = zbFloatFromInt(100 + tick / 1000);  // a step every 1000 ticks
        ++GameTime;
        ExecutePlan(BotPlan, &gear);
    }
    EXPECT_EQ(BotPlan.Count, 1u);

    TAIPlan plan;
    gear.AimAngle = 300;
    // The gate holds the plan at Pos 0 while AimAngle is 300 and opens at 400, although the
    // parameter is -400: the sign does not keep it shut.
    AppendAction(plan, akAwaitAngle, -400, 0);
    ExecutePlan(plan, &gear);
    EXPECT_EQ(plan.Pos, 0u);
    gear.AimAngle = 400;
    ExecutePlan(plan, &gear);
    EXPECT_EQ(plan.Pos, 1u);
}

// All four actions have delay 0, so just the wait can hold the plan back. The first call selects
// the weapon, sets the target and stops at the wait; the second passes it and attacks.
TEST_F(PlanTest, WeaponTargetAndAWaitForTheWeaponPlayAsTheGameExpects) {
    TTeam team;
    THedgehog hog;
    hog.Gear = &gear;
    hog.Team = &team;
    hog.CurAmmoType = amBee;
    ActiveTeam = &team;
    CurrentHedgehog = &hog;
    gear.Hedgehog = &hog;
    gear.State = gstChooseTarget;
    AppendAction(BotPlan, akSelectWeapon, amBee, 0);
    AppendAction(BotPlan, akPutTarget, 0, 0, 321, 123);
    AppendAction(BotPlan, akAwaitWeaponAt, 0, 0, 400, 200);
    AppendAction(BotPlan, akAttack, KeyPress, 0);
    TGear weapon;
    // One pixel short of the awaited x of 400, which is enough to keep the plan waiting.
    weapon.X = zbFloatFromInt(399);
    weapon.Y = zbFloatFromInt(200);
    ActiveWeaponGear = &weapon;
    ExecutePlan(BotPlan, &gear);
    // The weapon travels as a single character whose code is the ammo type, not as a printed
    // number.
    EXPECT_EQ(Calls, std::vector<std::string>{"setweap " + std::string(1, static_cast<char>(amBee))});
    EXPECT_EQ(AimTargetPoint.X, 321);
    EXPECT_EQ(AimTargetPoint.Y, 123);
    EXPECT_EQ(gear.State & gstChooseTarget, 0u) << "the target is chosen";
    EXPECT_EQ(BotPlan.Pos, 2u) << "waiting for the weapon to stand at its point";
    weapon.X = zbFloatFromInt(400);
    ExecutePlan(BotPlan, &gear);
    EXPECT_EQ(BotPlan.Pos, 4u);
    EXPECT_EQ(Calls.back(), "+attack");
    // The weapon is a local of this test and SetUp does not reset this pointer, so it would dangle
    // into the next test.
    ActiveWeaponGear = nullptr;
    ActiveTeam = nullptr;
}

TEST_F(PlanTest, NoteExplosionStoresIt) {
    TAIPlan plan;
    // The parameter carries the radius, 40, and the last two arguments the centre, (7, 8).
    AppendAction(plan, akNoteExplosion, 40, 0, 7, 8);
    ExecutePlan(plan, &gear);
    EXPECT_EQ(NotedExplosion.X, 7);
    EXPECT_EQ(NotedExplosion.Y, 8);
    EXPECT_EQ(NotedExplosion.Radius, 40);
}

}  // namespace
