// The gear record and the gear list: every object of the simulation is one TGear, kept in one
// doubly linked list in ascending ZOrder. This module makes gears (AddGear, with the per-kind
// set-up), destroys them (DeleteGear, with the per-kind clean-up), keeps the list order and the
// uid counter, and owns the run-time step table.
#pragma once

#include <array>
#include <cstdint>

#include "core/records.h"
#include "core/sounds.h"
#include "core/variables.h"
#include "core/zbfloat.h"

// The ammo kinds are the ammo module's; the record only names the type.
enum TAmmoType : uint8_t;

// Message bits (TGear::Message).
inline constexpr uint32_t gmLeft = 0x1, gmRight = 0x2, gmUp = 0x4, gmDown = 0x8, gmSwitch = 0x10, gmAttack = 0x20,
                          gmLJump = 0x40, gmHJump = 0x80, gmDestroy = 0x100, gmSlot = 0x200, gmWeapon = 0x400,
                          gmTimer = 0x800, gmAnimate = 0x1000, gmPrecise = 0x2000, gmAllStoppable = 0x202F;
// Internal to the list; scripts never see them.
inline constexpr uint32_t gmRemoveFromList = 0x4000, gmAddToList = 0x8000, gmDelete = 0x10000;

// State bits (TGear::State).
inline constexpr uint32_t gstDrowning = 0x1, gstHHDriven = 0x2, gstMoving = 0x4, gstAttacked = 0x8, gstAttacking = 0x10,
                          gstCollision = 0x20, gstChooseTarget = 0x40, gstHHJumping = 0x100, gsttmpFlag = 0x200,
                          gstHHThinking = 0x800, gstNoDamage = 0x1000, gstHHHJump = 0x2000, gstAnimation = 0x4000,
                          gstHHDeath = 0x8000, gstWinner = 0x10000, gstWait = 0x20000, gstNotKickable = 0x40000,
                          gstLoser = 0x80000, gstHHGone = 0x100000, gstInvisible = 0x200000, gstSubmersible = 0x400000,
                          gstFrozen = 0x800000, gstNoGravity = 0x1000000;
// A gear made beyond a bouncing world edge; internal, scripts never see it.
inline constexpr uint32_t gstBeyondEdge = 0x2000000;

// AI hint bits (TGear::AIHints).
// aihNewAmmo: the ammo store changed a bot's ammo; the bot thinks afresh after its attack.
inline constexpr uint32_t aihUsualProcessing = 0, aihDoesntMatter = 1, aihNewAmmo = 2;

// The gear kinds; the order is fixed (scripts see the ordinals).
enum TGearType : uint8_t {
    gtFlame,
    gtHedgehog,
    gtMine,
    gtCase,
    gtAirMine,
    gtExplosives,
    gtGrenade,
    gtShell,
    gtGrave,
    gtBee,
    gtShotgunShot,
    gtPickHammer,
    gtRope,
    gtDEagleShot,
    gtDynamite,
    gtClusterBomb,
    gtCluster,
    gtShover,
    gtFirePunch,
    gtATStartGame,
    gtATFinishGame,
    gtParachute,
    gtAirAttack,
    gtAirBomb,
    gtBlowTorch,
    gtGirder,
    gtTeleport,
    gtSwitcher,
    gtTarget,
    gtMortar,
    gtWhip,
    gtKamikaze,
    gtCake,
    gtSeduction,
    gtWatermelon,
    gtMelonPiece,
    gtHellishBomb,
    gtWaterUp,
    gtDrill,
    gtBallGun,
    gtBall,
    gtRCPlane,
    gtSniperRifleShot,
    gtJetpack,
    gtMolotov,
    gtBirdy,
    gtEgg,
    gtPortal,
    gtPiano,
    gtGasBomb,
    gtSineGunShot,
    gtFlamethrower,
    gtSMine,
    gtPoisonCloud,
    gtHammer,
    gtHammerHit,
    gtResurrector,
    gtNapalmBomb,
    gtSnowball,
    gtFlake,
    gtLandGun,
    gtTardis,
    gtIceGun,
    gtAddAmmo,
    gtGenericFaller,
    gtKnife,
    gtCreeper,
    gtMinigun,
    gtMinigunBullet,
    gtCount
};
static_assert(gtCount == 69);

using TGearStepProcedure = void (*)(PGear Gear);

// Size of the cake's own block in ExtraData.
inline constexpr uint32_t CakeExtraDataSize = 872;

struct TGear {
    PGear Next = nullptr;
    PGear Prev = nullptr;
    uint32_t ZOrder = 0;
    bool Awake = false;
    TGearType GearType = gtFlame;
    TGearStepProcedure StepHandler = nullptr;
    TAmmoType AmmoType{};
    bool ShowTimer = false;
    bool ShowHealth = false;
    TAimPoint Target{AimNone, 0};
    uint32_t AIHints = aihUsualProcessing;
    PHedgehog LastAttacker = nullptr;
    int32_t CollisionIndex = -1;  // slot in the collision-circle table, -1 when not stamped
    uint32_t Message = 0;
    uint32_t Uid = 0;
    PHedgehog Hedgehog = nullptr;
    zbFloat X, Y, dX, dY;
    uint32_t State = 0;
    uint32_t TeleportCount = 0;
    int32_t Radius = 0;
    uint16_t CollisionMask = 0xFFFF;
    uint32_t ExtendedBounce = 0;
    bool StickToLand = false;
    zbFloat Elasticity, Friction;
    zbFloat Mass = zb_1;
    int32_t HitSound = sndNone;  // a TSound ordinal; a script may store any 32-bit value here
    uint16_t HitSoundCount = 0;
    int32_t Health = 0;
    int32_t Damage = 0;
    int32_t AuxValue = 0;
    double Rotation = 0;  // degrees; for drawing only
    uint32_t BlastRadius = 0;
    uint32_t Pos = 0;
    uint32_t AimAngle = 0;
    uint32_t ThrowPower = 0;
    uint32_t Timer = 0;
    uint32_t AuxCounter = 0;
    int32_t Tag = 0;
    uint32_t FlightTime = 0;
    uint32_t MessageArg = 0;
    uint32_t Tint = 0xFFFFFFFF;
    PGear Partner = nullptr;  // cleared when the partner is deleted
    int32_t LoopChannel = -1;
    void* ExtraData = nullptr;  // owned only by a cake (CakeExtraDataSize bytes)
};

// Ammo kind each gear kind stands for.
extern const std::array<TAmmoType, gtCount> GearKindAmmo;

// The step procedures of the gear behaviours: the first step of each kind, and the two steps the
// world hands a gear to itself (free fall with bouncing; sinking). The gear behaviours fill them
// when they start (their module row); until then a new gear has no step.
extern std::array<TGearStepProcedure, gtCount> GearStepHandlers;
extern TGearStepProcedure FallAndBounceStep, DrownStep;
// One tick of free motion with land, world edge and water handling, for callers that go on only
// through State (FallAndBounceStep).
void doStepFallAndBounce(PGear Gear);
// The sinking gear: down at DrownSpeed until deep enough, at once under opaque water (DrownStep).
void doStepDrown(PGear Gear);
// The rope's node count; every new rope starts from none.
extern uint32_t RopeNodeCount;
// The gear whose step runs now; nil outside the tick loop's walk.
extern PGear SteppingGear;
// Supplies uids; never reset while the program runs.
extern uint32_t GearUidCounter;
// Hedgehog gears deleted during the game.
extern uint32_t KilledHedgehogs;

// Copies the step table, empties the list and zeroes the counters owned here. FreeGearsModule
// frees whatever gears are left.
void InitGearsModule();
void FreeGearsModule();
// Frees every gear of the list with its label, without hooks, logs or clean-up (game end).
void FreeGearList();

// Makes, sets up, links and announces a gear. NewUid 0 draws the next uid; another value is used
// as it is (a resurrected hedgehog keeps its uid).
PGear AddGear(int32_t X, int32_t Y, TGearType Kind, uint32_t State, zbFloat dX, zbFloat dY, uint32_t Timer,
              uint32_t NewUid = 0);
// Announces, cleans up, unlinks and frees a gear. During the tick loop's walk only the stepping
// gear may be deleted this way; others get gmDelete.
void DeleteGear(PGear Gear);
// The gear's hit sound, or silence when the stored number names no sound.
inline TSound HitSoundOf(const TGear& Gear) {
    return Gear.HitSound >= 0 && Gear.HitSound < sndCount ? static_cast<TSound>(Gear.HitSound) : sndNone;
}
// Whether Gear is being deleted now: its onGearDelete hook, or the clean-up after it, runs.
bool GearIsBeingDeleted(PGear Gear);
// Links a gear before the first gear whose ZOrder is not below its own.
void InsertGearByZ(PGear Gear);
// Takes a gear out of the list; a gear that is not linked is only logged.
void UnlinkGear(PGear Gear);
