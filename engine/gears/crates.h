// Crates, explosive barrels and training targets: they wait on the land until taken or destroyed.
#pragma once

#include "core/variables.h"
#include "world/gears.h"

// Crate and barrel; also the body of the target's step.
void doStepCase(PGear Gear);
void doStepTarget(PGear Gear);
// A barrel that was pushed hard: rolls until destroyed.
void doStepExplosivesRolling(PGear Gear);
