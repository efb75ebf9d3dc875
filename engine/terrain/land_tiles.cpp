// Land tiles: marks changed rectangles for the drawing, judges a tile's emptiness and releases the
// background surface at exit.
#include "terrain/land_tiles.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "core/errors.h"
#include "core/flags.h"
#include "core/variables.h"
#include "terrain/land.h"

// Keeps a record for each land tile and reads single tiles out of the colour and collision grids.
// InitLandTiles cuts the grid once the land size is set; UpdateLandTexture then flags the tiles
// under a changed rectangle and counts them in LandTileCount. Both copy functions fill the one
// LandTileBuffer, so a copy must be used before the next is made.
std::vector<TLandRecord> LandTiles;
int32_t LandTilesX = 0, LandTilesY = 0;
uint32_t LandTileBuffer[LandTileCells * LandTileCells];

namespace {

bool TileCellOpaque(const uint32_t* Row, int32_t Col) {
    return (Row[Col] >> 24) != 0;
}

}  // namespace

// With rqHalfColourMap one colour cell spans two land pixels each way, so 128 cells cover 256
// pixels and a 4096-pixel land has 16 tile columns instead of 32.
int32_t LandTileSize() {
    return (QualityFlags & rqHalfColourMap) ? 2 * LandTileCells : LandTileCells;
}

void InitLandTiles() {
    const int32_t T = LandTileSize();
    LandTilesX = LAND_WIDTH / T;
    LandTilesY = LAND_HEIGHT / T;
    LandTiles.assign(static_cast<size_t>(LandTilesX) * static_cast<size_t>(LandTilesY), TLandRecord{});
    // The records were just cleared, so the count of flagged tiles starts from zero with them.
    LandTileCount = 0;
}

void InitLandTilesModule() {
    LandTiles.clear();
    LandTilesX = LandTilesY = 0;
}

void FreeLandTiles() {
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
    // With 128-pixel tiles, X = 100 and Width = 60 end at pixel 159, so columns 0 and 1 are
    // marked. Without tiles the last index is -1 and nothing is.
    const int32_t LastTX = std::min((X + Width - 1) / T, LandTilesX - 1);
    for (int32_t TY = Y / T; TY <= LastTY; ++TY)
        for (int32_t TX = X / T; TX <= LastTX; ++TX) {
            TLandRecord& Tile = LandTileAt(TX, TY);
            // Counted only when the flag goes up, so a tile changed several times counts once.
            if (!Tile.NeedsUpload) {
                Tile.NeedsUpload = true;
                ++LandTileCount;
            }
            Tile.OnlyAdded = LandAdded;
        }
}

// Reads the whole border, then the inner cells whose row and column are both even or both odd: 508
// + 7938 of 16384 cells. The first opaque one ends the test.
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
        // The land word fills the low 16 bits under an opaque top byte: 0x8000 becomes 0xFF008000.
        for (int32_t J = 0; J < LandTileCells; ++J) LandTileBuffer[I * LandTileCells + J] = Src[J] | 0xFF000000u;
    }
    return LandTileBuffer;
}
