// The creeper: a walking bomb that chases the nearest hedgehog and goes off beside it.
#pragma once

#include "core/variables.h"
#include "world/gears.h"

void doStepCreeper(PGear Gear);
