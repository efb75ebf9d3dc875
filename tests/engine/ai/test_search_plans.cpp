// Whole searches of the strongest bot from fixed positions on hilly land, with every weapon the
// bot can rate in stock: the plan each one chooses (every action, its timing and the score) is
// kept here as text. The search is made faster by not repeating work, never by searching less,
// so these plans must not change.
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "../world/gear_world_fixture.h"
#include "ai/driver.h"
#include "ai/move_search.h"
#include "ai/plan.h"
#include "ai/ratings.h"
#include "ai/targets.h"
#include "ai/weapon_tests.h"
#include "ai/world_view.h"
#include "support/bot_world.h"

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
    // Endless stock of these kinds alone (and skips).
    void Stock(const std::vector<TAmmoType>& Kinds) {
        std::array<TAmmo, amCount> ammos{};
        for (TAmmoType a : Kinds) {
            ammos[a].AmmoType = a;
            ammos[a].Count = AMMO_INFINITE;
        }
        ammos[amSkip].AmmoType = amSkip;
        ammos[amSkip].Count = AMMO_INFINITE;
        store = THHAmmo{};
        PackAmmoIntoStore(store, ammos);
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
        return botworld::PlanText(BotPlan);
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

// Each family of weapons the strongest bot rates, alone in stock, so that the plan shows what
// that family's tests find.
struct TFamilyCase {
    const char* Name;
    std::vector<TAmmoType> Kinds;
    int32_t BotX;
    int32_t FriendX;  // 0: none
    std::vector<int32_t> Enemies;
    int32_t BarrelsX, BarrelCount;
    uint64_t Seed;
    const char* Plan;
};

void PrintTo(const TFamilyCase& C, std::ostream* Out) {
    *Out << C.Name;
}

class FamilyPlansTest : public SearchPlansTest, public ::testing::WithParamInterface<TFamilyCase> {};

const TFamilyCase FamilyCases[] = {
    {"Rockets",
     {amBazooka, amDrill, amMortar},
     300,
     1200,
     {640, 1000, 1400},
     0,
     0,
     3,
     "48128: 1/32768/10250 32769/296/0 32768/3/326 32772/0/200 5/32768/348 5/32769/965 4/32768/911 4/32769/1468 "
     "32773/100/10@641,715"},
    {"ThrownWithAFuse",
     {amGrenade, amGasBomb, amSMine, amClusterBomb, amWatermelon, amMolotov},
     500,
     1400,
     {760, 1180, 1700},
     900,
     4,
     7,
     "147456: 32768/26/10691 32772/0/200 3/3/400 5/32768/465 5/32769/747 4/32768/712 4/32769/1352 "
     "32773/300/10@1691,680"},
    {"HomingAndFromTheSky",
     {amBee, amAirAttack},
     1600,
     700,
     {1300, 1000, 400},
     0,
     0,
     13,
     "57344: 32768/16/10538 32778/0/8@366,790"},
    {"GunsWithUtilities",
     {amShotgun, amSineGun, amMinigun, amDEagle, amSniperRifle, amInvulnerable, amExtraDamage, amVampiric},
     700,
     1600,
     {880, 1020, 1500},
     0,
     0,
     17,
     "58320: 32768/34/10080 4/32768/10 4/32769/10 32768/33/80 4/32768/10 4/32769/10 32768/37/80 4/32768/10 4/32769/10 "
     "32768/5/389 32772/0/200 6/32768/304 6/32769/28 4/32768/674 4/32769/1"},
    {"CloseCombat",
     {amBaseballBat, amFirePunch, amWhip, amHammer, amKamikaze},
     600,
     1500,
     {630, 700, 1600},
     0,
     0,
     19,
     "215040: 2/32768/10250 32770/646/0 32775/0/305 2/32768/250 32770/1516/0 2/32768/250 32770/1573/0 32768/14/407 "
     "32772/0/200 5/32768/497 5/32769/464 4/32768/689 4/32769/1"},
    // Tests run once per place only for the first target of the list, and not at all when that
    // is a friend: no friend here.
    {"CakeAndDynamite",
     {amCake, amDynamite},
     1250,
     0,
     {1090, 1120, 1600},
     1500,
     2,
     29,
     "141312: 32768/24/10592 32771/0/200 4/32768/868 4/32769/1 32780/0/12@1105,751 4/32768/1 4/32769/7"},
};

TEST_P(FamilyPlansTest, OneFamilyInStock) {
    const TFamilyCase& c = GetParam();
    Stock(c.Kinds);
    // Late in the game, when no weapon waits for its first turn any more.
    Clan.TurnsTaken = 20;
    // As in a turn, the bot's own stamp in the land is that of the hedgehog on turn.
    CurrentHedgehog = &Team.Hedgehogs[0];
    const PGear bot = Place(Team, 0, c.BotX);
    if (c.FriendX != 0) Place(Team, 1, c.FriendX);
    for (size_t i = 0; i < c.Enemies.size(); ++i) Place(Other, static_cast<int>(i), c.Enemies[i]);
    if (c.BarrelCount > 0) Barrels(c.BarrelsX, c.BarrelCount, 36);
    EXPECT_EQ(SearchFrom(bot, c.Seed), c.Plan);
}

INSTANTIATE_TEST_SUITE_P(Families, FamilyPlansTest, ::testing::ValuesIn(FamilyCases),
                         [](const ::testing::TestParamInfo<TFamilyCase>& I) { return std::string(I.param.Name); });

// The two worlds of the decision benchmark, decided through the driver: the bot searched alone,
// and with switches in stock (every hedgehog of its team searched) and a row of 30 barrels.
class BenchWorldPlansTest : public ::testing::Test {
  protected:
    void TearDown() override { botworld::Free(); }
};

TEST_F(BenchWorldPlansTest, OneSearchedHedgehog) {
    ASSERT_TRUE(botworld::Decide(botworld::Make(false, 0)));
    EXPECT_EQ(botworld::PlanText(BotPlan),
              "147456: 32768/26/10562 32772/0/200 3/3/400 5/32768/467 5/32769/726 4/32768/925 4/32769/1355 "
              "32773/300/10@1580,1336");
}

TEST_F(BenchWorldPlansTest, SwitchesAndThirtyBarrels) {
    ASSERT_TRUE(botworld::Decide(botworld::Make(true, 30)));
    EXPECT_EQ(botworld::PlanText(BotPlan),
              "593920: 32768/26/10644 32772/0/200 3/1/400 5/32768/395 5/32769/554 4/32768/766 4/32769/685 "
              "32773/300/10@722,1378");
}

}  // namespace
