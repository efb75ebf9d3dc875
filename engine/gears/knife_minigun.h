// The thrown knife, which cuts with damage growing with its speed and sticks in the land until
// shaken loose, and the minigun, which spins up and then fires a stream of bullets.
#pragma once

#include "core/variables.h"
#include "world/gears.h"

// Damage of a knife moving at (dX, dY) with the damage scale BlastRadius.
int32_t KnifeDamage(zbFloat dX, zbFloat dY, uint32_t BlastRadius);

void doStepKnife(PGear Gear);
void doStepMinigun(PGear Gear);
void doStepMinigunWork(PGear Gear);
void doStepMinigunBullet(PGear Gear);
