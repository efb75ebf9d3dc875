// Proximity and movement helpers: the near-gear ellipse (with its wrap copies), the walking step,
// the shotgun pellet, the shove of melee and bullet hits, and the clan's other living hedgehog.
#include <gtest/gtest.h>

#include "core/cmd_settings.h"
#include "gear_world_fixture.h"
#include "world/gear_helpers.h"

namespace {

// Resets the globals these tests change, both before and after each one, so a failed test cannot
// pass its sudden death flag or registered team on to the next.
class GearHelpersTest : public PlainRulesTest {
  protected:
    void SetUp() override {
        PlainRulesTest::SetUp();
        SuddenDeathAmmoRules = false;
        // Bullet hits count once per attack number, so each test starts without marks from
        // another.
        ClearHitMarks();
    }
    void TearDown() override {
        SuddenDeathAmmoRules = false;
        // The hedgehog search test registers the fixture's Team in slot 0; taking it out here
        // keeps later tests from searching it.
        TeamSlots[0] = nullptr;
        TeamsCount = 0;
        PlainRulesTest::TearDown();
    }
    // Builds the touch list by hand, so the shove tests need no collision check. The list is one
    // static object: the reference holds good only until the next call, which refills it.
    static TGearTouchList& ListOf(std::initializer_list<PGear> Gears) {
        static TGearTouchList List;
        List.Count = 0;
        for (const PGear G : Gears) {
            List.Gears[List.Count] = G;
            List.X[List.Count] = zbFloatRound(G->X);
            List.Y[List.Count] = zbFloatRound(G->Y);
            ++List.Count;
        }
        return List;
    }
};

// The ellipse has a radius of 36 both ways and includes its rim. With wrapping, a crate at 5 + 127
// - 30 = 102 also counts at 102 - 127 = -25, which is 30 columns from the hedgehog at 5.
TEST_F(GearHelpersTest, NearbyGearInsideTheEllipse) {
    struct Case {
        const char* Name;
        TWorldEdge Edge;
        int32_t HogX, CrateX, CrateY;
        bool Found;
    };
    // RightX - LeftX is 127: the wrap copies lie 127 columns away.
    const Case Cases[] = {
        {"30 px to the side", weNone, 60, 90, 30, true},
        {"37 px above", weNone, 60, 60, -7, false},
        {"on the rim", weNone, 60, 96, 30, true},
        {"one play width away, no wrap", weNone, 5, 5 + 127 - 30, 30, false},
        {"one play width away, wrapping", weWrap, 5, 5 + 127 - 30, 30, true},
        {"the other way, wrapping", weWrap, 120, 120 - 127 + 20, 30, true},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        WorldEdge = C.Edge;
        const PGear Hog = AddHog(0, C.HogX, 30);
        const PGear Crate = Add(gtCase, C.CrateX, C.CrateY);
        EXPECT_EQ(FindGearOfKindNear(Hog, gtCase, 36, 36), C.Found ? Crate : nullptr);
        EXPECT_EQ(FindGearOfKindNear(Crate, gtCase, 36, 36), nullptr);  // itself excluded
        // Both gears go before the next case, so that a search can only meet that case's own
        // crate.
        DeleteGear(Crate);
        DeleteGear(Hog);
    }
}

// A hedgehog search depends on the team's total health: the same gear, 10 columns from the point
// and well inside the radius of 20, is not found while its team's total is 0.
TEST_F(GearHelpersTest, HedgehogsAreFoundThroughLivingTeams) {
    TeamSlots[0] = &Team;
    TeamsCount = 1;
    const PGear Hog = AddHog(3, 60, 30);
    for (const int32_t Health : {0, 100}) {
        SCOPED_TRACE(Health);
        Team.TotalHealth = Health;
        EXPECT_EQ(FindGearOfKindNearPoint(gtHedgehog, zbFloatFromInt(70), zbFloatFromInt(30), 20, 20),
                  Health > 0 ? Hog : nullptr);
    }
}

// The right edge is at 40 + 9 = 49, where the step begins, and the feet rest on row 50. Up to six
// rows are climbed or followed down: a step of 6 gives Y = 41 - 6 = 35, a drop of 6 gives 47. In
// the ceiling case the head's top is at 41 - 9 = 32, so row 31 leaves no room to climb even one
// row.
TEST_F(GearHelpersTest, WalkingStep) {
    struct Case {
        const char* Name;
        int32_t StepHeight;  // a step of this height begins at the column the gear's right edge tests
        int32_t Ceiling;     // a solid row above, -1 for none
        int32_t FloorDrop;   // the floor beyond lies this much lower
        bool Moved;
        int32_t X, Y;
        bool Falls;
    };
    // A hedgehog (radius 9) at (40, 41) stands on a floor at row 50 and walks right.
    const Case Cases[] = {
        {"flat", 0, -1, 0, true, 41, 41, false},
        {"six pixel step climbed", 6, -1, 0, true, 41, 35, false},
        {"seven pixel step blocks", 7, -1, 0, false, 40, 41, false},
        {"head hits the ceiling", 3, 31, 0, false, 40, 41, false},
        {"three pixel step", 3, -1, 0, true, 41, 38, false},
        {"ground six below followed", 0, -1, 6, true, 41, 47, false},
        {"ground seven below: falls from its height", 0, -1, 7, true, 41, 41, true},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Fill(0, 0, LandW - 1, LandH - 1, 0);
        Fill(0, 50 + C.FloorDrop, LandW - 1, LandH - 1, lfBasic);
        if (C.FloorDrop == 0 && C.StepHeight > 0) Fill(49, 50 - C.StepHeight, LandW - 1, 49, lfBasic);
        if (C.Ceiling >= 0) Fill(0, C.Ceiling, LandW - 1, C.Ceiling, lfBasic);
        // The ledge ends at column 30, one short of the walker's left edge at 40 - 9 = 31, so it
        // cannot hold the walker up.
        if (C.FloorDrop > 0) Fill(0, 50, 30, 50, lfBasic);  // far enough to miss the walker
        const PGear G = AddHog(0, 40, 41);
        // The tiniest speed to the right is enough: a step moves one whole column, whatever the
        // size of dX.
        G->dX = zb_Smallest;
        // Starts nonzero so that the falling case can show the step clearing it.
        G->dY = zb_0_5;
        G->State = 0;
        EXPECT_EQ(WalkStepOverTerrain(G), C.Moved);
        EXPECT_EQ(G->X, zbFloatFromInt(C.X));
        EXPECT_EQ(G->Y, zbFloatFromInt(C.Y));
        EXPECT_EQ((G->State & gstMoving) != 0, C.Falls);
        if (C.Falls) {
            EXPECT_TRUE(zbFloatIsZero(G->dY));
        }
        DeleteGear(G);
    }
}

// Damage is the reach less the distance, so at 31 px nothing is left and the hedgehog is not
// pushed either. Solid land only prevents the hole; the damage stays 21.
TEST_F(GearHelpersTest, ShotgunPellet) {
    struct Case {
        const char* Name;
        int32_t HogX;
        uint32_t Flags;
        int32_t Damage;
        bool Hole;
    };
    // Reach 22 + 9 = 31: at 10 px, 31 - 10 = 21 (below the pellet's blast radius of 25).
    const Case Cases[] = {
        {"10 px to the side", 70, 0, 21, true},
        {"31 px to the side", 91, 0, 0, true},
        {"solid land keeps its ground", 70, gfSolidLand, 21, false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        GameFlags = C.Flags;
        // Redrawn for each case, since the pellet of an earlier one has blown a hole here.
        Fill(55, 25, 65, 35, lfBasic);
        const PGear Hog = AddHog(0, C.HogX, 30);
        const PGear Pellet = Add(gtShotgunShot, 60, 30);
        Pellet->dX = zb_1;
        ShotgunPelletImpact(Pellet);
        EXPECT_EQ(Hog->Damage, C.Damage);
        if (C.Damage > 0) {
            // The push grows with the damage: 21 * 0.01 + 0.01, about 0.22, in the pellet's
            // direction.
            EXPECT_EQ(Hog->dX, zbFloatMul(zbFloatFromInt(C.Damage), zb_0_01) + zb_0_01);
            EXPECT_NE(Hog->State & gstMoving, 0u);
        } else {
            EXPECT_TRUE(zbFloatIsZero(Hog->dX));
        }
        EXPECT_EQ(W(60, 30) == 0, C.Hole);
        DeleteGear(Pellet);
        DeleteGear(Hog);
    }
}

// AuxCounter tells attacks apart. Attack 5 hurts the mine once for 7 although it touches it twice;
// attack 6 counts afresh and brings the total to 14.
TEST_F(GearHelpersTest, ABulletHitsEachGearOnce) {
    const PGear Mine = Add(gtMine, 60, 30);
    const PGear Shot = Add(gtDEagleShot, 50, 30);
    Shot->dX = zb_1;
    struct Step {
        uint32_t Attack;
        int32_t DamageAfter;
    };
    for (const Step& S : {Step{5, 7}, Step{5, 7}, Step{6, 14}}) {
        SCOPED_TRACE(S.Attack);
        Shot->AuxCounter = S.Attack;
        ShoveGearsInList(Shot, 7, 1, ListOf({Mine}));
        EXPECT_EQ(Mine->Damage, S.DamageAfter);
    }
}

// A drill is given damage 20 and power 100 here, yet the mine it touches takes neither; only the
// drill's own timer ends at 0.
TEST_F(GearHelpersTest, DrillStopsWithoutHarm) {
    const PGear Mine = Add(gtMine, 60, 30);
    // Cleared so that a moving flag seen at the end could only come from the shove.
    Mine->State = 0;
    const PGear Drill = Add(gtDrill, 50, 30);
    Drill->dX = zb_1;
    ShoveGearsInList(Drill, 20, 100, ListOf({Mine}));
    EXPECT_EQ(Drill->Timer, 0u);
    EXPECT_EQ(Mine->Damage, 0);
    EXPECT_TRUE(zbFloatIsZero(Mine->dX));
    EXPECT_EQ(Mine->State & gstMoving, 0u);
}

// Power 30 gives a sideways speed of 30 * 0.01 = 0.3, or 0.15 for a king or a frozen hedgehog.
// Negative power keeps the size and turns both directions round.
TEST_F(GearHelpersTest, BatPushHalvedForKingsAndFrozen) {
    struct Case {
        const char* Name;
        bool King;
        int32_t Frozen;
        int32_t Power;
        zbFloat Fraction;
        bool Left;
    };
    const Case Cases[] = {
        {"plain", false, 0, 30, zb_0_01, false},
        {"king", true, 0, 30, zb_0_005, false},
        {"frozen", false, 256, 30, zb_0_005, false},
        {"negative power pulls", false, 0, -30, zb_0_01, true},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Team.Hedgehogs[1].IsKing = C.King;
        Team.Hedgehogs[1].Effects[heFrozen] = C.Frozen;
        const PGear Hog = AddHog(1, 60, 30);
        const PGear Bat = Add(gtShover, 50, 30);
        Bat->dX = zb_1;
        Bat->dY = zbFloatNeg(zb_0_5);
        Bat->AuxCounter = 1;
        ShoveGearsInList(Bat, 30, C.Power, ListOf({Hog}));
        const int32_t P = C.Power < 0 ? -C.Power : C.Power;
        EXPECT_EQ(Hog->dX, zbFloatRaw(zbFloatMul(zbFloatFromInt(P), C.Fraction).Magnitude, C.Left));
        // The bat's dY is half its dX and points up, so the hedgehog rises at half the sideways
        // speed. The comparison is exact, so the order of the fixed-point products matters.
        EXPECT_EQ(Hog->dY, zbFloatRaw(zbFloatMul(zbFloatMulInt(zb_0_5, P), C.Fraction).Magnitude, !C.Left));
        EXPECT_NE(Hog->State & gstMoving, 0u);
        EXPECT_EQ(CameraTargetGear, Hog);
        DeleteGear(Bat);
        DeleteGear(Hog);
        // The hedgehog record outlives its gear, so both marks are removed before the next case.
        Team.Hedgehogs[1].IsKing = false;
        Team.Hedgehogs[1].Effects[heFrozen] = 0;
    }
}

// A mate counts only if it is within the team's count, not drowning and has health left after
// pending damage: 100 health with 100 damage is as good as dead. For a king or under the sudden
// death rules the answer is no even with a healthy mate.
TEST_F(GearHelpersTest, ClanHasOtherLivingHog) {
    struct Case {
        const char* Name;
        bool King, SuddenDeath;
        uint32_t MateState;
        int32_t MateDamage;
        uint32_t Count;
        bool Expected;
    };
    const Case Cases[] = {
        {"two alive", false, false, 0, 0, 2, true},
        {"mate drowning", false, false, gstDrowning, 0, 2, false},
        {"mate's damage reaches its health", false, false, 0, 100, 2, false},
        {"mate beyond the team's count", false, false, 0, 0, 1, false},
        {"king", true, false, 0, 0, 2, false},
        {"sudden death", false, true, 0, 0, 2, false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // With a count of 1 the mate in slot 1 is ignored, though its gear exists and is healthy.
        Team.HedgehogCount = C.Count;
        Team.Hedgehogs[0].IsKing = C.King;
        SuddenDeathAmmoRules = C.SuddenDeath;
        const PGear Hog = AddHog(0, 20, 30);
        Hog->Health = 100;
        const PGear Mate = AddHog(1, 80, 30);
        Mate->Health = 100;
        Mate->Damage = C.MateDamage;
        Mate->State = C.MateState;
        EXPECT_EQ(ClanHasOtherLivingHog(Hog), C.Expected);
        DeleteGear(Mate);
        DeleteGear(Hog);
        Team.Hedgehogs[0].IsKing = false;
    }
}

}  // namespace
