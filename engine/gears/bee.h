// The homing bee: a short ballistic launch, then a steered flight at constant speed.
#pragma once

#include "core/variables.h"

void doStepBee(PGear Gear);
void doStepBeeWork(PGear Gear);
