// Land drawing: the textures of the land tiles, uploaded when the land marked them changed and
// drawn where they are visible; a tile that became transparent gives its texture back. Headless
// runs do no texture work at all.
#include "presentation/land_draw.h"

#include <algorithm>

#include "core/flags.h"
#include "core/variables.h"
#include "presentation/gl.h"
#include "presentation/render.h"
#include "presentation/textures.h"
#include "terrain/land_tiles.h"

TLandTileUpload LandTileUploadHook = nullptr;

namespace {

// By tile like LandTiles; remade whenever the land cut a new grid.
std::vector<PTexture> TileTextures;

// Floor division for the visible range, whose offsets may make the numerator negative.
int32_t FloorDiv(int32_t A, int32_t B) {
    int32_t Q = A / B;
    if ((A % B != 0) && ((A < 0) != (B < 0))) --Q;
    return Q;
}

PTexture& TileTexture(int32_t TX, int32_t TY) {
    if (TileTextures.size() != LandTiles.size()) {
        FreeLandTileTextures();
        TileTextures.assign(LandTiles.size(), nullptr);
    }
    return TileTextures[static_cast<size_t>(TX * LandTilesY + TY)];
}

}  // namespace

PTexture LandTileTexture(int32_t TX, int32_t TY) {
    return TileTexture(TX, TY);
}

void FreeLandTileTextures() {
    for (PTexture& T : TileTextures) ReleaseTexture(T);
    TileTextures.clear();
}

void UploadDirtyLandTiles(int32_t FromTX, int32_t ToTX, int32_t FromTY, int32_t ToTY) {
    if (HeadlessMode) return;
    for (int32_t TX = FromTX; TX <= ToTX; ++TX)
        for (int32_t TY = FromTY; TY <= ToTY; ++TY) {
            TLandRecord& Tile = LandTileAt(TX, TY);
            if (!Tile.NeedsUpload) continue;
            Tile.NeedsUpload = false;
            --LandTileCount;
            const bool Added = Tile.OnlyAdded;
            Tile.OnlyAdded = false;
            if (!Added && LandTileLooksEmpty(TX, TY)) {
                ReleaseTexture(TileTexture(TX, TY));
            } else {
                PTexture& Texture = TileTexture(TX, TY);
                // A tile that already has a texture takes the changed cells (a crater, a girder).
                if (Texture == nullptr)
                    Texture = CreateTexture(LandTileCells, LandTileCells, CopyLandTile(TX, TY));
                else
                    ReplaceTexturePixels(Texture, CopyLandTile(TX, TY));
                if (LandTileUploadHook != nullptr) {
                    LandTileUploadHook(Texture, CopyLandTile(TX, TY));
                    // The new cells may be translucent; the tile blends from now on.
                    Texture->opaque = false;
                }
            }
            if (LandTileCount <= 0) return;
        }
}

void DrawLandTiles(int32_t OffsetX, int32_t OffsetY) {
    float Scale = 1.0f;
    bool Inset = false;
    if (QualityFlags & rqHalfColourMap) {
        Scale = 2.0f;
        Inset = (QualityFlags & rqUnclampedTextures) != 0;
    }
    const int32_t T = LandTileSize();
    const int32_t FromTX = std::max(0, FloorDiv(VisibleLeftX - OffsetX, T));
    const int32_t ToTX = std::min(LandTilesX - 1, FloorDiv(VisibleRightX - OffsetX, T));
    const int32_t FromTY = std::max(0, FloorDiv(VisibleBottomY - OffsetY, T));
    const int32_t ToTY = std::min(LandTilesY - 1, FloorDiv(VisibleTopY - OffsetY, T));
    if (FromTX > ToTX || FromTY > ToTY) return;
    if (LandTileCount > 0) UploadDirtyLandTiles(FromTX, ToTX, FromTY, ToTY);
    // A tile without a translucent cell under an opaque tint covers what is below it exactly as
    // blending it would.
    const bool opaqueTint = (LastTint & 0xFFu) == 0xFFu;
    bool blendOff = false;
    for (int32_t TX = FromTX; TX <= ToTX; ++TX)
        for (int32_t TY = FromTY; TY <= ToTY; ++TY) {
            const PTexture Texture = TileTexture(TX, TY);
            if (Texture == nullptr) continue;
            const bool opaque = opaqueTint && Texture->opaque;
            if (opaque != blendOff) {
                if (opaque)
                    gl.Disable(GL_BLEND);
                else
                    gl.Enable(GL_BLEND);
                blendOff = opaque;
            }
            if (Inset)
                DrawTextureInset(OffsetX + TX * T, OffsetY + TY * T, Texture, Scale, 1.0f / 256.0f);
            else
                DrawTexture(OffsetX + TX * T, OffsetY + TY * T, Texture, Scale);
        }
    if (blendOff) gl.Enable(GL_BLEND);
}
