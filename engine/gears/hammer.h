// The hammer: a blow that takes a share of the health of the hedgehogs in front of the striker and
// drives them, and mines and barrels, down a shaft dug by one hit gear each.
#pragma once

#include "core/variables.h"
#include "world/gears.h"

void doStepHammer(PGear Gear);
void doStepHammerHit(PGear Gear);
void doStepHammerHitWork(PGear Gear);
