// Water: whether a falling or flying gear has reached the water (below WaterLine, or beyond the
// sides of a sea-edged world) and what follows: skipping off the surface, diving, sinking, or the
// revival of a resurrectable hedgehog; and the splash.
#pragma once

#include <cstdint>

#include "core/variables.h"

// Whether the point (X, Y) is in the water: below WaterLine, or beyond the sides of a sea-edged
// world (BeyondSeaEdge).
bool PointInWater(int64_t X, int64_t Y);
bool BeyondSeaEdge(int64_t X);

// Depth in pixels of the visible water body below WaterLine.
inline constexpr int32_t VisibleWaterDepth = 128;

// True when the gear went under (it sinks, was deleted, put back or revived); Gear may be nil
// afterwards.
bool HandleGearInWater(PGear& Gear);
void MakeWaterSplash(PGear Gear, bool Skipping);
// Hands the gear to the sinking step.
void StartDrowning(PGear Gear);
// Brings a drowned or dying hedgehog back on a new spot with its reset health; Gear becomes nil
// when no spot is found (the hedgehog is deleted).
void ReviveHedgehog(PGear& Gear);
