// Explosions and damage. Minimal until the module lands: the health tag that deleting a drowned
// hedgehog shows.
#pragma once

#include <cstdint>

#include "core/variables.h"

// The rising damage label over a gear; the tick counts as busy and the gear wakes.
void ShowHealthTag(PGear Gear, int32_t Amount);
