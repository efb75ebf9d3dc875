// The sine gun: a shot traced within one tick along a sine wave that widens round its line of
// fire as its energy runs out, burning through land and gears one pixel at a time and bursting
// into flames when it is stopped.
#pragma once

#include "world/gears.h"

void doStepSineGunShot(PGear Gear);
void doStepSineGunShotWork(PGear Gear);
