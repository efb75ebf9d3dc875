// Gears made the way a script may make them: no hedgehog on turn, no owner, no mass, no gravity,
// no speed. Their steps must run without touching a missing gear or dividing by zero.
#include "core/cmd_settings.h"
#include "gear_step_fixture.h"
#include "gears/fall_bounce.h"

namespace {

using gearharness::Spawn;

TEST_F(GearStepTest, ScriptMadeGearsRunWithoutOwnersMassGravityOrSpeed) {
    Floor(100);
    GameFlags |= gfMoreWind;
    TurnTimeLeft = 1000;
    WindSpeed = zb_0_01;
    for (const bool NoGravity : {false, true}) {
        if (NoGravity) Gravity = zb_0;
        for (const TGearType Kind : {gtGrenade, gtClusterBomb, gtWatermelon, gtHellishBomb, gtBall, gtGasBomb,
                                     gtMolotov, gtCluster, gtMelonPiece, gtShell, gtBee, gtMortar, gtKamikaze,
                                     gtSnowball, gtFlake, gtGrave, gtAddAmmo, gtGenericFaller}) {
            const PGear G = Spawn(Kind, 128, 40, zb_0, zb_0, 50);
            G->Hedgehog = nullptr;
            G->Mass = zb_0;
            G->Target = {128, 40};
            gearharness::Run(700);
            EXPECT_TRUE(NoFatalError) << int{Kind};
            FreeGears();
        }
    }
}

TEST_F(GearStepTest, AHiddenGearThatGoesUnderIsGoneAndNotTouchedAgain) {
    WaterLine = 60;
    struct Case {
        TGearType Kind;
        uint32_t Timer;  // crates and targets past their appear effect
    };
    for (const Case& C :
         {Case{gtGrenade, 0}, Case{gtCluster, 0}, Case{gtShell, 0}, Case{gtMortar, 0}, Case{gtSnowball, 0},
          Case{gtMolotov, 0}, Case{gtCase, 1000}, Case{gtExplosives, 0}, Case{gtTarget, 1000}}) {
        const PGear G = Spawn(C.Kind, 128, 58, zb_0, zb_1, C.Timer, gstInvisible);
        const uint32_t Uid = G->Uid;
        EXPECT_EQ(gearharness::RunUntilGone(Uid, 10), 1) << int{C.Kind};
    }
}

TEST_F(GearStepTest, WorriedHedgehogsDrawOnlyWhenClose) {
    // Hedgehogs at 10, 30 and 60 pixels from the bomb; radius 50 reaches the first two, and the
    // invulnerable one is skipped without a draw.
    const PGear Near = AddHog(0, 110, 50, false);
    const PGear Mid = AddHog(1, 130, 50, false);
    const PGear Far = AddHog(2, 160, 50, false);
    for (const PGear H : {Near, Mid, Far}) H->Awake = false;
    const struct {
        bool MidInvulnerable;
        int Draws;
    } Cases[] = {{false, 2}, {true, 1}};
    for (const auto& C : Cases) {
        Team.Hedgehogs[1].Effects[heInvulnerable] = C.MidInvulnerable ? 1 : 0;
        SeedRandom("worried", false);
        PlayHogsWorried(zbFloatFromInt(100), zbFloatFromInt(50), 50, gtGrenade);
        const uint32_t After = RandomBelow(1000000);
        SeedRandom("worried", false);
        for (int i = 0; i < C.Draws; ++i) RandomBelow(2);
        EXPECT_EQ(After, RandomBelow(1000000)) << C.Draws;
    }
}

}  // namespace
