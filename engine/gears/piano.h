// The piano strike: a heavy piano dropped from above the target that the hedgehog rides off the
// map. It falls with triple gravity, bounces five times with three blasts at each impact, then
// falls through everything into the water, taking its rider down and ending the turn.
#pragma once

#include "core/variables.h"

void doStepPiano(PGear Gear);
void doStepPianoWork(PGear Gear);
