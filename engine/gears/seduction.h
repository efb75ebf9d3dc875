// The seduction, which pulls every other hedgehog in reach towards the current one after a long
// show, and the sudden-death flood, which lifts the water a row at a time between turns.
#pragma once

#include "core/variables.h"
#include "world/gears.h"

// Ticks of one seduction phase, and the phase whose end pulls.
inline constexpr uint32_t SeductionPhaseTicks = 251;
inline constexpr uint32_t SeductionPullPhase = 15;
// Ticks per risen water row.
inline constexpr uint32_t WaterRiseRowTicks = 17;
// A sea-edged play area stops narrowing at this width.
inline constexpr int32_t SeaNarrowMinWidth = 200;

void doStepSeduction(PGear Gear);
void doStepSeductionWait(PGear Gear);
void doStepSeductionWork(PGear Gear);
void doStepWaterUp(PGear Gear);
