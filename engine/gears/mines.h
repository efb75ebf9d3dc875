// Land mines, sticky mines, air mines and dynamite: they lie still until set off, then burn a short fuse.
#pragma once

#include "core/variables.h"
#include "world/gears.h"

void doStepMine(PGear Gear);
void doStepSMine(PGear Gear);
// Floats, seeks the nearest hedgehog in reach and homes in on it.
void doStepAirMine(PGear Gear);
void doStepDynamite(PGear Gear);
