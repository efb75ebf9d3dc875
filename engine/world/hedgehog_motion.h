// The physics of a moving hedgehog: speed limits, gravity and wind, ceilings, ground and walls,
// climbing small steps, friction, bouncy land, landing, coming to rest and long flights.
#pragma once

#include "core/variables.h"

// One tick of motion. Gear becomes nullptr when the water handling removed it.
void MoveHedgehogBody(PGear& Gear);
// Moves a hedgehog standing half inside solid land one pixel at a time away from the side it
// touches.
void PushHogOutOfLandX(PGear Gear);
