// Tiles of the wave-function-collapse generator: named edges, the tile with its shared image,
// anti-match masks and placement state, the turns and mirrors, the fit test, and loading a tile's
// pixels raw from a PNG file.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "vec2d/vec2d.h"

namespace landgen::wavefront_collapse {

enum Side : uint8_t { sideTop, sideRight, sideBottom, sideLeft, sideCount };
constexpr Side opposite(Side s) {
    return Side((s + 2) % 4);
}

struct EdgeDescription;

struct Edge {
    std::string id;  // the lesser of the written name and its reverse
    bool symmetrical = false;
    bool reverse = false;  // this tile reads its edge as id backwards
    bool forbid_empty = false;

    static Edge from_description(const EdgeDescription& description);
    // The name in this tile's reading direction.
    std::string name() const;
    Edge reversed() const;
    // Whether this edge fits facing the other one.
    bool fits(const Edge& other) const { return id == other.id && (reverse != other.reverse || symmetrical); }
};

using EdgeSet = std::array<Edge, 4>;  // top, right, bottom, left

struct TileImage {
    EdgeSet edges;
    std::shared_ptr<const vec2d::Vec2D<uint16_t>> image;
    std::array<uint64_t, 4> anti_match{};
    bool transposed = false;
    uint8_t orientation = 0;
    uint8_t weight = 0;

    static TileImage create(std::shared_ptr<const vec2d::Vec2D<uint16_t>> image, uint8_t weight, EdgeSet edges,
                            std::array<uint64_t, 4> anti_match);

    TileImage rotated90() const;
    TileImage rotated180() const;
    TileImage rotated270() const;
    TileImage flipped() const;
    TileImage mirrored() const;

    // Whether other may lie on the given side of this tile.
    bool is_compatible(const TileImage& other, Side side) const;

    // Columns and rows of land the tile covers when placed.
    uint32_t block_width() const { return transposed ? image->height() : image->width(); }
    uint32_t block_height() const { return transposed ? image->width() : image->height(); }
    // The land value for cell (tx, ty) of the placed block; empty outside the image.
    uint16_t pixel(uint32_t tx, uint32_t ty, uint16_t empty) const {
        const uint32_t w = image->width(), h = image->height();
        uint32_t sx, sy;
        if (!transposed) {
            sx = (orientation & 2) ? w - 1 - tx : tx;
            sy = (orientation & 1) ? h - 1 - ty : ty;
        } else {
            sx = (orientation & 1) ? w - 1 - ty : ty;
            sy = (orientation & 2) ? tx : h - 1 - tx;
        }
        if (sx >= w || sy >= h) return empty;
        return image->at(sx, sy);
    }
};

// Reads a tile's pixels as the PNG stores them (no conversion): one cell per sample group, set
// when its first byte is not zero. None when the file cannot be opened or decoded or needs more
// than 64 MiB; a frame with more sample groups than cells (16-bit samples) stops the process.
std::optional<vec2d::Vec2D<uint16_t>> load_tile_image(const std::string& path, uint16_t empty_value,
                                                      uint16_t solid_value, bool is_negative);

}  // namespace landgen::wavefront_collapse
