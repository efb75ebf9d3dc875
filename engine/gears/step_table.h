// The table of first step procedures, one per gear kind, and the shared follow-on step that ends
// a shot's attack after a pause.
#pragma once

#include <array>

#include "gears/fall_bounce.h"
#include "world/gears.h"

extern const std::array<TGearStepProcedure, gtCount> GearStepTable;

// The module row of the gear behaviours: fills the world's step procedures (GearStepHandlers,
// FallAndBounceStep, DrownStep) from this table and the shared steps, and empties them again.
void InitGearStepTable();
void FreeGearStepTable();

// Counts Timer up and, past 75, deletes the gear and ends the attack (a minigun bullet goes at
// once and leaves the attack to its gun).
void doStepDeleteAndFinish(PGear Gear);
