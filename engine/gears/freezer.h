// The freezer: a beam that runs from the hedgehog along its aim until it meets land, water, a
// world edge or an air mine, and freezes what it is held on: land into ice, water into ice land,
// mines, crates, barrels and air mines near it, and hedgehogs in reach, bit by bit.
#pragma once

#include "core/zbfloat.h"
#include "world/gears.h"

void doStepIceGun(PGear Gear);
// Fuel tag, loop sound and fuel use of one tick: firing uses a unit every 10 ticks, aiming one
// every 40.
void UpdateIceGunFuel(PGear Gear);
// Sends the beam head out again from the hedgehog with a new step.
void RestartIceBeam(PGear Gear, zbFloat NewDX, zbFloat NewDY);
