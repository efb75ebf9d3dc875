// The snowball that pushes what it hits, the flakes (land-spray particles and snow) that settle
// into the land, and the grave a dead hedgehog leaves.
#pragma once

#include "core/variables.h"

void doStepSnowball(PGear Gear);
void doStepFlake(PGear Gear);
void doStepGrave(PGear Gear);
