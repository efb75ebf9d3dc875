// The bot's driver on a small field: when it starts thinking, that the world goes on while the
// think thread works on its own view, how the plan and the flag bits come back to the game thread,
// the limits that cut a decision short, the retreat after an attack, the new-ammo hint, and keys
// left held.
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "../world/gear_world_fixture.h"
#include "ai/driver.h"
#include "ai/plan.h"
#include "ai/targets.h"
#include "core/entry.h"

namespace {

class DriverTest : public GearWorldTest {
  protected:
    void SetUp() override {
        GearWorldTest::SetUp();
        gearharness::SetWholeLandInPlay(1024, 512);
        WaterLine = 480;
        Fill(0, 300, 1023, 511, lfBasic);
        InitAI();
        InitAIMisc();
        StockBazookasAndSkips(store);
        Clan.TurnsTaken = 1;
        Team.HedgehogCount = 1;
        ActiveTeam = &Team;
        bot = AddHog(0, 200, 290, true);
        bot->State = gstHHDriven;
        bot->Radius = 9;
        bot->Health = 100;
        Team.Hedgehogs[0].BotLevel = 3;
        Team.Hedgehogs[0].AmmoSlots = &store;
        Team.Hedgehogs[0].CurAmmoType = amBazooka;
        OtherClan.Teams[0] = &Other;
        OtherClan.TeamCount = 1;
        Other.Clan = &OtherClan;
        Other.Hedgehogs[0].Team = &Other;
        TurnTime = 45000;
        TurnTimeLeft = 40000;
        GameTime = 5000;
        LuaTestMode = false;
    }
    void TearDown() override {
        FreeAI();
        LuaTestMode = false;
        ActiveTeam = nullptr;
        Team.Hedgehogs[0].AmmoSlots = nullptr;
        Other.Hedgehogs[0].Gear = nullptr;
        GearWorldTest::TearDown();
    }
    void AddEnemy(int32_t X) {
        const PGear g = AddGear(X, 290, gtHedgehog, 0, zb_0, zb_0, 0);
        g->Hedgehog = &Other.Hedgehogs[0];
        g->Health = 100;
        g->Radius = 9;
        Other.Hedgehogs[0].Gear = g;
    }
    // One game tick of the driver with the clocks running (the world itself is not stepped).
    void Tick() {
        RunBotTick();
        ++GameTime;
        --TurnTimeLeft;
    }
    // Ticks the driver until the thread's plan has come back (or gives up); answers the ticks.
    int32_t ThinkToTheEnd() {
        for (int32_t ticks = 0; ticks < 20000; ++ticks) {
            if (!BotIsThinking()) return ticks;
            Tick();
            if (!LuaTestMode) std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return -1;
    }
    THHAmmo store{};
    TClan OtherClan;
    TTeam Other;
    PGear bot = nullptr;
};

TEST_F(DriverTest, NoThinkingInTheTurnsFirstTicksOrWhileBusy) {
    AddEnemy(500);
    TurnTimeLeft = 45000 - 20;
    RunBotTick();
    EXPECT_FALSE(BotIsThinking());
    TurnTimeLeft = 40000;
    for (uint32_t busy : {gstMoving, gstAttacking, gstHHJumping}) {
        bot->State = gstHHDriven | busy;
        RunBotTick();
        EXPECT_FALSE(BotIsThinking()) << busy;
    }
}

TEST_F(DriverTest, TheWorldGoesOnWhileTheBotThinks) {
    AddEnemy(500);
    RunBotTick();
    ASSERT_TRUE(BotIsThinking());
    EXPECT_NE(bot->State & gstHHThinking, 0u);
    // The game thread is never held: ticks pass, and the thread works on its own copy of the land
    // while the live one changes under it.
    for (int i = 0; i < 50; ++i) Tick();
    Fill(0, 0, 1023, 280, lfBasic);
    EXPECT_TRUE(BotIsThinking()) << "a decision lasts at least 700 ticks of game time";
    ASSERT_GT(ThinkToTheEnd(), 0);
    EXPECT_EQ(bot->State & gstHHThinking, 0u) << "cleared on the game thread";
    ASSERT_GT(BotPlan.Count, 0u);
    EXPECT_GT(BotPlan.Score, 0) << "the bazooka still sees the enemy through the sky of its copy";
}

TEST_F(DriverTest, InALuaTestTheWorldMovesOnlyWhileTheThreadWaits) {
    AddEnemy(500);
    LuaTestMode = true;
    const uint32_t start = GameTime;
    RunBotTick();
    ASSERT_TRUE(BotIsThinking());
    // The search holds the game thread; then the least thinking time passes in game ticks.
    const int32_t ticks = ThinkToTheEnd();
    EXPECT_EQ(ticks, 701) << "the least thinking time: 700 ticks after the tick the thread saw";
    EXPECT_EQ(GameTime, start + 701);
    ASSERT_GT(BotPlan.Count, 0u);
    EXPECT_GT(BotPlan.Actions[0].Time, start) << "due its delay after the clock the thread saw";
}

// A Lua test's bot reads the clock of the tick after the one it began in, however the threads
// run: here the thread has all the time it needs to search while the game thread still steps the
// first tick (the clock moves at its end), and must not read the clock before it moved.
TEST_F(DriverTest, InALuaTestTheThreadSeesTheSameClockHoweverTheThreadsRun) {
    AddEnemy(500);
    LuaTestMode = true;
    const uint32_t start = GameTime;
    RunBotTick();
    ASSERT_TRUE(BotIsThinking());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ++GameTime;
    --TurnTimeLeft;
    EXPECT_EQ(ThinkToTheEnd(), 701) << "700 ticks after the tick the thread saw";
    EXPECT_EQ(GameTime, start + 702);
    ASSERT_GT(BotPlan.Count, 0u);
}

TEST_F(DriverTest, TheThinkLimitAndTheTurnsEndCutADecisionShort) {
    AddEnemy(500);
    for (const bool limit : {true, false}) {
        SCOPED_TRACE(limit);
        TurnTimeLeft = 40000;
        RunBotTick();
        ASSERT_TRUE(BotIsThinking());
        AbortThinking = false;
        if (limit)
            GameTime = ThinkStartTime + 9001;
        else
            TurnTimeLeft = 40;
        RunBotTick();
        EXPECT_TRUE(AbortThinking.load());
        EXPECT_GE(ThinkToTheEnd(), 0);
        FreeActionsList();
    }
}

TEST_F(DriverTest, FreeActionsListStopsAThinkingBot) {
    AddEnemy(500);
    RunBotTick();
    FreeActionsList();
    EXPECT_FALSE(BotIsThinking());
    EXPECT_EQ(bot->State & gstHHThinking, 0u);
    EXPECT_EQ(BotPlan.Count, 0u);
}

TEST_F(DriverTest, FreeingTheModulesEndsTheThinkingBeforeTheGearsGo) {
    AddEnemy(500);
    RunBotTick();
    ASSERT_TRUE(BotIsThinking());
    // The teams' and gears' rows are freed before the AI's; the thread's collection writes the
    // thinking hog's state, so it must end first (the sanitizer build shows a late access).
    FreeModules(ModuleSet({modGears, modTeams, modAI}));
    EXPECT_FALSE(BotIsThinking());
    EXPECT_EQ(GearListHead, nullptr);
}

TEST_F(DriverTest, AKeyThatCannotBeReleasedIsAnEngineBug) {
    AddEnemy(500);
    // No command handlers here: the release commands cannot clear the bits.
    bot->Message = gmLeft | gmPrecise;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunBotTick(), ::testing::ExitedWithCode(52), "Engine bug: AI may break demos playing");
    bot->Message = gmWeapon;
    RunBotTick();
    EXPECT_FALSE(BotIsThinking()) << "a bit that is no key only delays thinking";
}

TEST_F(DriverTest, AfterItsAttackTheBotRetreatsOnceTheWorldHasSettled) {
    AddEnemy(500);
    LuaTestMode = true;
    bot->State = gstHHDriven | gstAttacked;
    ClansCount = 3;
    RunBotTick();
    ASSERT_TRUE(BotIsThinking());
    // No longer driven, the bot does not think again once the decision is in.
    bot->State &= ~gstHHDriven;
    // Thrown after the retreat began: each look, 100 ticks apart, sees the world as it is then,
    // and while the grenade flies the bot keeps looking.
    Tick();
    const PGear grenade = AddGear(600, 100, gtGrenade, 0, zb_0, zb_0, 3000);
    for (int i = 0; i < 1000; ++i) Tick();
    EXPECT_TRUE(BotIsThinking()) << "the grenade has not gone off";
    DeleteGear(grenade);
    const int32_t ticks = ThinkToTheEnd();
    // Three more looks at a settled world, then the last wait.
    EXPECT_GT(ticks, 300);
    EXPECT_LE(ticks, 400);
    for (uint32_t i = 0; i < BotPlan.Count; ++i) EXPECT_NE(BotPlan.Actions[i].Kind, akSelectWeapon);
}

TEST_F(DriverTest, NewAmmoMakesTheBotThinkAfreshInsteadOfRetreating) {
    AddEnemy(500);
    LuaTestMode = true;
    bot->State = gstHHDriven | gstAttacked;
    // With three clans the enemy at rest is a place to keep away from, not to walk to.
    ClansCount = 3;
    StoreAmmoCount(Team.Hedgehogs[0], amGrenade, 3);
    ASSERT_EQ(bot->AIHints & aihNewAmmo, aihNewAmmo) << "set by the ammo store";
    RunBotTick();
    ASSERT_TRUE(BotIsThinking());
    bot->State &= ~gstHHDriven;
    ASSERT_GE(ThinkToTheEnd(), 0);
    // A full decision after the attack only walks; finding nothing, it clears the hint and,
    // because of it, does not give up the turn.
    EXPECT_EQ(bot->AIHints & aihNewAmmo, 0u);
    for (uint32_t i = 0; i < BotPlan.Count; ++i) EXPECT_NE(BotPlan.Actions[i].Kind, akSkipTurn);
}

// A bot with nothing to attack with travels in time (three chances in four, while a clan mate
// lives and a time machine is in stock) or gives up its turn.
TEST_F(DriverTest, WithNothingWorthDoingTheBotTravelsInTimeOrSkips) {
    AddEnemy(500);
    LuaTestMode = true;
    const PGear mate = AddHog(1, 700, 290);
    mate->Health = 100;
    Team.HedgehogCount = 2;
    Team.Hedgehogs[1].AmmoSlots = &store;
    for (const bool tardis : {false, true}) {
        SCOPED_TRACE(tardis);
        std::array<TAmmo, amCount> ammos{};
        for (TAmmoType a : {amSkip, amTardis}) {
            if (a == amTardis && !tardis) continue;
            ammos[a].AmmoType = a;
            ammos[a].Count = AMMO_INFINITE;
        }
        PackAmmoIntoStore(store, ammos);
        int travels = 0, skips = 0;
        for (int decision = 0; decision < 8; ++decision) {
            bot->State = gstHHDriven;
            RunBotTick();
            ASSERT_TRUE(BotIsThinking());
            bot->State = 0;
            ASSERT_GE(ThinkToTheEnd(), 0);
            ASSERT_GT(BotPlan.Count, 0u);
            if (BotPlan.Actions[0].Kind == akSkipTurn) {
                ++skips;
                EXPECT_EQ(BotPlan.Count, 1u);
            } else {
                ++travels;
                EXPECT_EQ(BotPlan.Actions[0].Kind, akSelectWeapon);
                EXPECT_EQ(BotPlan.Actions[0].Param, amTardis);
                EXPECT_EQ(BotPlan.Count, 3u);
            }
            FreeActionsList();
        }
        if (tardis) {
            EXPECT_GT(travels, skips) << "three chances in four";
            EXPECT_GT(skips, 0);
        } else {
            EXPECT_EQ(skips, 8);
        }
    }
}

// A switch to a clan mate costs the bot 108000 − 12000 × its switches when it has fewer than ten:
// the same search with 3 or 10 in stock differs by 72000 in the plan's score. (The enemy is weak:
// a plan that only hurts it would not be worth the switch at all.)
TEST_F(DriverTest, SwitchingToAClanMateCostsLessWithMoreSwitches) {
    AddEnemy(500);
    Other.Hedgehogs[0].Gear->Health = 30;
    LuaTestMode = true;
    const PGear mate = AddHog(1, 430, 290);
    mate->Health = 100;
    Team.HedgehogCount = 2;
    Team.Hedgehogs[0].BotLevel = 1;
    Team.Hedgehogs[1].BotLevel = 1;
    Team.Hedgehogs[1].CurAmmoType = amBazooka;
    // Only the mate has a weapon.
    THHAmmo mateStore{};
    Team.Hedgehogs[1].AmmoSlots = &mateStore;
    std::array<int32_t, 2> scores{};
    for (size_t i = 0; i < 2; ++i) {
        const uint32_t stock = i == 0 ? 10 : 3;
        std::array<TAmmo, amCount> ammos{};
        ammos[amSwitch].AmmoType = amSwitch;
        ammos[amSwitch].Count = stock;
        PackAmmoIntoStore(store, ammos);
        ammos[amBazooka].AmmoType = amBazooka;
        ammos[amBazooka].Count = AMMO_INFINITE;
        PackAmmoIntoStore(mateStore, ammos);
        InitAI();
        GameTime = 5000;
        bot->State = gstHHDriven;
        RunBotTick();
        ASSERT_TRUE(BotIsThinking());
        bot->State = 0;
        ASSERT_GE(ThinkToTheEnd(), 0);
        ASSERT_GE(BotPlan.Count, 4u);
        EXPECT_EQ(BotPlan.Actions[0].Param, amSwitch);
        EXPECT_EQ(BotPlan.Actions[3].Kind, akSwitch);
        scores[i] = BotPlan.Score;
        FreeActionsList();
    }
    EXPECT_EQ(scores[1], scores[0] - 72000) << "10 in stock cost nothing";
    Team.Hedgehogs[1].AmmoSlots = nullptr;
}

}  // namespace
