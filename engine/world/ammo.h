// Ammo stores and ammo schemes: the ammo property table, the four scheme strings the front end
// describes an arsenal with, the stores built from them (11 slots of up to 6 entries), the count
// arithmetic, the delay test and the bookkeeping of the selected weapon.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/images.h"
#include "core/locale.h"
#include "core/sounds.h"
#include "core/variables.h"

// The ammo kinds; the order is fixed (scripts see the ordinals and "setweap" sends them).
enum TAmmoType : uint8_t {
    amNothing,
    amGrenade,
    amClusterBomb,
    amBazooka,
    amBee,
    amShotgun,
    amPickHammer,
    amSkip,
    amRope,
    amMine,
    amDEagle,
    amDynamite,
    amFirePunch,
    amWhip,
    amBaseballBat,
    amParachute,
    amAirAttack,
    amMineStrike,
    amBlowTorch,
    amGirder,
    amTeleport,
    amSwitch,
    amMortar,
    amKamikaze,
    amCake,
    amSeduction,
    amWatermelon,
    amHellishBomb,
    amNapalm,
    amDrill,
    amBallgun,
    amRCPlane,
    amLowGravity,
    amExtraDamage,
    amInvulnerable,
    amExtraTime,
    amLaserSight,
    amVampiric,
    amSniperRifle,
    amJetpack,
    amMolotov,
    amBirdy,
    amPortalGun,
    amPiano,
    amGasBomb,
    amSineGun,
    amFlamethrower,
    amSMine,
    amHammer,
    amResurrector,
    amDrillStrike,
    amSnowball,
    amTardis,
    amLandGun,
    amIceGun,
    amKnife,
    amRubber,
    amAirMine,
    amCreeper,
    amMinigun,
    amCount
};
static_assert(amCount == 60);

// Property bits of TAmmo::Props. The unnamed bits are kept in the table as they are; the
// modules that test them name them.
inline constexpr uint32_t apTimer = 0x1, apPower = 0x2, apNeedsTarget = 0x4, apAirborne = 0x10,
                          apClockRunsInAttack = 0x20, apRide = 0x200, apFromRide = 0x400, apNoBorder = 0x800,
                          apUtility = 0x1000, apEffect = 0x2000, apBounce = 0x4000, apClockStopsBetweenShots = 0x80000,
                          apClockRunsInInfAttack = 0x100000, apKeepSelectionInInfAttack = 0x200000,
                          apKeepsTurn = 0x10000000;

inline constexpr uint32_t AMMO_INFINITE = 100;
inline constexpr int AmmoSlotCount = 11;
inline constexpr int AmmoSlotPositions = 6;
inline constexpr int MaxAmmoStores = 64;
// Length of each scheme string: one character per ammo kind but amNothing.
inline constexpr size_t SchemeLength = amCount - 1;
// Added to SkipTurns while hedgehogs are being placed, lifted when placement ends.
inline constexpr uint32_t PlacementDelay = 10000;

struct TAmmo {
    uint32_t Props = 0;
    uint32_t Count = 0;  // AMMO_INFINITE = unlimited, 0 = empty entry
    uint32_t NumPerTurn = 0;
    uint32_t Timer = 0;
    uint32_t Pos = 0;
    TAmmoType AmmoType = amNothing;
    TSound AttackSound = sndNone;
    uint32_t BounceStrength = 0;
};

using THHAmmo = std::array<std::array<TAmmo, AmmoSlotPositions>, AmmoSlotCount>;
using PHHAmmo = THHAmmo*;

struct TAmmoProperties {
    TAmmoStrId NameStrId = sidNothing;
    PTexture NameTex = nullptr;
    uint32_t Probability = 0;
    uint32_t NumberInCrate = 0;
    TAmmo Ammo;
    uint8_t Slot = 0;
    uint32_t RetreatTime = 0;
    uint32_t MinAngle = 0;
    uint32_t MaxAngle = 0;  // 0 means 2048
    bool Damaging = false;
    uint32_t SkipTurns = 0;
    uint32_t PosCount = 0;
    TSprite PosSprite = sprWater;  // meaningful only with PosCount > 0
    int32_t OffsetX = 0;
    int32_t OffsetY = 0;
};

// The built-in rows, indexed by TAmmoType.
extern const std::array<TAmmoProperties, amCount> AmmoPropsDefault;
// The working table: the built-in rows, changed by every "ammstore" and by scripts.
extern std::array<TAmmoProperties, amCount> AmmoProps;

// The probability characters "0" to "9" as crate weights.
inline constexpr std::array<uint32_t, 10> ProbabilityDigits = {0, 20, 30, 60, 100, 200, 400, 600, 800, 0};

extern std::string SchemeLoadout, SchemeProbability, SchemeDelay, SchemeReinforcement;
extern std::array<PHHAmmo, MaxAmmoStores> AmmoStores;
extern uint32_t AmmoStoreCount;
extern std::array<std::array<int32_t, amCount>, MaxAmmoStores> StoreInitialCounts;
extern std::array<int32_t, amCount> SchemeCounts;
extern uint32_t AimAngleMin, AimAngleMax;

void InitAmmoModule();
void FreeAmmoModule();
// Restores the ammo property table to its built-in rows (done at every game-variable init).
void ResetAmmoProps();

// Builds one store from the current scheme strings; false after a fatal report.
bool CreateAmmoStoreFromScheme();
void PackAmmoIntoStore(THHAmmo& Store, const std::array<TAmmo, amCount>& Ammos);
// The store of that number; nullptr after a fatal report when there is none.
PHHAmmo AmmoStoreByIndex(int32_t Index);
// Gives every hedgehog its ammo store (at game set-up).
void AttachAmmoStoresToHogs();

// The hedgehog's entry of the kind, or its amNothing entry when the kind is not in its store.
TAmmo* LookUpAmmoEntry(THedgehog& Hedgehog, TAmmoType AmmoType);
TAmmo* SelectedAmmoEntry(THedgehog& Hedgehog);
void AddAmmoCount(THedgehog& Hedgehog, TAmmoType AmmoType, uint32_t Amount);
void AddCrateAmmo(THedgehog& Hedgehog, TAmmoType AmmoType);
void StoreAmmoCount(THedgehog& Hedgehog, TAmmoType AmmoType, uint32_t Count);
void CompactAmmoSlot(THHAmmo& Store, int Slot);
void ConsumeCurrentAmmo(THedgehog& Hedgehog);
uint32_t UsableAmmoCount(const THedgehog& Hedgehog, TAmmoType AmmoType);
void ApplyAimAngleLimits(THedgehog& Hedgehog, TAmmoType AmmoType);
void SelectFirstUsableWeapon(THedgehog& Hedgehog);
void RefreshSelectedWeapon(THedgehog& Hedgehog);
// The name a kind is shown by: the one a script set for it, else the locale's.
std::string AmmoShownName(TAmmoType AmmoType);
void IssueSetWeaponCommand(TAmmoType AmmoType);
// Takes out of every store the weapons that cannot be used with a land border.
void RemoveWeaponsUnusableWithBorder();
void ReloadAllAmmoStores();
