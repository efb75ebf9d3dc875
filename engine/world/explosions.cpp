// Explosions and damage: minimal until the module lands.
#include "world/explosions.h"

#include "presentation/visual_gears.h"
#include "world/game_tick.h"
#include "world/gears.h"

void ShowHealthTag(PGear Gear, int32_t Amount) {
    const PVisualGear Tag =
        AddVisualGear(zbFloatRound(Gear->X), zbFloatRound(Gear->Y), vgtHealthTag, static_cast<uint32_t>(Amount));
    if (Tag != nullptr) Tag->Hedgehog = Gear->Hedgehog;
    AllGearsIdle = false;
    Gear->Awake = true;
}
