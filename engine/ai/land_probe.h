// The land as the AI's hot loops read it.
//
// TLandWords looks the grid's cells, row stride and bounds up once, so that a probe of the four
// corners of a square is a few compares and four loads; its answers are those of the bound masks
// and the grid (a corner outside the land, or a land with no cells, answers false).
//
// The block maps (and the bit maps beside them) summarise a land the think thread holds still (the view's copy during a
// decision) in blocks of 8 x 8 cells: for each block, how many blocks away (in the larger of the
// two directions) the nearest block holding any non-zero word is (0 for such a block itself), and
// the nearest block holding a word without a terrain bit. A point whose probe corners lie in
// blocks of air, or in blocks of solid terrain, needs no look at the words until it has moved
// that far: flights through open air and drills through rock skip the words there.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/variables.h"
#include "terrain/land.h"

struct TLandWords {
    const uint16_t* Cells = nullptr;
    size_t Stride = 0;
    // The land's bounds as the bound masks give them; 0 when the grid has no cells.
    int64_t Width = 0, Height = 0;

    explicit TLandWords(const TCollisionArray& Land)
        : Cells(Land.Cells.data()),
          Stride(static_cast<size_t>(Land.Width)),
          Width(Land.Empty() ? 0 : int64_t{LAND_WIDTH}),
          Height(Land.Empty() ? 0 : int64_t{LAND_HEIGHT}) {}

    bool Inside(int64_t X, int64_t Y) const {
        return static_cast<uint64_t>(X) < static_cast<uint64_t>(Width) &&
               static_cast<uint64_t>(Y) < static_cast<uint64_t>(Height);
    }
    // The word at a point inside the land.
    uint16_t At(int64_t X, int64_t Y) const { return Cells[static_cast<size_t>(Y) * Stride + static_cast<size_t>(X)]; }
    // The four corner words of the square of half-size R around (X, Y) or'd together; 0 when a
    // corner lies outside the land. A terrain bit is a word above 255: the mask 0xFF00.
    uint16_t Corners(int32_t X, int32_t Y, int32_t R) const {
        const int64_t l = int64_t{X} - R, r = int64_t{X} + R, t = int64_t{Y} - R, b = int64_t{Y} + R;
        if (!Inside(l, t) || !Inside(r, b)) return 0;
        const uint16_t* top = Cells + static_cast<size_t>(t) * Stride;
        const uint16_t* bottom = Cells + static_cast<size_t>(b) * Stride;
        return static_cast<uint16_t>(top[l] | top[r] | bottom[l] | bottom[r]);
    }
};

struct TLandBlocks {
    static constexpr int32_t Shift = 3;
    // Null when no maps are ready.
    const uint8_t* Air = nullptr;
    const uint8_t* Solid = nullptr;
    size_t Wide = 0;
    int32_t GridWidth = 0, GridHeight = 0;
    // The words again at one bit a cell, eight cells a byte (a sixteenth of their size, so that
    // the probes of many flights stay in the caches): a non-zero word, a word with a terrain bit.
    const uint8_t* Any = nullptr;
    const uint8_t* Terrain = nullptr;
    size_t BitsWide = 0;

    // Whether a corner of the square of half-size R around (X, Y) has its bit in Bits (Any or
    // Terrain), as TLandWords::Corners answers for the words: false when a corner lies outside
    // the land.
    bool Corners(const uint8_t* Bits, int32_t X, int32_t Y, int32_t R) const {
        const int64_t l = int64_t{X} - R, r = int64_t{X} + R, t = int64_t{Y} - R, b = int64_t{Y} + R;
        if (!InGrid(l, t) || !InGrid(r, b)) return false;
        const uint8_t* top = Bits + static_cast<size_t>(t) * BitsWide;
        const uint8_t* bottom = Bits + static_cast<size_t>(b) * BitsWide;
        const size_t lb = static_cast<size_t>(l) >> 3, rb = static_cast<size_t>(r) >> 3;
        const int32_t ls = static_cast<int32_t>(l & 7), rs = static_cast<int32_t>(r & 7);
        return (((top[lb] | bottom[lb]) >> ls) | ((top[rb] | bottom[rb]) >> rs)) & 1;
    }
    bool InGrid(int64_t X, int64_t Y) const {
        return static_cast<uint64_t>(X) < static_cast<uint64_t>(GridWidth) &&
               static_cast<uint64_t>(Y) < static_cast<uint64_t>(GridHeight);
    }

    // How many cells a point may move from (X, Y) while a probe of half-size R around it (its
    // position truncated) meets no non-zero word; 0 when unknown.
    double AirClearance(int32_t X, int32_t Y, int32_t R) const { return Clearance(Air, X, Y, R); }
    // The same for meeting only words with a terrain bit, which also keeps the corners inside the
    // land.
    double SolidClearance(int32_t X, int32_t Y, int32_t R) const {
        const double rock = Clearance(Solid, X, Y, R);
        if (rock <= 0) return 0;
        const int32_t edge = std::min(std::min(X, Y), std::min(GridWidth - 1 - X, GridHeight - 1 - Y));
        return std::min(rock, static_cast<double>(edge) - R - 1);
    }

  private:
    double Clearance(const uint8_t* Distances, int32_t X, int32_t Y, int32_t R) const {
        if (Distances == nullptr || X < 0 || Y < 0 || X >= GridWidth || Y >= GridHeight) return 0;
        const uint8_t d = Distances[static_cast<size_t>(Y >> Shift) * Wide + static_cast<size_t>(X >> Shift)];
        // Cells of a block d blocks away lie at least (d - 1) * 8 + 1 cells off; one more for
        // the truncation of a moving point.
        return d <= 1 ? 0 : (d - 1) * 8 + 1 - R - 2;
    }
};

// Think thread: builds the maps of Land (which must stay as it is until they are forgotten), or
// forgets them. The bit maps answer as the words do only when the grid is as large as the bound
// masks say: the caller builds them only then.
void BuildLandBlocks(const TCollisionArray& Land);
void ForgetLandBlocks();
TLandBlocks LandBlocks();
