// The blow torch: the current hedgehog burns a tunnel in the aimed direction and walks slowly
// along it, striking what stands ahead every seventh work cycle.
#pragma once

#include <cstdint>

#include "core/variables.h"

// Shared by every torch and reset by each torch's first step: the aim the direction was last
// worked out for, and the work cycles since the last strike.
extern int64_t BlowTorchPrevAngle;
extern int32_t BlowTorchCycleCount;

void doStepBlowTorch(PGear Gear);
void doStepBlowTorchWork(PGear Gear);
