// World edges: what happens to a gear that passes the left or right edge of the play area
// (wrap around, bounce back, or nothing for open sea and sky), aiming across a wrapped edge, the
// bounce effect, and two hedgehog predicates.
#pragma once

#include "core/variables.h"

// Applies WorldEdge to a moving gear: true when the gear is outside the play area, and for a
// bouncing edge when it bounced.
bool ApplyWorldEdge(PGear Gear);
// On a wrapping world, moves the gear's target by one play width when that copy is nearer.
bool WrapTargetToNearest(PGear Gear);
// The look and sound of a bounce, scaled by the gear's speed; changes no game state.
void EdgeBounceEffect(PGear Gear);
void SpawnEdgeBounceRing(PGear Gear, float Strength);
// Whether a hedgehog gear looks to the left.
bool GearFacesLeft(PGear Gear);
// Whether the hedgehog's private details may be shown on this machine.
bool IsHogLocal(PHedgehog Hedgehog);
