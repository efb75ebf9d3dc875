// The records of "map_templates.yaml", the outline template file, and its reader.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mapgen::templates::outline {

struct PointDesc {
    uint32_t x = 0;
    uint32_t y = 0;
};

struct RectDesc {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t w = 0;
    uint32_t h = 0;
};

struct TemplateDesc {
    uint32_t width = 0;
    uint32_t height = 0;
    bool can_flip = false;
    bool can_invert = false;
    bool can_mirror = false;
    bool is_negative = false;
    bool put_girders = false;
    uint8_t max_hedgehogs = 0;
    std::vector<std::vector<RectDesc>> outline_points;
    std::optional<std::vector<std::vector<RectDesc>>> walls;
    std::vector<PointDesc> fill_points;
};

struct TemplateTypeDesc {
    std::vector<uint64_t> indices;
    std::optional<bool> force_invert;
};

struct TemplateCollectionDesc {
    std::vector<TemplateDesc> templates;
    // A type name given twice keeps the later entry.
    std::map<std::string, TemplateTypeDesc> template_types;
};

// Maps the document onto the collection and checks the limits every template must meet.
// On failure returns false and the error text (with the key path and position where known).
bool read_template_collection(std::string_view text, TemplateCollectionDesc& out, std::string& error);

}  // namespace mapgen::templates::outline
