// Explosions and damage. Minimal until the module lands: the health tag that deleting a drowned
// hedgehog shows.
#pragma once

#include <cstdint>

#include "core/variables.h"

// The rising damage label over a gear; the tick counts as busy and the gear wakes.
void ShowHealthTag(PGear Gear, int32_t Amount);
// Damage after the modifiers: the attack's DamageFactor, 1.5 when a king is on turn, the scheme's
// damage percentage, and half for a king or frozen hedgehog victim.
int32_t ScaleDamage(int32_t Damage, PGear Gear);
// Adds health to the hedgehog's gear, capped at the hedgehog limit; the health actually gained.
int32_t AddHogHealth(PHedgehog Hog, int32_t Amount);
