// The bot's driver on a small field: when it starts thinking, how the think thread's plan comes
// back to the game thread, and keys left held.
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
    }
    void TearDown() override {
        FreeAI();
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
    // Runs ticks of the driver until the thread's plan has come back (or gives up).
    bool ThinkToTheEnd() {
        for (int i = 0; i < 2000; ++i) {
            if (RunBotTick() && !BotIsThinking()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    THHAmmo store{};
    TClan OtherClan;
    TTeam Other;
    PGear bot = nullptr;
};

TEST_F(DriverTest, NoThinkingInTheTurnsFirstTicksOrWhileBusy) {
    AddEnemy(500);
    TurnTimeLeft = 45000 - 20;
    EXPECT_TRUE(RunBotTick());
    EXPECT_FALSE(BotIsThinking());
    TurnTimeLeft = 40000;
    for (uint32_t busy : {gstMoving, gstAttacking, gstHHJumping}) {
        bot->State = gstHHDriven | busy;
        EXPECT_TRUE(RunBotTick());
        EXPECT_FALSE(BotIsThinking()) << busy;
    }
}

TEST_F(DriverTest, ThePlanComesBackToTheGameThread) {
    AddEnemy(500);
    EXPECT_FALSE(RunBotTick()) << "the world holds still while the bot thinks";
    EXPECT_TRUE(BotIsThinking());
    EXPECT_NE(bot->State & gstHHThinking, 0u);
    ASSERT_TRUE(ThinkToTheEnd());
    EXPECT_EQ(bot->State & gstHHThinking, 0u) << "cleared on the game thread";
    ASSERT_GT(BotPlan.Count, 0u);
    EXPECT_GT(BotPlan.Score, 0);
    // A decision never answers at once: its first action waits at least 1500 ticks.
    EXPECT_GE(BotPlan.Actions[0].Time, GameTime + 1500);
}

TEST_F(DriverTest, FreeActionsListStopsAThinkingBot) {
    AddEnemy(500);
    EXPECT_FALSE(RunBotTick());
    FreeActionsList();
    EXPECT_FALSE(BotIsThinking());
    EXPECT_EQ(bot->State & gstHHThinking, 0u);
    EXPECT_EQ(BotPlan.Count, 0u);
}

TEST_F(DriverTest, FreeingTheModulesEndsTheThinkingBeforeTheGearsGo) {
    AddEnemy(500);
    EXPECT_FALSE(RunBotTick());
    ASSERT_TRUE(BotIsThinking());
    // The teams' and gears' rows are freed before the AI's; the thread reads them and its
    // collection writes the thinking hog's state, so it must end first (the sanitizer build
    // shows a late access).
    FreeModules(ModuleSet({modGears, modTeams, modAI}));
    EXPECT_FALSE(BotIsThinking());
    EXPECT_EQ(GearListHead, nullptr);
}

TEST_F(DriverTest, AKeyThatStaysHeldOnlyDelaysThinking) {
    AddEnemy(500);
    // No command handlers here: the release commands cannot clear the bits.
    bot->Message = gmLeft | gmPrecise;
    EXPECT_TRUE(RunBotTick());
    EXPECT_TRUE(NoFatalError);
    EXPECT_FALSE(BotIsThinking());
}

}  // namespace
