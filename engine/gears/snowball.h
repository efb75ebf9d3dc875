// The snowball that pushes what it hits, and the grave a dead hedgehog leaves.
#pragma once

#include "core/variables.h"

void doStepSnowball(PGear Gear);
void doStepGrave(PGear Gear);
