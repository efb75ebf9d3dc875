// The ball gun, which fires a bouncing ball every 100 ticks while the hedgehog aims, and the
// remote-controlled plane, steered left and right, dropping up to three bombs and ending in a
// fan of flames when it crashes.
#pragma once

#include "core/variables.h"

void doStepBallGun(PGear Gear);
void doStepBallGunWork(PGear Gear);
void doStepRCPlane(PGear Gear);
void doStepRCPlaneWork(PGear Gear);
