// Weapon tests on a small field with a floor: sensible shots at an exposed enemy, refusals by
// range and by bot level, shots that would kill a friend rated below the enemy's harm, and the
// plan the move search builds from the best shot.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "../world/gear_world_fixture.h"
#include "ai/driver.h"
#include "ai/move_search.h"
#include "ai/plan.h"
#include "ai/ratings.h"
#include "ai/targets.h"
#include "ai/weapon_tests.h"

namespace {

// Each test places targets on a flat floor, calls a weapon's rating routine for a bot at x 200,
// and checks the rating and the shot it fills in. The routines read globals such as AITargets,
// AllyDamageWeight and the land, so SetUp resets these and tests that loop over cases clear what
// the last case left. SearchPlanTest adds a hedgehog with ammo and goes one step further:
// TryWeaponsHere and ExploreMoves turn ratings and bonuses into the actions of BotPlan. The random
// source is seeded in SetUp, which keeps runs repeatable.
constexpr int32_t FloorY = 300;
// A gear of radius 9 centred here reaches down to row 299, the last free row above the floor.
constexpr int32_t StandY = FloorY - 10;

class WeaponTestsTest : public GearWorldTest {
  protected:
    void SetUp() override {
        GearWorldTest::SetUp();
        gearharness::SetWholeLandInPlay(1024, 512);
        WaterLine = 480;
        Fill(0, FloorY, 1023, 511, lfBasic);
        AITargets = TAITargets{};
        AllyDamageWeight = 300;
        AIDamageScale = zb_1;
        AIWindSpeed = 0;
        SeedAIRandom(7);
        me = TGear{};
        me.GearType = gtHedgehog;
        me.X = zbFloatFromInt(200);
        me.Y = zbFloatFromInt(StandY);
        me.Radius = 9;
        me.Health = 100;
        ThinkingGear = &me;
    }
    void TearDown() override {
        ThinkingGear = nullptr;
        GearWorldTest::TearDown();
    }
    // A hedgehog target with its circle stamped into the land, as the world does.
    TAITarget& AddHogTarget(int32_t X, int32_t Value) {
        TAITarget& t = AITargets.Items[AITargets.Count++];
        t = TAITarget{};
        t.GearType = gtHedgehog;
        t.X = X;
        t.Y = StandY;
        t.Value = Value;
        t.Radius = 9;
        Fill(X - 8, StandY - 8, X + 8, StandY + 8, 1);
        return t;
    }
    TGear me;
};

TEST_F(WeaponTestsTest, BazookaHitsAnExposedEnemyInRange) {
    const TAITarget enemy = AddHogTarget(500, 100);
    for (int32_t level : {1, 2, 5}) {
        SCOPED_TRACE(level);
        TAIShot shot;
        const int32_t r = AITestBazooka(&me, enemy, level, shot);
        EXPECT_GT(r, 20 * 1024) << "real harm, not only a near miss";
        // The box distance of 60 lies well inside the blast radius of 100, so the blast does reach
        // the enemy.
        EXPECT_LT(std::abs(shot.BlastX - 500) + std::abs(shot.BlastY - StandY), 60);
        EXPECT_GT(shot.Angle, 0) << "to the right";
        EXPECT_GT(shot.Power, 0);
        EXPECT_LE(shot.Power, 1500);
        EXPECT_EQ(shot.BlastRadius, 100);
    }
}

// Each weapon is rated twice from the same seed, first without prepared flights and then with
// them. Equal random draws make the two shots comparable, so a difference can come only from the
// shortcut.
TEST_F(WeaponTestsTest, FlightsThroughOpenAirLandWhereTheFullFlightDoes) {
    const TAITarget enemy = AddHogTarget(700, 100);
    Fill(450, 200, 470, FloorY - 1, lfBasic);  // a pillar on the way
    struct Case {
        const char* Name;
        TAIWeaponTest Test;
    };
    const std::array<Case, 4> cases{
        {{"bazooka", AITestBazooka}, {"grenade", AITestGrenade}, {"molotov", AITestMolotov}, {"drill", AITestDrill}}};
    AIWindSpeed = 0.00003;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TAIShot full, shortcut;
        SeedAIRandom(11);
        const int32_t r = c.Test(&me, enemy, 1, full);
        PrepareAIFlights();
        SeedAIRandom(11);
        const int32_t rs = c.Test(&me, enemy, 1, shortcut);
        // Without this the next weapon's first run would no longer be the full flight it is meant
        // to be compared with.
        ForgetAIFlights();
        // The tolerance is 2 percent of the rating but at least 1024: a rating of 102400 may
        // differ by 2048, while one below 51200 may differ by 1024.
        EXPECT_NEAR(rs, r, std::max(1024, std::abs(r) / 50));
        EXPECT_NEAR(shortcut.BlastX, full.BlastX, 1);
        EXPECT_NEAR(shortcut.BlastY, full.BlastY, 1);
        EXPECT_EQ(shortcut.Angle, full.Angle);
    }
}

TEST_F(WeaponTestsTest, ShotgunOnlyAtCloseRange) {
    struct Case {
        int32_t Distance;
        bool Fires;
    };
    const std::array<Case, 4> cases{{{60, false}, {150, true}, {390, true}, {450, false}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Distance);
        AITargets = TAITargets{};
        // Clears the land above the floor, so the hedgehog stamped for the previous distance does
        // not stand in the line of fire.
        Fill(0, 0, 1023, FloorY - 1, 0);
        const TAITarget enemy = AddHogTarget(200 + c.Distance, 100);
        TAIShot shot;
        const int32_t r = AITestShotgun(&me, enemy, 2, shot);
        if (c.Fires) {
            EXPECT_GT(r, 0);
            EXPECT_NEAR(shot.Angle, 1024, 16) << "level, to the right";
            EXPECT_EQ(shot.Power, 1);
        } else {
            EXPECT_EQ(r, RatingRejected);
        }
    }
}

TEST_F(WeaponTestsTest, AFriendsDeathOutweighsHarmToTheEnemy) {
    const TAITarget enemy = AddHogTarget(500, 100);
    TAIShot shot;
    // The same shot without the friend is the baseline: it has to rate above zero, or the negative
    // rating below would prove nothing about the friend.
    const int32_t alone = AITestBazooka(&me, enemy, 2, shot);
    // A weak friend beside the enemy: every shot that reaches the enemy kills it.
    AddHogTarget(512, -20);
    const int32_t withFriend = AITestBazooka(&me, enemy, 2, shot);
    EXPECT_GT(alone, 0);
    EXPECT_LT(withFriend, 0);
    const int32_t grenade = AITestGrenade(&me, enemy, 2, shot);
    EXPECT_LE(grenade, 0) << "no grenade shot is worth it either";
}

TEST_F(WeaponTestsTest, ABlastThatKillsTheBotItselfIsCountedOnce) {
    AddHogTarget(230, 100);
    me.Health = 10;
    // The bot's own death sets off a chain of blasts where it stood; it must die only once.
    const int32_t r = ScoreExplosion(&me, 200, StandY, 101, 0);
    ClearGoneMarks();
    EXPECT_LT(r, 0);
    TAIShot shot;
    EXPECT_LE(AITestDynamite(&me, TAITarget{}, 1, shot), 0) << "dynamite at its own feet";
}

TEST_F(WeaponTestsTest, WeakerBotsLeaveStrongWeaponsAlone) {
    const TAITarget enemy = AddHogTarget(500, 100);
    struct Case {
        const char* Name;
        TAIWeaponTest Test;
        int32_t FirstRefusedLevel;
    };
    // A higher level number is a weaker bot, and a refusal must hold from the given level up to 5:
    // the bee is checked at levels 2 to 5, the desert eagle at 5 alone.
    const std::array<Case, 8> cases{{{"bee", AITestBee, 2},
                                     {"mortar", AITestMortar, 3},
                                     {"drill", AITestDrill, 4},
                                     {"sniper rifle", AITestSniperRifle, 4},
                                     {"kamikaze", AITestKamikaze, 3},
                                     {"air attack", AITestAirAttack, 4},
                                     {"desert eagle", AITestDEagle, 5},
                                     {"cake", AITestCake, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (int32_t level = c.FirstRefusedLevel; level <= 5; ++level) {
            TAIShot shot;
            EXPECT_EQ(c.Test(&me, enemy, level, shot), RatingRejected) << level;
        }
    }
}

// The cake walks both ways along the floor and is set off where the blast rates best: on the
// side of the enemy, near it.
TEST_F(WeaponTestsTest, CakeWalksToTheEnemysSide) {
    // The bot stands at 200, so the enemies are 220 px to its right and 140 px to its left. Here
    // Angle holds the walking direction, 1 or -1, not an aim.
    for (const int32_t EnemyX : {420, 60}) {
        SCOPED_TRACE(EnemyX);
        AITargets = TAITargets{};
        const TAITarget enemy = AddHogTarget(EnemyX, 100);
        TAIShot shot;
        ASSERT_GT(AITestCake(&me, enemy, 1, shot), 0);
        EXPECT_EQ(shot.Angle, EnemyX > 200 ? 1 : -1);
        EXPECT_EQ(shot.Power, 1);
        EXPECT_LT(std::abs(shot.BlastX - EnemyX), 60) << shot.BlastX;
        EXPECT_GT(std::abs(shot.BlastX - 200), 60) << "detonated at the bot's own feet";
    }
}

TEST_F(WeaponTestsTest, GrenadeFusesFollowTheLevel) {
    const TAITarget enemy = AddHogTarget(420, 100);
    std::vector<int32_t> fuses;
    // The random source is not seeded again between rounds, so each round goes on with new draws
    // and can choose another fuse. Shots rated zero or less are left out, since their fuse says
    // nothing.
    for (int32_t round = 0; round < 8; ++round) {
        TAIShot shot;
        if (AITestGrenade(&me, enemy, 5, shot) > 0) fuses.push_back(shot.FuseTime);
    }
    ASSERT_FALSE(fuses.empty());
    for (int32_t f : fuses) EXPECT_TRUE(f == 1000 || f == 2000) << f;
}

TEST_F(WeaponTestsTest, MortarReachesOnlyWhatItsShellCan) {
    // The result is a flight time, and 0 stands for a target that cannot be reached. The first
    // call spans 300 px, the second 4800.
    EXPECT_GT(MortarFlightTime(500, StandY, 200, StandY), 0);
    EXPECT_EQ(MortarFlightTime(5000, StandY, 200, StandY), 0) << "beyond its fixed speed";
    GravityDbl = 0;
    EXPECT_EQ(MortarFlightTime(500, StandY, 200, StandY), 0) << "no gravity, no arc";
}

TEST_F(WeaponTestsTest, DesertEagleTakesMoreShotsThroughLand) {
    const TAITarget enemy = AddHogTarget(400, 100);
    TAIShot shot;
    ASSERT_GT(AITestDEagle(&me, enemy, 2, shot), 0);
    EXPECT_EQ(shot.Shots, 1);
    // The wall is ten columns thick and stands from row 270 down to the floor, across the level
    // line from 200 to 400. Nothing else changes, so the second shot is due to it.
    Fill(300, StandY - 20, 309, FloorY - 1, lfBasic);  // a wall between them
    ASSERT_GT(AITestDEagle(&me, enemy, 2, shot), 0);
    EXPECT_EQ(shot.Shots, 2);
}

TEST_F(WeaponTestsTest, AirAttackTargetsTheBestWindowOfBombs) {
    const TAITarget enemy = AddHogTarget(500, 100);
    TAIShot shot;
    ASSERT_GT(AITestAirAttack(&me, enemy, 1, shot), 0);
    // Any of five positions around the enemy passes: with the enemy at 500 they are 440, 466, 496,
    // 526 and 556.
    const std::array<int32_t, 5> offsets{-60, -34, -4, 26, 56};
    EXPECT_NE(std::find(offsets.begin(), offsets.end(), shot.PutX - 500), offsets.end()) << shot.PutX;
    EXPECT_EQ(shot.PutY, StandY);
}

TEST_F(WeaponTestsTest, WhipStrikesTheSideTheEnemyIsOn) {
    TAIShot shot;
    // The same blank target goes into both calls, so the change from refusal to hit comes from the
    // hedgehog added in between: the whip finds its victims itself. That one stands 15 px to the
    // left, hence Angle -1.
    TAITarget none;
    EXPECT_EQ(AITestWhip(&me, none, 1, shot), RatingRejected) << "nobody in reach";
    AddHogTarget(185, 100);
    EXPECT_GT(AITestWhip(&me, none, 1, shot), 0);
    EXPECT_EQ(shot.Angle, -1);
}

// Each of these weapons, at a level that may use it, finds a shot that harms an exposed enemy
// placed where it reaches (a routine that always refused would pass the refusal tests alone).
TEST_F(WeaponTestsTest, EachWeaponHarmsAnEnemyWithinItsReach) {
    struct Case {
        const char* Name;
        TAIWeaponTest Test;
        int32_t EnemyX;
        int32_t Value;
        // A second enemy on a ledge this high above the first (0: none), where the cluster bomb
        // bursts: it aims 50 px over its target.
        int32_t Above;
        int32_t AllyWeight;
    };
    const std::array<Case, 9> cases{{{"bee", AITestBee, 500, 100, 0, 300},
                                     {"mortar", AITestMortar, 420, 100, 0, 300},
                                     // The bot dies with it: only worth it with few friends to lose.
                                     {"kamikaze", AITestKamikaze, 260, 20, 0, 30},
                                     {"sniper rifle", AITestSniperRifle, 600, 100, 0, 300},
                                     {"baseball bat", AITestBaseballBat, 212, 100, 0, 300},
                                     {"fire punch", AITestFirePunch, 208, 100, 0, 300},
                                     {"cluster bomb", AITestClusterBomb, 450, 100, 50, 300},
                                     {"watermelon", AITestWatermelon, 500, 100, 0, 300},
                                     {"molotov", AITestMolotov, 450, 100, 0, 300}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        AITargets = TAITargets{};
        // The weight is set for each row because the kamikaze row needs a low one: at 300 the loss
        // of the bot would count ten times as much as at 30.
        AllyDamageWeight = c.AllyWeight;
        Fill(0, 0, 1023, FloorY - 1, 0);
        const TAITarget enemy = AddHogTarget(c.EnemyX, c.Value);
        if (c.Above > 0) {
            TAITarget& high = AddHogTarget(c.EnemyX + 10, c.Value);
            high.Y = StandY - c.Above;
            // The ledge's top is row 250 and the second enemy's centre is at 240, so it stands on
            // the ledge just as the first one stands on the floor.
            Fill(c.EnemyX - 30, FloorY - c.Above, c.EnemyX + 40, FloorY - c.Above + 3, lfBasic);
        }
        TAIShot shot;
        // Seeding for each row keeps a row's result independent of how many random numbers the
        // rows before it used.
        SeedAIRandom(3);
        EXPECT_GT(c.Test(&me, enemy, 1, shot), 0);
    }
    AllyDamageWeight = 300;
}

class SearchPlanTest : public WeaponTestsTest {
  protected:
    void SetUp() override {
        WeaponTestsTest::SetUp();
        StockBazookasAndSkips(store);
        Clan.TurnsTaken = 1;
        THedgehog& hog = Team.Hedgehogs[0];
        hog.AmmoSlots = &store;
        hog.BotLevel = 1;
        hog.CurAmmoType = amSkip;
        me.Hedgehog = &hog;
        me.AimAngle = 1024;
        hog.Gear = nullptr;
        BotPlan = TAIPlan{};
        // The lowest possible score lets the first rated plan win, even one with a negative
        // rating.
        BotPlan.Score = INT32_MIN;
        AbortThinking = false;
    }
    void TearDown() override {
        // The store is a member of this fixture, so the hedgehog must let go of it before the
        // fixture is destroyed.
        Team.Hedgehogs[0].AmmoSlots = nullptr;
        WeaponTestsTest::TearDown();
    }
    THHAmmo store{};
};

TEST_F(SearchPlanTest, BestShotBecomesTheAttackOfThePlan) {
    AddHogTarget(500, 100);
    // A weapon counts as usable when it has a rating routine and the hedgehog holds at least one
    // of it.
    for (size_t a = 0; a < amCount; ++a)
        UsableWeapons[a] =
            AIWeaponTests[a].Test != nullptr && UsableAmmoCount(*me.Hedgehog, static_cast<TAmmoType>(a)) > 0;
    ASSERT_TRUE(UsableWeapons[amBazooka]);
    TAIPlan prefix;
    TryWeaponsHere(prefix, me, false);
    ASSERT_GT(BotPlan.Score, 0);
    std::vector<uint32_t> kinds;
    for (uint32_t i = 0; i < BotPlan.Count; ++i) kinds.push_back(BotPlan.Actions[i].Kind);
    ASSERT_FALSE(kinds.empty());
    EXPECT_EQ(BotPlan.Actions[0].Kind, akSelectWeapon);
    EXPECT_EQ(BotPlan.Actions[0].Param, amBazooka);
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), akFaceRight), kinds.end());
    // Held for the shot's power, then the place of the blast is noted.
    const TAIAction& release = BotPlan.Actions[BotPlan.Count - 2];
    EXPECT_EQ(release.Kind, akAttack);
    EXPECT_EQ(release.Param, KeyRelease);
    EXPECT_GT(release.Time, 0u);
    EXPECT_EQ(BotPlan.Actions[BotPlan.Count - 1].Kind, akNoteExplosion);
    // The last action carries the bazooka's blast radius, the same 100 the rating routine reports
    // in BlastRadius.
    EXPECT_EQ(BotPlan.Actions[BotPlan.Count - 1].Param, 100);
}

TEST_F(SearchPlanTest, AWeakerBotNeedsAMarginOverItsBestPlan) {
    AddHogTarget(500, 100);
    UsableWeapons.fill(false);
    UsableWeapons[amBazooka] = true;
    TAIPlan prefix;
    TryWeaponsHere(prefix, me, false);
    const int32_t found = BotPlan.Score;
    ASSERT_GT(found, 0);
    // The same attack again is no better: nothing changes for any level.
    for (int level : {1, 3}) {
        me.Hedgehog->BotLevel = static_cast<uint8_t>(level);
        // Lowering the best score by 4000 makes the same attack look like a gain of 4000, just
        // under the margin of 4096. Emptying the plan shows whether it was replaced: its count
        // stays 0 if the attack was turned down.
        BotPlan.Score = found - 4000;
        BotPlan.Count = 0;
        TryWeaponsHere(prefix, me, false);
        if (level == 1)
            EXPECT_GT(BotPlan.Count, 0u) << "any gain is taken";
        else
            EXPECT_EQ(BotPlan.Count, 0u) << "a gain under 4096 is not worth it";
    }
}

TEST_F(SearchPlanTest, NoWalkingWithoutGravityOrUnderArtillery) {
    AddHogTarget(500, 100);
    Team.Hedgehogs[0].Gear = AddHog(0, 200, StandY);
    CurrentHedgehog = &Team.Hedgehogs[0];
    TurnTimeLeft = 40000;
    struct Case {
        const char* Name;
        double Gravity;
        int32_t Artillery;
        bool Walks;
    };
    const std::array<Case, 3> cases{
        {{"normal", 0.0005, 0, true}, {"no gravity", 0, 0, false}, {"artillery", 0.0005, 1, false}}};
    // A crate a little to the right: worth walking to whenever the bot may walk.
    AIBonuses = TAIBonuses{};
    // The crate is 60 px away with a radius of 37, so it is worth nothing at the start. By the
    // rating rule, standing at 224 (distance 36) gives 25, and within 20 px it gives 37 * 25 =
    // 925.
    AIBonuses.Items[0] = {260, StandY, 37, 25};
    AIBonuses.Count = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GravityDbl = c.Gravity;
        Team.Hedgehogs[0].Effects[heArtillery] = c.Artillery;
        BotPlan = TAIPlan{};
        BotPlan.Score = INT32_MIN;
        // The search gets a copy, so each case starts from the same place whatever the search does
        // to the gear it is given.
        TGear copy = me;
        TAIPlan plan;
        ExploreMoves(copy, plan);
        if (!c.Walks) {
            EXPECT_GT(BotPlan.Score, 0) << "the start position is always tried";
        }
        EXPECT_EQ(BotPlan.HeadsForBonus, c.Walks);
        bool walked = false;
        for (uint32_t i = 0; i < BotPlan.Count; ++i)
            walked = walked || BotPlan.Actions[i].Kind == akWalkLeftTo || BotPlan.Actions[i].Kind == akWalkRightTo;
        EXPECT_EQ(walked, c.Walks);
    }
    AIBonuses = TAIBonuses{};
}

TEST_F(SearchPlanTest, UtilitiesInStockComeBeforeTheAttack) {
    AddHogTarget(500, 100);
    std::array<TAmmo, amCount> ammos{};
    for (TAmmoType a : {amBazooka, amSkip, amInvulnerable, amExtraDamage, amVampiric}) {
        ammos[a].AmmoType = a;
        ammos[a].Count = 1;
    }
    PackAmmoIntoStore(store, ammos);
    UsableWeapons.fill(false);
    UsableWeapons[amBazooka] = true;
    TAIPlan prefix;
    TryWeaponsHere(prefix, me, false);
    // Three utilities take three actions each (select, press, release), which fills places 0 to 8.
    // The bazooka's own selection must then sit at place 9.
    ASSERT_GT(BotPlan.Count, 9u);
    const std::array<TAmmoType, 3> utilities{amInvulnerable, amExtraDamage, amVampiric};
    for (size_t i = 0; i < utilities.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(BotPlan.Actions[i * 3].Kind, akSelectWeapon);
        EXPECT_EQ(BotPlan.Actions[i * 3].Param, utilities[i]);
        EXPECT_EQ(BotPlan.Actions[i * 3 + 1].Param, KeyPress);
        EXPECT_EQ(BotPlan.Actions[i * 3 + 2].Param, KeyRelease);
    }
    EXPECT_EQ(BotPlan.Actions[9].Param, amBazooka);
    // Already in effect: not played again.
    Team.Hedgehogs[0].Effects[heInvulnerable] = 1;
    DamageFactor = zb_1_5;
    VampiricOn = true;
    BotPlan = TAIPlan{};
    BotPlan.Score = INT32_MIN;
    TryWeaponsHere(prefix, me, false);
    ASSERT_GT(BotPlan.Count, 0u);
    EXPECT_EQ(BotPlan.Actions[0].Param, amBazooka);
    Team.Hedgehogs[0].Effects[heInvulnerable] = 0;
    VampiricOn = false;
}

// Where walking cannot go, the search jumps: a back flip onto a step too high to climb (turning
// away first, then two high jumps 350 ms apart) and a long jump over a chasm; a crate beyond is
// worth the way, and the plan that walks there carries the jump.
TEST_F(SearchPlanTest, BackFlipsAndLongJumpsReachWhatWalkingCannot) {
    struct Case {
        const char* Name;
        // GapFrom to GapTo are the columns cut out of the floor, and StepFrom is where a 20 px
        // step begins; 0 leaves either out. The step starts 15 px from the bot's centre, and the
        // far crate lies 40 px past the chasm.
        int32_t GapFrom, GapTo, StepFrom, CrateX, CrateY;
        std::vector<uint32_t> Jump;
    };
    const std::array<Case, 2> cases{{
        {"back flip onto a step", 0, 0, 215, 260, 270, {akFaceLeft, akHighJump, akHighJump}},
        {"long jump over a chasm", 220, 290, 0, 330, 290, {akLongJump}},
    }};
    // With nothing but skips in stock there is no attack to compete with the crate, so the plan is
    // decided by the way to it.
    std::array<TAmmo, amCount> ammos{};
    ammos[amSkip].AmmoType = amSkip;
    ammos[amSkip].Count = AMMO_INFINITE;
    PackAmmoIntoStore(store, ammos);
    TurnTimeLeft = 40000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The whole land is redrawn, floor included, because a chasm cuts through the floor and
        // clearing the part above it would not fill the gap.
        Fill(0, 0, 1023, 511, 0);
        Fill(0, FloorY, 1023, 511, lfBasic);
        if (c.StepFrom > 0) Fill(c.StepFrom, FloorY - 20, 1023, FloorY, lfBasic);
        if (c.GapTo > 0) Fill(c.GapFrom, FloorY, c.GapTo, 511, 0);
        AIBonuses = TAIBonuses{};
        AIBonuses.Items[0] = {c.CrateX, c.CrateY, 37, 25};
        AIBonuses.Count = 1;
        BotPlan = TAIPlan{};
        BotPlan.Score = INT32_MIN;
        TGear copy = me;
        TAIPlan plan;
        ExploreMoves(copy, plan);
        ASSERT_TRUE(BotPlan.HeadsForBonus);
        std::vector<uint32_t> jump;
        for (uint32_t i = 0; i < BotPlan.Count; ++i) {
            const TAIAction& a = BotPlan.Actions[i];
            // Walking steps are filtered out, so the comparison covers the turns and jumps in
            // their exact order. For the back flip the second high jump is the third entry, which
            // is when the delay is checked.
            if (a.Kind == akFaceLeft || a.Kind == akFaceRight || a.Kind == akHighJump || a.Kind == akLongJump)
                jump.push_back(a.Kind);
            if (a.Kind == akHighJump && jump.size() == 3) {
                EXPECT_EQ(a.Time, 350u) << "the second press";
            }
        }
        EXPECT_EQ(jump, c.Jump);
    }
    AIBonuses = TAIBonuses{};
}

TEST_F(SearchPlanTest, FullStackOrLongPrefixIsNotExplored) {
    TAIPlan plan;
    // A search that found its place returns with states left; the next one starts afresh.
    TGear left;
    while (SearchStateCount() > 0) PopSearchState(plan, left);
    for (uint32_t i = 0; i < MaxSearchStates; ++i) ASSERT_TRUE(PushSearchState(plan, me, gmLeft));
    EXPECT_FALSE(PushSearchState(plan, me, gmLeft)) << "twelve states at most";
    TGear top;
    PopSearchState(plan, top);
    // The direction given to PushSearchState comes back in the Message of the popped gear, which
    // is how a state remembers which way to go on.
    EXPECT_EQ(top.Message, gmLeft);
    for (uint32_t i = 0; i < 91; ++i) AppendAction(plan, akIdle, 0, 1);
    // The pop above freed a place on the stack, so this refusal can come only from the 91 actions
    // already in the plan.
    EXPECT_FALSE(PushSearchState(plan, me, gmRight)) << "no room left for an attack";
    for (uint32_t i = 0; i < 10; ++i) AppendAction(plan, akIdle, 0, 1);
    // After 101 appends in all, the count must stand exactly at the limit.
    EXPECT_EQ(plan.Count, MaxPlanActions);
}

}  // namespace
