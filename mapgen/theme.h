// A theme's images for land texturing: "LandTex.png" and "Border.png" of the theme's folder,
// read as 8-bit RGBA.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "integral-geometry/integral_geometry.h"

namespace mapgen::theme {

// Pixels are red, green, blue, alpha in memory: read as a little-endian word, red is the low byte.
struct ThemeSprite {
    integral_geometry::Size size;
    std::vector<uint32_t> pixels;  // row-major, rows from the top

    ThemeSprite to_transposed() const;
    // Regrouped in 4 x 4 blocks; both sides must be powers of two (else the process stops).
    // Returns the pixels and sets block_row_shift to log2(width) + 2.
    std::vector<uint32_t> to_tiled(uint32_t& block_row_shift) const;
};

enum ThemeLoadErrorKind : uint8_t { tleFile, tleDecoding, tleFormat };

struct ThemeLoadError {
    ThemeLoadErrorKind kind = tleFile;
    std::string detail;

    // The kind and the detail, for the failure message.
    std::string text() const;
};

struct Theme {
    std::optional<ThemeSprite> land_texture;
    std::optional<ThemeSprite> border_texture;

    static std::variant<Theme, ThemeLoadError> load(const std::string& folder);
};

std::variant<ThemeSprite, ThemeLoadError> load_sprite(const std::string& path);

}  // namespace mapgen::theme
