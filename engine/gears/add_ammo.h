// The add-ammo gear, which folds the world's state into the generator before drawing a crate's
// content, and the invisible generic fallers that keep that state moving.
#pragma once

#include "core/variables.h"

void doStepAddAmmo(PGear Gear);
void doStepGenericFaller(PGear Gear);
