// The two sprayers, the flamethrower and the land gun: while the hedgehog aims they use up fuel
// and spray flames or land particles along the aim, faster or slower at the player's choice. And
// the poison cloud, which drifts with the wind and poisons the hedgehogs it passes over.
#pragma once

#include <cstdint>

#include "world/gears.h"

void doStepFlamethrower(PGear Gear);
void doStepFlamethrowerWork(PGear Gear);
void doStepLandGun(PGear Gear);
void doStepLandGunWork(PGear Gear);
void doStepPoisonCloud(PGear Gear);

// The fuel tag above a weapon gear: on ticks that are a multiple of 64, when Fuel differs from the
// value shown (kept in Damage), Damage takes it in every run mode (a script may read it) and the
// texture is rendered again unless nothing is drawn.
void ShowFuelTag(PGear Gear, int32_t Fuel);
