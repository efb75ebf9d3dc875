// Drawing of the game's gears for the world frame: each pass walks the gear list in its order,
// at the screen position of a gear's integer X and Y plus the camera offsets.
#pragma once

#include <cstdint>

#include "core/records.h"

// Every gear that is not invisible nor leaving the list, in list order, hedgehogs among them, so
// that a gear of a higher list order is drawn over a hedgehog.
void DrawGears();
// What follows the gear list: the order numbers over the own team's hedgehogs while a chat line
// speaks to one of them.
void DrawHedgehogs();
// What is drawn over every gear after the front water: air-mine markers, tags above gears,
// text tags and the hedgehogs' crosshair, ammo icon and tool texts.
void DrawGearOverlays();
// The pointing finger over the current hedgehog.
void DrawFingerPointer();

// One gear at its screen position (X, Y): the frozen tint, the target marker of a gear that
// carries one, then the kind's own drawing.
void DrawOneGear(PGear Gear, int32_t X, int32_t Y);
// A gear's timer text beside it, and the health text over a health crate or a barrel.
void DrawGearTextTag(PGear Gear, int32_t X, int32_t Y);
void DrawGearTagAbove(PGear Gear, int32_t X, int32_t Y);
