// The birdy, a bird that arrives above the current hedgehog, comes down to it and carries it
// through the air under the player's control while it can lay up to two eggs, and the egg, which
// bursts on its first contact into a small poisoning explosion.
#pragma once

#include <cstdint>

#include "core/variables.h"

// A Health of this value is unlimited energy: never lowered, no tired feathers.
inline constexpr int32_t BIRDY_ENERGY_INFINITE = INT32_MIN;

void doStepBirdy(PGear Gear);
void doStepBirdyArrive(PGear Gear);
void doStepBirdySeek(PGear Gear);
void doStepBirdyCarry(PGear Gear);
void doStepBirdyLeave(PGear Gear);
void doStepEgg(PGear Gear);
