// Land despeckle, smoothing and line drawing: the per-tick sweep of chunks that received burnt
// rim, the background texture lookup, and the one-pixel line and thick stroke of the generators
// and hand-drawn maps.
#pragma once

#include <cstdint>

// Sweeps every tagged chunk: removes loose rim cells (also across chunk borders), smooths rim
// colours, clears the tags and reports the chunks to the texture tiles. True when land was removed.
bool CleanDirtyLandChunks();
// The per-cell steps of the sweep.
bool RemoveLooseLandCell(int32_t X, int32_t Y);
void SmoothDamagedCell(int32_t X, int32_t Y);

// The colour removed basic land shows at land cell (X, Y); 0 without a background texture.
uint32_t BackgroundTexturePixel(int32_t X, int32_t Y);

// Writes Value into the words of the 8-connected line from (X1, Y1) to (X2, Y2) inside the land.
void DrawLandLine(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint16_t Value);
// A thick line: the boundary points of a circle of radius Radius carried along the segment.
uint32_t DrawLandStroke(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t Radius, uint16_t Value);
uint32_t SweepCircleAlongLine(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t DX, int32_t DY, uint16_t Value);
// The eight symmetric points of a circle step; returns how many words changed.
uint32_t SetCirclePoints(int32_t X, int32_t Y, int32_t DX, int32_t DY, uint16_t Value);

// Softens the corners of burnt rims around an empty or basic cell.
void SmoothLandCell(int32_t X, int32_t Y);
// Logs the land around (X, Y) as characters, one line per row (a debugging aid).
void DumpLandArea(int32_t X, int32_t Y, int32_t R);
