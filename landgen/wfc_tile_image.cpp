// Tile edges, transformations, the fit test and raw PNG loading.
#include "wfc_tile_image.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/base.h"
#include "landgen/wfc_generator.h"

namespace landgen::wavefront_collapse {

Edge Edge::from_description(const EdgeDescription& d) {
    Edge e;
    e.id = d.name;
    e.symmetrical = d.symmetrical;
    e.reverse = d.symmetrical ? false : d.reversed;
    e.forbid_empty = d.forbid_empty;
    return e;
}

std::string Edge::name() const {
    return reverse ? std::string(id.rbegin(), id.rend()) : id;
}

Edge Edge::reversed() const {
    Edge e = *this;
    e.reverse = symmetrical ? false : !reverse;
    return e;
}

TileImage TileImage::create(std::shared_ptr<const vec2d::Vec2D<uint16_t>> image, uint8_t weight, EdgeSet edges,
                            std::array<uint64_t, 4> anti_match) {
    TileImage t;
    t.image = std::move(image);
    t.weight = weight;
    t.edges = std::move(edges);
    t.anti_match = anti_match;
    return t;
}

namespace {
// New sides taken from the old sides `from` (new top, right, bottom, left), reversing the edges
// when the transformation mirrors the outline.
TileImage remap(const TileImage& src, std::array<int, 4> from, bool reverse_edges) {
    TileImage t = src;
    for (int s = 0; s < 4; ++s) {
        t.edges[s] = reverse_edges ? src.edges[from[s]].reversed() : src.edges[from[s]];
        t.anti_match[s] = src.anti_match[from[s]];
    }
    return t;
}
}  // namespace

namespace {
// Exchanges the two orientation bits: a quarter turn swaps which image axis each bit reverses.
uint8_t swap_bits(uint8_t o) {
    return uint8_t(((o & 1) << 1) | ((o >> 1) & 1));
}
}  // namespace

// Placement states follow from the reading rule: each transformation re-reads the image so
// that the block shows the turned or mirrored tile, for every starting state.
TileImage TileImage::rotated90() const {
    TileImage t = remap(*this, {sideLeft, sideTop, sideRight, sideBottom}, false);
    t.transposed = !transposed;
    t.orientation = transposed ? uint8_t(swap_bits(orientation) ^ 3) : swap_bits(orientation);
    return t;
}

TileImage TileImage::rotated180() const {
    TileImage t = remap(*this, {sideBottom, sideLeft, sideTop, sideRight}, false);
    t.orientation = uint8_t(orientation ^ 3);
    return t;
}

TileImage TileImage::rotated270() const {
    TileImage t = remap(*this, {sideRight, sideBottom, sideLeft, sideTop}, false);
    t.transposed = !transposed;
    t.orientation = transposed ? swap_bits(orientation) : uint8_t(swap_bits(orientation) ^ 3);
    return t;
}

TileImage TileImage::flipped() const {
    TileImage t = remap(*this, {sideBottom, sideRight, sideTop, sideLeft}, true);
    t.orientation = uint8_t(orientation ^ 1);
    return t;
}

TileImage TileImage::mirrored() const {
    TileImage t = remap(*this, {sideTop, sideLeft, sideBottom, sideRight}, true);
    t.orientation = uint8_t(orientation ^ 2);
    return t;
}

bool TileImage::is_compatible(const TileImage& other, Side side) const {
    if ((anti_match[side] & other.anti_match[opposite(side)]) != 0) return false;
    return edges[side].fits(other.edges[opposite(side)]);
}

namespace {

constexpr size_t kDecoderLimit = 0x4000000;

// libpng state of one read; plain data so that a longjmp out of libpng skips no destructor.
struct RawPng {
    FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    unsigned char* data = nullptr;
    png_bytep* rows = nullptr;
    png_uint_32 width = 0, height = 0;
    size_t row_bytes = 0;
    int channels = 0;
};

void quiet_warning(png_structp, png_const_charp) {}

// Decodes without transformations. Returns false on any failure.
bool decode_raw(RawPng& s) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_init_io(s.png, s.file);
    png_set_user_limits(s.png, 0x100000, 0x100000);
    png_read_info(s.png, s.info);
    s.width = png_get_image_width(s.png, s.info);
    s.height = png_get_image_height(s.png, s.info);
    const int colour = png_get_color_type(s.png, s.info);
    s.channels = colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_PALETTE ? 1
                 : colour == PNG_COLOR_TYPE_GRAY_ALPHA                             ? 2
                 : colour == PNG_COLOR_TYPE_RGB                                    ? 3
                                                                                   : 4;
    png_set_interlace_handling(s.png);
    png_read_update_info(s.png, s.info);
    s.row_bytes = png_get_rowbytes(s.png, s.info);
    if (uint64_t(s.row_bytes) * s.height > kDecoderLimit || s.width == 0 || s.height == 0) return false;
    // Zeroed: libpng leaves the padding bits of a low-depth row's last byte untouched.
    s.data = static_cast<unsigned char*>(std::calloc(s.row_bytes, s.height));
    s.rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * s.height));
    if (!s.data || !s.rows) return false;
    for (png_uint_32 y = 0; y < s.height; ++y) s.rows[y] = s.data + size_t(y) * s.row_bytes;
    png_read_image(s.png, s.rows);
    return true;
}

}  // namespace

std::optional<vec2d::Vec2D<uint16_t>> load_tile_image(const std::string& path, uint16_t empty_value,
                                                      uint16_t solid_value, bool is_negative) {
    RawPng s;
    s.file = std::fopen(path.c_str(), "rb");
    if (!s.file) return std::nullopt;
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, quiet_warning);
    if (s.png) s.info = png_create_info_struct(s.png);
    bool ok = false;
    if (s.png && s.info) {
        // libpng's error callback prints to stderr by default; silence it: the caller prints its own.
        png_set_error_fn(
            s.png, nullptr, [](png_structp p, png_const_charp) { png_longjmp(p, 1); }, quiet_warning);
        ok = decode_raw(s);
    }
    std::optional<vec2d::Vec2D<uint16_t>> result;
    if (ok) {
        auto grid = vec2d::Vec2D<uint16_t>::create(integral_geometry::Size(s.width, s.height), empty_value);
        const uint16_t set = is_negative ? empty_value : solid_value;
        const uint16_t clear = is_negative ? solid_value : empty_value;
        const size_t groups_per_row = s.row_bytes / size_t(s.channels);
        const size_t cells = size_t(s.width) * s.height;
        if (groups_per_row * s.height > cells) {
            png_destroy_read_struct(&s.png, &s.info, nullptr);
            std::free(s.data);
            std::free(s.rows);
            std::fclose(s.file);
            zbf_fail("vec2d size matching image dimensions");
        }
        uint16_t* out = grid.data();
        size_t n = 0;
        for (png_uint_32 y = 0; y < s.height; ++y) {
            const unsigned char* row = s.rows[y];
            for (size_t g = 0; g < groups_per_row; ++g) out[n++] = row[g * size_t(s.channels)] != 0 ? set : clear;
        }
        result = std::move(grid);
    }
    png_destroy_read_struct(&s.png, s.info ? &s.info : nullptr, nullptr);
    std::free(s.data);
    std::free(s.rows);
    std::fclose(s.file);
    return result;
}

}  // namespace landgen::wavefront_collapse
