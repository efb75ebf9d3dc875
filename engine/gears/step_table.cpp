// Gear step table: each kind's first step.
#include "gears/step_table.h"

#include "core/link.h"
#include "core/variables.h"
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
#include "world/attack.h"
#include "world/game_tick.h"
#include "world/hedgehog.h"

namespace {

// Rows are set by kind name, so they keep their meaning if the enum is reordered. The array starts
// value-initialised: a kind with no row here keeps a null procedure, so a new kind needs its row
// before a gear of that kind is stepped through this table.
constexpr std::array<TGearStepProcedure, gtCount> MakeStepTable() {
    std::array<TGearStepProcedure, gtCount> Table{};
    Table[gtHedgehog] = doStepHedgehog;
    Table[gtRope] = doStepRope;
    Table[gtPortal] = doStepPortal;
    Table[gtCase] = doStepCase;
    // Shares doStepCase with gtCase, so a change to that procedure reaches both kinds.
    Table[gtExplosives] = doStepCase;
    Table[gtFlame] = doStepFlame;
    Table[gtMine] = doStepMine;
    Table[gtCreeper] = doStepCreeper;
    Table[gtSMine] = doStepSMine;
    Table[gtAirMine] = doStepAirMine;
    Table[gtDynamite] = doStepDynamite;
    Table[gtTarget] = doStepTarget;
    Table[gtGrenade] = doStepGrenade;
    Table[gtShell] = doStepShell;
    Table[gtGrave] = doStepGrave;
    Table[gtBee] = doStepBee;
    // Six kinds run doStepGrenade: gtGrenade, gtClusterBomb, gtWatermelon, gtHellishBomb, gtBall
    // and gtGasBomb. What sets them apart has to come from the gear itself, not from this table.
    Table[gtClusterBomb] = doStepGrenade;
    Table[gtCluster] = doStepCluster;
    Table[gtPickHammer] = doStepPickHammer;
    Table[gtATStartGame] = doStepATGame;
    Table[gtATFinishGame] = doStepATGame;
    Table[gtBlowTorch] = doStepBlowTorch;
    Table[gtParachute] = doStepParachute;
    Table[gtAirAttack] = doStepAirAttack;
    Table[gtAirBomb] = doStepAirBomb;
    Table[gtGirder] = doStepGirder;
    Table[gtTeleport] = doStepTeleport;
    Table[gtSeduction] = doStepSeduction;
    Table[gtWaterUp] = doStepWaterUp;
    Table[gtResurrector] = doStepResurrector;
    Table[gtNapalmBomb] = doStepNapalmBomb;
    Table[gtTardis] = doStepTardis;
    Table[gtSwitcher] = doStepSwitcher;
    Table[gtMortar] = doStepMortar;
    Table[gtKamikaze] = doStepKamikaze;
    Table[gtWatermelon] = doStepGrenade;
    Table[gtMelonPiece] = doStepCluster;
    Table[gtHellishBomb] = doStepGrenade;
    Table[gtBall] = doStepGrenade;
    Table[gtMolotov] = doStepMolotov;
    Table[gtGasBomb] = doStepGrenade;
    Table[gtSnowball] = doStepSnowball;
    Table[gtFlake] = doStepFlake;
    Table[gtAddAmmo] = doStepAddAmmo;
    Table[gtGenericFaller] = doStepGenericFaller;
    Table[gtShover] = doStepShover;
    Table[gtWhip] = doStepWhip;
    Table[gtFirePunch] = doStepFirePunch;
    Table[gtHammer] = doStepHammer;
    Table[gtHammerHit] = doStepHammerHit;
    Table[gtShotgunShot] = doStepShotgunShot;
    Table[gtDEagleShot] = doStepDEagleShot;
    Table[gtSniperRifleShot] = doStepSniperRifleShot;
    Table[gtKnife] = doStepKnife;
    Table[gtMinigun] = doStepMinigun;
    Table[gtMinigunBullet] = doStepMinigunBullet;
    Table[gtCake] = doStepCake;
    Table[gtDrill] = doStepDrill;
    Table[gtBallGun] = doStepBallGun;
    Table[gtRCPlane] = doStepRCPlane;
    Table[gtFlamethrower] = doStepFlamethrower;
    Table[gtLandGun] = doStepLandGun;
    Table[gtPoisonCloud] = doStepPoisonCloud;
    Table[gtJetpack] = doStepJetpack;
    Table[gtBirdy] = doStepBirdy;
    Table[gtEgg] = doStepEgg;
    Table[gtSineGunShot] = doStepSineGunShot;
    Table[gtPiano] = doStepPiano;
    Table[gtIceGun] = doStepIceGun;
    return Table;
}

}  // namespace

// MakeStepTable is constexpr and yields function addresses, so the table is ready before dynamic
// initialisers run.
const std::array<TGearStepProcedure, gtCount> GearStepTable = MakeStepTable();

void doStepDeleteAndFinish(PGear Gear) {
    // Set on every call, so the pause itself counts as activity.
    AllGearsIdle = false;
    // A bullet returns before ConcludeAttack, so several bullets can end here without each one
    // closing the attack.
    if (Gear->GearType == gtMinigunBullet) {
        DeleteGear(Gear);
        return;
    }
    // Timer is raised before it is tested: from 0, the first 75 calls just wait and the 76th
    // deletes the gear and ends the attack. A gear handed over with a higher Timer gets a shorter
    // pause.
    ++Gear->Timer;
    if (Gear->Timer > 75) {
        DeleteGear(Gear);
        ConcludeAttack();
    }
}

// FreeGearStepTable empties the world's handlers but leaves the const GearStepTable whole, so this
// can run again after it.
void InitGearStepTable() {
    GearStepHandlers = GearStepTable;
    FallAndBounceStep = StepFallAndBounce;
    DrownStep = StepDrown;
}

// Leaves the handlers and both shared steps null, so no gear may be stepped through them until
// InitGearStepTable has run again.
void FreeGearStepTable() {
    GearStepHandlers = {};
    FallAndBounceStep = nullptr;
    DrownStep = nullptr;
}
