// Gear record and gear list. (A minimal record: the fields the core's link and tick driver read;
// the full record and list arrive with the game world.)
#pragma once

#include <cstdint>

#include "core/records.h"
#include "core/zbfloat.h"

// Message bits.
inline constexpr uint32_t gmLeft = 0x1, gmRight = 0x2, gmUp = 0x4, gmDown = 0x8, gmSwitch = 0x10,
                          gmAttack = 0x20, gmLJump = 0x40, gmHJump = 0x80, gmDestroy = 0x100,
                          gmSlot = 0x200, gmWeapon = 0x400, gmTimer = 0x800, gmAnimate = 0x1000,
                          gmPrecise = 0x2000, gmAllStoppable = 0x202F;
// State bits used by the core.
inline constexpr uint32_t gstMoving = 0x4, gstChooseTarget = 0x40, gstHHThinking = 0x800;

// The gear kinds; the order is fixed (scripts see the ordinals).
enum TGearType : uint8_t {
    gtFlame, gtHedgehog, gtMine, gtCase, gtAirMine, gtExplosives, gtGrenade, gtShell, gtGrave, gtBee,
    gtShotgunShot, gtPickHammer, gtRope, gtDEagleShot, gtDynamite, gtClusterBomb, gtCluster, gtShover,
    gtFirePunch, gtATStartGame, gtATFinishGame, gtParachute, gtAirAttack, gtAirBomb, gtBlowTorch, gtGirder,
    gtTeleport, gtSwitcher, gtTarget, gtMortar, gtWhip, gtKamikaze, gtCake, gtSeduction, gtWatermelon,
    gtMelonPiece, gtHellishBomb, gtWaterUp, gtDrill, gtBallGun, gtBall, gtRCPlane, gtSniperRifleShot,
    gtJetpack, gtMolotov, gtBirdy, gtEgg, gtPortal, gtPiano, gtGasBomb, gtSineGunShot, gtFlamethrower,
    gtSMine, gtPoisonCloud, gtHammer, gtHammerHit, gtResurrector, gtNapalmBomb, gtSnowball, gtFlake,
    gtLandGun, gtTardis, gtIceGun, gtAddAmmo, gtGenericFaller, gtKnife, gtCreeper, gtMinigun,
    gtMinigunBullet,
    gtCount
};
static_assert(gtCount == 69);

struct TGear {
    PGear NextGear = nullptr;
    TGearType Kind = gtFlame;
    uint32_t Timer = 0;
    zbFloat X, Y, dX, dY;
    uint32_t State = 0;
    uint32_t Message = 0;
    uint32_t MessageArg = 0;
    PHedgehog Hedgehog = nullptr;
};

void InitGearsModule();
void FreeGearsModule();
