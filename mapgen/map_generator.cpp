// The template registry of each template kind, and texturing.
#include "map_generator.h"

#include <algorithm>
#include <cstdio>

#include "base/base.h"
#include "mapgen/template_limits.h"

namespace mapgen {

using integral_geometry::Point;
using integral_geometry::Rect;
using integral_geometry::Size;

namespace {
std::vector<std::vector<Rect>> to_rects(const std::vector<std::vector<templates::outline::RectDesc>>& polys) {
    std::vector<std::vector<Rect>> out;
    out.reserve(polys.size());
    for (const auto& poly : polys) {
        std::vector<Rect> rects;
        rects.reserve(poly.size());
        for (const auto& r : poly)
            rects.emplace_back(int32_t(r.x), int32_t(r.y), int32_t(r.x + r.w - 1), int32_t(r.y + r.h - 1));
        out.push_back(std::move(rects));
    }
    return out;
}

landgen::wavefront_collapse::ComplexEdgeDescription to_side(const templates::wavefront_collapse::ComplexEdgeDesc& d) {
    using landgen::wavefront_collapse::EdgeDescription;
    landgen::wavefront_collapse::ComplexEdgeDescription c;
    if (d.begin) c.begin = EdgeDescription::from_text(*d.begin);
    if (d.fill) c.fill = EdgeDescription::from_text(*d.fill);
    if (d.end) c.end = EdgeDescription::from_text(*d.end);
    return c;
}
}  // namespace

OutlineTemplate to_outline_template(const templates::outline::TemplateDesc& desc) {
    OutlineTemplate t;
    t.islands = to_rects(desc.outline_points);
    if (desc.walls) t.walls = to_rects(*desc.walls);
    for (const auto& p : desc.fill_points) t.fill_points.emplace_back(int32_t(p.x), int32_t(p.y));
    t.size = Size(desc.width, desc.height);
    t.can_flip = desc.can_flip;
    t.can_invert = desc.can_invert;
    t.can_mirror = desc.can_mirror;
    t.is_negative = desc.is_negative;
    return t;
}

MazeTemplate to_maze_template(const templates::maze::TemplateDesc& desc) {
    return MazeTemplate{desc.width,     desc.height, desc.cell_size, desc.distortion_limiting_factor,
                        desc.braidness, desc.invert};
}

bool to_template(const templates::wavefront_collapse::TemplateDesc& desc,
                 const std::map<std::string, std::vector<templates::wavefront_collapse::TileDesc>>& tiles,
                 const std::map<std::string, templates::wavefront_collapse::NonStrictComplexEdgesDesc>& edges,
                 TemplateDescription& out, std::string& error) {
    using landgen::wavefront_collapse::EdgeDescription;
    TemplateDescription t;
    if (desc.edges) {
        auto it = edges.find(*desc.edges);
        if (it == edges.end()) {
            error = "missing template edges";
            return false;
        }
        const auto& e = it->second;
        if (e.top) t.edges.top = to_side(*e.top);
        if (e.right) t.edges.right = to_side(*e.right);
        if (e.bottom) t.edges.bottom = to_side(*e.bottom);
        if (e.left) t.edges.left = to_side(*e.left);
    }
    for (const std::string& set_name : desc.tiles) {
        auto it = tiles.find(set_name);
        if (it == tiles.end()) {
            error = "missing template tiles";
            return false;
        }
        for (const auto& td : it->second) {
            landgen::wavefront_collapse::TileDescription d;
            d.name = td.name;
            d.weight = td.weight.value_or(10);
            d.edges = {EdgeDescription::from_text(td.edges[0]), EdgeDescription::from_text(td.edges[1]),
                       EdgeDescription::from_text(td.edges[2]), EdgeDescription::from_text(td.edges[3])};
            d.anti_match = td.anti_match;
            d.is_negative = td.is_negative.value_or(false);
            d.can_flip = td.can_flip.value_or(false);
            d.can_mirror = td.can_mirror.value_or(false);
            d.can_rotate90 = td.can_rotate90.value_or(false);
            d.can_rotate180 = td.can_rotate180.value_or(false);
            d.can_rotate270 = td.can_rotate270.value_or(false);
            t.tiles.push_back(std::move(d));
        }
    }
    if (t.tiles.size() > limits::kMaxTemplateTiles) {
        error = "template lists " + std::to_string(t.tiles.size()) + " tiles, more than " +
                std::to_string(limits::kMaxTemplateTiles);
        return false;
    }
    t.size = Size(desc.width, desc.height);
    t.can_invert = desc.can_invert.value_or(false);
    t.is_negative = desc.is_negative.value_or(false);
    t.wrap = desc.wrap.value_or(false);
    out = std::move(t);
    return true;
}

template <class T>
void MapGenerator<T>::import_yaml_templates(std::string_view text) {
    std::string error;
    if (!try_import_templates(text, error)) zbf_fail(error);
}

template <>
bool MapGenerator<OutlineTemplate>::try_import_templates(std::string_view text, std::string& error) {
    templates::outline::TemplateCollectionDesc c;
    if (!templates::outline::read_template_collection(text, c, error)) return false;
    decltype(templates_) registry;
    for (const auto& [name, type] : c.template_types) {
        std::vector<OutlineTemplate> list;
        for (uint64_t i : type.indices) {
            OutlineTemplate t = to_outline_template(c.templates[size_t(i)]);
            if (type.force_invert.value_or(false)) {
                t.is_negative = true;
                t.can_invert = false;
            }
            list.push_back(std::move(t));
        }
        registry[name] = std::move(list);
    }
    templates_ = std::move(registry);
    return true;
}

template <>
bool MapGenerator<MazeTemplate>::try_import_templates(std::string_view text, std::string& error) {
    templates::maze::TemplateCollectionDesc c;
    if (!templates::maze::read_template_collection(text, c, error)) return false;
    decltype(templates_) registry;
    for (const auto& [name, indices] : c.template_types) {
        std::vector<MazeTemplate> list;
        for (uint64_t i : indices) list.push_back(to_maze_template(c.templates[size_t(i)]));
        registry[name] = std::move(list);
    }
    templates_ = std::move(registry);
    return true;
}

template <>
bool MapGenerator<TemplateDescription>::try_import_templates(std::string_view text, std::string& error) {
    templates::wavefront_collapse::TemplateCollectionDesc c;
    if (!templates::wavefront_collapse::read_template_collection(text, c, error)) return false;
    decltype(templates_) registry;
    for (const auto& [name, indices] : c.template_types) {
        std::vector<TemplateDescription> list;
        for (uint64_t i : indices) {
            TemplateDescription t;
            if (!to_template(c.templates[size_t(i)], c.tiles, c.edges, t, error)) return false;
            list.push_back(std::move(t));
        }
        registry[name] = std::move(list);
    }
    templates_ = std::move(registry);
    return true;
}

template class MapGenerator<OutlineTemplate>;
template class MapGenerator<MazeTemplate>;
template class MapGenerator<TemplateDescription>;

landgen::wavefront_collapse::WavefrontCollapseLandGenerator build_generator(
    const MapGenerator<TemplateDescription>& generator, TemplateDescription description) {
    return landgen::wavefront_collapse::WavefrontCollapseLandGenerator(std::move(description), generator.data_path());
}

void process_shoppa_row_pair(std::span<const uint8_t> source, std::span<uint8_t> destination) {
    const size_t n = std::min(source.size(), destination.size());
    const uint8_t* s = source.data();
    uint8_t* d = destination.data();
    // Branch-free so the compiler can run it over many bytes at once.
    for (size_t i = 0; i < n; ++i) {
        const uint8_t candidate = uint8_t(s[i] + 1);
        d[i] = s[i] < d[i] ? candidate : d[i];
    }
}

namespace {

// The horizontal half of the distance map: every cell becomes the least of r[x + d] + |d| over
// the row. Since no cell holds more than 8 and r[x] itself counts, offsets up to 7 decide it;
// three doubling steps (1, 2, 4) reach exactly those, each a pass that reads a copy of the row,
// so the passes run over many bytes at once. The result equals a left-to-right pass followed by
// a right-to-left pass.
void spread_along_row(uint8_t* __restrict row, uint8_t* __restrict copy, uint32_t width) {
    for (uint32_t k = 1; k <= 4; k <<= 1) {
        if (k >= width) break;
        std::copy(row, row + width, copy);
        const uint8_t step = uint8_t(k);
        const uint8_t* __restrict left = copy;
        const uint8_t* __restrict right = copy + k;
        uint8_t* __restrict shifted = row + k;
        for (uint32_t x = 0; x < width - k; ++x) {
            const uint8_t a = uint8_t(left[x] + step);
            shifted[x] = a < shifted[x] ? a : shifted[x];
        }
        for (uint32_t x = 0; x < width - k; ++x) {
            const uint8_t a = uint8_t(right[x] + step);
            row[x] = a < row[x] ? a : row[x];
        }
    }
}

// One run of a row: open cells 0, the band's stripes within 7 steps of open land, the texture
// row beyond. first is x + y of the run's first cell.
void paint_run(const uint8_t* __restrict dist, const uint32_t* __restrict texture, uint32_t* __restrict out,
               uint32_t run, uint32_t first) {
    for (uint32_t i = 0; i < run; ++i) {
        const uint8_t v = dist[i];
        const uint32_t stripe = ((first + i) & 8) ? 0xFF00FFFFu : 0xFF000000u;
        out[i] = v == 0 ? 0u : v >= 8 ? texture[i] : stripe;
    }
}

}  // namespace

vec2d::Vec2D<uint32_t> make_texture(const MapGenerator<NoTemplates>&, const land2d::Land2D<uint16_t>& land,
                                    const landgen::CollisionSettings& settings, const theme::Theme& theme) {
    const uint32_t W = land.width(), H = land.height();
    const uint16_t S = settings.solid_value;
    auto result = vec2d::Vec2D<uint32_t>::create(Size(W, H), 0);
    const uint16_t* cells = land.grid().data();
    uint32_t* out = result.data();

    const theme::ThemeSprite* texture = nullptr;
    if (!theme.land_texture) {
        std::fputs("No land texture, expect empty land\n", stderr);
    } else {
        const theme::ThemeSprite& tex = *theme.land_texture;
        // A texture without one whole row paints nothing.
        if (tex.size.width > 0 && tex.size.height > 0 && tex.pixels.size() >= size_t(tex.size.width) * tex.size.height)
            texture = &tex;
    }

    // Distance to the nearest non-solid cell, capped at 8: 8 on solid cells and 0 elsewhere,
    // lowered by a pass downwards, one upwards and the two along every row.
    std::vector<uint8_t> dist(size_t(W) * H);
    for (size_t i = 0; i < dist.size(); ++i) dist[i] = cells[i] == S ? 8 : 0;
    auto row = [&](uint32_t y) { return std::span<uint8_t>(dist.data() + size_t(y) * W, W); };
    for (uint32_t y = 1; y < H; ++y) process_shoppa_row_pair(row(y - 1), row(y));
    for (uint32_t y = H - 1; y-- > 0;) process_shoppa_row_pair(row(y + 1), row(y));
    std::vector<uint8_t> copy(W);
    for (uint32_t y = 0; y < H; ++y) spread_along_row(dist.data() + size_t(y) * W, copy.data(), W);

    // Open cells stay 0; solid cells within 7 steps of open land get the striped band (black
    // and yellow diagonals 8 cells wide), the others the texture repeated from the grid's corner.
    const std::vector<uint32_t> no_texture(texture ? 0 : W, 0u);
    const uint32_t tw = texture ? texture->size.width : W;
    for (uint32_t y = 0; y < H; ++y) {
        const uint8_t* d = dist.data() + size_t(y) * W;
        uint32_t* orow = out + size_t(y) * W;
        const uint32_t* trow =
            texture ? texture->pixels.data() + size_t(y % texture->size.height) * tw : no_texture.data();
        for (uint32_t x0 = 0; x0 < W; x0 += tw) paint_run(d + x0, trow, orow + x0, std::min(tw, W - x0), x0 + y);
    }
    return result;
}

}  // namespace mapgen
