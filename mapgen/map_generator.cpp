// The template registry of each template kind, and texturing.
#include "map_generator.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>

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

// Texturing needs of the distance map only whether a solid cell lies at least 8 steps from open
// land (it shows the texture) or closer (it shows the band): every distance from 1 to 7 paints
// the same stripe. So the land is kept as bits, one word for 64 cells of a row, and "at least 8
// steps" is found by eroding the solid bits 7 times by a cross (a cell stays while it and its
// four neighbours do): after k rounds a cell stands exactly when no open cell lies within k
// steps, since a shortest path between two cells of the grid never leaves it. Cells beyond the
// grid stand for ever, as they do not count as open land.
class CellBits {
  public:
    CellBits(uint32_t width, uint32_t height)
        : width_(width),
          height_(height),
          words_(width >= 64 ? width / 64 : 1),
          // Bits past a row narrower than a word lie beyond the grid: always standing.
          pad_(width >= 64 ? 0 : ~uint64_t(0) << width),
          bits_(size_t(words_) * height),
          outside_(words_, ~uint64_t(0)) {}

    uint64_t* row(uint32_t y) { return bits_.data() + size_t(y) * words_; }
    const uint64_t* row(uint32_t y) const { return bits_.data() + size_t(y) * words_; }
    uint32_t words() const { return words_; }
    uint64_t pad() const { return pad_; }

    // Bit x of row y: the land cell equals value. Widths are powers of two, so a row is whole
    // words or one part word.
    void set_equal(const land2d::Land2D<uint16_t>& land, uint16_t value) {
        for (uint32_t y = 0; y < height_; ++y) {
            const uint16_t* cells = land.grid().data() + size_t(y) * width_;
            uint64_t* out = row(y);
            if (width_ < 64) {
                uint64_t m = pad_;
                for (uint32_t x = 0; x < width_; ++x) m |= uint64_t(cells[x] == value) << x;
                out[0] = m;
                continue;
            }
            for (uint32_t k = 0; k < words_; ++k) out[k] = equal_bits(cells + size_t(k) * 64, value);
        }
    }

    // One round: a cell stays while it and its four neighbours stand.
    void erode_into(CellBits& out) const {
        for (uint32_t y = 0; y < height_; ++y) {
            const uint64_t* up = y > 0 ? row(y - 1) : outside_.data();
            const uint64_t* here = row(y);
            const uint64_t* down = y + 1 < height_ ? row(y + 1) : outside_.data();
            uint64_t* dst = out.row(y);
            for (uint32_t k = 0; k < words_; ++k) {
                // The neighbour to the left of bit 0 is the last bit of the word before; beyond
                // the row's ends stands the outside.
                const uint64_t before = k > 0 ? here[k - 1] >> 63 : 1;
                const uint64_t after = k + 1 < words_ ? here[k + 1] << 63 : uint64_t(1) << 63;
                const uint64_t left = (here[k] << 1) | before;
                const uint64_t right = (here[k] >> 1) | after;
                dst[k] = (up[k] & here[k] & down[k] & left & right) | pad_;
            }
        }
    }

  private:
    // 64 cells compared at once, then each group of 8 byte flags gathered into 8 bits by one
    // multiplication (byte i lands in bit 56 + i; the partial products never carry that far).
    static uint64_t equal_bits(const uint16_t* cells, uint16_t value) {
        uint8_t flags[64];
        for (int i = 0; i < 64; ++i) flags[i] = cells[i] == value;
        uint64_t bits = 0;
        for (int g = 0; g < 8; ++g) {
            uint64_t v;
            std::memcpy(&v, flags + 8 * g, 8);
            bits |= ((v * 0x0102040810204080ull) >> 56) << (8 * g);
        }
        return bits;
    }

    uint32_t width_, height_, words_;
    uint64_t pad_;
    std::vector<uint64_t> bits_;
    std::vector<uint64_t> outside_;  // the rows above and below the grid: all standing
};

// 64 pixels copied; a loop of fixed count, so it compiles to vector moves rather than a string
// instruction that costs more to start than to run at this size.
void copy_word(uint32_t* __restrict out, const uint32_t* __restrict in) {
    for (uint32_t i = 0; i < 64; ++i) out[i] = in[i];
}

// For each byte of a cell mask, eight words: all ones where its bit is set, so that a mask picks
// 8 pixels at once without a branch per cell.
constexpr std::array<std::array<uint32_t, 8>, 256> kLaneMasks = [] {
    std::array<std::array<uint32_t, 8>, 256> masks{};
    for (uint32_t m = 0; m < 256; ++m)
        for (uint32_t j = 0; j < 8; ++j) masks[m][j] = (m >> j) & 1 ? ~uint32_t(0) : 0;
    return masks;
}();

// 64 pixels of a word: the texel where textured, the stripe where band, 0 elsewhere.
void paint_word(uint32_t* __restrict out, const uint32_t* __restrict texels, const uint32_t* __restrict stripes,
                uint64_t textured, uint64_t band) {
    for (uint32_t g = 0; g < 8; ++g) {
        const uint32_t* __restrict t = kLaneMasks[(textured >> (8 * g)) & 0xFF].data();
        const uint32_t* __restrict b = kLaneMasks[(band >> (8 * g)) & 0xFF].data();
        for (uint32_t j = 0; j < 8; ++j) out[8 * g + j] = (texels[8 * g + j] & t[j]) | (stripes[8 * g + j] & b[j]);
    }
}

constexpr uint32_t kStripeYellow = 0xFF00FFFFu;
constexpr uint32_t kStripeBlack = 0xFF000000u;

}  // namespace

vec2d::Vec2D<uint32_t> make_texture(const MapGenerator<NoTemplates>&, const land2d::Land2D<uint16_t>& land,
                                    const landgen::CollisionSettings& settings, const theme::Theme& theme) {
    const uint32_t W = land.width(), H = land.height();
    // Every pixel is written below, once.
    auto result = vec2d::Vec2D<uint32_t>::create_for_overwrite(Size(W, H));
    if (W == 0 || H == 0) return result;

    const theme::ThemeSprite* texture = nullptr;
    if (!theme.land_texture) {
        std::fputs("No land texture, expect empty land\n", stderr);
    } else {
        const theme::ThemeSprite& tex = *theme.land_texture;
        // A texture without one whole row paints nothing.
        if (tex.size.width > 0 && tex.size.height > 0 && tex.pixels.size() >= size_t(tex.size.width) * tex.size.height)
            texture = &tex;
    }

    CellBits solid(W, H), deep(W, H), scratch(W, H);
    solid.set_equal(land, settings.solid_value);
    solid.erode_into(deep);
    for (int round = 1; round < 7; round += 2) {
        deep.erode_into(scratch);
        scratch.erode_into(deep);
    }

    // Open cells stay 0; solid cells within 7 steps of open land get the striped band (black
    // and yellow diagonals 8 cells wide), the others the texture repeated from the grid's corner
    // (0 without one). A word of open land is cleared, a word of texture alone copied, and any
    // other painted 8 cells at a time from lane masks.
    const uint32_t tw = texture ? texture->size.width : 0;
    alignas(16) uint32_t stripes[64], wrapped[64], painted[64];
    alignas(16) static constexpr uint32_t kNoTexture[64] = {};
    for (uint32_t y = 0; y < H; ++y) {
        const uint64_t* s = solid.row(y);
        const uint64_t* d = deep.row(y);
        uint32_t* const row = result.data() + size_t(y) * W;
        const uint32_t* trow = texture ? texture->pixels.data() + size_t(y % texture->size.height) * tw : nullptr;
        // Words start at multiples of 64 (8 stripes), so every word of the row has these.
        for (uint32_t i = 0; i < 64; ++i) stripes[i] = ((i + y) & 8) ? kStripeYellow : kStripeBlack;
        uint32_t tx = 0;  // the texture column of the word's first cell
        for (uint32_t k = 0; k < solid.words(); ++k) {
            const uint64_t shown = s[k] & ~solid.pad();
            const uint64_t textured = shown & d[k];
            const uint64_t band = shown & ~d[k];
            const uint32_t* texels = kNoTexture;
            if (trow && textured != 0) {
                if (tx + 64 <= tw) {
                    texels = trow + tx;
                } else {
                    for (uint32_t i = 0, c = tx; i < 64; ++i, c = c + 1 == tw ? 0 : c + 1) wrapped[i] = trow[c];
                    texels = wrapped;
                }
            }
            // A row narrower than a word is painted aside and copied.
            uint32_t* const out = W >= 64 ? row + size_t(k) * 64 : painted;
            if (textured == shown && band == 0 && (shown == 0 || shown == ~uint64_t(0))) {
                copy_word(out, shown ? texels : kNoTexture);
            } else {
                paint_word(out, texels, stripes, textured, band);
            }
            if (W < 64) std::memcpy(row, painted, W * sizeof(uint32_t));
            if (trow) {
                tx += 64;
                if (tx >= tw) tx = tw > 64 ? tx - tw : tx % tw;
            }
        }
    }
    return result;
}

}  // namespace mapgen
