// The drill rocket: flies like a shell and, on meeting land, bores a tunnel instead of exploding.
// Air drills (dropped by the drill strike, gsttmpFlag) may break out of the land and fly on.
#pragma once

#include "core/variables.h"

void doStepDrill(PGear Gear);
void doStepDrillBoring(PGear Gear);
