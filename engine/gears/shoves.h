// The melee weapons of the hedgehog on turn: the bat, the whip and the fire punch, and the pause
// after a blow that several weapons share before their attack ends.
#pragma once

#include "core/variables.h"
#include "world/gears.h"

void doStepWaitAndFinish(PGear Gear);
void doStepShover(PGear Gear);
void doStepWhip(PGear Gear);
void doStepFirePunch(PGear Gear);
void doStepFirePunchWork(PGear Gear);
