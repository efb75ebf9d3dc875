// Land texture tiles. Minimal until the module lands: the release routine.
#pragma once

#include <cstdint>

void FreeLandTiles();

// Cuts the land colours into texture tiles (at game start).
void InitLandTiles();
// Marks the tiles under the rectangle for upload before the next frame.
void UpdateLandTexture(int32_t X, int32_t Width, int32_t Y, int32_t Height, bool OnlyDirty);
