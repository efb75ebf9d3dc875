// Water: the body (a gradient from the water line to the bottom of the view, and the sea walls
// beside the play area when the world edge is the sea) and the animated wave strips, both drawn
// as one triangle strip over the shared scratch points.
#pragma once

#include <cstdint>

// Fills the outline points and gives the part of the strip to draw; Count 0: nothing.
void ComputeWaterQuad(bool Sea, int32_t Top, int32_t SeaTop, int32_t SeaInnerLeft, int32_t OuterLeft,
                      int32_t SeaInnerRight, int32_t OuterRight, int32_t Bottom, int32_t& First, int32_t& Count);
void DrawWater(uint8_t Alpha, int32_t OffsetY, int32_t EdgeOffset);
void DrawWaves(int32_t Dir, int32_t ShiftX, int32_t OffsetY, int32_t EdgeOffset, uint8_t Tint);
// Forgets that a broken wave animation was reported (a new theme may be loaded).
void ResetWaterReports();
