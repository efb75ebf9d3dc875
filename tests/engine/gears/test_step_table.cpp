// The step table and the shared follow-on step that ends a shot's attack.
#include "gear_step_fixture.h"
#include "gears/add_ammo.h"
#include "gears/bee.h"
#include "gears/crates.h"
#include "gears/game_timers.h"
#include "gears/grenades.h"
#include "gears/mortar.h"
#include "gears/snowball.h"
#include "world/hedgehog.h"

namespace {

TEST_F(GearStepTest, EveryKindGetsItsTableStep) {
    const struct {
        TGearType Kind;
        TGearStepProcedure Step;
    } Cases[] = {
        {gtHedgehog, doStepHedgehog},   {gtGrenade, doStepGrenade},
        {gtClusterBomb, doStepGrenade}, {gtWatermelon, doStepGrenade},
        {gtHellishBomb, doStepGrenade}, {gtBall, doStepGrenade},
        {gtGasBomb, doStepGrenade},     {gtCluster, doStepCluster},
        {gtMelonPiece, doStepCluster},  {gtExplosives, doStepCase},
        {gtCase, doStepCase},           {gtShell, doStepShell},
        {gtMolotov, doStepMolotov},     {gtBee, doStepBee},
        {gtMortar, doStepMortar},       {gtKamikaze, doStepKamikaze},
        {gtSnowball, doStepSnowball},   {gtGrave, doStepGrave},
        {gtAddAmmo, doStepAddAmmo},     {gtGenericFaller, doStepGenericFaller},
        {gtATFinishGame, doStepATGame},
    };
    for (const auto& C : Cases) EXPECT_EQ(GearStepTable[C.Kind], C.Step) << "kind " << int{C.Kind};
    for (int K = 0; K < gtCount; ++K) {
        EXPECT_NE(GearStepTable[K], nullptr) << "kind " << K;
        // Every gear made starts with its kind's step.
        const PGear G = AddGear(20, 20, static_cast<TGearType>(K), 0, zb_0, zb_0, 0);
        EXPECT_EQ(G->StepHandler, GearStepTable[K]) << "kind " << K;
        G->Message |= gmDelete;
    }
    gearharness::Tick();
}

TEST_F(GearStepTest, DeleteAndFinishEndsTheAttackAfterItsPause) {
    const struct {
        TGearType Kind;
        uint32_t StartTimer;
        int64_t GoneOnTick;
        bool Concludes;
    } Cases[] = {
        {gtShotgunShot, 0, 76, true}, {gtShotgunShot, 80, 1, true},   {gtDEagleShot, 75, 1, true},
        {gtDEagleShot, 74, 2, true},  {gtMinigunBullet, 0, 1, false},  // the gun ends the attack, not its bullets
    };
    for (const auto& C : Cases) {
        // The shooter stands aside asleep: only the shot's step runs.
        const PGear Shooter = AddHog(0, 40, 40, true);
        Shooter->Awake = false;
        Shooter->State |= gstAttacking;
        const PGear G = gearharness::Spawn(C.Kind, 100, 20);
        G->Timer = C.StartTimer;
        G->StepHandler = doStepDeleteAndFinish;
        const uint32_t Uid = G->Uid;
        int64_t Gone = -1;
        for (int64_t T = 1; T <= 200 && Gone < 0; ++T) {
            gearharness::Tick();
            EXPECT_FALSE(AllGearsIdle && gearharness::FindByUid(Uid) != nullptr);
            if (gearharness::FindByUid(Uid) == nullptr) Gone = T;
            // The attack is not concluded before the gear goes.
            if (Gone < 0) {
                EXPECT_NE(Shooter->State & gstAttacking, 0u);
            }
        }
        EXPECT_EQ(Gone, C.GoneOnTick) << "kind " << int{C.Kind} << " timer " << C.StartTimer;
        EXPECT_EQ((Shooter->State & gstAttacking) == 0, C.Concludes) << "kind " << int{C.Kind};
        FreeGears();
        Team.Hedgehogs[0].Gear = nullptr;
        CurrentHedgehog = nullptr;
    }
}

TEST_F(GearStepTest, ADeletedGearIsNotSteppedAndThePassGoesOn) {
    // The first fuse runs out on the first tick; the gear behind it is still stepped in that pass.
    const PGear First = gearharness::Spawn(gtGrenade, 50, 20, zb_0, zb_0, 1, gstNoGravity);
    const PGear Second = gearharness::Spawn(gtGrenade, 150, 20, zb_0, zb_0, 10, gstNoGravity);
    const uint32_t FirstUid = First->Uid;
    gearharness::Tick();
    EXPECT_EQ(gearharness::FindByUid(FirstUid), nullptr);
    EXPECT_EQ(Second->Timer, 9u);
    // An asleep gear keeps its step but is not stepped; a delete request still removes it.
    Second->Awake = false;
    gearharness::Tick();
    EXPECT_EQ(Second->Timer, 9u);
    EXPECT_EQ(Second->StepHandler, doStepGrenade);
    Second->Message |= gmDelete;
    gearharness::Tick();
    EXPECT_EQ(GearListHead, nullptr);
}

}  // namespace
