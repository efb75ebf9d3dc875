// The hit-scan guns (shotgun, desert eagle, sniper rifle) and the bullet flight that the minigun's
// bullets share: up to 100 sub-steps of the speed per tick, a thin tunnel through land, at most 30
// wraps at a wrapping edge, skips on water, a fading line trail and a spent shell.
#pragma once

#include "core/variables.h"
#include "world/gears.h"

// A bullet remembers its shooter by uid in Pos (0: none), so a gear that later takes the freed
// shooter's place is never mistaken for it.
PGear BulletShooter(PGear Gear);
void SetBulletShooter(PGear Gear);

void doStepShotgunShot(PGear Gear);
void doStepDEagleShot(PGear Gear);
void doStepSniperRifleShot(PGear Gear);
void doStepBulletWork(PGear Gear);

void EjectShellCasing(PGear Gear, int32_t Frame);
void BulletTrail(PGear Gear, zbFloat X2, zbFloat Y2, bool FirstSegment);
