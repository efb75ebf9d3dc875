// Land texture tiles: marks changed rectangles, uploads the visible marked tiles, gives the
// texture of a tile that became transparent back, and releases the background surface at exit.
#include "terrain/land_tiles.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "core/effects.h"
#include "core/errors.h"
#include "core/flags.h"
#include "core/variables.h"
#include "presentation/render.h"
#include "presentation/textures.h"
#include "terrain/land.h"

std::vector<TLandRecord> LandTiles;
int32_t LandTilesX = 0, LandTilesY = 0;
uint32_t LandTileBuffer[LandTileCells * LandTileCells];
TLandTileUpload LandTileUploadHook = nullptr;

namespace {

// Floor division for the visible range, whose offsets may make the numerator negative.
int32_t FloorDiv(int32_t A, int32_t B) {
    int32_t Q = A / B;
    if ((A % B != 0) && ((A < 0) != (B < 0))) --Q;
    return Q;
}

bool TileCellOpaque(const uint32_t* Row, int32_t Col) {
    return (Row[Col] >> 24) != 0;
}

}  // namespace

int32_t LandTileSize() {
    return (QualityFlags & rqHalfColourMap) ? 2 * LandTileCells : LandTileCells;
}

void InitLandTiles() {
    FreeLandTileTextures();
    const int32_t T = LandTileSize();
    LandTilesX = LAND_WIDTH / T;
    LandTilesY = LAND_HEIGHT / T;
    LandTiles.assign(static_cast<size_t>(LandTilesX) * static_cast<size_t>(LandTilesY), TLandRecord{});
    LandTileCount = 0;
}

void InitLandTilesModule() {
    LandTiles.clear();
    LandTilesX = LandTilesY = 0;
}

void FreeLandTileTextures() {
    for (TLandRecord& Tile : LandTiles) ReleaseTexture(Tile.Texture);
}

void FreeLandTiles() {
    FreeLandTileTextures();
    if (LandBackSurface != nullptr) {
        SDL_FreeSurface(LandBackSurface);
        LandBackSurface = nullptr;
    }
    LandTiles.clear();
    LandTiles.shrink_to_fit();
    LandTilesX = LandTilesY = 0;
}

void UpdateLandTexture(int32_t X, int32_t Width, int32_t Y, int32_t Height, bool LandAdded) {
    if (HeadlessMode || Width <= 0 || Height <= 0) return;
    // A rectangle outside the land is a caller's fault that would corrupt the tile grid.
    if (!Ensure(X >= 0 && X < LAND_WIDTH, "UpdateLandTexture: wrong X parameter")) return;
    // The ends are summed in 64 bits so that a huge size cannot wrap round into the land.
    if (!Ensure(int64_t{X} + Width <= LAND_WIDTH, "UpdateLandTexture: wrong Width parameter")) return;
    if (!Ensure(Y >= 0 && Y < LAND_HEIGHT, "UpdateLandTexture: wrong Y parameter")) return;
    if (!Ensure(int64_t{Y} + Height <= LAND_HEIGHT, "UpdateLandTexture: wrong Height parameter")) return;
    if (!NoFatalError) return;
    const int32_t T = LandTileSize();
    // The tile grid is made at game start; a change before that has nothing to mark.
    const int32_t LastTY = std::min((Y + Height - 1) / T, LandTilesY - 1);
    const int32_t LastTX = std::min((X + Width - 1) / T, LandTilesX - 1);
    for (int32_t TY = Y / T; TY <= LastTY; ++TY)
        for (int32_t TX = X / T; TX <= LastTX; ++TX) {
            TLandRecord& Tile = LandTileAt(TX, TY);
            if (!Tile.NeedsUpload) {
                Tile.NeedsUpload = true;
                ++LandTileCount;
            }
            Tile.OnlyAdded = LandAdded;
        }
}

bool LandTileLooksEmpty(int32_t TX, int32_t TY) {
    const int32_t N = LandTileCells;
    const uint32_t* Base = &LandColors[TY * N][TX * N];
    const size_t Stride = static_cast<size_t>(LandColors.Width);
    auto Row = [&](int32_t R) { return Base + static_cast<size_t>(R) * Stride; };
    for (int32_t R = 0; R < N; ++R)
        if (TileCellOpaque(Row(R), 0) || TileCellOpaque(Row(R), N - 1)) return false;
    for (int32_t C = 1; C < N - 1; ++C)
        if (TileCellOpaque(Row(0), C) || TileCellOpaque(Row(N - 1), C)) return false;
    for (int32_t R = 2; R < N - 1; R += 2)
        for (int32_t C = 2; C < N - 1; C += 2)
            if (TileCellOpaque(Row(R), C)) return false;
    for (int32_t R = 1; R < N - 2; R += 2)
        for (int32_t C = 1; C < N - 2; C += 2)
            if (TileCellOpaque(Row(R), C)) return false;
    return true;
}

uint32_t* CopyLandTile(int32_t TX, int32_t TY) {
    for (int32_t I = 0; I < LandTileCells; ++I)
        std::memcpy(LandTileBuffer + I * LandTileCells, &LandColors[LandTileCells * TY + I][LandTileCells * TX],
                    sizeof(uint32_t) * LandTileCells);
    return LandTileBuffer;
}

uint32_t* CopyCollisionTile(int32_t TX, int32_t TY) {
    for (int32_t I = 0; I < LandTileCells; ++I) {
        const uint16_t* Src = &LandCollision[LandTileCells * TY + I][LandTileCells * TX];
        for (int32_t J = 0; J < LandTileCells; ++J) LandTileBuffer[I * LandTileCells + J] = Src[J] | 0xFF000000u;
    }
    return LandTileBuffer;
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
                ReleaseTexture(Tile.Texture);
            } else {
                if (Tile.Texture == nullptr)
                    Tile.Texture = CreateTexture(LandTileCells, LandTileCells, CopyLandTile(TX, TY));
                if (LandTileUploadHook != nullptr) LandTileUploadHook(Tile.Texture, CopyLandTile(TX, TY));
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
    for (int32_t TX = FromTX; TX <= ToTX; ++TX)
        for (int32_t TY = FromTY; TY <= ToTY; ++TY) {
            TLandRecord& Tile = LandTileAt(TX, TY);
            if (Tile.Texture == nullptr) continue;
            if (Inset)
                DrawTextureInset(OffsetX + TX * T, OffsetY + TY * T, Tile.Texture, Scale, 1.0f / 256.0f);
            else
                DrawTexture(OffsetX + TX * T, OffsetY + TY * T, Tile.Texture, Scale);
        }
}
