// The records of "maze_templates.yaml", the maze template file, and its reader.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace mapgen::templates::maze {

struct TemplateDesc {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t max_hedgehogs = 0;
    uint32_t cell_size = 0;
    uint32_t distortion_limiting_factor = 0;
    uint32_t braidness = 0;
    bool invert = false;
};

struct TemplateCollectionDesc {
    std::vector<TemplateDesc> templates;
    // A type name given twice keeps the later entry.
    std::map<std::string, std::vector<uint64_t>> template_types;
};

// Maps the document onto the collection and checks the limits a maze template must meet (a cell
// size of at least 1, at least five maze cells across and three down, a braidness of at least 1
// unless inverted, a distortion factor of at least 1). On failure returns false and the error.
bool read_template_collection(std::string_view text, TemplateCollectionDesc& out, std::string& error);

}  // namespace mapgen::templates::maze
