// The two timer gears that frame a game: the round-start caption and the finish, which fades the
// screen out and then tells the front end the game is over.
#pragma once

#include "core/variables.h"

// Shared step of the start and finish timer gears; each tells itself apart by its kind.
void doStepATGame(PGear Gear);
