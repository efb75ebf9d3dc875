// Step procedures of the visual gear kinds, the table that gives each kind its first step, and
// the values two of them ease for the HUD (wind bar, team health bars).
#pragma once

#include <array>
#include <cstdint>

#include "core/variables.h"
#include "presentation/visual_gears.h"

// The running team health sorter and wind-bar gear; nil when none. A newer one takes over.
extern PVisualGear TeamHealthSorterGear, SmoothWindBarGear;
// Signed length of the HUD wind bar, kept within -73 to 73.
extern int32_t WindBarWidth;

void InitVisualGearStepTable();

// Exposed for the stepping of drawn speech bubbles and tests.
void doStepVisualSpeechBubbleWork(PVisualGear Gear, uint32_t Steps);
void doStepVisualHealthTagWork(PVisualGear Gear, uint32_t Steps);
void doStepVisualHealthTagWorkUnderWater(PVisualGear Gear, uint32_t Steps);
