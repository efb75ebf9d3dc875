// The cake: a walking bomb that falls to the land, stands up, walks along the surface round
// corners, walls and ceilings until its budget runs out or attack is pressed, then sits down,
// marks the hedgehogs in reach and explodes after its fuse.
#pragma once

#include "terrain/land.h"
#include "world/gears.h"

// One step of a cake-like walker along the land. Reads X, Y, the sign of dX, AimAngle (taken mod
// 4), Radius and CollisionMask; writes X, Y, AimAngle, AuxCounter, Tag (0 when it moved) and
// AuxValue (1 wrapped, 2 bounced; untouched when no edge was met), and, as every land test does,
// widens a 0xFF7F CollisionMask once the walker is clear of its owner. True while it still follows
// land (fewer than four turns in a row without finding any).
//
// This form is pure: it changes nothing but the record it is given (no sound, no visual effect,
// no edge timers, no draw from either random source, no other gear written), so the computer
// player may run it from its own thread on a record of its own. The second form reads the land
// words from Land instead of the live land (a copy the caller keeps); cells outside Land are free.
bool StepCakeAlongLand(PGear Gear);
bool StepCakeAlongLand(PGear Gear, const TCollisionArray& Land);

void doStepCake(PGear Gear);
void doStepCakeFall(PGear Gear);
void doStepCakeStandUp(PGear Gear);
void doStepCakeWalk(PGear Gear);
void doStepCakeFold(PGear Gear);
void doStepCakeFuse(PGear Gear);
