// Damage ratings on hand-made target lists, the flights of thrown targets on a small land, and
// the land probes.
#include <array>

#include "../world/gear_world_fixture.h"
#include "ai/ratings.h"
#include "ai/targets.h"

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

}  // namespace
