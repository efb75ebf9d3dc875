// The records of "wfc_templates.toml", the wave-function-collapse template file, and its reader.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mapgen::templates::wavefront_collapse {

struct ComplexEdgeDesc {
    std::optional<std::string> begin;
    std::optional<std::string> fill;
    std::optional<std::string> end;
};

struct NonStrictComplexEdgesDesc {
    std::optional<ComplexEdgeDesc> top;
    std::optional<ComplexEdgeDesc> right;
    std::optional<ComplexEdgeDesc> bottom;
    std::optional<ComplexEdgeDesc> left;
};

struct TileDesc {
    std::string name;
    std::optional<uint8_t> weight;
    std::array<std::string, 4> edges;  // top, right, bottom, left
    std::optional<std::array<uint64_t, 4>> anti_match;
    std::optional<bool> is_negative;
    std::optional<bool> can_flip;
    std::optional<bool> can_mirror;
    std::optional<bool> can_rotate90;
    std::optional<bool> can_rotate180;
    std::optional<bool> can_rotate270;
};

struct TemplateDesc {
    uint32_t width = 0;
    uint32_t height = 0;
    std::optional<bool> can_invert;
    std::optional<bool> is_negative;
    std::optional<bool> put_girders;
    uint8_t max_hedgehogs = 0;
    std::optional<bool> wrap;
    std::optional<std::string> edges;
    std::vector<std::string> tiles;
};

struct TemplateCollectionDesc {
    std::vector<TemplateDesc> templates;
    std::map<std::string, std::vector<TileDesc>> tiles;
    std::map<std::string, NonStrictComplexEdgesDesc> edges;
    std::map<std::string, std::vector<uint64_t>> template_types;
};

// Maps the document onto the collection and checks the limits (land sizes, tile names that stay
// inside the data folder, template positions). Tile-set and border names of the templates are
// resolved later, by the conversion. On failure returns false and the error text.
bool read_template_collection(std::string_view text, TemplateCollectionDesc& out, std::string& error);

}  // namespace mapgen::templates::wavefront_collapse
