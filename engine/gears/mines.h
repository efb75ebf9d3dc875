// Land mines, sticky mines, air mines and dynamite: they lie still until set off, then burn a short fuse.
#pragma once

#include "core/variables.h"
#include "world/gears.h"

void doStepMine(PGear Gear);
void doStepSMine(PGear Gear);
// Floats, seeks the nearest hedgehog in reach and homes in on it.
void doStepAirMine(PGear Gear);
void doStepDynamite(PGear Gear);

// Whole-pixel proximity tests of seeking gears, for an offset (dX, dY) between two gears. Within:
// the axis distances add up to less than Reach and the squared length is less than Radius squared.
// Beyond: both are more than R (and R squared). Sums and squares are taken wide enough for any
// 32-bit radius a script may set and any position.
bool OffsetWithin(zbFloat dX, zbFloat dY, uint64_t Reach, uint64_t Radius);
bool OffsetBeyond(zbFloat dX, zbFloat dY, uint64_t R);
// The integer part of the offset's length.
int64_t OffsetWholeDistance(zbFloat dX, zbFloat dY);
