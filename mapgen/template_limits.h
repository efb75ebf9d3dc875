// Limits that every template file must meet before any land is made from it. Template files are
// outside input: a size that would overflow the grid arithmetic or ask for absurd memory, and a
// tile or theme name that would leave the data folder, are refused when the file is read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "land2d/land2d.h"

namespace mapgen::limits {

// Most tiles a wave-function-collapse template may list (before turned and mirrored copies):
// the adjacency rules grow with the square of the tile count.
inline constexpr size_t kMaxTemplateTiles = 1024;

// Largest play width or height of a template, and largest grid (cells of the power-of-two land).
inline constexpr uint32_t kMaxTemplateSide = land2d::MAX_PLAY_SIDE;
inline constexpr uint64_t kMaxGridCells = uint64_t(1) << 26;
// Most maze cells of a maze template: every walker keeps a path-back stack of one slot per maze
// cell, and the traced outline grows with the cell count.
inline constexpr uint64_t kMaxMazeCells = uint64_t(1) << 21;

// Empty when the play size is acceptable, else the reason.
std::string check_land_size(uint64_t width, uint64_t height);

// True when a name read from a data file may be used as a file or folder name below the data
// folder: no "..", no leading "/" or "\", no drive letter, no NUL, not empty.
bool is_safe_data_name(std::string_view name);

}  // namespace mapgen::limits
