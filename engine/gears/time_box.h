// The time box: it takes the hedgehog out of the game for some of its clan's turns and puts it
// back somewhere else on the land.
#pragma once

#include <cstdint>

#include "core/variables.h"
#include "world/gears.h"

// Phases kept in the gear's Pos.
inline constexpr uint32_t TardisFadingIn = 1, TardisShown = 2, TardisFadingOut = 3, TardisAway = 4;

void doStepTardis(PGear Gear);
void doStepTardisWork(PGear Gear);
