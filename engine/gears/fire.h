// Flames: fly, land, burn in cycles and scorch what they touch.
#pragma once

#include "core/variables.h"
#include "world/gears.h"

void doStepFlame(PGear Gear);
