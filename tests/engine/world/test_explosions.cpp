// Explosions on a small land: damage by distance with its Manhattan pretest, the push, the mask
// flags, holes, the wrap-around pass, graves, and the damage bookkeeping (vampirism, karma,
// fall damage).
#include <gtest/gtest.h>

#include <string>

#include "core/cmd_settings.h"
#include "gear_world_fixture.h"
#include "world/explosions.h"

namespace {

class ExplosionTest : public PlainRulesTest {
  protected:
    static void Blast(int32_t X, int32_t Y, int32_t Radius, uint32_t Mask = 0) {
        testing::internal::CaptureStdout();
        Explode(X, Y, Radius, nullptr, Mask);
        testing::internal::GetCapturedStdout();
    }
    // The push of a blast on a gear of mass Mass for a damage Dmg, with the given signs.
    static zbFloat Push(int32_t Dmg, zbFloat Mass, bool Negative) {
        const zbFloat Kick = zbFloatMulInt(zb_0_005, Dmg) + zb_0_01;
        return zbFloatDiv(zbFloatRaw(Kick.Magnitude, Negative), zbFloatDivInt(Mass, 3));
    }
};

TEST_F(ExplosionTest, DamageByDistance) {
    struct Case {
        const char* Name;
        int32_t Radius, DX, DY;
        int32_t Damage;  // after halving, capping and scaling; -1: untouched
    };
    const Case Cases[] = {
        // 2R + 4 = 64 at the centre, halved to 32, capped at the radius.
        {"centre", 30, 0, 0, 30},
        // Radius 20: DamageBase 44.
        {"DamageBase - 3 along an axis", 20, 41, 0, 1},
        {"DamageBase - 2 fails the pretest", 20, 42, 0, -1},
        {"diagonal inside the Manhattan pretest", 20, 20, 20, 8},
        {"nearer than 44 but outside the pretest", 20, 22, 21, -1},
        {"left and above", 20, -20, -3, 12},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        const PGear G = Add(gtMine, 60 + C.DX, 30 + C.DY);
        G->State = 0;
        Blast(60, 30, C.Radius);
        if (C.Damage < 0) {
            EXPECT_EQ(G->Damage, 0);
            EXPECT_EQ(G->State & gstMoving, 0u);
            EXPECT_TRUE(zbFloatIsZero(G->dX));
        } else {
            EXPECT_EQ(G->Damage, C.Damage);
            EXPECT_NE(G->State & gstMoving, 0u);
            // A gear level with the centre has a distance of negative zero (x - x), so it is
            // pushed to the left (or up).
            EXPECT_EQ(G->dX, Push(C.Damage, G->Mass, C.DX <= 0));
            EXPECT_EQ(G->dY, Push(C.Damage, G->Mass, C.DY <= 0));
            EXPECT_EQ(CameraTargetGear, G);
        }
        DeleteGear(G);
    }
}

TEST_F(ExplosionTest, MaskFlags) {
    struct Case {
        const char* Name;
        uint32_t Mask;
        bool Invulnerable;
        int32_t HogDamage;
        bool HogThrown, MineThrown, Poisoned, Winner;
    };
    // Both gears sit 10 px from a radius 30 blast: 64 - 10 = 54, halved to 27.
    const Case Cases[] = {
        {"plain", 0, false, 27, true, true, false, false},
        {"no damage", EXPLNoDamage, false, 0, true, true, false, false},
        {"hedgehogs stay put", EXPLDoNotTouchHH, false, 27, false, true, false, false},
        {"nothing moves", EXPLDoNotTouchAny, false, 27, false, false, false, false},
        {"poison without harm", EXPLNoDamage | EXPLPoisoned, false, 0, true, true, true, false},
        {"invulnerable: thrown, unhurt, cheering", 0, true, 0, true, true, false, true},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Team.Hedgehogs[0].Effects = {};
        Team.Hedgehogs[0].Effects[heInvulnerable] = C.Invulnerable ? 1 : 0;
        const PGear Hog = AddHog(0, 50, 30);
        const PGear Mine = Add(gtMine, 70, 30);
        Mine->State = 0;
        Blast(60, 30, 30, C.Mask);
        EXPECT_EQ(Hog->Damage, C.HogDamage);
        EXPECT_EQ(Mine->Damage, (C.Mask & EXPLNoDamage) != 0 ? 0 : 27);
        EXPECT_EQ(!zbFloatIsZero(Hog->dX), C.HogThrown);
        EXPECT_EQ(Hog->dX.IsNeg, C.HogThrown);
        EXPECT_EQ(!zbFloatIsZero(Mine->dX), C.MineThrown);
        EXPECT_EQ(Team.Hedgehogs[0].Effects[hePoisoned], C.Poisoned ? 5 : 0);
        EXPECT_EQ((Hog->State & gstWinner) != 0, C.Winner);
        DeleteGear(Mine);
        DeleteGear(Hog);
    }
}

TEST_F(ExplosionTest, HolesAndSolidLand) {
    struct Case {
        const char* Name;
        uint32_t Flags, Mask;
        bool Carved;
    };
    const Case Cases[] = {
        {"plain", 0, 0, true},
        {"solid land", gfSolidLand, 0, false},
        {"solid land forced", gfSolidLand, EXPLForceDraw, true},
        {"no hole asked", 0, EXPLDontDraw, false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Fill(0, 0, LandW - 1, LandH - 1, lfBasic);
        GameFlags = C.Flags;
        Blast(60, 30, 20, C.Mask);
        EXPECT_EQ(W(60, 30) == 0, C.Carved);
        EXPECT_EQ(W(70, 30) == 0, C.Carved);
        EXPECT_NE(W(60, 55), 0);  // beyond the radius
    }
}

TEST_F(ExplosionTest, LogLineAboveRadiusFour) {
    for (const int32_t Radius : {4, 5}) {
        testing::internal::CaptureStdout();
        Explode(60, -3, Radius, nullptr, EXPLDontDraw);
        const std::string Log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(Log.find("Explosion: at (60,-3)") != std::string::npos, Radius > 4) << Log;
    }
}

TEST_F(ExplosionTest, WrappingWorldReachesOverTheEdge) {
    // A blast 3 px inside the right edge also goes off one play width to the left, at -4; a gear
    // at column 2 is 6 px from it: 24 - 6 = 18, halved to 9.
    for (const TWorldEdge Edge : {weNone, weWrap}) {
        SCOPED_TRACE(Edge);
        WorldEdge = Edge;
        const PGear G = Add(gtMine, 2, 30);
        Blast(RightX - 3, 30, 10);
        EXPECT_EQ(G->Damage, Edge == weWrap ? 9 : 0);
        DeleteGear(G);
    }
}

TEST_F(ExplosionTest, GravesAreLiftedNotHurt) {
    const PGear Grave = Add(gtGrave, 60, 40);
    Grave->dX = zb_0_5;
    Blast(60, 30, 30);  // 64 - 10 = 54: 27
    EXPECT_EQ(Grave->Damage, 0);
    EXPECT_EQ(Grave->dY, zbFloatNeg(zbFloatMulInt(zb_0_004, 27)));
    EXPECT_EQ(Grave->dX, zb_0_5);
    const PGear Far = Add(gtGrave, 60, 60);
    Blast(60, 30, 10, EXPLDoNotTouchAny);
    EXPECT_TRUE(zbFloatIsZero(Far->dY));
}

TEST_F(ExplosionTest, FallDamage) {
    struct Case {
        const char* Name;
        zbFloat DY;
        bool Invulnerable;
        int32_t Damage;
    };
    const Case Cases[] = {
        {"exactly 0.4", zb_0_4, false, 0},
        {"rising", zbFloatNeg(zb_1), false, 0},
        // 0.1 x 70 is a hair above 7.
        {"0.5", zb_0_5, false, 8},
        // 1.0 - 0.4 is a hair above 0.6 (0.4 is stored low): 42 and a bit, plus one.
        {"1.0", zb_1, false, 43},
        {"invulnerable", zb_1, true, 0},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Team.Hedgehogs[0].Effects[heInvulnerable] = C.Invulnerable ? 1 : 0;
        const PGear Hog = AddHog(0, 60, 30);
        Hog->dY = C.DY;
        ApplyFallDamage(Hog);
        EXPECT_EQ(Hog->Damage, C.Damage);
        DeleteGear(Hog);
    }
}

TEST_F(ExplosionTest, DamageBookkeepingVampirismAndKarma) {
    struct Case {
        const char* Name;
        bool Vampiric;
        uint32_t Flags;
        int32_t VictimHealth, VictimPending;
        uint32_t Damage;
        int32_t ShooterHealth, ShooterDamage;
    };
    const Case Cases[] = {
        {"nothing for zero", true, gfKarma, 100, 0, 0, 100, 0},
        {"vampire takes 0.8", true, 0, 100, 0, 50, 140, 0},
        {"only the health that was left", true, 0, 30, 0, 50, 124, 0},
        {"nothing left to take", true, 0, 30, 30, 50, 100, 0},
        {"karma", false, gfKarma, 100, 0, 50, 100, 50},
        {"karma off while invulnerable", false, gfKarma | gfInvulnerable, 100, 0, 50, 100, 0},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        VampiricOn = C.Vampiric;
        GameFlags = C.Flags;
        const PGear Shooter = AddHog(0, 20, 30, true);
        Shooter->Health = 100;
        const PGear Victim = AddHog(1, 80, 30);
        Victim->Health = C.VictimHealth;
        Victim->Damage = C.VictimPending;
        InflictDamage(Victim, CurrentHedgehog, C.Damage, dkShot);
        EXPECT_EQ(Victim->Damage, C.VictimPending + static_cast<int32_t>(C.Damage));
        EXPECT_EQ(Victim->LastAttacker, C.Damage == 0 ? nullptr : CurrentHedgehog);
        EXPECT_EQ(Shooter->Health, C.ShooterHealth);
        EXPECT_EQ(Shooter->Damage, C.ShooterDamage);
        CurrentHedgehog = nullptr;
        DeleteGear(Victim);
        DeleteGear(Shooter);
    }
}

}  // namespace
