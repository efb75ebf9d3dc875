// Land texture tiles: minimal until the module lands.
#include "terrain/land_tiles.h"

void FreeLandTiles() {}
void InitLandTiles() {}
void UpdateLandTexture(int32_t, int32_t, int32_t, int32_t, bool) {}
