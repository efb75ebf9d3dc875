// Land texture tiles: the colour grid cut into 128 x 128 tiles, marking of changed rectangles,
// the emptiness sampling and the upload and drawing of visible tiles. The GL upload goes through
// LandTileUploadHook, which the presentation fills; headless runs do no texture work at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct TTexture;

inline constexpr int32_t LandTileCells = 128;  // colour cells per tile side

struct TLandRecord {
    bool NeedsUpload = false;  // changed since the last upload
    bool OnlyAdded = false;    // the last change only added land, so the tile cannot be empty
    TTexture* Texture = nullptr;
};

// Tiles by column, then row: LandTiles[TX * LandTilesY + TY] through LandTileAt.
extern std::vector<TLandRecord> LandTiles;
extern int32_t LandTilesX, LandTilesY;
// One tile's colours, row by row.
extern uint32_t LandTileBuffer[LandTileCells * LandTileCells];

// Uploads 128 x 128 RGBA pixels into an existing tile texture (bind + image upload). nullptr
// until the presentation sets it; then only the texture record is made.
using TLandTileUpload = void (*)(TTexture* Texture, const uint32_t* Pixels);
extern TLandTileUpload LandTileUploadHook;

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
// Uploads the visible marked tiles and draws the visible ones at land position + offset.
void DrawLandTiles(int32_t OffsetX, int32_t OffsetY);
void UploadDirtyLandTiles(int32_t FromTX, int32_t ToTX, int32_t FromTY, int32_t ToTY);
uint32_t* CopyLandTile(int32_t TX, int32_t TY);
uint32_t* CopyCollisionTile(int32_t TX, int32_t TY);
void FreeLandTileTextures();
// The sampled emptiness test of one tile (border plus a checkerboard of the inside).
bool LandTileLooksEmpty(int32_t TX, int32_t TY);
