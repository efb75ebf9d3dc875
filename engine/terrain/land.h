// Land maps: the collision word grid, the colour grid and the dirty-chunk tags, their sizing to
// powers of two, and the play area inside them. Every module reads and writes the grids directly;
// the collision word is the one shared language of land and gears.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "core/variables.h"  // LAND_WIDTH, LAND_HEIGHT, the bound masks, WaterLine, QualityFlags

// ---- The collision word ----
// High byte: what kind of land the cell is. Low byte: stamps of the gear circles covering it.
inline constexpr uint16_t lfBasic = 0x8000;           // destructible land
inline constexpr uint16_t lfIndestructible = 0x4000;  // borders; holes and tunnels leave it
inline constexpr uint16_t lfObject = 0x2000;          // objects, girders, placed sprites
inline constexpr uint16_t lfDamaged = 0x1000;         // burnt rim, swept by the despeckle
inline constexpr uint16_t lfIce = 0x0800;
inline constexpr uint16_t lfBouncy = 0x0400;
inline constexpr uint16_t lfLandMask = 0xFF00;
inline constexpr uint16_t lfCurHogCrate = 0x0080;   // one-bit stamp of the current hog and crates
inline constexpr uint16_t lfNotHHObjMask = 0x0070;  // counter 0..7 of other gears' circles
inline constexpr uint16_t lfHHMask = 0x000F;        // counter 0..15 of hedgehog circles
inline constexpr uint16_t lfAllObjMask = 0x00FF;

// Size of a dirty chunk in land cells.
inline constexpr int32_t LandChunkSize = 32;

// A zeroed block of Bytes for a land grid or another land-sized buffer; nil when there is no
// memory. Freed with std::free.
void* AllocateLandBlock(std::size_t Bytes);

// The storage of the grids: zeroed by the C library, which takes a large block as fresh pages
// from the system that are zero already and touches none of them, so a new grid is not written
// twice, and the pages that nothing writes (open sky) are never made. Cells made without a value
// keep the zero they were allocated with: a grid is only ever made whole (see ResizeGrid), never
// grown inside capacity it had used.
template <typename T>
struct TZeroedAllocator {
    using value_type = T;
    TZeroedAllocator() = default;
    template <typename U>
    TZeroedAllocator(const TZeroedAllocator<U>&) {}
    T* allocate(std::size_t N) {
        if (void* P = AllocateLandBlock(N * sizeof(T))) return static_cast<T*>(P);
        throw std::bad_alloc();
    }
    void deallocate(T* P, std::size_t) { std::free(P); }
    template <typename U>
    void construct(U*) {}
    template <typename U, typename... TArgs>
    void construct(U* P, TArgs&&... Args) {
        ::new (static_cast<void*>(P)) U(std::forward<TArgs>(Args)...);
    }
    bool operator==(const TZeroedAllocator&) const = default;
};

// A grid stored as one block of rows: Grid[y][x], and whole rows are contiguous runs.
template <typename T>
struct TLandGrid {
    std::vector<T, TZeroedAllocator<T>> Cells;
    int32_t Width = 0;   // columns
    int32_t Height = 0;  // rows

    T* operator[](int32_t Y) { return Cells.data() + static_cast<size_t>(Y) * static_cast<size_t>(Width); }
    const T* operator[](int32_t Y) const { return Cells.data() + static_cast<size_t>(Y) * static_cast<size_t>(Width); }
    bool Empty() const { return Cells.empty(); }
};

using TCollisionArray = TLandGrid<uint16_t>;  // collision and flag words
using TLandArray = TLandGrid<uint32_t>;       // colours 0xAABBGGRR
using TDirtyTag = TLandGrid<uint8_t>;         // 1 per 32 x 32 chunk that needs the sweep

extern TCollisionArray LandCollision;
extern TLandArray LandColors;
extern TDirtyTag LandDirtyChunks;

// 1 when the colour grid is halved (reduced quality), else 0: land cell (x, y) uses colour cell
// (x >> LandColorShift, y >> LandColorShift). Set whenever the grids are sized.
extern int32_t LandColorShift;

// Play area: columns LeftX .. RightX (inclusive), rows TopY .. LAND_HEIGHT - 1.
extern int32_t LeftX, RightX, TopY, playWidth, playHeight;

inline bool IsLandX(int32_t X) {
    return (X & LandXBoundMask) == 0;
}
inline bool IsLandY(int32_t Y) {
    return (Y & LandYBoundMask) == 0;
}
inline bool IsLandCell(int32_t X, int32_t Y) {
    return ((X & LandXBoundMask) | (Y & LandYBoundMask)) == 0;
}

// The colour cell that land cell (X, Y) writes; the cell must lie inside the land.
inline uint32_t& LandColorAt(int32_t X, int32_t Y) {
    return LandColors[Y >> LandColorShift][X >> LandColorShift];
}
// The dirty tag of the chunk holding land cell (X, Y).
inline uint8_t& LandDirtyAt(int32_t X, int32_t Y) {
    return LandDirtyChunks[Y / LandChunkSize][X / LandChunkSize];
}

// Sizes the land to at least Width x Height (powers of two). The same size keeps the contents;
// either way the sky span is recomputed.
void SetLandSize(uint32_t Width, uint32_t Height);
// Narrows LeftX / RightX to the land actually present, with a 200-pixel margin.
void ComputePlayBounds();

void InitLand();
void FreeLand();
