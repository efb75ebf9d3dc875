// Place finding: a free spot on the land for a gear (a gap tall enough, ground under it, away from
// other gears), searched column by column across a range and chosen with the game generator, so
// that every peer and replay places gears alike.
#pragma once

#include <cstdint>

#include "core/variables.h"

// Puts the gear on a spot between Left and Right, at the top of the gap when Fall, else standing
// on the ground. With TryHarder the spacing and then the ground rules are relaxed. When nothing
// is found the gear is deleted and Gear becomes nil (a hedgehog at game start first gets random
// tries).
void FindPlace(PGear& Gear, bool Fall, int32_t Left, int32_t Right, bool TryHarder = false);
// While set, FindPlace only marks a gear it cannot place for the tick loop (gmDelete) and still
// makes Gear nil: set around a script's call at a point where no gear may be freed.
extern bool DeferUnplacedGearDeletion;
// The same search without the deletion: false when no spot was found and the gear is left where
// it was, for callers that may not free a gear at this point.
bool TryFindPlace(PGear Gear, bool Fall, int32_t Left, int32_t Right, bool TryHarder = false);

// Cells of row Y from X - HalfWidth to X + HalfWidth (clipped to the land) with a bit of MaskIn and
// none of MaskOut, counted up to N; 0 when the row is outside the land.
uint32_t CountLandRunInRow(int32_t X, int32_t Y, int32_t HalfWidth, int32_t N, uint16_t MaskIn, uint16_t MaskOut);
// Whether N of the cells in the outer N - 1 columns on each side of the span have a Mask bit.
bool LandNearColumnEdge(int32_t X, int32_t Y, int32_t HalfWidth, int32_t N, uint16_t Mask);
// No gear of the first six kinds lies inside or on the ellipse of radii RX, RY around (X, Y).
bool SpotClearOfGears(int32_t X, int32_t Y, int32_t RX, int32_t RY);
