// The resurrector, with which a hedgehog pours its own health into the graves around it and then
// raises them as hedgehogs, and the napalm bomb of the napalm strike, which bursts into fire.
#pragma once

#include <cstdint>

#include "core/variables.h"
#include "world/gears.h"

// Lifts of the pouring hedgehog at most, and the pause before the attack ends.
inline constexpr uint32_t ResurrectorMaxLifts = 45;
inline constexpr uint32_t ResurrectorEndPause = 250;

void doStepResurrector(PGear Gear);
void doStepResurrectorWork(PGear Gear);
void doStepNapalmBomb(PGear Gear);
