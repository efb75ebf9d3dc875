// The table of first step procedures, one per gear kind, and the shared follow-on step that ends
// a shot's attack after a pause.
#pragma once

#include <array>

#include "gears/fall_bounce.h"
#include "world/gears.h"

extern const std::array<TGearStepProcedure, gtCount> GearStepTable;

// Counts Timer up and, past 75, deletes the gear and ends the attack (a minigun bullet goes at
// once and leaves the attack to its gun).
void doStepDeleteAndFinish(PGear Gear);
