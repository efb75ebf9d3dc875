// The block maps of the land the think thread probes.
#include "ai/land_probe.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

std::vector<uint8_t> AirMap, SolidMap;
// One bit per cell, eight cells a byte: a non-zero word, a word with a terrain bit.
std::vector<uint8_t> AnyBits, TerrainBits;
size_t BitsWide = 0;
size_t MapWide = 0;
int32_t MapGridWidth = 0, MapGridHeight = 0;
bool MapsReady = false;

// Turns a map of 0 (a block that stops the point) and 1 (a block it may cross) into the distance
// in blocks, in the larger of the two directions, to the nearest stopping block (at most 250).
void SpreadDistances(std::vector<uint8_t>& Map, size_t Wide, size_t High) {
    constexpr uint8_t far = 250;
    for (uint8_t& b : Map) b = b != 0 ? far : 0;
    const auto at = [&](size_t bx, size_t by) -> uint8_t& { return Map[by * Wide + bx]; };
    const auto closer = [](uint8_t& D, uint8_t Next) { D = std::min<uint8_t>(D, static_cast<uint8_t>(Next + 1)); };
    for (size_t by = 0; by < High; ++by)
        for (size_t bx = 0; bx < Wide; ++bx) {
            uint8_t d = at(bx, by);
            if (d == 0) continue;
            if (bx > 0) closer(d, at(bx - 1, by));
            if (by > 0) {
                closer(d, at(bx, by - 1));
                if (bx > 0) closer(d, at(bx - 1, by - 1));
                if (bx + 1 < Wide) closer(d, at(bx + 1, by - 1));
            }
            at(bx, by) = d;
        }
    for (size_t by = High; by-- > 0;)
        for (size_t bx = Wide; bx-- > 0;) {
            uint8_t d = at(bx, by);
            if (d == 0) continue;
            if (bx + 1 < Wide) closer(d, at(bx + 1, by));
            if (by + 1 < High) {
                closer(d, at(bx, by + 1));
                if (bx + 1 < Wide) closer(d, at(bx + 1, by + 1));
                if (bx > 0) closer(d, at(bx - 1, by + 1));
            }
            at(bx, by) = d;
        }
}

// Whether a block of eight columns over the rows of a band holds a non-zero word, and a word
// without a terrain bit (one of 255 or less). The lanes are a fixed eight words, which the
// compiler takes as one vector.
struct TBlockKinds {
    bool AnyWord, SoftWord;
};
TBlockKinds BlockKinds(const std::array<const uint16_t*, 8>& Band, size_t Column) {
    std::array<uint16_t, 8> any{}, soft{};
    for (const uint16_t* row : Band) {
        const uint16_t* words = row + Column;
        for (size_t i = 0; i < 8; ++i) {
            any[i] = static_cast<uint16_t>(any[i] | words[i]);
            soft[i] = static_cast<uint16_t>(soft[i] | ((words[i] >> 8) == 0 ? 1 : 0));
        }
    }
    uint64_t anyLow, anyHigh, softLow, softHigh;
    std::memcpy(&anyLow, any.data(), 8);
    std::memcpy(&anyHigh, any.data() + 4, 8);
    std::memcpy(&softLow, soft.data(), 8);
    std::memcpy(&softHigh, soft.data() + 4, 8);
    return {(anyLow | anyHigh) != 0, (softLow | softHigh) != 0};
}

}  // namespace

void BuildLandBlocks(const TCollisionArray& Land) {
    MapsReady = false;
    const int32_t w = Land.Width, h = Land.Height;
    if (Land.Empty() || w <= 0 || h <= 0) return;
    constexpr int32_t side = 1 << TLandBlocks::Shift;
    MapWide = static_cast<size_t>((w + side - 1) / side);
    const size_t high = static_cast<size_t>((h + side - 1) / side);
    // 1 while a block may be crossed: no non-zero word for the air, no word without a terrain
    // bit for the solid land.
    AirMap.assign(MapWide * high, 1);
    SolidMap.assign(MapWide * high, 1);
    BitsWide = static_cast<size_t>((w + 7) / 8);
    AnyBits.assign(BitsWide * static_cast<size_t>(h), 0);
    TerrainBits.assign(BitsWide * static_cast<size_t>(h), 0);
    if (w % side == 0) {
        // A band of eight rows at a time, four words at once: a block has a non-zero word when
        // either half of its eight columns or'd over the band is not zero, and only words with
        // terrain bits when every lane of both halves had one in every row. Each block's rows
        // are taken together, so what is or'd and and'd stays in registers.
        for (size_t by = 0; by < high; ++by) {
            const int32_t y0 = static_cast<int32_t>(by) * side;
            const int32_t rows = std::min(y0 + side, h) - y0;
            std::array<const uint16_t*, side> band{};
            for (int32_t r = 0; r < side; ++r) band[static_cast<size_t>(r)] = Land[y0 + std::min(r, rows - 1)];
            uint8_t* air = AirMap.data() + by * MapWide;
            uint8_t* solid = SolidMap.data() + by * MapWide;
            const int32_t y1 = std::min(y0 + side, h);
            for (size_t bx = 0; bx < MapWide; ++bx) {
                // A band of fewer rows (the last) repeats its last row, which changes nothing.
                const TBlockKinds kinds = BlockKinds(band, bx * side);
                const bool empty = !kinds.AnyWord;
                const bool rock = !kinds.SoftWord;
                if (!empty) air[bx] = 0;
                if (!rock) solid[bx] = 0;
                // The bits of a block of air stay 0 and those of a block of rock are all 1; only
                // the blocks between look at their words.
                if (empty) continue;
                for (int32_t y = y0; y < y1; ++y) {
                    const size_t at = static_cast<size_t>(y) * BitsWide + bx;
                    if (rock) {
                        AnyBits[at] = TerrainBits[at] = 0xFF;
                        continue;
                    }
                    const uint16_t* words = Land[y] + bx * side;
                    uint8_t anyBits = 0, terrainBits = 0;
                    for (int32_t i = 0; i < side; ++i) {
                        anyBits = static_cast<uint8_t>(anyBits | (words[i] != 0 ? 1 << i : 0));
                        terrainBits = static_cast<uint8_t>(terrainBits | (words[i] > 255 ? 1 << i : 0));
                    }
                    AnyBits[at] = anyBits;
                    TerrainBits[at] = terrainBits;
                }
            }
        }
    } else {
        for (int32_t y = 0; y < h; ++y) {
            const uint16_t* row = Land[y];
            const size_t by = static_cast<size_t>(y / side);
            for (int32_t x = 0; x < w; ++x) {
                const size_t b = by * MapWide + static_cast<size_t>(x / side);
                const size_t at = static_cast<size_t>(y) * BitsWide + static_cast<size_t>(x / 8);
                const uint8_t bit = static_cast<uint8_t>(1 << (x % 8));
                if (row[x] != 0) {
                    AirMap[b] = 0;
                    AnyBits[at] = static_cast<uint8_t>(AnyBits[at] | bit);
                }
                if (row[x] <= 255)
                    SolidMap[b] = 0;
                else
                    TerrainBits[at] = static_cast<uint8_t>(TerrainBits[at] | bit);
            }
        }
    }
    SpreadDistances(AirMap, MapWide, high);
    SpreadDistances(SolidMap, MapWide, high);
    MapGridWidth = w;
    MapGridHeight = h;
    MapsReady = true;
}

void ForgetLandBlocks() {
    MapsReady = false;
}

TLandBlocks LandBlocks() {
    TLandBlocks b;
    if (!MapsReady) return b;
    b.Air = AirMap.data();
    b.Solid = SolidMap.data();
    b.Wide = MapWide;
    b.Any = AnyBits.data();
    b.Terrain = TerrainBits.data();
    b.BitsWide = BitsWide;
    b.GridWidth = MapGridWidth;
    b.GridHeight = MapGridHeight;
    return b;
}
