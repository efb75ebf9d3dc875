// The step table and the shared follow-on step that ends a shot's attack.
#include "gear_step_fixture.h"
#include "gears/add_ammo.h"
#include "gears/air_strikes.h"
#include "gears/ball_gun_rc.h"
#include "gears/bee.h"
#include "gears/birdy.h"
#include "gears/blow_torch.h"
#include "gears/bullets.h"
#include "gears/cake.h"
#include "gears/crates.h"
#include "gears/creeper.h"
#include "gears/drill.h"
#include "gears/fire.h"
#include "gears/flamethrower.h"
#include "gears/freezer.h"
#include "gears/game_timers.h"
#include "gears/girder_teleport.h"
#include "gears/grenades.h"
#include "gears/hammer.h"
#include "gears/jetpack.h"
#include "gears/knife_minigun.h"
#include "gears/mines.h"
#include "gears/mortar.h"
#include "gears/piano.h"
#include "gears/pick_hammer.h"
#include "gears/portal.h"
#include "gears/resurrector.h"
#include "gears/rope.h"
#include "gears/seduction.h"
#include "gears/shoves.h"
#include "gears/sine_gun.h"
#include "gears/snowball.h"
#include "gears/time_box.h"
#include "world/hedgehog.h"

namespace {

// Checks how gears get their step and how a tick treats them: AddGear must hand each kind the
// handler at its ordinal, the shared finishing step must remove a shot after a pause and end the
// shooter's attack, and the pass over the gear list must survive a removal in its midst. The tests
// set Timer, StepHandler, Awake and Message on the gears directly, then let Tick act on them.
// Where a tick may remove a gear, its Uid is copied first and looked up afterwards.
TEST_F(GearStepTest, EveryKindStartsWithItsStep) {
    // Every kind in the order of its ordinal, with the step its gears start with.
    const TGearStepProcedure Steps[gtCount] = {
        doStepFlame,
        doStepHedgehog,
        doStepMine,
        doStepCase,
        doStepAirMine,
        doStepCase,
        doStepGrenade,
        doStepShell,
        doStepGrave,
        doStepBee,
        doStepShotgunShot,
        doStepPickHammer,
        doStepRope,
        doStepDEagleShot,
        doStepDynamite,
        doStepGrenade,
        doStepCluster,
        doStepShover,
        doStepFirePunch,
        doStepATGame,
        doStepATGame,
        doStepParachute,
        doStepAirAttack,
        doStepAirBomb,
        doStepBlowTorch,
        doStepGirder,
        doStepTeleport,
        doStepSwitcher,
        doStepTarget,
        doStepMortar,
        doStepWhip,
        doStepKamikaze,
        doStepCake,
        doStepSeduction,
        doStepGrenade,
        doStepCluster,
        doStepGrenade,
        doStepWaterUp,
        doStepDrill,
        doStepBallGun,
        doStepGrenade,
        doStepRCPlane,
        doStepSniperRifleShot,
        doStepJetpack,
        doStepMolotov,
        doStepBirdy,
        doStepEgg,
        doStepPortal,
        doStepPiano,
        doStepGrenade,
        doStepSineGunShot,
        doStepFlamethrower,
        doStepSMine,
        doStepPoisonCloud,
        doStepHammer,
        doStepHammerHit,
        doStepResurrector,
        doStepNapalmBomb,
        doStepSnowball,
        doStepFlake,
        doStepLandGun,
        doStepTardis,
        doStepIceGun,
        doStepAddAmmo,
        doStepGenericFaller,
        doStepKnife,
        doStepCreeper,
        doStepMinigun,
        doStepMinigunBullet,
    };
    // The array has gtCount entries, so a kind added without its row leaves a null handler at the
    // end and fails here, while a row put in the wrong place shifts the ones behind it and fails
    // for those kinds.
    for (int K = 0; K < gtCount; ++K) {
        const PGear G = AddGear(20, 20, static_cast<TGearType>(K), 0, zb_0, zb_0, 0);
        EXPECT_EQ(G->StepHandler, Steps[K]) << "kind " << K;
        // This only marks the gear. The single tick after the loop acts on the requests, so gears
        // of all kinds stand in the list together until then.
        G->Message |= gmDelete;
    }
    gearharness::Tick();
}

TEST_F(GearStepTest, DeleteAndFinishEndsTheAttackAfterItsPause) {
    // With a start value S the gear goes on tick max(1, 76 - S), counting ticks from 1: 0 gives
    // 76, 74 gives 2, and both 75 and 80 give 1. The minigun bullet has no pause and goes on tick
    // 1 even from 0.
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
        // Set by hand, because no weapon was fired: this flag going away is how the test sees that
        // the attack was concluded.
        Shooter->State |= gstAttacking;
        const PGear G = gearharness::Spawn(C.Kind, 100, 20);
        G->Timer = C.StartTimer;
        // Replaces the step that came with the kind, so the pause is tested from its first tick
        // without a flight before it.
        G->StepHandler = doStepDeleteAndFinish;
        const uint32_t Uid = G->Uid;
        // Stays -1 if the gear outlives the 200 ticks, which then fails against GoneOnTick.
        int64_t Gone = -1;
        for (int64_t T = 1; T <= 200 && Gone < 0; ++T) {
            gearharness::Tick();
            // Fails only when both hold: while the shot still exists, the tick must not report all
            // gears idle.
            EXPECT_FALSE(AllGearsIdle && gearharness::FindByUid(Uid) != nullptr);
            if (gearharness::FindByUid(Uid) == nullptr) Gone = T;
            // The attack is not concluded before the gear goes.
            if (Gone < 0) {
                EXPECT_NE(Shooter->State & gstAttacking, 0u);
            }
        }
        EXPECT_EQ(Gone, C.GoneOnTick) << "kind " << int{C.Kind} << " timer " << C.StartTimer;
        EXPECT_EQ((Shooter->State & gstAttacking) == 0, C.Concludes) << "kind " << int{C.Kind};
        // The shooter is freed along with the other gears, so the pointers that lead to it are
        // cleared before the next case adds a new one.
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
    // 10 less one tick: the removal of the first gear neither ended the pass nor made it step this
    // one twice.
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
