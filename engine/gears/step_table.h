// The table of first step procedures, one per gear kind, and the step procedures the game world
// installs or relies on by name.
#pragma once

#include <array>

#include "world/gears.h"

extern const std::array<TGearStepProcedure, gtCount> GearStepTable;

// Start and finish of a game; the finishing gear sends the game's end to the front end.
void doStepATGame(PGear Gear);
void doStepAddAmmo(PGear Gear);
void doStepCase(PGear Gear);
void doStepDrown(PGear Gear);
void doStepFallAndBounce(PGear Gear);
void doStepSwitcher(PGear Gear);
