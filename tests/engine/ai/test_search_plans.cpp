// Whole searches of the strongest bot from fixed positions on hilly land, with every weapon the
// bot can rate in stock: the plan each one chooses (every action, its timing and the score) is
// kept here as text. The search is made faster by not repeating work, never by searching less,
// so these plans must not change.
#include <array>
#include <cstdlib>
#include <string>

#include "../world/gear_world_fixture.h"
#include "ai/driver.h"
#include "ai/move_search.h"
#include "ai/plan.h"
#include "ai/ratings.h"
#include "ai/targets.h"
#include "ai/weapon_tests.h"
#include "ai/world_view.h"

namespace {

class SearchPlansTest : public GearWorldTest {
  protected:
    void SetUp() override {
        GearWorldTest::SetUp();
        gearharness::SetWholeLandInPlay(2048, 1024);
        WaterLine = 950;
        for (int32_t x = 0; x < LAND_WIDTH; ++x)
            for (int32_t y = SurfaceAt(x); y < LAND_HEIGHT; ++y) LandCollision[y][x] = lfBasic;
        std::array<TAmmo, amCount> ammos{};
        for (size_t a = 1; a < amCount; ++a) {
            if (AIWeaponTests[a].Test == nullptr && a != amSkip) continue;
            ammos[a].AmmoType = static_cast<TAmmoType>(a);
            ammos[a].Count = AMMO_INFINITE;
        }
        PackAmmoIntoStore(store, ammos);
        Clan.TurnsTaken = 1;
        OtherClan.Teams[0] = &Other;
        OtherClan.TeamCount = 1;
        OtherClan.TurnsTaken = 1;
        Other.Clan = &OtherClan;
        ClansCount = 2;
        for (TTeam* team : {&Team, &Other}) {
            team->HedgehogCount = 3;
            for (THedgehog& hog : team->Hedgehogs) {
                hog.Team = team;
                hog.AmmoSlots = &store;
                hog.BotLevel = 1;
                hog.CurAmmoType = amBazooka;
            }
        }
        ActiveTeam = &Team;
        TurnTime = 45000;
        TurnTimeLeft = 40000;
        GameTime = 10000;
        AbortThinking = false;
        AIDamageScale = zb_1;
    }
    void TearDown() override {
        for (TTeam* team : {&Team, &Other})
            for (THedgehog& hog : team->Hedgehogs) {
                hog.Gear = nullptr;
                hog.AmmoSlots = nullptr;
            }
        ActiveTeam = nullptr;
        ThinkingGear = nullptr;
        GearWorldTest::TearDown();
    }
    static int32_t SurfaceAt(int32_t X) {
        // Hills 200 px wide and up to 80 px high over a base line, and a deep dip in the middle.
        const int32_t phase = X % 400;
        const int32_t rise = phase < 200 ? phase : 400 - phase;
        const int32_t dip = X > 900 && X < 1100 ? 120 - std::abs(X - 1000) * 6 / 5 : 0;
        return 800 - rise * 2 / 5 + dip;
    }
    PGear Place(TTeam& T, int I, int32_t X) {
        const PGear g = AddGear(X, SurfaceAt(X) - 10, gtHedgehog, 0, zb_0, zb_0, 0);
        g->Hedgehog = &T.Hedgehogs[I];
        g->Health = 100;
        g->Radius = 9;
        T.Hedgehogs[I].Gear = g;
        AddCollisionCircle(g);
        return g;
    }
    void Barrels(int32_t FromX, int32_t Count, int32_t Spacing) {
        for (int32_t i = 0; i < Count; ++i) {
            const int32_t x = FromX + i * Spacing;
            const PGear g = AddGear(x, SurfaceAt(x) - 17, gtExplosives, 0, zb_0, zb_0, 0);
            AddCollisionCircle(g);
        }
    }
    // The search of one hedgehog as a decision runs it, with the plan written out as text.
    std::string SearchFrom(PGear Bot, uint64_t Seed) {
        CurrentHedgehog = Bot->Hedgehog;
        ThinkingGear = Bot;
        CollectTargets();
        CollectBonuses(false);
        SeedAIRandom(Seed);
        BotPlan = TAIPlan{};
        BotPlan.Score = INT32_MIN;
        TGear me = *Bot;
        TAIPlan plan;
        // As the think thread sees the world: a frozen view, and flights over its land.
        FreezeAIWorld();
        PrepareAIFlights();
        ExploreMoves(me, plan);
        ForgetAIFlights();
        ThawAIWorld();
        std::string text = std::to_string(BotPlan.Score) + (BotPlan.HeadsForBonus ? " bonus" : "") + ":";
        for (uint32_t i = 0; i < BotPlan.Count; ++i) {
            const TAIAction& a = BotPlan.Actions[i];
            text += " " + std::to_string(a.Kind) + "/" + std::to_string(a.Param) + "/" + std::to_string(a.Time);
            if (a.X != 0 || a.Y != 0) text += "@" + std::to_string(a.X) + "," + std::to_string(a.Y);
        }
        return text;
    }
    THHAmmo store{};
    TClan OtherClan;
    TTeam Other;
};

TEST_F(SearchPlansTest, OpenHills) {
    const PGear bot = Place(Team, 0, 300);
    Place(Team, 1, 1500);
    Place(Other, 0, 520);
    Place(Other, 1, 760);
    Place(Other, 2, 1300);
    EXPECT_EQ(SearchFrom(bot, 11),
              "147456: 2/32768/10250 32770/312/0 32768/26/532 32772/0/200 3/3/400 5/32768/385 5/32769/792 4/32768/860 "
              "4/32769/1316 32773/300/10@1292,680");
}

TEST_F(SearchPlansTest, ARowOfBarrelsBetweenEnemies) {
    Place(Team, 0, 300);
    const PGear bot = Place(Team, 1, 1420);
    Place(Other, 0, 700);
    Place(Other, 1, 1180);
    Place(Other, 2, 1700);
    Barrels(780, 12, 36);
    EXPECT_EQ(SearchFrom(bot, 23),
              "489472: 2/32768/10250 32770/1528/0 32768/26/404 32771/0/200 3/2/400 5/32768/340 5/32769/848 4/32768/912 "
              "4/32769/937 32773/300/10@1144,695");
}

TEST_F(SearchPlansTest, WrappingEdgesAndWind) {
    WorldEdge = weWrap;
    WindSpeed = zbFloatRaw(0x20000, true);
    const PGear bot = Place(Team, 2, 1900);
    Place(Team, 0, 1000);
    Place(Other, 0, 150);
    Place(Other, 1, 1650);
    Barrels(1720, 4, 40);
    EXPECT_EQ(SearchFrom(bot, 5),
              "200704: 2/32768/10250 32770/1944/0 32768/26/315 32772/0/200 3/2/400 5/32768/402 5/32769/434 4/32768/666 "
              "4/32769/1495 32773/300/10@1701,671");
}

}  // namespace
