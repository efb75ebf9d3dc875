// Damage ratings on hand-made target lists, the flights of thrown targets on a small land, and
// the land probes.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "../world/gear_world_fixture.h"
#include "ai/ratings.h"
#include "ai/targets.h"
#include "ai/weapon_tests.h"
#include "core/cmd_settings.h"

namespace {

class RatingsTest : public GearWorldTest {
  protected:
    void SetUp() override {
        GearWorldTest::SetUp();
        AITargets = TAITargets{};
        AllyDamageWeight = 300;
        AIDamageScale = zb_1;
        me = TGear{};
        me.X = zbFloatFromInt(-400);
        me.Y = zbFloatFromInt(0);
        me.Health = 100;
        ThinkingGear = &me;
        Gravity = zbFloatRaw(0x20C49B);  // a little under 0.0005 per tick
    }
    void TearDown() override {
        ThinkingGear = nullptr;
        GearWorldTest::TearDown();
    }
    TAITarget& AddTarget(TGearType Kind, int32_t X, int32_t Y, int32_t Value, int32_t Radius = 9) {
        TAITarget& t = AITargets.Items[AITargets.Count++];
        t = TAITarget{};
        t.GearType = Kind;
        t.X = X;
        t.Y = Y;
        t.Value = Value;
        t.Radius = Radius;
        return t;
    }
    TGear me;
};

TEST_F(RatingsTest, ExplosionOnHedgehogs) {
    struct Case {
        const char* Name;
        int32_t Value, Radius, Expected;
    };
    const std::array<Case, 3> cases{{
        {"enemy hurt", 100, 101, 52 * 1024},
        {"enemy killed", 40, 101, 52 + 204800},
        {"friend hurt by 10", -100, 16, -(10 * 300 / 100) * 1024},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        AITargets = TAITargets{};
        AddTarget(gtHedgehog, 60, 30, c.Value);
        EXPECT_EQ(ScoreExplosion(&me, 60, 30, c.Radius, 0), c.Expected);
        ClearGoneMarks();
        EXPECT_FALSE(AITargets.Items[0].Gone);
    }
}

TEST_F(RatingsTest, ExplosionHarmingTheBotItself) {
    me.X = zbFloatFromInt(60);
    me.Y = zbFloatFromInt(30);
    // Its own entry sits after the last target: 10 damage at weight 300.
    EXPECT_EQ(ScoreExplosion(&me, 60, 30, 16, 0), -30 * 1024);
}

TEST_F(RatingsTest, TargetThatDoesNotMatterRejects) {
    AddTarget(gtHedgehog, 60, 30, 100).Counts = false;
    EXPECT_EQ(ScoreExplosion(&me, 60, 30, 50, 0), RatingRejected);
    AddTarget(gtHedgehog, 62, 30, 100);
    EXPECT_GT(ScoreExplosion(&me, 60, 30, 50, 0), 0);
}

TEST_F(RatingsTest, DestroyedBarrelAddsItsOwnBlastOnlyBeyond2000) {
    struct Case {
        int32_t EnemyX, Expected;
    };
    // The barrel's blast of radius 151 reaches an enemy the first blast misses.
    const std::array<Case, 2> cases{{{-100 + 140, 7 * 1024}, {-100 + 152, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.EnemyX);
        AITargets = TAITargets{};
        AddTarget(gtExplosives, -100, 30, 40, 16);
        AddTarget(gtHedgehog, c.EnemyX, 30, 100);
        EXPECT_EQ(ScoreExplosion(&me, -100, 30, 101, 0), c.Expected);
        EXPECT_TRUE(AITargets.Items[0].Gone);
        ClearGoneMarks();
    }
}

TEST_F(RatingsTest, ShovesMarkPassedTargetsOnce) {
    AddTarget(gtHedgehog, 60, 30, 100);
    const zbFloat dir = zb_1;
    EXPECT_EQ(ScoreShove(&me, 60, 30, 20, 30, 0, dir, zb_0, rfMarkPassed), 30 * 1024);
    EXPECT_EQ(ScoreShove(&me, 60, 30, 20, 30, 0, dir, zb_0, rfMarkPassed), 0);
    EXPECT_EQ(ScoreShove(&me, 60, 30, 20, 30, 0, dir, zb_0, 0), 0);  // clears the mark
    EXPECT_FALSE(AITargets.Items[0].Passed);
    EXPECT_EQ(ScoreShove(&me, 60, 30, 20, 30, 0, dir, zb_0, 0), 30 * 1024);
}

TEST_F(RatingsTest, HammerHitsTheHedgehogInFront) {
    me.X = zbFloatFromInt(50);
    me.Y = zbFloatFromInt(30);
    AddTarget(gtHedgehog, 60, 30, 90);
    AddTarget(gtHedgehog, 40, 30, -90);
    EXPECT_EQ(ScoreHammerHit(&me), 30 * 1024);
    me.dX.IsNeg = true;
    EXPECT_EQ(ScoreHammerHit(&me), -(30 * 300 / 100) * 1024);
}

TEST_F(RatingsTest, FlightsLandDrownOrEndUnderAnyGravity) {
    Fill(0, 50, LandW - 1, LandH - 1, 0x1000);  // a floor
    TAITarget hog;
    hog.GearType = gtHedgehog;
    hog.Radius = 9;
    // Thrown downward fast onto the floor: hurt by the speed above 0.4.
    zbFloat px = zbFloatFromInt(60), py = zbFloatFromInt(20);
    const int32_t fall = SimulateShoveFlight(px, py, zb_0, zb_1, hog);
    EXPECT_GE(fall, 42);  // (1 - 0.4) * 70 at least
    EXPECT_LE(zbFloatRound(py), 50 - 9 + 1);

    // Off the land's side with nothing below: into the water.
    WaterLine = 60;
    px = zbFloatFromInt(60);
    py = zbFloatFromInt(10);
    EXPECT_EQ(SimulateBlastFlight(0, 0, px, py, zbFloatFromInt(-3), zb_0, 0, hog), -1);

    // No gravity or upward gravity, nothing in the way: the flight ends, unharmed.
    for (zbFloat g : {zb_0, zbFloatRaw(0x20C49B, true)}) {
        Gravity = g;
        px = zbFloatFromInt(60);
        py = zbFloatFromInt(20);
        EXPECT_EQ(SimulateShoveFlight(px, py, zb_0, zb_0, hog), 0);
        px = zbFloatFromInt(60);
        py = zbFloatFromInt(20);
        EXPECT_EQ(SimulateBlastFlight(60, 20, px, py, zb_0, zb_0, 30, hog), 0);
    }
}

// Fall damage on impact by kind: a blast (+1 for a hedgehog, factor 25 for what rolls) or a push
// (factor 50). Each target meets the floor on its first tick down at 1 + gravity.
TEST_F(RatingsTest, ImpactDamageByKindForBlastsAndPushes) {
    Fill(0, 50, LandW - 1, LandH - 1, 0x1000);
    struct Case {
        const char* Name;
        TGearType Kind;
        uint32_t State;
        int32_t Radius;
        zbFloat VX;
        int32_t Blast, Push;
    };
    const std::array<Case, 5> cases{{
        {"hedgehog", gtHedgehog, 0, 9, zb_0, 43, 42},
        {"mine", gtMine, 0, 4, zb_0, 25, 50},
        {"rolling barrel", gtExplosives, gsttmpFlag, 16, zb_0, 25, 50},
        {"standing barrel pushed down", gtExplosives, 0, 16, zb_0, 70, 70},
        {"standing barrel pushed hard", gtExplosives, 0, 16, zb_0_5, 37, 75},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TAITarget t;
        t.GearType = c.Kind;
        t.State = c.State;
        t.Radius = c.Radius;
        zbFloat px = zbFloatFromInt(60), py = zbFloatFromInt(50 - c.Radius - 1);
        EXPECT_EQ(SimulateBlastFlight(0, 0, px, py, c.VX, zb_1, 0, t), c.Blast);
        px = zbFloatFromInt(60);
        py = zbFloatFromInt(50 - c.Radius - 1);
        EXPECT_EQ(SimulateShoveFlight(px, py, c.VX, zb_1, t), c.Push);
    }
}

// An explosion that tracks falls throws what survives it: an enemy blown into the water counts
// its drowning, and the land a follow-on blast erases does not stop the flight unless the game's
// land is solid or the land under the blast cannot be destroyed.
TEST_F(RatingsTest, ExplosionsThrowTargetsThroughErasedLandIntoTheWater) {
    WaterLine = 70;
    AddTarget(gtHedgehog, 60, 30, 100);
    // Nothing to land on: raw damage min(30, (30 + 4 - 5) / 2) = 14, then the water.
    EXPECT_EQ(ScoreExplosion(&me, 55, 30, 30, 0), 14 * 1024);
    EXPECT_EQ(ScoreExplosion(&me, 55, 30, 30, rfTrackFall), (100 / 10 + 200) * 1024);
    ClearGoneMarks();

    // A heavy enemy on a floor, the blast below it: barely lifted, it lands where it stood and is
    // not hurt, unless the blast has erased the floor under it.
    gearharness::SetWholeLandInPlay(1024, 128);
    WaterLine = 100;
    Fill(0, 40, 1023, 127, lfBasic);
    AITargets = TAITargets{};
    AddTarget(gtHedgehog, 300, 31, 100).PushDivisor = zbFloatFromInt(8);
    struct Case {
        const char* Name;
        uint32_t Flags;
        uint32_t GameFlagBits;
        uint16_t UnderCentre;
        int32_t Expected;
    };
    const std::array<Case, 4> cases{{
        {"kept land", rfTrackFall, 0, lfBasic, 45 * 1024},
        {"erased land", rfTrackFall | rfErasesLand, 0, lfBasic, (100 / 10 + 200) * 1024},
        {"solid land", rfTrackFall | rfErasesLand, gfSolidLand, lfBasic, 45 * 1024},
        {"indestructible under the blast", rfTrackFall | rfErasesLand, 0, lfIndestructible, 45 * 1024},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GameFlags = c.GameFlagBits;
        LandCollision[45 + 11][300] = c.UnderCentre;
        EXPECT_EQ(ScoreExplosion(&me, 300, 45, 101, c.Flags), c.Expected);
        ClearGoneMarks();
    }
    GameFlags = 0;
}

TEST_F(RatingsTest, ShotgunPelletHurtsAndPushes) {
    Fill(0, 40, LandW - 1, LandH - 1, 0x1000);
    struct Case {
        const char* Name;
        int32_t Value, X, Expected;
    };
    const std::array<Case, 3> cases{{
        {"enemy hit square on", 100, 60, 25 * 1024},
        {"friend hit square on", -100, 60, -(25 * 300 / 100) * 1024},
        {"out of the pellet's reach", 100, 95, 0},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        AITargets = TAITargets{};
        AddTarget(gtHedgehog, c.X, 30, c.Value);
        EXPECT_EQ(ScoreShotgunHit(&me, zb_0_5, zb_0, 60, 30), c.Expected);
    }
}

TEST_F(RatingsTest, LandProbes) {
    W(20, 20) = 0x1000;
    W(40, 20) = 0x0080;  // the current hedgehog's own stamp
    W(60, 20) = 0x0001;  // a gear circle
    struct Case {
        int32_t X, Y, R;
        bool Solid, NotSelf;
    };
    const std::array<Case, 5> cases{{
        {22, 22, 2, true, true},
        {42, 22, 2, false, false},
        {62, 22, 2, false, true},
        {1, 22, 2, false, false},   // a corner left of the land, another touching land: false
        {20, 20, 1, false, false},  // the land word sits at the centre, not at a corner
    }};
    W(0, 20) = 0x1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << "," << c.Y);
        EXPECT_EQ(LandProbeSolid(c.X, c.Y, c.R), c.Solid);
        EXPECT_EQ(LandProbeNotSelf(c.X, c.Y, c.R), c.NotSelf);
    }
    TGear self;
    self.X = zbFloatFromInt(60);
    self.Y = zbFloatFromInt(22);
    EXPECT_FALSE(LandProbeAwayFromSelf(&self, 62, 22, 2));  // near itself, no gear at the centre
    self.X = zbFloatFromInt(100);
    EXPECT_TRUE(LandProbeAwayFromSelf(&self, 62, 22, 2));
}

// A decision remembers the flights and explosions it has rated; what it remembers must answer as
// a fresh rating would, chains and marks included: a row of barrels with hedgehogs of both sides
// among them on a floor above the water, blasts along the row, some from inside a chain (a barrel
// already gone), with the bot standing in reach and out of it.
TEST_F(RatingsTest, RememberedRatingsAnswerAsFreshOnes) {
    gearharness::SetWholeLandInPlay(1024, 128);
    WaterLine = 110;
    Fill(0, 60, 1023, 127, lfBasic);
    for (int32_t i = 0; i < 12; ++i) AddTarget(gtExplosives, 200 + i * 40, 43, 40, 16);
    AddTarget(gtHedgehog, 230, 50, 100);
    AddTarget(gtHedgehog, 390, 50, 30);
    AddTarget(gtHedgehog, 470, 50, -100);
    AddTarget(gtHedgehog, 560, 50, 60);
    const auto ratings = [&] {
        std::vector<std::string> out;
        for (const int32_t selfX : {300, 900})
            for (int32_t x = 150; x <= 700; x += 25)
                for (const uint32_t flags : {0u, rfTrackFall | rfErasesLand})
                    for (const bool inChain : {false, true}) {
                        me.X = zbFloatFromInt(selfX);
                        me.Y = zbFloatFromInt(50);
                        if (inChain) {
                            AITargets.Items[3].Gone = true;
                            AITargets.AnyGone = true;
                        }
                        std::string line = std::to_string(ScoreExplosion(&me, x, 52, 101, flags)) + ":";
                        for (uint32_t i = 0; i <= AITargets.Count; ++i) line += AITargets.Items[i].Gone ? '1' : '0';
                        out.push_back(line + (AITargets.AnyGone ? "+" : "-"));
                        ClearGoneMarks();
                    }
        return out;
    };
    const std::vector<std::string> fresh = ratings();
    PrepareAIFlights();
    const std::vector<std::string> first = ratings();
    const std::vector<std::string> again = ratings();
    ForgetAIFlights();
    EXPECT_EQ(first, fresh);
    EXPECT_EQ(again, fresh);
    // The blasts did set chains off and reach the bot's own entry.
    EXPECT_NE(std::count_if(fresh.begin(), fresh.end(), [](const std::string& L) { return L.find("11") != L.npos; }),
              0);
}

}  // namespace
