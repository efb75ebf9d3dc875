// The gear record and the gear list: creation with the per-kind set-up, destruction with the
// per-kind clean-up, the ZOrder-sorted list and the uid counter.
#include "world/gears.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "core/bot_control.h"
#include "core/cmd_settings.h"
#include "core/effects.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/random.h"
#include "core/script_hooks.h"
#include "core/utils.h"
#include "terrain/land.h"
#include "world/ammo.h"
#include "world/collisions.h"
#include "world/explosions.h"
#include "world/stats.h"
#include "world/teams.h"
#include "world/water.h"

// Creates, orders and destroys gears, which live in one doubly linked list sorted by rising ZOrder
// from GearListHead. AddGear fills a record from the constant table GearKindSetups, lets
// SetUpSpecialKind adjust it, links it and then calls the script hook. DeleteGear calls its hook
// first, then drops references, runs the hedgehog clean-up, unlinks and frees. The tables are
// indexed by TGearType, so their entries must stand in the enum's order. Draws made on creation
// and the mixing done on deletion both change the game's random sequence, so the order of these
// calls matters.
std::array<TGearStepProcedure, gtCount> GearStepHandlers{};
// Both start as null, and doStepFallAndBounce and doStepDrown do nothing while they are.
TGearStepProcedure FallAndBounceStep = nullptr, DrownStep = nullptr;
uint32_t RopeNodeCount = 0;
// While this is set, UnlinkGear reports the removal of any other gear.
PGear SteppingGear = nullptr;
// Raised before use, so the first automatic uid is 1 and 0 is free to mean "assign one" in
// AddGear's NewUid.
uint32_t GearUidCounter = 0;
uint32_t KilledHedgehogs = 0;

// One entry per gear kind, in enum order. AddGear copies it to AmmoType and also takes the first
// ZOrder from that ammo's properties. A kind inserted into the enum needs its entry at the same
// place here, or the kinds after it get the wrong ammo.
const std::array<TAmmoType, gtCount> GearKindAmmo = {
    amNothing,     amNothing,     amMine,        amNothing,      amAirMine,     amNothing,   amGrenade,   amBazooka,
    amNothing,     amBee,         amShotgun,     amPickHammer,   amRope,        amDEagle,    amDynamite,  amClusterBomb,
    amClusterBomb, amBaseballBat, amFirePunch,   amNothing,      amNothing,     amParachute, amAirAttack, amAirAttack,
    amBlowTorch,   amGirder,      amTeleport,    amSwitch,       amNothing,     amMortar,    amWhip,      amKamikaze,
    amCake,        amSeduction,   amWatermelon,  amWatermelon,   amHellishBomb, amNothing,   amDrill,     amBallgun,
    amBallgun,     amRCPlane,     amSniperRifle, amJetpack,      amMolotov,     amBirdy,     amBirdy,     amPortalGun,
    amPiano,       amGasBomb,     amSineGun,     amFlamethrower, amSMine,       amNothing,   amHammer,    amHammer,
    amResurrector, amNothing,     amSnowball,    amNothing,      amLandGun,     amTardis,    amIceGun,    amNothing,
    amNothing,     amKnife,       amCreeper,     amMinigun,      amMinigun,
};

namespace {

// The plain part of a kind's set-up. Values that depend on the arguments, the game settings or
// random draws are set in SetUpSpecialKind.
struct TGearKindSetup {
    // A table entry that leaves a field out gets the default given here, and AddGear copies it all
    // the same: an empty entry means mass 1, radius 0 and an opaque white tint. Designated
    // initializers must follow the order of declaration, so moving a field breaks the entries that
    // name it.
    uint32_t BlastRadius = 0;
    int32_t Radius = 0;
    zbFloat Elasticity{};
    zbFloat Friction{};
    zbFloat Mass = zb_1;
    uint32_t ExtendedBounce = 0;
    TSound HitSound = sndNone;
    uint16_t HitSoundCount = 0;
    int32_t Health = 0;
    int32_t Damage = 0;
    uint32_t DefaultTimer = 0;  // taken when the Timer argument is 0
    uint32_t ZOrder = 0;        // 0: keep the order from the ammo properties
    // Added to the State the caller passed, not put in its place.
    uint32_t StateBits = 0;
    bool ShowTimer = false;
    bool StickToLand = false;
    int32_t Tag = 0;
    uint32_t AimAngle = 0;
    uint32_t FlightTime = 0;
    uint32_t Pos = 0;
    uint32_t Tint = 0xFFFFFFFF;
    int32_t AuxValue = 0;
};

// Shared by gtGrenade, gtClusterBomb and gtGasBomb; a change here reaches all three, except for
// the blast radius, which the last two replace with 20.
constexpr TGearKindSetup Grenade{.BlastRadius = 50,
                                 .Radius = 5,
                                 .Elasticity = zb_0_8,
                                 .Friction = zb_0_8,
                                 .Mass = zb_1_5,
                                 .ExtendedBounce = 1,
                                 .HitSound = sndGrenadeImpact,
                                 .HitSoundCount = 1,
                                 .DefaultTimer = 3000,
                                 .ShowTimer = true};

// Takes the set-up by value, so the shared constant it is given stays as it is.
constexpr TGearKindSetup WithBlast(TGearKindSetup Setup, uint32_t BlastRadius) {
    Setup.BlastRadius = BlastRadius;
    return Setup;
}

// Position alone ties an entry to its kind; the names beside the entries are comments the compiler
// does not check. Some zeros are filled in later by SetUpSpecialKind: gtMine has no DefaultTimer
// because its fuse comes from MinesTime, and gtCluster has no BlastRadius because its creator
// passes one.
constexpr std::array<TGearKindSetup, gtCount> GearKindSetups = {{
    /* gtFlame */ {.BlastRadius = 2, .Radius = 1, .Health = 5, .FlightTime = 9999999},
    /* gtHedgehog */
    {.BlastRadius = 30,
     .Radius = 9,
     .Elasticity = zb_0_35,
     .Friction = zb_0_999,
     .Mass = zb_3,
     .ExtendedBounce = 1,
     .ZOrder = 1000,
     .AimAngle = 1024},
    /* gtMine */
    {.BlastRadius = 50,
     .Radius = 2,
     .Elasticity = zb_0_55,
     .Friction = zb_0_995,
     .HitSound = sndMineImpact,
     .HitSoundCount = 1,
     .Health = 10,
     .StateBits = gstMoving,
     .ShowTimer = true},
    /* gtCase */
    {.BlastRadius = 25,
     .Radius = 16,
     .Elasticity = zb_0_3,
     .HitSound = sndCaseImpact,
     .HitSoundCount = 1,
     .DefaultTimer = 500},
    /* gtAirMine */
    {.BlastRadius = 30,
     .Radius = 8,
     .Elasticity = zb_0_55,
     .Friction = zb_0_995,
     .ExtendedBounce = 1,
     .HitSound = sndAirMineImpact,
     .HitSoundCount = 1,
     .Health = 30,
     .StateBits = gstMoving | gstNoGravity | gstSubmersible,
     .ShowTimer = true,
     .AimAngle = 175},
    /* gtExplosives */
    {.BlastRadius = 75,
     .Radius = 16,
     .Elasticity = zb_0_4,
     .Friction = zb_0_995,
     .Mass = zb_6,
     .ExtendedBounce = 1,
     .HitSound = sndGrenadeImpact,
     .HitSoundCount = 1,
     .Health = 60,
     .ZOrder = 999},
    /* gtGrenade */ Grenade,
    /* gtShell */
    {.BlastRadius = 50, .Radius = 4, .Elasticity = zb_0_8, .Friction = zb_0_8, .ExtendedBounce = 1},
    /* gtGrave */
    {.Radius = 10, .Elasticity = zb_0_6, .HitSound = sndGraveImpact, .HitSoundCount = 1, .ZOrder = 1},
    /* gtBee */
    {.BlastRadius = 50,
     .Radius = 5,
     .Elasticity = zb_0_9,
     .DefaultTimer = 500,
     .StateBits = gstSubmersible,
     .ShowTimer = true},
    /* gtShotgunShot */ {.BlastRadius = 25, .Radius = 2, .DefaultTimer = 900},
    /* gtPickHammer */ {.BlastRadius = 6, .Radius = 10, .DefaultTimer = 4000},
    /* gtRope */ {.Radius = 3, .Tint = 0xD8D8D8FF},
    /* gtDEagleShot */ {.BlastRadius = 7, .Radius = 1, .Health = 50},
    /* gtDynamite */
    {.BlastRadius = 75, .Radius = 3, .Elasticity = zb_0_55, .Friction = zb_0_03, .Mass = zb_2, .DefaultTimer = 5000},
    /* gtClusterBomb */ WithBlast(Grenade, 20),
    /* gtCluster */
    {.Radius = 2, .Elasticity = zb_0_8, .Friction = zb_0_8, .Mass = zb_1_5, .ExtendedBounce = 1, .ShowTimer = true},
    /* gtShover */ {.BlastRadius = 30, .Radius = 20},
    /* gtFirePunch */ {.BlastRadius = 30, .Radius = 15, .DefaultTimer = 3000},
    /* gtATStartGame */ {},
    /* gtATFinishGame */ {},
    /* gtParachute */ {.ZOrder = 1001, .Tag = 1},
    /* gtAirAttack */ {.Radius = 150, .Mass = zb_19, .Health = 6, .Damage = 30, .ZOrder = 1002},
    /* gtAirBomb */
    {.BlastRadius = 30, .Radius = 5, .Elasticity = zb_0_55, .Friction = zb_0_995, .Mass = zb_2, .ExtendedBounce = 1},
    /* gtBlowTorch */ {.BlastRadius = 2, .Radius = 15, .DefaultTimer = 7500},
    /* gtGirder */ {},
    /* gtTeleport */ {},
    /* gtSwitcher */ {.ZOrder = 1001},
    /* gtTarget */
    {.Radius = 10, .Elasticity = zb_0_3, .HitSound = sndGrenadeImpact, .HitSoundCount = 1},
    /* gtMortar */
    {.BlastRadius = 20, .Radius = 4, .Elasticity = zb_0_2, .Friction = zb_0_08, .ExtendedBounce = 1},
    /* gtWhip */ {.BlastRadius = 30, .Radius = 20},
    /* gtKamikaze */ {.BlastRadius = 30, .Radius = 20, .Health = 2048},
    /* gtCake */ {.BlastRadius = 75, .Radius = 7, .Health = 2048, .ZOrder = 2000, .FlightTime = 100},
    /* gtSeduction */ {.Radius = 250},
    /* gtWatermelon */
    {.BlastRadius = 75,
     .Radius = 6,
     .Elasticity = zb_0_8,
     .Friction = zb_0_995,
     .Mass = zb_2,
     .ExtendedBounce = 1,
     .HitSound = sndMelonImpact,
     .HitSoundCount = 1,
     .DefaultTimer = 3000,
     .ShowTimer = true},
    /* gtMelonPiece */
    {.Radius = 4, .Elasticity = zb_0_8, .Friction = zb_0_995, .Mass = zb_2, .ExtendedBounce = 1},
    /* gtHellishBomb */
    {.BlastRadius = 90,
     .Radius = 4,
     .Elasticity = zb_0_5,
     .Friction = zb_0_96,
     .Mass = zb_1_5,
     .ExtendedBounce = 1,
     .HitSound = sndHellishImpact1,
     .HitSoundCount = 4,
     .DefaultTimer = 5000,
     .ShowTimer = true},
    /* gtWaterUp */ {.Tag = 47},
    /* gtDrill */
    {.BlastRadius = 50,
     .Radius = 4,
     .Elasticity = zb_0_8,
     .Friction = zb_0_8,
     .ExtendedBounce = 1,
     .DefaultTimer = 5000},
    /* gtBallGun */ {.DefaultTimer = 5001},
    /* gtBall */
    {.BlastRadius = 40,
     .Radius = 5,
     .Elasticity = zb_0_7,
     .Friction = zb_0_995,
     .Mass = zb_1_5,
     .ExtendedBounce = 1,
     .HitSound = sndGrenadeImpact,
     .HitSoundCount = 1,
     .DefaultTimer = 5000},
    /* gtRCPlane */ {.BlastRadius = 25, .Radius = 8, .Health = 3, .DefaultTimer = 15000},
    /* gtSniperRifleShot */ {.BlastRadius = 100000, .Radius = 1, .Health = 50},
    /* gtJetpack */ {.Health = 2000, .Damage = 100, .StateBits = gstSubmersible},
    /* gtMolotov */
    {.Radius = 6, .Elasticity = zb_0_8, .Friction = zb_0_8, .Mass = zb_2, .ExtendedBounce = 1},
    /* gtBirdy */ {.Radius = 16, .Health = 2000, .ZOrder = 1001, .FlightTime = 2},
    /* gtEgg */
    {.BlastRadius = 10,
     .Radius = 4,
     .Elasticity = zb_0_6,
     .Friction = zb_0_96,
     .ExtendedBounce = 1,
     .DefaultTimer = 3000},
    /* gtPortal */
    {.Radius = 17, .HitSound = sndMelonImpact, .HitSoundCount = 1, .Health = 100, .StickToLand = true},
    /* gtPiano */ {.BlastRadius = 80, .Radius = 32, .Mass = zb_50},
    /* gtGasBomb */ WithBlast(Grenade, 20),
    /* gtSineGunShot */ {.BlastRadius = 35, .Radius = 5, .Health = 6000},
    /* gtFlamethrower */ {.Health = 500, .Damage = 100, .DefaultTimer = 10, .Tag = 10},
    /* gtSMine */
    {.BlastRadius = 30,
     .Radius = 2,
     .Elasticity = zb_0_55,
     .Friction = zb_0_995,
     .Mass = zb_1_6,
     .ExtendedBounce = 1,
     .Health = 10,
     .DefaultTimer = 500,
     .StateBits = gstMoving,
     .ShowTimer = true,
     .StickToLand = true},
    /* gtPoisonCloud */ {.BlastRadius = 20, .DefaultTimer = 5000, .Tint = 0xC0C000C0},
    /* gtHammer */ {.Radius = 20},
    /* gtHammerHit */ {.Radius = 8, .DefaultTimer = 125},
    /* gtResurrector */ {.Radius = 100, .Tint = 0xF5DB35FF},
    /* gtNapalmBomb */
    {.Radius = 5, .Elasticity = zb_0_8, .Friction = zb_0_8, .Mass = zb_1_5, .DefaultTimer = 1000},
    /* gtSnowball */
    {.BlastRadius = 200000,
     .Radius = 4,
     .Elasticity = zb_0_8,
     .Friction = zb_0_8,
     .Mass = zb_0_5,
     .ExtendedBounce = 1,
     .HitSound = sndMudballImpact,
     .HitSoundCount = 1},
    /* gtFlake */ {.Radius = 1, .StickToLand = true},
    /* gtLandGun */ {.Health = 1000, .Damage = 100, .DefaultTimer = 10, .Tag = 10},
    /* gtTardis */ {.ZOrder = 1002, .Pos = 1},
    /* gtIceGun */ {.Radius = 8, .Mass = zb_0, .Health = 1000},
    /* gtAddAmmo */ {},
    /* gtGenericFaller */
    {.Radius = 1, .Elasticity = zb_0_9, .Friction = zb_0_995, .ExtendedBounce = 1},
    /* gtKnife */
    {.BlastRadius = 40000,
     .Radius = 7,
     .Elasticity = zb_0_8,
     .Friction = zb_0_8,
     .Mass = zb_4,
     .ExtendedBounce = 1,
     .HitSound = sndKnifeImpact,
     .StickToLand = true},
    /* gtCreeper */
    {.BlastRadius = 100,
     .Radius = 8,
     .Elasticity = zb_0_35,
     .Friction = zb_0_93,
     .Mass = zb_5,
     .ExtendedBounce = 1,
     .HitSound = sndAirMineImpact,
     .HitSoundCount = 1,
     .Health = 30,
     .DefaultTimer = 5000,
     .AimAngle = 175},
    /* gtMinigun */ {.DefaultTimer = 601, .AuxValue = 3451},
    /* gtMinigunBullet */ {.BlastRadius = 2, .Radius = 1, .Health = 2},
}};

// Kinds that carry gstBeyondEdge when made outside a bouncing edge.
constexpr std::array<bool, gtCount> MakeBeyondEdgeKinds() {
    // Starts with every kind false, so a new kind does not get gstBeyondEdge until it is added to
    // this list.
    std::array<bool, gtCount> Kinds{};
    for (const TGearType Kind : {gtFlame,       gtHedgehog,        gtMine,        gtCase,        gtAirMine,
                                 gtExplosives,  gtGrenade,         gtShell,       gtGrave,       gtBee,
                                 gtShotgunShot, gtDEagleShot,      gtDynamite,    gtClusterBomb, gtCluster,
                                 gtAirBomb,     gtTarget,          gtMortar,      gtKamikaze,    gtCake,
                                 gtWatermelon,  gtMelonPiece,      gtHellishBomb, gtDrill,       gtBall,
                                 gtRCPlane,     gtSniperRifleShot, gtMolotov,     gtEgg,         gtPortal,
                                 gtPiano,       gtGasBomb,         gtSineGunShot, gtSMine,       gtNapalmBomb,
                                 gtSnowball,    gtFlake,           gtKnife,       gtCreeper,     gtMinigunBullet})
        Kinds[Kind] = true;
    return Kinds;
}
constexpr std::array<bool, gtCount> BeyondEdgeKinds = MakeBeyondEdgeKinds();

// 450 × 0.01 in zbFloat arithmetic: a hair above 4.5, the rope's length unit.
constexpr zbFloat RopeLengthUnit = zbFloatMulInt(zb_0_01, 450);
static_assert(RopeLengthUnit.Magnitude == 0x480000012);

// The thrust and climb of air mines and creepers, from the gravity of the game.
void SetUpFloaterPower(PGear Gear) {
    // Half of gravity's raw value goes to ThrowPower and one and a half times to Pos, so 1000
    // would give 500 and 1500. Both are cut to 32 bits, so gravity has to stay small enough for
    // 3/2 of it to fit.
    Gear->ThrowPower = static_cast<uint32_t>(GravityBase.Magnitude / 2);
    Gear->Pos = static_cast<uint32_t>(GravityBase.Magnitude * 3 / 2);
}

void SetUpFlake(PGear Gear) {
    Gear->Pos = 0;
    Gear->Radius = 1;
    Gear->Rotation = static_cast<double>(CosmeticRandom(360));
    Gear->StickToLand = true;
    // With the flag set the flake takes the border colour and keeps the speed the caller gave;
    // without it, speed is drawn and the tint is white.
    if ((Gear->State & gsttmpFlag) != 0) {
        const uint32_t V = BorderColorOpaque;
        // Reverses the order of the colour bytes and forces the last one to 0xFF: 0xFF112233
        // becomes 0x332211FF.
        Gear->Tint = ((V & 0xFF) << 24) | (((V >> 8) & 0xFF) << 16) | (((V >> 16) & 0xFF) << 8) | 0xFF;
    } else {
        const bool Left = RandomBelow(2) == 0;
        const uint32_t XSpeed = RandomBelow(10000);
        // The factor turns the draw into a raw fraction of 2^32: the largest, 9999 × 132816, is a
        // speed of about 0.31. The same way dY reaches about 0.2 and is not negative.
        Gear->dX = zbFloatRaw(static_cast<uint64_t>(XSpeed) * 132816u, Left);
        Gear->dY = zbFloatRaw(static_cast<uint64_t>(RandomBelow(7000)) * 120472u, false);
        // A second coin toss on a sign that is already random. It changes no odds, but the draw
        // moves the generator and so has to stay.
        if (RandomBelow(2) == 0) Gear->dX.IsNeg = !Gear->dX.IsNeg;
        Gear->Tint = 0xFFFFFFFF;
    }
    Gear->State |= gstInvisible;
    Gear->Health =
        FlakeFrameTicks > 0 ? static_cast<int32_t>(CosmeticRandom(static_cast<uint32_t>(FlakeFrameTicks))) : 0;
    // A Timer given by the caller is kept; only 0 is replaced by a draw.
    if (Gear->Timer == 0) Gear->Timer = CosmeticRandom(static_cast<uint32_t>(std::max(FlakeFrames, 0)));
    // Maps the draw 0 or 1 to -1 or 1.
    const int32_t Direction = 2 * static_cast<int32_t>(CosmeticRandom(2)) - 1;
    const int32_t Spin =
        static_cast<int32_t>(CosmeticRandom(static_cast<uint32_t>(std::max(FlakeRotation, 0)))) + FlakeRotation;
    // Damage holds the signed spin here. For FlakeRotation 100, Spin lies between 100 and 199, so
    // the result is between 800 and 1592 either way.
    Gear->Damage = Direction * Spin * 8;
}

// The set-up that depends on the arguments, the settings or random draws; the draws are made in
// the order the replays expect.
void SetUpSpecialKind(PGear Gear, int32_t Y, uint32_t TimerArgument) {
    // Runs after the table values and the default timer are in, so a Timer of 0 here means that
    // neither the caller nor the table gave one, and whatever is set here wins over the table.
    switch (Gear->GearType) {
        case gtFlame:
            Gear->Tag = static_cast<int32_t>(RandomBelow(32));
            // Only a flame made without speed gets a random one, dY drawn before dX. A fraction of
            // 0.3 gives dY = (0.3 - 0.8) × 0.03 = -0.015 and, for dX, (0.3 - 0.5) × 0.4 = -0.08.
            if (zbFloatIsZero(Gear->dX) && zbFloatIsZero(Gear->dY)) {
                const zbFloat DY = RandomFraction() - zb_0_8;
                Gear->dY = DY * zb_0_03;
                const zbFloat DX = RandomFraction() - zb_0_5;
                Gear->dX = DX * zb_0_4;
            }
            break;
        case gtHedgehog:
            if (Gear->Hedgehog != nullptr) {
                if ((GameFlags & gfAISurvival) != 0 && Gear->Hedgehog->BotLevel > 0)
                    Gear->Hedgehog->Effects[heResurrectable] = 1;
                if ((GameFlags & gfArtillery) != 0) Gear->Hedgehog->Effects[heArtillery] = 1;
            }
            break;
        case gtMine:
            if (Gear->Timer == 0) {
                // A negative MinesTime asks for a random fuse: 0 to 5000 in steps of 100, so a
                // draw of 37 gives 3700. AuxValue 1 records that the fuse was drawn.
                if (MinesTime < 0) {
                    Gear->Timer = RandomBelow(51) * 100;
                    Gear->AuxValue = 1;
                } else {
                    Gear->Timer = static_cast<uint32_t>(MinesTime);
                }
            }
            break;
        case gtAirMine:
            SetUpFloaterPower(Gear);
            if (Gear->Timer == 0) {
                // The same rule as for mines on a shorter scale: a random fuse runs from 0 to
                // 1200, and a fixed one is a quarter of MinesTime, 750 for 3000.
                if (MinesTime < 0) {
                    Gear->Timer = RandomBelow(13) * 100;
                    Gear->AuxValue = 1;
                } else {
                    Gear->Timer = static_cast<uint32_t>(MinesTime / 4);
                }
            }
            // Keeps the starting fuse, since Timer itself can change later.
            Gear->AuxCounter = Gear->Timer;
            break;
        case gtExplosives:
            Gear->ShowHealth = RunMode == rmDemo || RunMode == rmVideoRecord;
            break;
        case gtRope:
            // Friction carries a length for the rope: with RopePercent 100 it is a hair above 450.
            Gear->Friction = RopeLengthUnit * RopePercent;
            Gear->CollisionMask = 0xFF7F;
            // The node count is one global and not part of the gear, so a new rope starts it again
            // from 0.
            RopeNodeCount = 0;
            break;
        case gtCluster:
        case gtMelonPiece:
            // For these pieces the Timer argument doubles as the blast radius, so whoever makes
            // them passes the radius there.
            Gear->BlastRadius = TimerArgument;
            break;
        case gtShover:
            Gear->Timer = 50;
            break;
        case gtFirePunch:
            // Remembers the height at which the punch started.
            Gear->Tag = Y;
            break;
        case gtAirAttack:
        case gtRCPlane:
            // A plane made with no hedgehog on turn (by a script) keeps its plain tint.
            if (Gear->Hedgehog != nullptr) Gear->Tint = ClanColorOf(Gear->Hedgehog, 0) * 256u + 0xFF;
            break;
        case gtCake:
            Gear->Rotation = Gear->dX.IsNeg ? 90 : -90;
            Gear->AimAngle = Gear->dX.IsNeg ? 3 : 1;
            // The parentheses zero the block. The gear owns it, and FreeGearRecord releases it.
            Gear->ExtraData = new std::byte[CakeExtraDataSize]();
            break;
        case gtDrill:
            // A drill made with this flag has a blast radius of 30 in place of the table's 50.
            if ((Gear->State & gsttmpFlag) != 0) Gear->BlastRadius = 30;
            break;
        case gtBall:
            Gear->Tag = static_cast<int32_t>(CosmeticRandom(8));
            break;
        case gtPortal:
            // The portal's Timer argument is not a time: it is doubled into Tag, 1 giving 2, and
            // the lifetime is then fixed at 15000.
            Gear->Tag = static_cast<int32_t>(TimerArgument * 2);
            Gear->Timer = 15000;
            break;
        case gtPoisonCloud:
            // Replaces the caller's dY. Draws of 0 to 7 become -4 to 3, so the speed lies between
            // -0.004 and 0.003.
            Gear->dY = zbFloatDivInt(zbFloatFromInt(static_cast<int32_t>(RandomBelow(8)) - 4), 1000);
            break;
        case gtHammer:
            Gear->BlastRadius = DamageFactor > zb_1 ? 2 : 3;
            break;
        case gtFlake:
            SetUpFlake(Gear);
            break;
        case gtCreeper:
            SetUpFloaterPower(Gear);
            Gear->AuxCounter = Gear->Timer;
            break;
        default:
            break;
    }
}

void FreeGearRecord(PGear Gear) {
    ClearGearLabel(Gear);
    // The array has to be deleted through the type it was allocated with, hence the cast. The cake
    // is the only kind handled here; another kind given an owned ExtraData block would need its
    // own release.
    if (Gear->GearType == gtCake) {
        delete[] static_cast<std::byte*>(Gear->ExtraData);
        Gear->ExtraData = nullptr;
    }
    delete Gear;
}

bool HasHogOrHiddenHog(const TTeam& Team) {
    // A hidden hedgehog has no Gear but still counts as present, so its team is not taken for
    // beaten.
    for (const THedgehog& Hog : Team.Hedgehogs)
        if (Hog.Gear != nullptr || Hog.HiddenGear != nullptr) return true;
    return false;
}

void CleanUpHedgehog(PGear Gear) {
    THedgehog* Hog = Gear->Hedgehog;
    if (Hog == nullptr) return;
    const PTeam Team = Hog->Team;
    const PClan Clan = Team != nullptr ? Team->Clan : nullptr;
    // Worked out before Hog->Gear is cleared below, after which the comparison could no longer
    // match.
    const bool IsCurrent = CurrentHedgehog != nullptr && CurrentHedgehog->Gear == Gear;

    // The clan loses its Unharmed mark with the hedgehog, except when the current hedgehog goes
    // during its own kamikaze.
    if (Clan != nullptr && !(IsCurrent && ActiveWeaponGear != nullptr && ActiveWeaponGear->GearType == gtKamikaze))
        Clan->Unharmed = false;
    // A hedgehog lost in water is shown as losing all its health: with Health 40 and Damage 10 the
    // tag says 40.
    if (PointInWater(zbFloatRound(Gear->X), zbFloatRound(Gear->Y))) {
        Gear->Damage = std::max(Gear->Health, Gear->Damage);
        ShowHealthTag(Gear, Gear->Damage);
    }
    if (IsCurrent) {
        PowerMeterStyle = 0;
        FreeActionsList();
        // Uses up the ammo only if it has apKeepsTurn and was fired at least once this turn.
        if ((AmmoProps[CurrentHedgehog->CurAmmoType].Ammo.Props & apKeepsTurn) != 0 &&
            CurrentHedgehog->ShotsThisTurn > 0)
            ConsumeCurrentAmmo(*CurrentHedgehog);
    }
    // Must come before the king and clan checks below, or the hedgehog being removed would still
    // count as present.
    Hog->Gear = nullptr;
    // The king's team falls with him: the others' health is set to 0, hidden ones included, but
    // their gears are not deleted here.
    if (Hog->IsKing && Team != nullptr) {
        Team->HasKing = false;
        for (THedgehog& Mate : Team->Hedgehogs) {
            if (Mate.Gear != nullptr)
                Mate.Gear->Health = 0;
            else if (Mate.HiddenGear != nullptr)
                Mate.HiddenGear->Health = 0;
        }
    }
    // Assumes the clan is beaten and takes that back at the first team that is not passive and
    // still has a hedgehog, visible or hidden. A clan that is already passive is left alone.
    if (Clan != nullptr && !Clan->Passive) {
        Clan->Passive = true;
        for (uint32_t i = 0; i < Clan->TeamCount && i < Clan->Teams.size(); ++i) {
            const PTeam Member = Clan->Teams[i];
            if (Member == nullptr || Member->Passive) continue;
            if (HasHogOrHiddenHog(*Member)) {
                Clan->Passive = false;
                break;
            }
        }
    }
    // The last attacker gets the kill. Without one it goes to the hedgehog on turn, and with
    // nobody on turn nothing is recorded.
    if (Gear->LastAttacker != nullptr && CurrentHedgehog != nullptr)
        StatRecordDamage(Gear, Gear->LastAttacker, 0, true);
    else if (CurrentHedgehog != nullptr)
        StatRecordDamage(Gear, CurrentHedgehog, 0, true);
    ++KilledHedgehogs;
    if (Team != nullptr) RefreshTeamHealth(Team);
    // Counts a kill for the team on turn only when its hedgehog is resurrectable and the victim
    // belongs to another clan.
    if (CurrentHedgehog != nullptr && CurrentHedgehog->Effects[heResurrectable] != 0 &&
        CurrentHedgehog->Team != nullptr && CurrentHedgehog->Team->Clan != Clan) {
        TTeam& Killer = *CurrentHedgehog->Team;
        ++Killer.Stats.AIKills;
        RefreshTeamKills(&Killer, ClanColorOf(CurrentHedgehog, 0));
    }
}

// A gear remembered by another is forgotten with it, whatever its kind, so that no reference is
// left pointing at a freed record.
void ForgetPartner(PGear Gear) {
    for (PGear Other = GearListHead; Other != nullptr; Other = Other->Next)
        if (Other->Partner == Gear) Other->Partner = nullptr;
    // Gears of hidden hedgehogs are kept outside the list, so the walk above misses them; they are
    // reached through the teams.
    for (int32_t t = 0; t < TeamsCount && t < MaxTeams; ++t) {
        if (TeamSlots[t] == nullptr) continue;
        for (THedgehog& Hog : TeamSlots[t]->Hedgehogs)
            if (Hog.HiddenGear != nullptr && Hog.HiddenGear->Partner == Gear) Hog.HiddenGear->Partner = nullptr;
    }
}

}  // namespace

void doStepFallAndBounce(PGear Gear) {
    if (FallAndBounceStep != nullptr) FallAndBounceStep(Gear);
}

void doStepDrown(PGear Gear) {
    if (DrownStep != nullptr) DrownStep(Gear);
}

void InitGearsModule() {
    // Only resets the pointers and frees nothing. Gears still in the list must go through
    // FreeGearsModule first, or their records are lost. GearUidCounter is not reset here.
    ActiveWeaponGear = nullptr;
    GearListHead = nullptr;
    SteppingGear = nullptr;
    KilledHedgehogs = 0;
}

void FreeGearsModule() {
    FreeGearList();
}

void FreeGearList() {
    // Frees the records directly, without the script hooks, statistics or hedgehog clean-up that
    // DeleteGear performs. Next is read first because the record is gone after the call.
    PGear Gear = GearListHead;
    while (Gear != nullptr) {
        const PGear Next = Gear->Next;
        FreeGearRecord(Gear);
        Gear = Next;
    }
    GearListHead = nullptr;
    // Teams that are still there (a new game or a test reuses them) must not keep pointing at
    // their hedgehogs' freed gears; a hidden hedgehog's gear is kept apart and is not in the list.
    for (int32_t T = 0; T < TeamsCount; ++T)
        if (TeamSlots[T] != nullptr)
            for (THedgehog& Hog : TeamSlots[T]->Hedgehogs) Hog.Gear = nullptr;
}

void InsertGearByZ(PGear Gear) {
    PGear Passed = nullptr;
    // Stops at the first gear whose ZOrder is not lower, so a new gear goes in front of its
    // equals: in a list of 1, 500, 1000 another 500 lands between the 1 and the old 500.
    for (PGear Cur = GearListHead; Cur != nullptr && Cur->ZOrder < Gear->ZOrder; Cur = Cur->Next) Passed = Cur;
    // Nothing was passed, so the gear becomes the head; this also covers the empty list.
    if (Passed == nullptr) {
        Gear->Prev = nullptr;
        Gear->Next = GearListHead;
        if (GearListHead != nullptr) GearListHead->Prev = Gear;
        GearListHead = Gear;
        return;
    }
    Gear->Next = Passed->Next;
    Gear->Prev = Passed;
    if (Passed->Next != nullptr) Passed->Next->Prev = Gear;
    Passed->Next = Gear;
}

void UnlinkGear(PGear Gear) {
    if (Gear == nullptr) return;
    // A gear without neighbours that is not the head has already left the list. The head test is
    // needed because the only gear of a list has no neighbours either.
    if (Gear != GearListHead && Gear->Next == nullptr && Gear->Prev == nullptr) {
        LogLine("Attempted to remove Gear #" + std::to_string(Gear->Uid) + " from the list twice.");
        return;
    }
    // While a gear's step runs, that gear is the only one expected to leave the list.
    CheckOrReport(SteppingGear == nullptr || SteppingGear == Gear, "You're doing it wrong", true);
    if (Gear->Next != nullptr) Gear->Next->Prev = Gear->Prev;
    if (Gear->Prev != nullptr)
        Gear->Prev->Next = Gear->Next;
    else
        GearListHead = Gear->Next;
    // Cleared links are what the test above and GearIsLinked use to recognise a gear outside the
    // list.
    Gear->Next = nullptr;
    Gear->Prev = nullptr;
}

PGear AddGear(int32_t X, int32_t Y, TGearType Kind, uint32_t State, zbFloat dX, zbFloat dY, uint32_t Timer,
              uint32_t NewUid) {
    // A uid supplied by the caller leaves the counter untouched.
    if (NewUid == 0) ++GearUidCounter;
    LogLine("AddGear: #" + std::to_string(GearUidCounter) + " (" + IntToText(X) + "," + IntToText(Y) + "), d(" +
            zbFloatDebugText(dX) + "," + zbFloatDebugText(dY) + ") type = " + GearTypeName(Kind));

    // The braces set fields without their own initializer to zero, so only other values need
    // assigning below.
    const PGear Gear = new TGear{};
    Gear->X = zbFloatFromInt(X);
    Gear->Y = zbFloatFromInt(Y);
    Gear->Target = {AimNone, 0};
    Gear->GearType = Kind;
    Gear->State = State;
    Gear->Awake = true;
    Gear->dX = dX;
    Gear->dY = dY;
    Gear->StepHandler = GearStepHandlers[Kind];
    Gear->CollisionIndex = -1;
    Gear->Timer = Timer;
    Gear->Uid = NewUid == 0 ? GearUidCounter : NewUid;
    Gear->LoopChannel = -1;
    Gear->AmmoType = GearKindAmmo[Kind];
    Gear->CollisionMask = 0xFFFF;

    if (CurrentHedgehog != nullptr) {
        // Every new gear is credited to the hedgehog on turn, if there is one; a caller that wants
        // another owner has to change it afterwards.
        Gear->Hedgehog = CurrentHedgehog;
        const PGear Shooter = CurrentHedgehog->Gear;
        // A gear starting on the very pixel of its shooter gets a mask with one bit fewer, the
        // same mask the rope uses.
        if (Shooter != nullptr && zbFloatRound(Shooter->X) == X && zbFloatRound(Shooter->Y) == Y)
            Gear->CollisionMask = 0xFF7F;
    }
    // Only a first value: a table entry with a ZOrder of its own replaces it below.
    Gear->ZOrder = (AmmoProps[Gear->AmmoType].Ammo.Props & apNeedsTarget) != 0 ? 1001 : 500;
    if (WorldEdge == weBounce && (X < LeftX || X > RightX) && BeyondEdgeKinds[Kind]) Gear->State |= gstBeyondEdge;

    const TGearKindSetup& Setup = GearKindSetups[Kind];
    Gear->BlastRadius = Setup.BlastRadius;
    Gear->Radius = Setup.Radius;
    Gear->Elasticity = Setup.Elasticity;
    Gear->Friction = Setup.Friction;
    Gear->Mass = Setup.Mass;
    Gear->ExtendedBounce = Setup.ExtendedBounce;
    Gear->HitSound = Setup.HitSound;
    Gear->HitSoundCount = Setup.HitSoundCount;
    Gear->Health = Setup.Health;
    Gear->Damage = Setup.Damage;
    // Zero stands for "not given", so a grenade made with Timer 0 gets 3000. A kind with a default
    // cannot be made with a zero timer through this argument.
    if (Gear->Timer == 0) Gear->Timer = Setup.DefaultTimer;
    if (Setup.ZOrder != 0) Gear->ZOrder = Setup.ZOrder;
    Gear->State |= Setup.StateBits;
    Gear->ShowTimer = Setup.ShowTimer;
    Gear->StickToLand = Setup.StickToLand;
    Gear->Tag = Setup.Tag;
    Gear->AimAngle = Setup.AimAngle;
    Gear->FlightTime = Setup.FlightTime;
    Gear->Pos = Setup.Pos;
    Gear->Tint = Setup.Tint;
    Gear->AuxValue = Setup.AuxValue;
    // Passes the caller's own Timer and not Gear->Timer, which may hold the default by now;
    // clusters and portals read a different meaning from it.
    SetUpSpecialKind(Gear, Y, Timer);

    // Linked only now that ZOrder is final, because the list is sorted on insertion and does not
    // reorder itself when the value changes.
    InsertGearByZ(Gear);
    // Comes after linking, so the script meets a complete gear that list walks can find.
    CallScriptHook1("onGearAdd", static_cast<int32_t>(Gear->Uid));
    return Gear;
}

namespace {

// The deletions now running, innermost first: a hook of one may delete another gear.
struct TDeletion {
    // One link of a stack kept in the local variables of nested DeleteGear calls; Outer is the
    // deletion that was running when this one began.
    PGear Gear;
    const TDeletion* Outer;
};
// The innermost running deletion, or null when there is none.
const TDeletion* Deletions = nullptr;

class TDeletionScope {
  public:
    // Puts the gear on the stack for as long as the scope lives. The destructor takes it off again
    // however the function is left, so scopes must end in reverse order, as locals do.
    explicit TDeletionScope(PGear Gear) : This{Gear, Deletions} { Deletions = &This; }
    ~TDeletionScope() { Deletions = This.Outer; }
    // Deletions points into this very object, so a copy would leave the chain pointing at the
    // wrong one.
    TDeletionScope(const TDeletionScope&) = delete;
    TDeletionScope& operator=(const TDeletionScope&) = delete;

  private:
    TDeletion This;
};

bool GearIsLinked(PGear Gear) {
    // The same test UnlinkGear makes, and it relies on UnlinkGear clearing both links.
    return Gear == GearListHead || Gear->Next != nullptr || Gear->Prev != nullptr;
}

}  // namespace

bool GearIsBeingDeleted(PGear Gear) {
    // Compares addresses only and reads nothing from Gear itself.
    for (const TDeletion* D = Deletions; D != nullptr; D = D->Outer)
        if (D->Gear == Gear) return true;
    return false;
}

void DeleteGear(PGear Gear) {
    // Opened before the hook, so that code called from it can ask GearIsBeingDeleted about this
    // gear. The scope outlives the record, but its destructor does not touch the gear.
    TDeletionScope Scope(Gear);
    // Called while the gear is still linked and whole, so the script can still look it up and read
    // it.
    CallScriptHook1("onGearDelete", static_cast<int32_t>(Gear->Uid));
    RemoveCollisionCircle(Gear);
    DropCollectedGear(Gear);
    ClearGearLabel(Gear);

    // Has to happen before the record is freed, or other gears would keep a dangling Partner.
    ForgetPartner(Gear);
    switch (Gear->GearType) {
        case gtPortal:
            if (Gear->Partner != nullptr && Gear->Partner->Partner == Gear) Gear->Partner->Partner = nullptr;
            break;
        case gtHedgehog:
            CleanUpHedgehog(Gear);
            break;
        default:
            break;  // the cake's block goes with the record
    }

    LogLine("Delete: #" + std::to_string(Gear->Uid) + " (" + IntToText(zbFloatRound(Gear->X)) + "," +
            IntToText(zbFloatRound(Gear->Y)) + "), d(" + zbFloatDebugText(Gear->dX) + "," + zbFloatDebugText(Gear->dY) +
            ") type = " + GearTypeName(Gear->GearType));
    // Folds position and speed into the game's generator, so later draws depend on which gears
    // were deleted, in what state and in what order.
    MixIntoRandom(Gear->X.IntPart ^ Gear->X.FracPart ^ Gear->dX.IntPart ^ Gear->dX.FracPart ^ Gear->Y.IntPart ^
                  Gear->Y.FracPart ^ Gear->dY.IntPart ^ Gear->dY.FracPart);
    // From here on the shared pointers to this gear are cleared one by one; a new global that
    // remembers a gear needs the same treatment before the free below.
    if (ActiveWeaponGear == Gear) ActiveWeaponGear = nullptr;
    if (CameraTargetGear == Gear) SetCameraTarget(nullptr);
    GearGone(Gear);
    if (LastGearByUid == Gear) LastGearByUid = nullptr;

    // A hedgehog hidden in this very tick is still linked until the tick loop takes it out:
    // whatever is still in the list leaves it before the record is freed.
    const bool Hidden = Gear->Hedgehog != nullptr && Gear->Hedgehog->HiddenGear == Gear;
    if (Hidden) Gear->Hedgehog->HiddenGear = nullptr;
    // A hidden hedgehog that has already left the list skips UnlinkGear, which would log it as
    // removed twice. Other gears go there regardless, so a real second removal does show up in the
    // log.
    if (!Hidden || GearIsLinked(Gear)) UnlinkGear(Gear);
    FreeGearRecord(Gear);
}
