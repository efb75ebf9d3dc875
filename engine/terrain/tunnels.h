// Tunnels and row holes: straight bands cut along a direction (drill, blow torch, fire punch,
// kamikaze, bullets) and stacks of short row bands (hammers), each with a burnt rim.
#pragma once

#include <cstdint>

#include "core/zbfloat.h"

// One entry of a row-hole list: the columns to clear in that row group before widening.
struct TRowSpan {
    int32_t Left = 0;
    int32_t Right = 0;
};

// A tunnel from (X, Y) along (DX, DY), Ticks steps long and 2 * HalfWidth + 1 lines wide; on a
// wrapping world a cut across an edge is repeated on the other side.
void CarveTunnel(zbFloat X, zbFloat Y, zbFloat DX, zbFloat DY, int32_t Ticks, int32_t HalfWidth);
// One cut; 1 or 2 when it crossed the left or right edge of a wrapping world, else 0.
int32_t CarveTunnelSegment(zbFloat X, zbFloat Y, zbFloat DX, zbFloat DY, int32_t Ticks, int32_t HalfWidth);
// Eight rim steps from (PX, PY) along (DX, DY); (PX, PY) is left at the last step.
void CarveTunnelCap(zbFloat& PX, zbFloat& PY, zbFloat DX, zbFloat DY, bool Mark);
// Clears Count row bands (entry i at row Y + i * StepY, Radius rows above and below, widened by
// Radius) and puts a 4-cell rim around them. Spans must hold at least Count entries.
void CarveRowHoles(const TRowSpan* Spans, int32_t Radius, int32_t Y, uint32_t StepY, uint8_t Count);
