// The pick hammer: the hedgehog drills straight down, steering a little, until its time runs out,
// the attack key is pressed again, or it stops being driven.
#pragma once

#include "core/variables.h"

void doStepPickHammer(PGear Gear);
void doStepPickHammerWork(PGear Gear);
