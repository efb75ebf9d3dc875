// The wave-function-collapse land generator and the template descriptions it works from.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "landgen/land_generator.h"
#include "landgen/wfc_solver.h"
#include "landgen/wfc_tile_image.h"

namespace landgen::wavefront_collapse {

struct EdgeDescription {
    std::string name;  // canonical: the lesser of the written name and its reverse
    bool reversed = false;
    bool symmetrical = false;
    bool forbid_empty = false;

    // From a written edge name: one leading "!" marks forbid_empty; the name is reversed by
    // character (UTF-8 aware).
    static EdgeDescription from_text(std::string_view text);
};

struct EdgesDescription {
    EdgeDescription top, right, bottom, left;
};

struct ComplexEdgeDescription {
    std::optional<EdgeDescription> begin;
    std::optional<EdgeDescription> fill;
    std::optional<EdgeDescription> end;
};

struct NonStrictComplexEdgesDescription {
    std::optional<ComplexEdgeDescription> top, right, bottom, left;
};

struct TileDescription {
    std::string name;  // file name inside "Tiles"
    uint8_t weight = 10;
    EdgesDescription edges;
    std::optional<std::array<uint64_t, 4>> anti_match;
    bool is_negative = false;
    bool can_flip = false;
    bool can_mirror = false;
    bool can_rotate90 = false;
    bool can_rotate180 = false;
    bool can_rotate270 = false;
};

struct TemplateDescription {
    std::vector<TileDescription> tiles;
    NonStrictComplexEdgesDescription edges;
    integral_geometry::Size size;
    bool can_invert = false;
    bool is_negative = false;
    bool wrap = false;
};

class WavefrontCollapseLandGenerator {
  public:
    WavefrontCollapseLandGenerator(TemplateDescription description, std::string data_path)
        : template_(std::move(description)), data_path_(std::move(data_path)) {}

    // The feature size (distance_divisor) must lie in 1 ... 25, otherwise the process stops.
    land2d::Land2D<uint16_t> generate_land(const CollisionSettings& settings,
                                           lfprng::LaggedFibonacciPRNG& random) const;

    // The tiles of the template with their transformed copies, in tile-number order; a tile
    // whose image cannot be loaded is reported and left out.
    std::vector<TileImage> load_tiles(const CollisionSettings& settings) const;
    // One rule per tile, from the tiles' edges and the template's border description.
    std::vector<CollapseRule> build_rules(const std::vector<TileImage>& tiles, uint32_t feature_size) const;

    const TemplateDescription& description() const { return template_; }

  private:
    TemplateDescription template_;
    std::string data_path_;
};

}  // namespace landgen::wavefront_collapse
