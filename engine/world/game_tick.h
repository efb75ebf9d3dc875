// Game tick: one millisecond of the game world per call, the turn flow and the high word of the
// link's tick stamps.
#pragma once

#include <cstdint>

extern bool AllGearsIdle;

void StepGameWorld();
