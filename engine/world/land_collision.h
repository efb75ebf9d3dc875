// Land collision tests: whether the land or a stamped gear blocks a gear on one side (plain,
// solid-only, pushing and shifted forms), the rectangle test, the land tangent and slopes, and
// whether a gear lies under a sprite about to be placed. All work on rounded gear positions.
#pragma once

#include <cstdint>

#include "core/images.h"
#include "core/variables.h"
#include "core/zbfloat.h"
#include "terrain/land.h"

// The collision mask of a shot made inside its owner: it ignores the owner's stamp.
inline constexpr uint16_t OwnerMask = 0xFF7F;
// A gear with OwnerMask sees everything for good once it is clear of its owner by more than 16
// pixels along the tested axis (X when AlongX, else Y).
void ReleaseOwnerMask(PGear Gear, bool AlongX);

// Edge tests: 0 when free, otherwise the masked collision word that blocks. Dir < 0 tests the
// left (upper) edge, anything else the right (lower) edge.
uint16_t LandContactX(PGear Gear, int32_t Dir);
uint16_t LandContactY(PGear Gear, int32_t Dir);
uint16_t SolidLandContactX(PGear Gear, int32_t Dir);
uint16_t SolidLandContactY(PGear Gear, int32_t Dir);
// As LandContactX/Y, but a fast gear that meets only a gear stamp shoves that gear and goes on.
uint16_t LandContactXPush(PGear Gear, int32_t Dir);
uint16_t LandContactYPush(PGear Gear, int32_t Dir);

// The X or Y test as if the gear were moved by the shift; the gear is put back afterwards.
// Without WithGear only solid land counts.
uint16_t LandContactXShifted(PGear Gear, zbFloat ShiftX, int32_t ShiftY, int32_t Dir, bool WithGear = true);
uint16_t LandContactYShifted(PGear Gear, int32_t ShiftX, int32_t ShiftY, int32_t Dir, bool WithGear = true);
// The same tests on another copy of the collision words (the computer player's view of the land).
uint16_t LandContactX(PGear Gear, int32_t Dir, const TCollisionArray& Land);
uint16_t LandContactY(PGear Gear, int32_t Dir, const TCollisionArray& Land);
uint16_t LandContactXShifted(PGear Gear, zbFloat ShiftX, int32_t ShiftY, int32_t Dir, bool WithGear,
                             const TCollisionArray& Land);
uint16_t LandContactYShifted(PGear Gear, int32_t ShiftX, int32_t ShiftY, int32_t Dir, bool WithGear,
                             const TCollisionArray& Land);

// Any cell of the rectangle (both ends included) with land (landOnly) or with anything at all.
bool RectHasLandObstacle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool landOnly);
// The direction of the land surface through the cell (X0, Y0) that the gear touched, as the chord
// between two points traced along the edge; false (and the outputs untouched) when none is found.
bool LandTangentAt(PGear Gear, int32_t X0, int32_t Y0, int32_t& DeltaX, int32_t& DeltaY, uint16_t Threshold);
// Slope of the ground under the gear, 0 when there is none.
zbFloat GroundSlopeUnderGear(PGear Gear);
// Slope of the land at one side of the gear (DirY != 0: above or below; else left or right).
zbFloat SlopeAtGearSide(PGear Gear, int32_t DirX, int32_t DirY);
// True when a gear's circle lies under an opaque pixel of the sprite frame drawn with its top
// left corner at (X, Y).
bool CheckGearsUnderSprite(TSprite Sprite, int32_t X, int32_t Y, uint32_t Frame);
