// The game field: the opaque object of the C interface that holds a land (collision words and
// pixels) and, when a generator made it, the settings it was made with. Land generators,
// hedgehog physics and the AI planner all work on it.
#pragma once

#include <cstdint>
#include <optional>

#include "land2d/land2d.h"
#include "landgen/land_generator.h"

// The record behind the public header's opaque GameField pointer (hence global, not in a
// namespace). The two layers are independent grids, each with its own size and play box.
struct GameField {
    land2d::Land2D<uint16_t> collision_land;
    land2d::Land2D<uint32_t> pixel_land;
    std::optional<landgen::CollisionSettings> settings;
};

namespace game_field {

// Both layers made for the play size (width, height) with every cell 0, and no settings.
// A side above land2d::MAX_PLAY_SIDE stops the process before anything is allocated.
GameField make_empty(uint32_t width, uint32_t height);

// The collision scans behind test_collision_x / test_collision_y: the first non-zero
// (cell AND mask) along one column (x) or one row (y) at distance radius in the given
// direction, or 0.
uint16_t test_collision_x(const land2d::Land2D<uint16_t>& land, int32_t x, int32_t y, int32_t radius, int8_t direction,
                          uint16_t mask);
uint16_t test_collision_y(const land2d::Land2D<uint16_t>& land, int32_t x, int32_t y, int32_t radius, int8_t direction,
                          uint16_t mask);

}  // namespace game_field
