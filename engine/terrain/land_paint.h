// Land painting: the ten span modes applied to runs of a row, the midpoint disc walk that feeds
// them, and on top of it explosion holes, disc fills, gear circle stamps and freezing.
#pragma once

#include <cstdint>

// Span modes of ApplyLandSpanMode.
enum TLandSpanMode : uint8_t {
    lsmClear = 0,     // transparent, unless indestructible
    lsmExplode = 1,   // background texture or transparent; the word is kept
    lsmRim = 2,       // burnt rim on basic and object land, marked for the sweep
    lsmFreeze = 3,    // ice
    lsmObjectUp = 4,  // gear stamp counters and the current-hog/crate bit
    lsmObjectDown = 5,
    lsmHedgehogUp = 6,
    lsmHedgehogDown = 7,
    lsmCrateOn = 8,
    lsmCrateOff = 9,
    lsmCount
};

// Cells X1 .. X2 of row Y (none when X1 > X2); the caller keeps the run inside the land. Only
// lsmExplode returns a count: the cells that took the background texture.
uint32_t ApplyLandSpanMode(int32_t Y, int32_t X1, int32_t X2, uint8_t Mode);
// The four runs of one step (DX, DY) of the disc walk around (X, Y), rows outside the land skipped
// and columns clipped.
uint32_t ApplyCircleSpans(int32_t X, int32_t Y, int32_t DX, int32_t DY, uint8_t Mode);
// The whole disc of radius Radius in one mode.
uint32_t ModifyLandDisc(int32_t X, int32_t Y, int32_t Radius, uint8_t Mode);
// Sets every non-indestructible word of the disc to Value; returns the words that changed.
uint32_t FillLandDisc(int32_t X, int32_t Y, int32_t Radius, uint16_t Value);
// Stamps (Add) or unstamps one gear's collision circle in the low byte of the collision word.
void UpdateGearCircleInLand(int32_t X, int32_t Y, int32_t Radius, bool Add, bool CurHogCrate, bool IsHedgehog);
// The hole of an explosion: background band, cleared words, burnt rim; reports the box to the
// texture tiles. Returns roughly how many dirt cells were removed.
uint32_t CarveExplosionHole(int32_t X, int32_t Y, int32_t Radius);
// Freezes empty water cells (below the water line, or the sea band at a world edge) into ice land.
void FreezeWaterArea(int32_t X, int32_t Y, int32_t Radius, int32_t Width);

// Over blended onto Under (colours 0xAABBGGRR).
uint32_t BlendPixelOver(uint32_t Under, uint32_t Over);
// Cells of the 3 x 3 block around (X, Y) without any land bit but ice; 9 at the land's edge.
int32_t CountFreeNeighbours(int32_t X, int32_t Y);
// Gives colour cell (CX, CY) the ice look.
void IceTintPixel(int32_t CX, int32_t CY);

// Single-cell forms of the explode and freeze modes (land cell X, Y; colour cell CX, CY).
uint32_t ExplosionPixel(int32_t X, int32_t Y, int32_t CX, int32_t CY);
void FreezeLandCell(int32_t X, int32_t Y, int32_t CX, int32_t CY);

// Calls Visit(dx, dy) for every step of the midpoint walk of a disc of radius R (R >= 0).
template <typename TVisit>
void WalkDisc(int32_t R, TVisit&& Visit) {
    int32_t DX = 0, DY = R, D = 3 - 2 * R;
    while (DX < DY) {
        Visit(DX, DY);
        if (D < 0) {
            D += 4 * DX + 6;
        } else {
            D += 4 * (DX - DY) + 10;
            --DY;
        }
        ++DX;
    }
    if (DX == DY) Visit(DX, DY);
}
