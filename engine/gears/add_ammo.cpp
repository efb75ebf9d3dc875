// Add-ammo and generic fallers. Every bit of every gear's position and speed magnitudes, in list
// order, reaches the generator before the content is drawn, so peers that differ anywhere draw
// differently at once rather than drifting apart unseen.
#include "gears/add_ammo.h"

#include <algorithm>

#include "core/random.h"
#include "gears/fall_bounce.h"
#include "terrain/land.h"
#include "world/gear_queries.h"
#include "world/gears.h"
#include "world/hedgehog_life.h"
#include "world/teams.h"

namespace {

void XorWords(zbFloat V) {
    DesyncChecksum ^= static_cast<uint32_t>(V.Magnitude >> 32);
    DesyncChecksum ^= static_cast<uint32_t>(V.Magnitude);
}

// The play area may be empty or inverted when a script or map sets it so; the draw still happens.
uint32_t PositiveBound(int64_t Span) {
    return static_cast<uint32_t>(std::clamp<int64_t>(Span, 1, INT32_MAX));
}

void RespawnFaller(PGear Gear) {
    const uint32_t PX = RandomBelow(PositiveBound(int64_t{RightX} - LeftX));
    Gear->X = zbFloatFromInt(static_cast<int32_t>(int64_t{LeftX} + PX));
    const uint32_t PY = RandomBelow(PositiveBound(int64_t{LAND_HEIGHT} - TopY));
    Gear->Y = zbFloatFromInt(static_cast<int32_t>(int64_t{TopY} + PY));
    Gear->dX = zb_90 - RandomFraction() * 360;
    Gear->dY = zb_90 - RandomFraction() * 360;
}

}  // namespace

void doStepAddAmmo(PGear Gear) {
    if (Gear->Timer != 0) {
        --Gear->Timer;
        return;
    }
    DesyncChecksum ^= GameTime;
    for (PGear G = GearListHead; G != nullptr; G = G->Next) {
        XorWords(G->X);
        XorWords(G->dX);
        XorWords(G->Y);
        XorWords(G->dY);
        MixIntoRandom(DesyncChecksum);
        if (G->GearType == gtGenericFaller && G->Tag == 1) G->State &= ~gsttmpFlag;
    }
    // Made by a script with no receiver, the gear still mixes but gives nothing.
    if (Gear->Hedgehog != nullptr) {
        const TAmmoType Kind =
            Gear->Pos == 4 ? PickRandomUtilityKind(Gear->Hedgehog) : PickRandomWeaponKind(Gear->Hedgehog);
        ShowPickupCaption(*Gear->Hedgehog, Kind, Gear->ThrowPower, zbFloatRound(Gear->X), zbFloatRound(Gear->Y));
    }
    DeleteGear(Gear);
}

void doStepGenericFaller(PGear Gear) {
    if (Gear->Timer != 0xFFFFFFFFu) {
        if (Gear->Timer == 0) {
            DeleteGear(Gear);
            return;
        }
        --Gear->Timer;
    }
    if ((Gear->State & gsttmpFlag) == 0 && GameTime % 8 != 0) return;
    if (!FallAndBounce(Gear)) return;
    const int32_t x = zbFloatRound(Gear->X), y = zbFloatRound(Gear->Y);
    if ((Gear->Tag == 1 && GameTime % 256 == 0 && x < LeftX) || x > RightX || y < TopY) RespawnFaller(Gear);
}
