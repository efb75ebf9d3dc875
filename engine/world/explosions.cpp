// Explosions and damage: minimal until the module lands.
#include "world/explosions.h"

#include "presentation/visual_gears.h"
#include "world/game_tick.h"
#include "world/gears.h"
#include "world/teams.h"

void ShowHealthTag(PGear Gear, int32_t Amount) {
    const PVisualGear Tag =
        AddVisualGear(zbFloatRound(Gear->X), zbFloatRound(Gear->Y), vgtHealthTag, static_cast<uint32_t>(Amount));
    if (Tag != nullptr) Tag->Hedgehog = Gear->Hedgehog;
    AllGearsIdle = false;
    Gear->Awake = true;
}

int32_t ScaleDamage(int32_t Damage, PGear Gear) {
    const zbFloat Modifier = CurrentHedgehog != nullptr && CurrentHedgehog->IsKing ? zb_1_5 : zb_1;
    zbFloat R = zbFloatMulInt(zbFloatMul(zbFloatMulInt(DamageFactor, Damage), Modifier), DamagePercent);
    if (Gear != nullptr && Gear->GearType == gtHedgehog && Gear->Hedgehog != nullptr &&
        (Gear->Hedgehog->IsKing || Gear->Hedgehog->Effects[heFrozen] > 0))
        R = zbFloatMul(R, zb_0_5);
    return zbFloatRound(zbFloatMul(R, zb_0_01));
}

int32_t AddHogHealth(PHedgehog Hog, int32_t Amount) {
    if (Amount < 1 || Hog == nullptr || Hog->Gear == nullptr) return 0;
    int32_t& Health = Hog->Gear->Health;
    const int32_t Old = Health;
    // Summed wide: a sum past the 32-bit range counts as wrapped, and so takes the limit.
    const int64_t Sum = static_cast<int64_t>(Old) + Amount;
    Health = Sum < 1 || Sum > MAX_HOG_HEALTH ? MAX_HOG_HEALTH : static_cast<int32_t>(Sum);
    return Health - Old;
}
