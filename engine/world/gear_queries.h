// Gear queries (gears of a kind, gears in a circle), waking gears after the land or the game
// changed, the crate dropped between turns, and the weighted random choice of a crate's weapon
// or utility.
#pragma once

#include <cstdint>
#include <vector>

#include "core/variables.h"
#include "core/zbfloat.h"
#include "world/ammo.h"
#include "world/gears.h"

using TPGearArray = std::vector<PGear>;

// Refilled by every CollectGearsInCircle; read it before the next call.
extern TPGearArray GearsInCircle;

void InitGearUtilsModule();
void FinalizeGearUtilsModule();

uint32_t CountGearsOfKind(TGearType Kind);
void WakeAllGears();
// Wakes hedgehogs and barrels; with LetSlide a resting hedgehog on a steep icy slope starts to
// slide while the turn clock runs.
void WakeHogsAndBarrels(bool LetSlide);
void WakeHogsAndBarrelsSliding();
// Gears of Kind whose centre lies within Radius of (X, Y), in list order (and one play width
// away on a wrapping world). The count; the gears are in GearsInCircle.
uint32_t CollectGearsInCircle(zbFloat X, zbFloat Y, TGearType Kind, int32_t Radius);

// The crate drop between turns: nil when none drops (or it found no place).
PGear MaybeDropCrate();
void PlayCrateDropVoice(PGear Crate);
// A crate's content by the crate probabilities of the scheme; amNothing when all are 0.
TAmmoType PickRandomWeaponKind(PHedgehog Hedgehog);
TAmmoType PickRandomUtilityKind(PHedgehog Hedgehog);
