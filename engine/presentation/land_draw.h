// Land drawing: the textures of the land tiles (terrain/land_tiles.h), uploaded when marked and
// drawn where visible.
#pragma once

#include <cstdint>

#include "core/records.h"

// Told of every tile upload with the tile's 128 x 128 RGBA pixels, after the texture has them
// (tests watch uploads through it); nullptr in a game.
using TLandTileUpload = void (*)(TTexture* Texture, const uint32_t* Pixels);
extern TLandTileUpload LandTileUploadHook;

// Uploads the visible marked tiles and draws the visible ones at land position + offset.
void DrawLandTiles(int32_t OffsetX, int32_t OffsetY);
void UploadDirtyLandTiles(int32_t FromTX, int32_t ToTX, int32_t FromTY, int32_t ToTY);
// The texture of a tile; nil for a tile not uploaded or transparent.
PTexture LandTileTexture(int32_t TX, int32_t TY);
// Releases every tile texture (a video mode change, the end of the game).
void FreeLandTileTextures();
