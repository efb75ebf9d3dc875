// Land tiles: the colour grid cut into 128 x 128 tiles, the marking of changed rectangles for the
// drawing (presentation/land_draw.h uploads and draws them) and the emptiness sampling.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr int32_t LandTileCells = 128;  // colour cells per tile side

struct TLandRecord {
    bool NeedsUpload = false;  // changed since the last upload
    bool OnlyAdded = false;    // the last change only added land, so the tile cannot be empty
};

// Tiles by column, then row: LandTiles[TX * LandTilesY + TY] through LandTileAt.
extern std::vector<TLandRecord> LandTiles;
extern int32_t LandTilesX, LandTilesY;
// One tile's colours, row by row.
extern uint32_t LandTileBuffer[LandTileCells * LandTileCells];

// Land pixels per tile side: 128, or 256 when the colour grid is halved.
int32_t LandTileSize();
inline TLandRecord& LandTileAt(int32_t TX, int32_t TY) {
    return LandTiles[static_cast<size_t>(TX * LandTilesY + TY)];
}

// Sizes the tile grid from the land size, all records cleared.
void InitLandTiles();
// The module's start: no tiles until the land is made and InitLandTiles cuts it.
void InitLandTilesModule();
void FreeLandTiles();
// Marks the tiles under a land rectangle for upload; the rectangle must lie inside the land.
void UpdateLandTexture(int32_t X, int32_t Width, int32_t Y, int32_t Height, bool LandAdded);
uint32_t* CopyLandTile(int32_t TX, int32_t TY);
uint32_t* CopyCollisionTile(int32_t TX, int32_t TY);
// The sampled emptiness test of one tile (border plus a checkerboard of the inside).
bool LandTileLooksEmpty(int32_t TX, int32_t TY);
