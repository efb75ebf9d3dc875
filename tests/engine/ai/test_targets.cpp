// Targets and bonuses collected from a hand-made gear list: which gears count, their worth, the
// weight of harm to the bot's own side, and how standing places are rated.
#include <gtest/gtest.h>

#include <array>
#include <deque>

#include "ai/targets.h"
#include "core/variables.h"
#include "world/gears.h"
#include "world/teams.h"

namespace {

// Tests link hand-made gears into the global list at GearListHead, run CollectTargets or
// CollectBonuses, and read the outcome from AITargets, AIBonuses and AllyDamageWeight. SetUp puts
// the globals into a known two-clan state with the bot's team active. TearDown drops the pointers
// into the fixture before its gears are destroyed. RateBonusesAt is tested apart, on a bonus
// written straight into the list.
class TargetsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GearListHead = nullptr;
        ThinkingGear = nullptr;
        ClansCount = 2;
        MineDudPercent = 100;
        own.Clan = &ownClan;
        other.Clan = &otherClan;
        ActiveTeam = &own;
        WalkDangers = TWalkDangers{};
        InitAIMisc();
    }
    void TearDown() override {
        GearListHead = nullptr;
        ActiveTeam = nullptr;
        ThinkingGear = nullptr;
    }
    PGear Add(TGearType Kind, int32_t X, int32_t Y, int32_t Health = 100, int32_t Damage = 0, TTeam* Team = nullptr) {
        TGear& g = gears.emplace_back();
        g.GearType = Kind;
        g.X = zbFloatFromInt(X);
        g.Y = zbFloatFromInt(Y);
        g.Health = Health;
        g.Damage = Damage;
        g.Radius = 9;
        if (Team != nullptr) {
            THedgehog& h = hogs.emplace_back();
            h.Team = Team;
            h.Gear = &g;
            g.Hedgehog = &h;
        }
        // Pushing at the head reverses the order: the gear added last is the first one a walk from
        // GearListHead meets.
        g.Next = GearListHead;
        GearListHead = &g;
        return &g;
    }
    TClan ownClan, otherClan;
    TTeam own, other;
    // A deque keeps its elements in place when it grows at the end, so the pointers held in the
    // gear list and between gears and hedgehogs stay valid; a vector could move them.
    std::deque<TGear> gears;
    std::deque<THedgehog> hogs;
};

TEST_F(TargetsTest, AllyDamageWeightFollowsTheSides) {
    struct Case {
        int Friends, Enemies, Weight;
    };
    // The numbers fit 300 plus 30 per surplus enemy when enemies outnumber friends (0 against 2:
    // 360). Otherwise they fit 300 less 80 per friend, shared among the enemies (3 against 1: 60),
    // with a floor of 30 (5 against 1).
    const std::array<Case, 5> cases{{{0, 2, 360}, {3, 1, 60}, {5, 1, 30}, {2, 0, 140}, {1, 1, 220}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Friends << " friends, " << c.Enemies << " enemies");
        GearListHead = nullptr;
        for (int i = 0; i < c.Friends; ++i) Add(gtHedgehog, 10 * i, 0, 100, 0, &own);
        for (int i = 0; i < c.Enemies; ++i) Add(gtHedgehog, 500 + 10 * i, 0, 100, 0, &other);
        CollectTargets();
        EXPECT_EQ(AITargets.Count, uint32_t(c.Friends + c.Enemies));
        EXPECT_EQ(AllyDamageWeight, c.Weight);
    }
}

TEST_F(TargetsTest, WhichGearsAreTargetsAndTheirWorth) {
    ThinkingGear = Add(gtHedgehog, 1, 1, 100, 0, &own);
    Add(gtHedgehog, 2, 2, 100, 30, &other);  // enemy: 70
    Add(gtHedgehog, 3, 3, 50, 10, &own);     // friend: -40
    Add(gtHedgehog, 4, 4, 20, 20, &other);   // dying: not a target
    Add(gtMine, 5, 5, 0, 10);                // dud: 25
    Add(gtMine, 6, 6, 1, 0);                 // live mine: never
    Add(gtMine, 7, 7, 0, 35);                // dud spent: never
    Add(gtExplosives, 8, 8, 60, 20);         // barrel: 40
    PGear gone = Add(gtHedgehog, 9, 9, 100, 0, &other);
    other.HasGone = false;
    // This team shares the enemy clan, so HasGone is the one thing that keeps its healthy hedgehog
    // out of the list.
    TTeam left;
    left.Clan = &otherClan;
    left.HasGone = true;
    gone->Hedgehog->Team = &left;
    CollectTargets();
    ASSERT_EQ(AITargets.Count, 4u);
    // The list runs from the head, which holds the last added gear.
    const std::array<std::array<int32_t, 2>, 4> expected{{{8, 40}, {5, 25}, {3, -40}, {2, 70}}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(AITargets.Items[i].X, expected[i][0]);
        EXPECT_EQ(AITargets.Items[i].Value, expected[i][1]) << "x " << expected[i][0];
    }
}

TEST_F(TargetsTest, BonusesByGearKind) {
    ThinkingGear = Add(gtHedgehog, 0, 0, 100, 0, &own);
    Add(gtCase, 100, 100);
    PGear ignored = Add(gtCase, 200, 200);
    ignored->AIHints = aihDoesntMatter;
    Add(gtHedgehog, 300, 300, 100, 0, &other);  // at rest
    CollectBonuses(false);
    EXPECT_FALSE(AIBonuses.Unsettled);
    ASSERT_EQ(AIBonuses.Count, 1);
    EXPECT_EQ(AIBonuses.Items[0].Y, 103);
    EXPECT_EQ(AIBonuses.Items[0].Radius, 37);
    EXPECT_EQ(AIBonuses.Items[0].Value, 25);

    // With true, the enemy, the noted blast and the walk danger join the crate. The blast of 30
    // comes out as radius 40 and value -30, and collecting empties WalkDangers.
    AddWalkDanger(7, 8, 250, -40);
    RememberExplosion(50, 60, 30);
    CollectBonuses(true);
    ASSERT_EQ(AIBonuses.Count, 4);
    EXPECT_EQ(AIBonuses.Items[0].Radius, 100);  // the single enemy clan: close in
    EXPECT_EQ(AIBonuses.Items[0].Value, 3);
    EXPECT_EQ(AIBonuses.Items[2].Radius, 40);
    EXPECT_EQ(AIBonuses.Items[2].Value, -30);
    EXPECT_EQ(AIBonuses.Items[3].Radius, 250);
    EXPECT_EQ(WalkDangers.Count, 0u);

    // A third clan means more than one enemy clan, and the same enemy now repels the bot instead
    // of drawing it.
    ClansCount = 3;
    CollectBonuses(true);
    EXPECT_EQ(AIBonuses.Items[0].Value, -3);

    Add(gtGrenade, 5, 5);
    CollectBonuses(false);
    EXPECT_TRUE(AIBonuses.Unsettled);
    EXPECT_EQ(AIBonuses.Count, 1);
}

TEST_F(TargetsTest, RateBonusesAtByDistance) {
    struct Case {
        int32_t Dx, Dy, Radius, Expected;
    };
    // The first row squares to 4.1 billion, past the 32-bit range, and its root is cut to 64031.
    // The third gives (37 - 30) * 5 = 35. In the fifth the straight distance is about 28, so only
    // the box distance of 40 explains the zero.
    const std::array<Case, 7> cases{{
        {50000, 40000, 200000, (200000 - 64031) * 5},  // a huge noted blast: no overflow
        {0, 10, 37, 37 * 5},                           // inside 20 px: value times radius
        {30, 0, 37, 7 * 5},
        {37, 0, 37, 0},
        {20, 20, 37, 0},     // box distance 40 is not below the radius
        {500, 500, 10, 50},  // a small radius counts everywhere
        {-10, 0, 37, 37 * 5},
    }};
    TGear hog;
    hog.X = zbFloatFromInt(1000);
    hog.Y = zbFloatFromInt(500);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Dx << "," << c.Dy << " r " << c.Radius);
        AIBonuses.Count = 1;
        AIBonuses.Items[0] = {1000 + c.Dx, 500 + c.Dy, c.Radius, 5};
        EXPECT_EQ(RateBonusesAt(&hog), c.Expected);
    }
}

TEST_F(TargetsTest, FullListsTakeNoMore) {
    for (uint32_t i = 0; i < MaxWalkDangers + 5; ++i) AddWalkDanger(1, 2, 3, 4);
    EXPECT_EQ(WalkDangers.Count, MaxWalkDangers);
    for (int i = 0; i < 300; ++i) Add(gtExplosives, i, 0, 100, 0);
    CollectTargets();
    EXPECT_EQ(AITargets.Count, MaxAITargets);
}

}  // namespace
