// AI land marks.
#include "ai/marks.h"

#include <algorithm>
#include <vector>

#include "core/variables.h"

namespace {

std::vector<uint8_t> Grid;
uint32_t GridWidth = 0, GridHeight = 0;

// The cell of (X, Y), or nullptr when the point lies outside the land or the grid.
uint8_t* CellAt(int32_t X, int32_t Y) {
    if (X < 0 || Y < 0 || (X & LandXBoundMask) != 0 || (Y & LandYBoundMask) != 0) return nullptr;
    const uint32_t cx = static_cast<uint32_t>(X) >> 2, cy = static_cast<uint32_t>(Y) >> 2;
    // The land may have been resized since the grid was; never read past the grid.
    if (cx >= GridWidth || cy >= GridHeight) return nullptr;
    return &Grid[size_t(cy) * GridWidth + cx];
}

}  // namespace

void InitAIGrid() {
    GridWidth = static_cast<uint32_t>(std::max(LAND_WIDTH, 0)) >> 2;
    GridHeight = static_cast<uint32_t>(std::max(LAND_HEIGHT, 0)) >> 2;
    Grid.assign(size_t(GridWidth) * GridHeight, 0);
}

void FreeAIGrid() {
    Grid.clear();
    Grid.shrink_to_fit();
    GridWidth = GridHeight = 0;
}

void ResetAIGrid() {
    std::fill(Grid.begin(), Grid.end(), uint8_t{0});
}

void MarkAIGrid(int32_t X, int32_t Y, uint8_t Bits) {
    if (uint8_t* cell = CellAt(X, Y)) *cell = static_cast<uint8_t>(*cell | Bits);
}

bool TestAIGridMark(int32_t X, int32_t Y, uint8_t Bits) {
    const uint8_t* cell = CellAt(X, Y);
    return cell != nullptr && (*cell & Bits) != 0;
}
