// The game-field functions of the C interface.
#include "game_field.h"

#include <algorithm>

#include "zbengine_future.h"

// The C header repeats the number instead of taking it from land2d; changing just one of the two
// stops the build here.
static_assert(land2d::MAX_PLAY_SIDE == ZBF_MAX_FIELD_SIDE, "the public header documents the land size limit");

namespace game_field {

GameField make_empty(uint32_t width, uint32_t height) {
    const integral_geometry::Size play(width, height);
    GameField field;
    field.collision_land = land2d::Land2D<uint16_t>::create(play, 0);
    field.pixel_land = land2d::Land2D<uint32_t>::create(play, 0);
    return field;
}

namespace {

// One line of cells at a fixed distance radius from (along, across): the scan line index is
// along ± radius, and it runs over across - radius + 1 … across + radius - 1 clipped to
// 0 … extent - 1. Wide arithmetic keeps caller-given extremes from wrapping.
struct ScanRange {
    bool empty = true;
    int32_t line = 0;
    int32_t first = 0;
    int32_t last = -1;
};

// A direction of 0 counts as positive. For along 100, across 50, radius 10 and direction 1 the
// line is 110 and the cells run from 41 to 59, clipped to the grid. A radius of 0 or less puts
// first past last, which gives an empty range.
ScanRange scan_range(int32_t along, int32_t across, int32_t radius, int8_t direction, uint32_t line_extent,
                     uint32_t across_extent) {
    ScanRange r;
    const int64_t line = direction >= 0 ? int64_t(along) + radius : int64_t(along) - radius;
    // A line off the grid is an empty range rather than an error, so the scans report no collision
    // beyond the grid's edges.
    if (line < 0 || line >= int64_t(line_extent)) return r;
    const int64_t first = std::max<int64_t>(int64_t(across) - radius + 1, 0);
    const int64_t last = std::min<int64_t>(int64_t(across) + radius - 1, int64_t(across_extent) - 1);
    if (first > last) return r;
    r.empty = false;
    r.line = int32_t(line);
    r.first = int32_t(first);
    r.last = int32_t(last);
    return r;
}

}  // namespace

uint16_t test_collision_x(const land2d::Land2D<uint16_t>& land, int32_t x, int32_t y, int32_t radius, int8_t direction,
                          uint16_t mask) {
    const ScanRange r = scan_range(x, y, radius, direction, land.width(), land.height());
    if (r.empty) return 0;
    for (int32_t row = r.first; row <= r.last; ++row) {
        const uint16_t hit = land.at(r.line, row) & mask;
        // Returns the masked bits of the topmost hit only; bits in lower cells are not merged in,
        // so test the result for non-zero rather than for one particular bit of the mask.
        if (hit != 0) return hit;
    }
    return 0;
}

uint16_t test_collision_y(const land2d::Land2D<uint16_t>& land, int32_t x, int32_t y, int32_t radius, int8_t direction,
                          uint16_t mask) {
    // The axes swap roles here: y picks the line and x the cells along it, so both the coordinates
    // and the extents go in reversed against test_collision_x.
    const ScanRange r = scan_range(y, x, radius, direction, land.height(), land.width());
    if (r.empty) return 0;
    // Cells of a row are adjacent, so one address serves the entire scan. It is taken after the
    // empty test because r.line holds the scanned row only then.
    const uint16_t* row = &land.at(0, r.line);
    for (int32_t col = r.first; col <= r.last; ++col) {
        const uint16_t hit = row[col] & mask;
        if (hit != 0) return hit;
    }
    return 0;
}

}  // namespace game_field

extern "C" {

GameField* create_empty_game_field(uint32_t width, uint32_t height) {
    return new GameField(game_field::make_empty(width, height));
}

void dispose_game_field(GameField* field) {
    delete field;
}

void get_game_field_parameters(const GameField* field, uint32_t* width, uint32_t* height, int32_t* play_width,
                               int32_t* play_height) {
    const auto& land = field->collision_land;
    *width = land.width();
    *height = land.height();
    *play_width = int32_t(land.play_width());
    *play_height = int32_t(land.play_height());
}

uint16_t land_get(const GameField* field, int32_t x, int32_t y) {
    return field->collision_land.get(x, y);
}

void land_set(GameField* field, int32_t x, int32_t y, uint16_t value) {
    field->collision_land.set(x, y, value);
}

uint16_t* land_row(GameField* field, int32_t y) {
    // The bare pointer drops the row's length; the caller has to stay below the grid width from
    // get_game_field_parameters.
    return field->collision_land.row(y).data();
}

void land_fill(GameField* field, int32_t x, int32_t y, uint16_t border_value, uint16_t fill_value) {
    field->collision_land.fill(x, y, border_value, fill_value);
}

uint32_t land_pixel_get(const GameField* field, int32_t x, int32_t y) {
    return field->pixel_land.get(x, y);
}

void land_pixel_set(GameField* field, int32_t x, int32_t y, uint32_t value) {
    field->pixel_land.set(x, y, value);
}

uint32_t* land_pixel_row(GameField* field, int32_t y) {
    // The bound for this pointer is the pixel layer's own width; get_game_field_parameters reads
    // the collision layer alone.
    return field->pixel_land.row(y).data();
}

uint16_t test_collision_x(const GameField* field, int32_t x, int32_t y, int32_t radius, int8_t direction,
                          uint16_t mask) {
    return game_field::test_collision_x(field->collision_land, x, y, radius, direction, mask);
}

uint16_t test_collision_y(const GameField* field, int32_t x, int32_t y, int32_t radius, int8_t direction,
                          uint16_t mask) {
    return game_field::test_collision_y(field->collision_land, x, y, radius, direction, mask);
}

}  // extern "C"
