// The mortar shell and the kamikaze flight.
#pragma once

#include <cstdint>

#include "core/variables.h"

// Flight ticks between two digs of the kamikaze, shared by every kamikaze gear.
extern uint32_t KamikazeTrailCounter;

void InitMortarModule();
void doStepMortar(PGear Gear);
void doStepKamikaze(PGear Gear);
void doStepKamikazeWait(PGear Gear);
void doStepKamikazeWork(PGear Gear);
