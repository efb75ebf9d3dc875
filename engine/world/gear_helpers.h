// Gear proximity and movement helpers shared by the gear steps, the hedgehog and the AI: the
// first gear of a kind inside an ellipse, marking land contact, the walking step with its climb
// and step down, the shotgun pellet's hit, and the one routine behind every melee and bullet hit
// (ShoveGearsInList) with its three list sources.
#pragma once

#include <cstdint>

#include "core/variables.h"
#include "core/zbfloat.h"
#include "terrain/land.h"
#include "world/collisions.h"
#include "world/gears.h"

// Set once sudden death has begun, from then on a clan's last hedgehog rules no longer apply.
extern bool SuddenDeathAmmoRules;

// The first gear of Kind (hedgehogs: of the teams, in team order) inside the ellipse of radii
// RadiusX, RadiusY around (X, Y), Except excluded; on a wrapping world also one play width away.
// The gear of the hedgehog that owns Gear (its Hedgehog); nil when it has none or that hedgehog
// has no gear.
PGear OwnerGear(PGear Gear);
PGear FindNearbyGearOfKind(TGearType Kind, zbFloat X, zbFloat Y, int32_t RadiusX, int32_t RadiusY, PGear Except);
PGear FindGearOfKindNearPoint(TGearType Kind, zbFloat X, zbFloat Y, int32_t RadiusX, int32_t RadiusY);
PGear FindGearOfKindNear(PGear Gear, TGearType Kind, int32_t RadiusX, int32_t RadiusY);

// gstCollision by whether the gear touches anything (or only solid land) in the directions of
// its speed.
void MarkLandContact(PGear Gear);
void MarkSolidLandContact(PGear Gear);

// One pixel sideways in the direction of dX, climbing up to 6 pixels and stepping down up to 6;
// deeper ground makes the gear fall. True when it moved sideways.
bool WalkStepOverTerrain(PGear Gear);
// The same step on another copy of the collision words (the computer player's view of the land).
bool WalkStepOverTerrain(PGear Gear, const TCollisionArray& Land);

// Damage and push of one shotgun pellet to the gears around it, and its small hole.
void ShotgunPelletImpact(PGear Gear);

// The hedgehog is not a king, sudden death has not begun, and another hedgehog of its clan lives.
bool ClanHasOtherLivingHog(PGear Gear);

// Hits every gear of the list with Damage and pushes it by Power (in hundredths of the ammo's
// speed). List is the shared touch list (or a copy of it); a hanging current hedgehog near the
// ammo is added to it.
void ShoveGearsInList(PGear Ammo, int32_t Damage, int32_t Power, TGearTouchList& List);
void ShoveTouchingGears(PGear Ammo, int32_t Damage, int32_t Power);
void ShoveGearsAlongLine(PGear Ammo, int32_t Damage, int32_t Power, zbFloat X, zbFloat Y, zbFloat dX, zbFloat dY);
void ShoveCollectedGears(PGear Ammo, int32_t Damage, int32_t Power);
