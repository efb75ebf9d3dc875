// The map generator: one per call of a generating function. It turns a template file's text into
// a registry of templates by type name, picks the template of a generation with the seeded
// generator, builds the wave-function-collapse generator, and (without templates) textures land.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "landgen/maze.h"
#include "landgen/outline.h"
#include "landgen/wfc_generator.h"
#include "mapgen/maze_templates_file.h"
#include "mapgen/outline_templates_file.h"
#include "mapgen/theme.h"
#include "mapgen/wfc_templates_file.h"
#include "random/lfprng.h"

namespace mapgen {

using landgen::maze::MazeTemplate;
using landgen::outline_template_based::OutlineTemplate;
using landgen::wavefront_collapse::TemplateDescription;

// The variant that holds no templates and serves only for texturing.
struct NoTemplates {};

// Conversions of one file record into the registry's template.
OutlineTemplate to_outline_template(const templates::outline::TemplateDesc& desc);
MazeTemplate to_maze_template(const templates::maze::TemplateDesc& desc);
// Resolves the template's tile-set and border names; false with "missing template tiles" or
// "missing template edges" when one is not in the file.
bool to_template(const templates::wavefront_collapse::TemplateDesc& desc,
                 const std::map<std::string, std::vector<templates::wavefront_collapse::TileDesc>>& tiles,
                 const std::map<std::string, templates::wavefront_collapse::NonStrictComplexEdgesDesc>& edges,
                 TemplateDescription& out, std::string& error);

template <class T>
class MapGenerator {
  public:
    explicit MapGenerator(std::string data_path) : data_path_(std::move(data_path)) {}

    // Replaces the registry with the one built from the file's text; any error of the file
    // stops the process with the reader's message.
    void import_yaml_templates(std::string_view text);
    // The same without stopping: false and the error text when the file is faulty (the
    // registry is then left as it was).
    bool try_import_templates(std::string_view text, std::string& error);

    // One template of the type, chosen uniformly with one draw per attempt; none (and no draw)
    // when the type is unknown or has no templates.
    const T* get_template(std::string_view type_name, lfprng::LaggedFibonacciPRNG& random) const {
        if (templates_.empty()) return nullptr;
        auto it = templates_.find(type_name);
        if (it == templates_.end() || it->second.empty()) return nullptr;
        return &it->second[*random.choose_index(it->second.size())];
    }

    const std::map<std::string, std::vector<T>, std::less<>>& templates() const { return templates_; }
    const std::string& data_path() const { return data_path_; }

  private:
    std::string data_path_;
    std::map<std::string, std::vector<T>, std::less<>> templates_;
};

// The wave-function-collapse generator for a chosen template, with the data folder for its tiles.
landgen::wavefront_collapse::WavefrontCollapseLandGenerator build_generator(
    const MapGenerator<TemplateDescription>& generator, TemplateDescription description);

// Texturing: the theme's land texture over the solid cells of the land, and a striped band
// along every edge of the solid land. The result has the land's whole grid size.
vec2d::Vec2D<uint32_t> make_texture(const MapGenerator<NoTemplates>& generator, const land2d::Land2D<uint16_t>& land,
                                    const landgen::CollisionSettings& settings, const theme::Theme& theme);

// One step of the distance map: every destination byte larger than its source byte becomes the
// source byte plus 1.
void process_shoppa_row_pair(std::span<const uint8_t> source, std::span<uint8_t> destination);

}  // namespace mapgen
