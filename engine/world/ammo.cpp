// Ammo stores and ammo schemes: the property table, the scheme commands, store building and
// packing, counts and the selected weapon.
#include "world/ammo.h"

#include <algorithm>

#include "core/cmd_settings.h"
#include "core/commands.h"
#include "core/effects.h"
#include "core/errors.h"
#include "core/script_hooks.h"
#include "core/utils.h"
#include "world/gears.h"
#include "world/teams.h"

// Turns the four scheme strings into ammo stores, hands those to the hedgehogs and keeps counts
// and the selected weapon in step while the game runs. The built-in rows are copied into the
// shared table AmmoProps, which a scheme then rewrites and which decides the slot a kind is packed
// into and looked up in. A store is a grid of slots holding entries with a count, and hogs with
// the same store number share one grid. ResetAmmoProps and InitAmmoModule have to run before the
// first store is built, and the stores have to exist before AttachAmmoStoresToHogs. Readers go
// through LookUpAmmoEntry, which falls back to the amNothing entry, so that entry must stay in the
// store.
std::array<TAmmoProperties, amCount> AmmoProps;
// Character i of each string belongs to kind i + 1, because amNothing has no character. The
// strings keep their values after a store is built, so a later "ammstore" reuses those that were
// not set again.
std::string SchemeLoadout, SchemeProbability, SchemeDelay, SchemeReinforcement;
// Owns the stores: the first AmmoStoreCount pointers are set, the rest are null. Hedgehogs only
// borrow them.
std::array<PHHAmmo, MaxAmmoStores> AmmoStores{};
uint32_t AmmoStoreCount = 0;
// What ReloadAllAmmoStores refills a store with. The counts are those of the scheme, without the
// unlimited teleport granted for placement.
std::array<std::array<int32_t, amCount>, MaxAmmoStores> StoreInitialCounts{};
// Holds the counts of the store built last, since each build overwrites them.
std::array<int32_t, amCount> SchemeCounts{};
uint32_t AimAngleMin = 0, AimAngleMax = 2048;

namespace {

// The field order is the column order of the table below. Several neighbouring fields are plain
// integers, so swapping two of them would still compile and silently mix up the columns.
struct TAmmoRow {
    TAmmoType Type;
    TAmmoStrId Name;
    uint32_t Props, Count, PerTurn, Timer;
    TSound Voice;
    uint8_t Slot;
    uint32_t Retreat, MinAngle, MaxAngle;
    bool Damaging;
    uint32_t Delay, PosCount;
    TSprite PosSprite;
    int32_t OffsetX, OffsetY;
    uint32_t Probability, InCrate;
};

constexpr TSound nos = sndNone;
// Filler for rows whose PosCount is 0; it equals the default of TAmmoProperties::PosSprite.
constexpr TSprite nospr = sprWater;

// clang-format off
constexpr std::array<TAmmoRow, amCount> AmmoRows = {{
//   kind              name               props       cnt  per timer  voice         slot retr  min   max   dmg    dly pos spr             offx offy prob crate
    {amNothing,        sidNothing,        0x2140,     100, 0, 0,     nos,          10,  0,    0,    0,    false, 0,  0, nospr,          0,  0,   0,   0},
    {amGrenade,        sidGrenade,        0xC403,     100, 0, 3000,  sndCover,     1,   3000, 0,    0,    true,  0,  0, nospr,          0,  0,   0,   1},
    {amClusterBomb,    sidClusterBomb,    0xC403,     5,   0, 3000,  sndCover,     1,   3000, 0,    0,    true,  0,  0, nospr,          0,  0,   100, 3},
    {amBazooka,        sidBazooka,        0x8402,     100, 0, 0,     sndFire,      0,   3000, 0,    0,    true,  0,  0, nospr,          0,  -6,  0,   1},
    {amBee,            sidBee,            0xC08506,   2,   0, 0,     sndFire,      0,   3000, 0,    0,    true,  0,  2, sprTargetBee,   0,  0,   100, 1},
    {amShotgun,        sidShotgun,        0x88008,    100, 1, 0,     nos,          2,   3000, 0,    0,    true,  0,  0, nospr,          0,  -6,  0,   1},
    {amPickHammer,     sidPickHammer,     0x100158,   2,   0, 0,     nos,          6,   0,    0,    0,    false, 0,  0, nospr,          0,  0,   0,   1},
    {amSkip,           sidSkip,           0x200150,   100, 0, 0,     nos,          9,   0,    0,    0,    false, 0,  0, nospr,          0,  0,   0,   1},
    {amRope,           sidRope,           0x10009238, 5,   0, 0,     nos,          7,   0,    0,    1024, false, 0,  0, nospr,          0,  0,   100, 3},
    {amMine,           sidMine,           0x4550,     2,   0, 0,     sndLaugh,     4,   5000, 0,    0,    true,  0,  0, nospr,          0,  0,   100, 1},
    {amDEagle,         sidDEagle,         0x88000,    3,   3, 0,     nos,          2,   3000, 0,    0,    true,  0,  0, nospr,          0,  -6,  20,  2},
    {amDynamite,       sidDynamite,       0x550,      1,   0, 0,     sndLaugh,     4,   5000, 0,    0,    true,  0,  0, nospr,          0,  0,   100, 1},
    {amFirePunch,      sidFirePunch,      0x58,       100, 0, 0,     nos,          3,   3000, 0,    0,    true,  0,  0, nospr,          0,  0,   0,   1},
    {amWhip,           sidWhip,           0x40,       100, 0, 0,     nos,          3,   3000, 0,    0,    true,  0,  0, nospr,          0,  0,   0,   1},
    {amBaseballBat,    sidBaseballBat,    0x8100,     1,   0, 0,     nos,          3,   5000, 0,    1024, true,  2,  0, nospr,          0,  0,   100, 1},
    {amParachute,      sidParachute,      0x11009358, 2,   0, 0,     nos,          7,   0,    0,    0,    false, 0,  0, nospr,          0,  0,   100, 1},
    {amAirAttack,      sidAirAttack,      0x9C4,      1,   0, 0,     nos,          5,   0,    0,    0,    true,  5,  2, sprAmAirplane,  0,  0,   100, 1},
    {amMineStrike,     sidMineStrike,     0x9C4,      1,   0, 0,     nos,          5,   0,    0,    0,    true,  5,  2, sprAmAirplane,  0,  0,   200, 1},
    {amBlowTorch,      sidBlowTorch,      0x108008,   1,   0, 0,     nos,          6,   3000, 804,  1327, false, 0,  0, nospr,          0,  0,   100, 2},
    {amGirder,         sidGirder,         0x100010C4, 1,   0, 0,     nos,          6,   3000, 0,    0,    false, 0,  8, sprAmGirder,    0,  0,   150, 3},
    {amTeleport,       sidTeleport,       0x11DC,     2,   0, 0,     nos,          7,   0,    0,    0,    false, 0,  2, sprAmTeleport,  0,  0,   200, 1},
    {amSwitch,         sidSwitch,         0x11001148, 3,   0, 0,     nos,          9,   0,    0,    0,    false, 0,  0, nospr,          0,  0,   100, 1},
    {amMortar,         sidMortar,         0x8000,     4,   0, 0,     nos,          0,   3000, 0,    0,    true,  0,  0, nospr,          0,  -6,  100, 4},
    {amKamikaze,       sidKamikaze,       0x208118,   1,   0, 0,     nos,          3,   0,    0,    0,    true,  0,  0, nospr,          0,  0,   100, 1},
    {amCake,           sidCake,           0x40148,    1,   0, 0,     sndLaugh,     4,   0,    0,    0,    true,  4,  0, nospr,          0,  0,   100, 1},
    {amSeduction,      sidSeduction,      0x148,      1,   0, 0,     nos,          3,   0,    0,    0,    false, 0,  0, nospr,          0,  0,   100, 1},
    {amWatermelon,     sidWatermelon,     0x8403,     0,   0, 3000,  sndMelon,     1,   3000, 0,    0,    true,  0,  0, nospr,          0,  0,   400, 1},
    {amHellishBomb,    sidHellishBomb,    0x8402,     0,   0, 5000,  sndWatchThis, 1,   3000, 0,    0,    true,  0,  0, nospr,          0,  0,   400, 1},
    {amNapalm,         sidNapalm,         0x9C4,      1,   0, 0,     nos,          5,   0,    0,    0,    true,  7,  2, sprAmAirplane,  0,  0,   100, 1},
    {amDrill,          sidDrill,          0x8402,     100, 0, 0,     sndFire,      0,   3000, 0,    0,    true,  0,  0, nospr,          0,  -6,  300, 1},
    {amBallgun,        sidBallgun,        0x8108,     100, 0, 5001,  nos,          4,   0,    0,    0,    true,  0,  0, nospr,          0,  -3,  400, 1},
    {amRCPlane,        sidRCPlane,        0x8008,     1,   0, 0,     nos,          4,   0,    0,    0,    true,  4,  0, nospr,          0,  0,   200, 1},
    {amLowGravity,     sidLowGravity,     0x11003540, 1,   0, 0,     nos,          9,   0,    0,    0,    false, 0,  0, nospr,          0,  0,   20,  1},
    {amExtraDamage,    sidExtraDamage,    0x11003540, 1,   0, 0,     nos,          9,   0,    0,    0,    false, 0,  0, nospr,          0,  0,   15,  1},
    {amInvulnerable,   sidInvulnerable,   0x11003540, 1,   0, 0,     nos,          8,   0,    0,    0,    false, 0,  0, nospr,          0,  0,   20,  1},
    {amExtraTime,      sidExtraTime,      0x11003540, 1,   0, 0,     nos,          9,   0,    0,    0,    false, 0,  0, nospr,          0,  0,   30,  1},
    {amLaserSight,     sidLaserSight,     0x1100B540, 1,   0, 0,     nos,          8,   0,    0,    0,    false, 0,  0, nospr,          0,  0,   15,  1},
    {amVampiric,       sidVampiric,       0x10003540, 1,   0, 0,     nos,          8,   0,    0,    0,    false, 0,  0, nospr,          0,  0,   15,  1},
    {amSniperRifle,    sidSniperRifle,    0xB8000,    2,   1, 0,     nos,          2,   3000, 0,    0,    true,  0,  0, nospr,          0,  -5,  20,  2},
    {amJetpack,        sidJetpack,        0x11009318, 1,   0, 0,     nos,          7,   3000, 0,    0,    false, 0,  0, nospr,          0,  0,   20,  1},
    {amMolotov,        sidMolotov,        0x8402,     100, 0, 3000,  sndWatchThis, 1,   3000, 0,    0,    true,  0,  0, nospr,          0,  0,   0,   1},
    {amBirdy,          sidBirdy,          0x1008148,  1,   0, 0,     nos,          7,   3000, 0,    0,    true,  0,  0, nospr,          0,  0,   20,  1},
    {amPortalGun,      sidPortalGun,      0x10009110, 1,   3, 0,     nos,          7,   0,    0,    0,    false, 0,  0, nospr,          -5, -7,  20,  1},
    {amPiano,          sidPiano,          0x2009C4,   1,   0, 0,     nos,          5,   0,    0,    0,    true,  7,  1, sprAmPiano,     0,  0,   100, 1},
    {amGasBomb,        sidGasBomb,        0xC403,     100, 0, 3000,  sndCover,     1,   3000, 0,    0,    true,  0,  0, nospr,          0,  0,   0,   1},
    {amSineGun,        sidSineGun,        0x8010,     1,   0, 0,     nos,          2,   0,    0,    0,    true,  0,  0, nospr,          0,  0,   20,  2},
    {amFlamethrower,   sidFlamethrower,   0x8108,     1,   0, 5001,  nos,          6,   0,    0,    0,    true,  0,  0, nospr,          0,  -3,  20,  1},
    {amSMine,          sidSMine,          0x8402,     1,   1, 0,     sndLaugh,     4,   5000, 0,    0,    true,  0,  0, nospr,          0,  0,   100, 1},
    {amHammer,         sidHammer,         0x40,       1,   0, 0,     nos,          3,   3000, 0,    0,    true,  0,  0, nospr,          0,  0,   0,   1},
    {amResurrector,    sidResurrector,    0x10001060, 1,   0, 0,     nos,          8,   3000, 0,    0,    true,  0,  0, nospr,          0,  0,   0,   1},
    {amDrillStrike,    sidDrillStrike,    0x9C5,      1,   0, 5000,  nos,          5,   0,    0,    0,    true,  6,  2, sprAmAirplane,  0,  0,   200, 1},
    {amSnowball,       sidSnowball,       0x10008402, 2,   0, 0,     nos,          0,   3000, 0,    0,    false, 0,  0, nospr,          0,  0,   0,   1},
    {amTardis,         sidTardis,         0x1201148,  2,   0, 0,     nos,          8,   0,    0,    0,    false, 0,  2, sprAmTeleport,  0,  0,   200, 1},
    {amLandGun,        sidLandGun,        0x10009000, 1,   0, 5001,  nos,          6,   0,    0,    0,    true,  0,  0, nospr,          0,  -3,  20,  1},
    {amIceGun,         sidIceGun,         0x8108,     1,   0, 5001,  nos,          2,   0,    0,    0,    false, 0,  0, nospr,          0,  -3,  20,  1},
    {amKnife,          sidKnife,          0x8402,     1,   1, 0,     sndWatchThis, 0,   3000, 0,    0,    true,  0,  0, nospr,          0,  0,   100, 1},
    {amRubber,         sidRubber,         0x100010C4, 1,   0, 0,     nos,          6,   3000, 0,    0,    false, 0,  4, sprAmRubber,    0,  0,   150, 1},
    {amAirMine,        sidAirMine,        0x8402,     2,   0, 0,     sndLaugh,     5,   5000, 0,    0,    true,  0,  0, nospr,          0,  0,   100, 1},
    {amCreeper,        sidCreeper,        0x550,      2,   0, 15000, nos,          8,   3000, 0,    0,    true,  0,  0, nospr,          15, -7,  100, 1},
    {amMinigun,        sidMinigun,        0x8000,     1,   0, 0,     nos,          2,   3000, 341,  1706, true,  0,  0, nospr,          0,  0,   100, 1},
}};
// clang-format on

constexpr bool RowsInKindOrder() {
    // AmmoRows has a fixed size of amCount, so a forgotten row does not change the size but leaves
    // a zeroed last row. Its Type is then amNothing at a non-zero index, which this comparison
    // catches, as it does two rows in the wrong order.
    for (size_t i = 0; i < AmmoRows.size(); ++i)
        if (AmmoRows[i].Type != i || AmmoRows[i].Slot >= AmmoSlotCount) return false;
    return true;
}
static_assert(RowsInKindOrder(), "every row sits at its kind's ordinal and names a slot 0..10");

// Spreads the flat rows over the nested property records at compile time. NameTex keeps its null
// default.
constexpr std::array<TAmmoProperties, amCount> MakeAmmoProps() {
    std::array<TAmmoProperties, amCount> T{};
    for (size_t i = 0; i < AmmoRows.size(); ++i) {
        const TAmmoRow& R = AmmoRows[i];
        TAmmoProperties& P = T[i];
        P.NameStrId = R.Name;
        P.Probability = R.Probability;
        P.NumberInCrate = R.InCrate;
        // Filled by position, so the values must follow the field order of TAmmo: after the timer
        // come Pos (0), the kind, the sound and BounceStrength (1000 for all kinds).
        P.Ammo = TAmmo{R.Props, R.Count, R.PerTurn, R.Timer, 0, R.Type, R.Voice, 1000};
        P.Slot = R.Slot;
        P.RetreatTime = R.Retreat;
        P.MinAngle = R.MinAngle;
        P.MaxAngle = R.MaxAngle;
        P.Damaging = R.Damaging;
        P.SkipTurns = R.Delay;
        P.PosCount = R.PosCount;
        P.PosSprite = R.PosSprite;
        P.OffsetX = R.OffsetX;
        P.OffsetY = R.OffsetY;
    }
    return T;
}

// A complete scheme of the right length that grants nothing: counts, delays, weights and crate
// amounts all come out as 0.
const std::string DefaultScheme(SchemeLength, '0');

// The entries a store is built from: every kind's table entry with a count of 0.
std::array<TAmmo, amCount> EmptyAmmoSet() {
    std::array<TAmmo, amCount> Ammos;
    for (size_t a = 0; a < Ammos.size(); ++a) {
        Ammos[a] = AmmoProps[a].Ammo;
        Ammos[a].Count = 0;
    }
    return Ammos;
}

// A scheme character as a number: its code minus 48, so any character is taken; a character
// below "0" gives a negative number, which the uses below clamp.
int32_t SchemeValue(const std::string& Scheme, size_t Index) {
    return static_cast<int32_t>(static_cast<uint8_t>(Scheme[Index])) - 48;
}

// A hedgehog without a team counts as not local, so RefreshSelectedWeapon does not show its ammo
// count.
bool TeamIsLocal(const THedgehog& Hedgehog) {
    return Hedgehog.Team != nullptr && !Hedgehog.Team->RemoteDriven;
}

// A missing team or clan gives 0 turns. As the delay tests ask for SkipTurns to be less than this
// number, nothing is usable then, not even a kind with a delay of 0.
uint32_t ClanTurnsTaken(const PTeam Team) {
    return Team != nullptr && Team->Clan != nullptr ? Team->Clan->TurnsTaken : 0;
}

// The four setters only keep the text. Length and characters are checked when "ammstore" builds
// the store, so they may arrive in any order as long as they come before it.
void SetLoadout(std::string& Arg) {
    SchemeLoadout = Arg;
}
void SetDelay(std::string& Arg) {
    SchemeDelay = Arg;
}
void SetProbability(std::string& Arg) {
    SchemeProbability = Arg;
}
void SetReinforcement(std::string& Arg) {
    SchemeReinforcement = Arg;
}
// Takes no argument and drops the result; a failure has already been reported by
// CreateAmmoStoreFromScheme.
void StoreScheme(std::string&) {
    CreateAmmoStoreFromScheme();
}

constexpr std::array<TCommandSpec, 5> AmmoCommands = {{
    {"ammloadt", SetLoadout, false, false},
    {"ammdelay", SetDelay, false, false},
    {"ammprob", SetProbability, false, false},
    {"ammreinf", SetReinforcement, false, false},
    {"ammstore", StoreScheme, false, false},
}};

}  // namespace

const std::array<TAmmoProperties, amCount> AmmoPropsDefault = MakeAmmoProps();

// InitAmmoModule does not fill AmmoProps, so this has to run before a store is built. With the
// bare defaults every kind would have slot 0 and an entry of kind amNothing. It also undoes the
// changes made by earlier schemes and scripts.
void ResetAmmoProps() {
    AmmoProps = AmmoPropsDefault;
}

// Can be run again for a new game: the old stores are freed before the scheme strings and
// remembered counts are cleared, so nothing leaks.
void InitAmmoModule() {
    RegisterCommandTable(AmmoCommands);
    AimAngleMin = 0;
    AimAngleMax = 2048;
    FreeAmmoModule();
    SchemeLoadout = SchemeProbability = SchemeDelay = SchemeReinforcement = DefaultScheme;
    StoreInitialCounts = {};
    SchemeCounts = {};
}

// The AmmoSlots pointers of the hedgehogs are not cleared here, so they must not be followed until
// AttachAmmoStoresToHogs has set them again. A second call does nothing, as the pointers are null
// by then.
void FreeAmmoModule() {
    for (PHHAmmo& Store : AmmoStores) {
        delete Store;
        Store = nullptr;
    }
    AmmoStoreCount = 0;
}

// Works in two phases: the strings are first decoded into local arrays, then the store and
// AmmoProps are written, so each refusal leaves both as they were. The stores share one AmmoProps,
// so weights, delays and crate amounts are those of the last scheme stored, while counts belong to
// the single store.
bool CreateAmmoStoreFromScheme() {
    const bool Complete = SchemeLoadout.size() == SchemeLength && SchemeProbability.size() == SchemeLength &&
                          SchemeDelay.size() == SchemeLength && SchemeReinforcement.size() == SchemeLength;
    // CheckOrReport returns true when the condition does not hold, so the branch is the failure
    // path. Checking all four lengths here is what makes the indexing in the loop below valid.
    if (CheckOrReport(Complete, "Incomplete or missing ammo scheme set (incompatible frontend or demo/save?)", true))
        return false;
    if (CheckOrReport(AmmoStoreCount < MaxAmmoStores, "Ammo stores overflow", true)) return false;

    // The probability characters are checked before the table changes, so a bad scheme leaves
    // no half-built properties behind. The other three strings take any character.
    std::array<uint32_t, amCount> Loadout{}, Delays{}, Reinforcement{}, Probability{};
    for (size_t i = 0; i < SchemeLength; ++i) {
        // Shifts from string position to kind: position 0 is amGrenade, kind 1. Element 0 of the
        // local arrays stays 0 and is not read.
        const size_t a = i + 1;
        // Counts run from 0 to AMMO_INFINITE; delays and crate amounts are never negative.
        Loadout[a] = static_cast<uint32_t>(
            std::clamp<int32_t>(SchemeValue(SchemeLoadout, i), 0, static_cast<int32_t>(AMMO_INFINITE)));
        Delays[a] = static_cast<uint32_t>(std::max<int32_t>(SchemeValue(SchemeDelay, i), 0));
        Reinforcement[a] = static_cast<uint32_t>(std::max<int32_t>(SchemeValue(SchemeReinforcement, i), 0));
        const int32_t Digit = SchemeValue(SchemeProbability, i);
        // The message is built only for a refused character: a scheme holds hundreds of good ones.
        if (Digit < 0 || static_cast<size_t>(Digit) >= ProbabilityDigits.size()) {
            CheckOrReport(false,
                          "Invalid ammo scheme character " +
                              PrintableCharText(static_cast<uint8_t>(SchemeProbability[i])) + " at position " +
                              std::to_string(i + 1) + " of the probability string",
                          true);
            return false;
        }
        Probability[a] = static_cast<uint32_t>(Digit);
    }

    const uint32_t StoreIndex = AmmoStoreCount;
    const PHHAmmo Store = new THHAmmo();
    AmmoStores[StoreIndex] = Store;
    ++AmmoStoreCount;

    // Either flag starts the game with a placement phase, for which the delays and the teleport
    // count are altered below.
    const bool Placement = (GameFlags & (gfPlaceHog | gfKing)) != 0;
    std::array<TAmmo, amCount> Ammos = EmptyAmmoSet();
    Ammos[amNothing].Count = AMMO_INFINITE;
    // A reload rebuilds the store from these counts; without amNothing the store would lose
    // the entry every lookup falls back to.
    StoreInitialCounts[StoreIndex][amNothing] = static_cast<int32_t>(AMMO_INFINITE);
    for (size_t a = 1; a < amCount; ++a) {
        TAmmoProperties& P = AmmoProps[a];
        // The digit is an index into the weight table, not a weight: "3" gives 60 and "6" gives
        // 400, while both "0" and "9" give 0.
        P.Probability = ProbabilityDigits[Probability[a]];
        P.SkipTurns = Delays[a];
        P.NumberInCrate = Reinforcement[a];
        uint32_t Count = Loadout[a];
        // The character "9" means unlimited, not nine, and a kind one already has without limit is
        // kept out of crates. Higher counts use the characters after it: ":" has code 58 and gives
        // 10.
        if (Loadout[a] == 9) {
            Count = AMMO_INFINITE;
            P.Probability = 0;
        }
        // A crate that would hold nothing must not be drawn, so a crate amount of 0 also takes the
        // weight away.
        if (P.NumberInCrate == 0) P.Probability = 0;
        // Takes out kinds whose effect the game flags already grant, amExtraTime when turns last
        // 1000000 or more, and amCreeper in every game. This comes after the weight and the
        // unlimited count are set, so it overrides both.
        const bool Unavailable = (a == amLowGravity && (GameFlags & gfLowGravity) != 0) ||
                                 (a == amInvulnerable && (GameFlags & gfInvulnerable) != 0) ||
                                 (a == amLaserSight && (GameFlags & gfLaserSight) != 0) ||
                                 (a == amVampiric && (GameFlags & gfVampiric) != 0) ||
                                 (a == amExtraTime && TurnTime >= 1000000) || a == amCreeper;
        if (Unavailable) {
            Count = 0;
            P.Probability = 0;
        }
        // Taken after the removals but before the teleport grant. With a teleport character of "2"
        // the store holds 100 during placement, while 2 is remembered and comes back on reload.
        const uint32_t Remembered = Count;
        if (Placement) {
            // Blocks the other weapons during placement: a delay of 3 becomes 10003, and
            // ReloadAllAmmoStores brings it back to 3. SkipTurns was assigned afresh above, so
            // building several stores does not add the offset up.
            if (a != amTeleport && a != amSkip && P.SkipTurns < PlacementDelay) P.SkipTurns += PlacementDelay;
            if (a == amTeleport) Count = AMMO_INFINITE;
        }
        StoreInitialCounts[StoreIndex][a] = static_cast<int32_t>(Remembered);
        SchemeCounts[a] = static_cast<int32_t>(Remembered);
        Ammos[a].Count = Count;
    }
    PackAmmoIntoStore(*Store, Ammos);
    return true;
}

// Rebuilds the whole store, with kinds in ordinal order inside a slot and no gaps. Entries can
// change position, so a TAmmo pointer taken earlier may point to another kind afterwards.
void PackAmmoIntoStore(THHAmmo& Store, const std::array<TAmmo, amCount>& Ammos) {
    for (auto& Slot : Store) Slot.fill(TAmmo{});
    std::array<int, AmmoSlotCount> Used{};
    for (size_t a = 0; a < amCount; ++a) {
        // Kinds without a count get no place, which is why callers must pass amNothing with a
        // count above 0.
        if (Ammos[a].Count == 0) continue;
        // The slot comes from the working table, and lookups search only that slot. A kind whose
        // Slot is changed has to be packed again before it can be found.
        const uint8_t Slot = AmmoProps[a].Slot;
        // The store was already cleared, so when a slot would get a seventh entry the packing
        // stops and the remaining kinds are left out.
        if (CheckOrReport(Slot < AmmoSlotCount && Used[Slot] < AmmoSlotPositions, "Ammo slot overflow", true)) break;
        Store[Slot][static_cast<size_t>(Used[Slot]++)] = Ammos[a];
    }
    AmmoMenuRebuild = true;
}

PHHAmmo AmmoStoreByIndex(int32_t Index) {
    if (Index >= 0 && static_cast<uint32_t>(Index) < AmmoStoreCount) return AmmoStores[static_cast<size_t>(Index)];
    CheckOrReport(false, "Invalid ammo store number", true);
    return nullptr;
}

// Hogs with the same AmmoStoreIndex get the same pointer, so ammo spent by one is gone for the
// others too. Hogs without a gear are skipped, and a bad store number ends the whole pass.
void AttachAmmoStoresToHogs() {
    for (int32_t t = 0; t < TeamsCount; ++t)
        for (THedgehog& Hog : TeamSlots[t]->Hedgehogs) {
            if (Hog.Gear == nullptr) continue;
            Hog.AmmoSlots = AmmoStoreByIndex(static_cast<int32_t>(Hog.AmmoStoreIndex));
            if (Hog.AmmoSlots == nullptr) return;
            // With gfPlaceHog every hog handled here starts with the teleport in hand; with gfKing
            // alone only the king does.
            const bool Placing = (GameFlags & gfPlaceHog) != 0 || ((GameFlags & gfKing) != 0 && Hog.IsKing);
            Hog.CurAmmoType = Placing ? amTeleport : amNothing;
        }
}

// The result may be of another kind than the one asked for, so callers that need the exact kind
// must compare AmmoType. An entry can also be found with a count of 0, when it was used up and no
// later entry moved into its place.
TAmmo* LookUpAmmoEntry(THedgehog& Hedgehog, TAmmoType AmmoType) {
    if (Hedgehog.AmmoSlots == nullptr) return nullptr;
    // A kind number from a script or a message that names no kind finds the empty weapon.
    if (AmmoType >= amCount) AmmoType = amNothing;
    const uint8_t Slot = AmmoProps[AmmoType].Slot;
    if (Slot < AmmoSlotCount)
        for (TAmmo& Entry : (*Hedgehog.AmmoSlots)[Slot])
            if (Entry.AmmoType == AmmoType) return &Entry;
    // Ends the recursion below: the fallback is tried once, and a store without an amNothing entry
    // gives nullptr.
    if (AmmoType == amNothing) return nullptr;
    return LookUpAmmoEntry(Hedgehog, amNothing);
}

TAmmo* SelectedAmmoEntry(THedgehog& Hedgehog) {
    return LookUpAmmoEntry(Hedgehog, Hedgehog.CurAmmoType);
}

void AddAmmoCount(THedgehog& Hedgehog, TAmmoType AmmoType, uint32_t Amount) {
    const TAmmo* Entry = LookUpAmmoEntry(Hedgehog, AmmoType);
    // The kind is compared because a missing weapon yields the amNothing entry with its count of
    // 100. Without the test, adding one piece of a new weapon would make it unlimited.
    const uint32_t Current = Entry != nullptr && Entry->AmmoType == AmmoType ? Entry->Count : 0;
    uint32_t Count;
    if (Current >= AMMO_INFINITE || Amount >= AMMO_INFINITE)
        Count = AMMO_INFINITE;
    else
        Count = Current + Amount < AMMO_INFINITE - 1 ? Current + Amount : AMMO_INFINITE - 1;
    StoreAmmoCount(Hedgehog, AmmoType, Count);
}

void AddCrateAmmo(THedgehog& Hedgehog, TAmmoType AmmoType) {
    // Tested here because the table is indexed before AddAmmoCount is reached.
    if (AmmoType >= amCount) return;
    AddAmmoCount(Hedgehog, AmmoType, AmmoProps[AmmoType].NumberInCrate);
}

// Sets an absolute count by unpacking the store into one entry per kind, changing one and packing
// again. This lets a new kind find its place and closes the gap left by one that drops to 0. The
// amNothing entry cannot be changed this way.
void StoreAmmoCount(THedgehog& Hedgehog, TAmmoType AmmoType, uint32_t Count) {
    if (AmmoType == amNothing || AmmoType >= amCount || Hedgehog.AmmoSlots == nullptr) return;
    THHAmmo& Store = *Hedgehog.AmmoSlots;
    std::array<TAmmo, amCount> Ammos = EmptyAmmoSet();
    // Copies whole entries, not just counts, so values such as a changed Timer survive the
    // repacking.
    for (const auto& Slot : Store)
        for (const TAmmo& Entry : Slot)
            if (Entry.Count != 0) Ammos[Entry.AmmoType] = Entry;
    Ammos[AmmoType].Count = Count < AMMO_INFINITE ? Count : AMMO_INFINITE;
    PackAmmoIntoStore(Store, Ammos);

    // Looked up again after the packing, as the change may have removed the weapon in hand. Only
    // this hedgehog's selection is corrected; for others sharing the store the lookup falls back
    // to amNothing.
    const TAmmo* Selected = SelectedAmmoEntry(Hedgehog);
    if (Selected == nullptr || Selected->Count == 0 || Selected->AmmoType == amNothing) {
        if (Hedgehog.CurAmmoType < amCount) CompactAmmoSlot(Store, AmmoProps[Hedgehog.CurAmmoType].Slot);
        Hedgehog.CurAmmoType = amNothing;
    }
    if (Hedgehog.BotLevel != 0 && Hedgehog.Gear != nullptr) Hedgehog.Gear->AIHints |= 0x2;
}

// Closes gaps by moving a filled entry one place forward at a time and starting over, so the order
// of the filled entries is kept. Counts 0, 0, 5 become 0, 5, 0, then 5, 0, 0, and the next pass
// finds nothing to move.
void CompactAmmoSlot(THHAmmo& Store, int Slot) {
    if (Slot < 0 || Slot >= AmmoSlotCount) return;
    auto& Entries = Store[static_cast<size_t>(Slot)];
    bool Moved;
    do {
        Moved = false;
        for (size_t i = 0; i + 1 < Entries.size(); ++i)
            if (Entries[i].Count == 0 && Entries[i + 1].Count != 0) {
                Entries[i] = Entries[i + 1];
                Entries[i + 1] = TAmmo{};
                Moved = true;
                break;
            }
    } while (Moved);
    AmmoMenuRebuild = true;
}

void ConsumeCurrentAmmo(THedgehog& Hedgehog) {
    // The hook runs before the entry is looked up, so the pointer below is fresh even if a script
    // repacks the store.
    if (Hedgehog.CurAmmoType != amNothing) CallScriptHook1("onUsedAmmo", Hedgehog.CurAmmoType);
    Hedgehog.ShotsThisTurn = 0;
    TAmmo* Entry = SelectedAmmoEntry(Hedgehog);
    // Unlimited ammo is not counted down. The amNothing entry is unlimited as well, so firing with
    // nothing selected ends here.
    if (Entry == nullptr || Entry->Count == AMMO_INFINITE) return;
    // Kept because compaction may move the next weapon into this entry, after which
    // Entry->AmmoType would name the wrong kind.
    const TAmmoType Kind = Entry->AmmoType;
    if (--Entry->Count == 0) {
        CompactAmmoSlot(*Hedgehog.AmmoSlots, AmmoProps[Kind].Slot);
        // Loads the hedgehog's own hat again once the last knife is gone.
        if (Kind == amKnife) LoadHedgehogHat(&Hedgehog, Hedgehog.Hat);
        Hedgehog.CurAmmoType = amNothing;
    }
}

// Unlike LookUpAmmoEntry this does not fall back to amNothing: a missing kind gives 0. So does one
// still delayed: with SkipTurns 2 the count shows once the clan's TurnsTaken is 3.
uint32_t UsableAmmoCount(const THedgehog& Hedgehog, TAmmoType AmmoType) {
    if (Hedgehog.AmmoSlots == nullptr || AmmoType >= amCount) return 0;
    const uint8_t Slot = AmmoProps[AmmoType].Slot;
    if (Slot >= AmmoSlotCount) return 0;
    for (const TAmmo& Entry : (*Hedgehog.AmmoSlots)[Slot])
        if (Entry.AmmoType == AmmoType)
            return AmmoProps[AmmoType].SkipTurns < ClanTurnsTaken(Hedgehog.Team) ? Entry.Count : 0;
    return 0;
}

// Sets the shared aim limits and pulls the current angle into them at once. With amBlowTorch (804
// to 1327) an angle of 100 becomes 804. On an early return the previous limits stay in force.
void ApplyAimAngleLimits(THedgehog& Hedgehog, TAmmoType AmmoType) {
    if (Hedgehog.Gear == nullptr || AmmoType == amNothing || AmmoType >= amCount) return;
    // While a rope gear is active its limits (0 to 1024 in the built-in rows) win over those of
    // the weapon in hand.
    const TAmmoType Limits = ActiveWeaponGear != nullptr && ActiveWeaponGear->AmmoType == amRope ? amRope : AmmoType;
    AimAngleMin = AmmoProps[Limits].MinAngle;
    AimAngleMax = AmmoProps[Limits].MaxAngle != 0 ? AmmoProps[Limits].MaxAngle : 2048;
    uint32_t& Angle = Hedgehog.Gear->AimAngle;
    if (Angle < AimAngleMin) Angle = AimAngleMin;
    if (Angle > AimAngleMax) Angle = AimAngleMax;
}

// Searches from slot 0 upwards. In the built-in table amNothing sits in slot 10, the last one,
// with no delay, so it is the final choice. If nothing passes, the selection stays amNothing and a
// report is made.
void SelectFirstUsableWeapon(THedgehog& Hedgehog) {
    Hedgehog.CurAmmoType = amNothing;
    if (Hedgehog.AmmoSlots == nullptr) return;
    // The turns are those of the active team's clan, whereas UsableAmmoCount asks the hedgehog's
    // own team.
    const uint32_t Turns = ClanTurnsTaken(ActiveTeam);
    for (const auto& Slot : *Hedgehog.AmmoSlots)
        for (const TAmmo& Entry : Slot)
            if (Entry.Count != 0 && AmmoProps[Entry.AmmoType].SkipTurns < Turns) {
                Hedgehog.CurAmmoType = Entry.AmmoType;
                return;
            }
    CheckOrReport(false, "Ammo slot index overflow", true);
}

// Brings the selection, aim limits, caption and target cursor in line with the store. It starts by
// dropping any chosen target point, even when there is no entry to select.
void RefreshSelectedWeapon(THedgehog& Hedgehog) {
    AimTargetPoint.X = AimNone;
    const TAmmo* Old = SelectedAmmoEntry(Hedgehog);
    if (Old == nullptr) return;
    // Copied because the selection may change below, and the comparison decides whether the change
    // animation starts.
    const TAmmoType OldKind = Old->AmmoType;
    const PGear Gear = Hedgehog.Gear;
    // A hog that is not being driven holds nothing. In the last case CurAmmoType may still name a
    // weapon that left the store, and the lookup fell back to amNothing, so the field is made to
    // match.
    if (Gear != nullptr && (Gear->State & gstHHDriven) == 0)
        Hedgehog.CurAmmoType = amNothing;
    else if (Old->Count == 0)
        SelectFirstUsableWeapon(Hedgehog);
    else if (OldKind == amNothing)
        Hedgehog.CurAmmoType = amNothing;

    const TAmmo* New = SelectedAmmoEntry(Hedgehog);
    if (New == nullptr) return;
    if (New->AmmoType != OldKind) Hedgehog.WeaponChangeAnim = 10;
    ApplyAimAngleLimits(Hedgehog, New->AmmoType);

    std::string Caption = AmmoShownName(New->AmmoType);
    // The count is shown only for a local team's hedgehog without a bot, and not for unlimited
    // ammo. Five cluster bombs with a timer of 3000 give the name followed by " (5), 3 " and the
    // text for seconds.
    if (New->Count != AMMO_INFINITE && TeamIsLocal(Hedgehog) && Hedgehog.BotLevel == 0)
        Caption += " (" + std::to_string(New->Count) + ")";
    if ((New->Props & apTimer) != 0)
        Caption += ", " + std::to_string(New->Timer / 1000) + " " + AmmoNameTexts[sidSeconds];
    if (Gear != nullptr && (Gear->State & gstHHDriven) != 0) {
        const uint32_t Color =
            Hedgehog.Team != nullptr && Hedgehog.Team->Clan != nullptr ? Hedgehog.Team->Clan->Color : 0;
        AddCaption(Caption, Color, capgrpAmmoinfo);
    }
    // The state bit on the gear must be cleared as well as set, or the next weapon would still
    // wait for a target.
    const bool NeedsTarget = (New->Props & apNeedsTarget) != 0;
    if (Gear != nullptr) {
        if (NeedsTarget)
            Gear->State |= gstChooseTarget;
        else
            Gear->State &= ~gstChooseTarget;
    }
    TargetCursorShown = NeedsTarget;
}

std::string AmmoShownName(TAmmoType AmmoType) {
    if (AmmoType >= amCount) return std::string();
    const TAmmoStrId NameId = AmmoProps[AmmoType].NameStrId;
    if (NameId >= sidAmmoStrCount) return std::string();
    // An empty script name means none was set, and the locale text is used.
    if (NameId < ScriptAmmoNames.size() && !ScriptAmmoNames[NameId].empty()) return ScriptAmmoNames[NameId];
    return AmmoNameTexts[NameId];
}

void IssueSetWeaponCommand(TAmmoType AmmoType) {
    std::string Cmd = "/setweap ";
    // The kind is sent as one raw character, not as digits: amRope goes out as code 8. For
    // amNothing this is a zero character, which std::string keeps, so the command must be handled
    // by its length.
    Cmd += static_cast<char>(AmmoType);
    ExecuteCommand(Cmd, true);
}

void RemoveWeaponsUnusableWithBorder() {
    for (uint32_t s = 0; s < AmmoStoreCount; ++s) {
        THHAmmo& Store = *AmmoStores[s];
        for (auto& Slot : Store)
            for (TAmmo& Entry : Slot)
                if ((Entry.Props & apNoBorder) != 0) {
                    Entry.Count = 0;
                    // Clears the remembered count too, or ReloadAllAmmoStores would bring the
                    // weapon back.
                    StoreInitialCounts[s][Entry.AmmoType] = 0;
                }
        // Run after all entries of the store are marked, as compacting inside the loop would shift
        // entries under the iteration.
        for (int Slot = 0; Slot < AmmoSlotCount; ++Slot) CompactAmmoSlot(Store, Slot);
    }
    // Keeps these weapons out of crates, so they cannot come back that way.
    for (TAmmoProperties& P : AmmoProps)
        if ((P.Ammo.Props & apNoBorder) != 0) P.Probability = 0;
}

// Ends the placement phase: stores go back to the remembered counts and the added delay is lifted.
// The stores are refilled in place, so the hedgehogs' pointers stay valid, but anything gained or
// spent since the build is lost.
void ReloadAllAmmoStores() {
    for (int32_t t = 0; t < TeamsCount; ++t)
        for (THedgehog& Hog : TeamSlots[t]->Hedgehogs) Hog.CurAmmoType = amNothing;
    for (uint32_t s = 0; s < AmmoStoreCount; ++s) {
        std::array<TAmmo, amCount> Ammos;
        for (size_t a = 0; a < amCount; ++a) {
            // Starts from the table entry, so timers and other per-entry settings are reset along
            // with the counts.
            Ammos[a] = AmmoProps[a].Ammo;
            Ammos[a].Count = static_cast<uint32_t>(StoreInitialCounts[s][a]);
        }
        PackAmmoIntoStore(*AmmoStores[s], Ammos);
    }
    // The table is shared, so this is done once, after the stores. The test spares amTeleport and
    // amSkip, which got no offset, and keeps the unsigned value from wrapping when the function
    // runs again.
    for (TAmmoProperties& P : AmmoProps)
        if (P.SkipTurns >= PlacementDelay) P.SkipTurns -= PlacementDelay;
}
