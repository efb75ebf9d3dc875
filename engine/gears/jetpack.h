// The jetpack: while it runs, the current hedgehog flies on its own body physics, the up key
// lifting it and the left and right keys pushing it sideways, each burning fuel.
#pragma once

#include <cstdint>

#include "core/variables.h"

// A Health of this value is an unlimited tank: never lowered, no fuel tag.
inline constexpr int32_t JETPACK_FUEL_INFINITE = INT32_MIN;

void doStepJetpack(PGear Gear);
void doStepJetpackWork(PGear Gear);
