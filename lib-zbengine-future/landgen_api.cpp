// The land generation and theme functions of the C interface: each call reads its template file,
// picks a template with the seeded generator, runs the land generator and hands out a new field;
// apply_theme paints a generated field's pixel layer from a theme's images.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/base.h"
#include "game_field.h"
#include "landgen/maze.h"
#include "landgen/template_based.h"
#include "landgen/wfc_generator.h"
#include "mapgen/map_generator.h"
#include "mapgen/template_limits.h"
#include "zbengine_future.h"

namespace {

struct TextArgs {
    std::string_view data_path, seed, template_type;
};

TextArgs read_args(const char* seed, const char* template_type, const char* data_path) {
    TextArgs a;
    a.data_path = zbf_text_arg(data_path);
    a.seed = zbf_text_arg(seed);
    a.template_type = zbf_text_arg(template_type);
    return a;
}

std::string read_template_file(std::string_view data_path, const char* file_name) {
    const std::filesystem::path path = std::filesystem::path(std::string(data_path)) / file_name;
    std::ifstream in(path, std::ios::binary);
    if (!in) zbf_fail(std::string("Error reading map templates file: ") + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) zbf_fail(std::string("Error reading map templates file: ") + std::strerror(errno));
    std::string s = text.str();
    char buffer[128];
    if (const char* bad = zbf_utf8_error(s, buffer, sizeof buffer))
        zbf_fail(std::string("Error reading map templates file: ") + bad);
    return s;
}

uint32_t outline_distance(uint32_t feature_size) {
    const uint32_t f1 = feature_size + 1;
    return ((f1 * f1) >> 3) + 10;
}

GameField* make_field(land2d::Land2D<uint16_t> land, const landgen::CollisionSettings& settings) {
    auto pixels = land2d::Land2D<uint32_t>::create(land.size(), 0);
    return new GameField{std::move(land), std::move(pixels), settings};
}

// The maze and outline functions differ only in their file, template and generator.
template <class Template, class Generator>
GameField* generate_outline_kind(uint32_t feature_size, const char* seed, const char* template_type,
                                 const char* data_path, const char* file_name, const char* missing_message) {
    const TextArgs args = read_args(seed, template_type, data_path);
    lfprng::LaggedFibonacciPRNG random(args.seed);
    const std::string text = read_template_file(args.data_path, file_name);
    mapgen::MapGenerator<Template> generator{std::string(args.data_path)};
    generator.import_yaml_templates(text);
    landgen::CollisionSettings settings;
    settings.distance_divisor = outline_distance(feature_size);
    settings.empty_value = 0;
    settings.solid_value = 0x8000;
    const Template* chosen = generator.get_template(args.template_type, random);
    if (!chosen) zbf_fail(missing_message);
    const Generator land_generator(*chosen);
    return make_field(land_generator.generate_land(settings, random), settings);
}

}  // namespace

GameField* generate_maze_game_field(uint32_t feature_size, const char* seed, const char* template_type,
                                    const char* data_path) {
    return generate_outline_kind<mapgen::MazeTemplate, landgen::maze::MazeLandGenerator>(
        feature_size, seed, template_type, data_path, "maze_templates.yaml", "Error reading maze templates file");
}

GameField* generate_outline_templated_game_field(uint32_t feature_size, const char* seed, const char* template_type,
                                                 const char* data_path) {
    return generate_outline_kind<mapgen::OutlineTemplate, landgen::outline_template_based::TemplatedLandGenerator>(
        feature_size, seed, template_type, data_path, "map_templates.yaml", "Error reading outline templates file");
}

GameField* generate_wfc_templated_game_field(uint32_t feature_size, const char* seed, const char* template_type,
                                             const char* data_path) {
    const TextArgs args = read_args(seed, template_type, data_path);
    lfprng::LaggedFibonacciPRNG random(args.seed);
    const std::string text = read_template_file(args.data_path, "wfc_templates.toml");
    mapgen::MapGenerator<mapgen::TemplateDescription> generator{std::string(args.data_path)};
    generator.import_yaml_templates(text);
    const mapgen::TemplateDescription* chosen = generator.get_template(args.template_type, random);
    if (!chosen) zbf_fail("Error reading wfc templates file");
    bool inverted = false;
    if (chosen->is_negative)
        inverted = true;
    else if (chosen->can_invert)
        inverted = (random.next_u32() & 1) == 0;
    landgen::CollisionSettings settings;
    settings.distance_divisor = feature_size;
    settings.empty_value = inverted ? 0x8000 : 0;
    settings.solid_value = inverted ? 0 : 0x8000;
    const auto land_generator = mapgen::build_generator(generator, *chosen);
    auto land = land_generator.generate_land(settings, random);
    // The generator draws an inverted land by trading the two values; the land it returns
    // then holds 0x8000 for solid land like every other land. The field keeps the values in
    // that meaning, so that texturing paints the solid land and not the open space (and not
    // the zero cells around the play box).
    landgen::CollisionSettings kept = settings;
    kept.empty_value = 0;
    kept.solid_value = 0x8000;
    return make_field(std::move(land), kept);
}

void apply_theme(GameField* field, const char* data_path, const char* theme_name) {
    const std::string_view path = zbf_text_arg(data_path);
    const std::string_view name = zbf_text_arg(theme_name);
    // Theme names come from outside: they must name a folder below "Themes", nothing else.
    if (!mapgen::limits::is_safe_data_name(name))
        zbf_fail("Theme name \"" + std::string(name) + "\" does not name a folder inside the data folder");
    const mapgen::MapGenerator<mapgen::NoTemplates> generator{std::string(path)};
    const std::filesystem::path folder = std::filesystem::path(std::string(path)) / "Themes" / std::string(name);
    auto loaded = mapgen::theme::Theme::load(folder.string());
    if (auto* error = std::get_if<mapgen::theme::ThemeLoadError>(&loaded)) zbf_fail(error->text());
    if (!field->settings) zbf_fail("Land generator parameters specified");
    auto pixels = mapgen::make_texture(generator, field->collision_land, *field->settings,
                                       std::get<mapgen::theme::Theme>(loaded));
    field->pixel_land = land2d::Land2D<uint32_t>::from(std::move(pixels));
}
