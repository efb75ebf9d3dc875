// Land drawing: the textures of the land tiles (terrain/land_tiles.h), uploaded when marked and
// drawn where visible.
#pragma once

#include <cstdint>

#include "core/records.h"

// Uploads 128 x 128 RGBA pixels into an existing tile texture (bind + image upload). nullptr
// until set; then only the texture record is made.
using TLandTileUpload = void (*)(TTexture* Texture, const uint32_t* Pixels);
extern TLandTileUpload LandTileUploadHook;

// Uploads the visible marked tiles and draws the visible ones at land position + offset.
void DrawLandTiles(int32_t OffsetX, int32_t OffsetY);
void UploadDirtyLandTiles(int32_t FromTX, int32_t ToTX, int32_t FromTY, int32_t ToTY);
// The texture of a tile; nil for a tile not uploaded or transparent.
PTexture LandTileTexture(int32_t TX, int32_t TY);
// Releases every tile texture (a video mode change, the end of the game).
void FreeLandTileTextures();
