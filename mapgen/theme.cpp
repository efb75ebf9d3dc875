// Theme loading: the folder is listed and its two images read through libpng as RGBA.
#include "theme.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/base.h"

namespace mapgen::theme {

// The names are indexed by the kind, so their order must follow ThemeLoadErrorKind. A tleDecoding
// error with "limits exceeded" reads "Decoding: limits exceeded".
std::string ThemeLoadError::text() const {
    static constexpr const char* kNames[] = {"File", "Decoding", "Format"};
    return std::string(kNames[kind]) + ": " + detail;
}

ThemeSprite ThemeSprite::to_transposed() const {
    ThemeSprite t;
    t.size = integral_geometry::Size(size.height, size.width);
    t.pixels.resize(pixels.size());
    for (uint32_t y = 0; y < size.height; ++y)
        for (uint32_t x = 0; x < size.width; ++x)
            t.pixels[size_t(x) * size.height + y] = pixels[size_t(y) * size.width + x];
    return t;
}

std::vector<uint32_t> ThemeSprite::to_tiled(uint32_t& block_row_shift) const {
    if (!size.is_power_of_two()) zbf_fail("assertion failed: size.is_power_of_two()");
    uint32_t log2w = 0;
    while ((uint32_t(1) << log2w) < size.width) ++log2w;
    // A row of blocks holds 4 * width pixels, hence the 2 added to the logarithm.
    block_row_shift = log2w + 2;
    std::vector<uint32_t> out(pixels.size());
    for (uint32_t y = 0; y < size.height; ++y)
        for (uint32_t x = 0; x < size.width; ++x) {
            // Block row, then row and column inside the block, then 16 pixels for each block to
            // the left. At width 8 the shift is 5, so pixel (5, 6) lands at 32 + 8 + 1 + 16 = 57.
            // With a side of 1 or 2 the index can pass the end of the buffer, which the test below
            // keeps from being written.
            const size_t i = (size_t(y / 4) << block_row_shift) + (y % 4) * 4 + (x % 4) + (x / 4) * 16;
            if (i < out.size()) out[i] = pixels[size_t(y) * size.width + x];
        }
    return out;
}

namespace {

// Counted in bytes of decoded pixels: 4096 x 4096 at four bytes each is exactly this much and
// passes.
constexpr size_t kDecoderLimit = 0x4000000;

// Plain libpng state, so a longjmp out of libpng skips no destructor.
struct SpriteRead {
    FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_bytep* rows = nullptr;
    uint32_t* pixels = nullptr;
    png_uint_32 width = 0, height = 0;
    int colour = 0;
    char message[200] = {0};
    // Tells load_sprite() how far decode() got. A jump out of libpng leaves the last value in
    // place, so stHeader and stFrame both end as decoding errors.
    enum Stage { stHeader, stFormat, stFrame, stDone } stage = stHeader;
};

// libpng requires that its error handler does not return. This one keeps the text, cut to 199
// characters, and jumps back to the setjmp in decode().
void on_png_error(png_structp png, png_const_charp text) {
    auto* s = static_cast<SpriteRead*>(png_get_error_ptr(png));
    std::snprintf(s->message, sizeof s->message, "%s", text);
    png_longjmp(png, 1);
}
void on_png_warning(png_structp, png_const_charp) {}

// Reads header and pixels into `s` and reports through its stage and message. It frees nothing:
// whatever it allocated stays in `s` for load_sprite() to release, whether it returns or is jumped
// out of.
void decode(SpriteRead& s) {
    if (setjmp(png_jmpbuf(s.png))) return;
    png_init_io(s.png, s.file);
    // Has to precede png_read_info, which checks the image sides against these limits.
    png_set_user_limits(s.png, 0x100000, 0x100000);
    png_read_info(s.png, s.info);
    s.width = png_get_image_width(s.png, s.info);
    s.height = png_get_image_height(s.png, s.info);
    s.colour = png_get_color_type(s.png, s.info);
    // Other colour types are refused, not converted, so the pixels are used as stored.
    if (s.colour != PNG_COLOR_TYPE_RGBA) {
        s.stage = SpriteRead::stFormat;
        return;
    }
    s.stage = SpriteRead::stFrame;
    png_set_interlace_handling(s.png);
    png_read_update_info(s.png, s.info);
    const size_t row_bytes = png_get_rowbytes(s.png, s.info);
    // The frame must be exactly four bytes per pixel and within the decoder's limit.
    if (row_bytes != size_t(s.width) * 4) {
        // A 16-bit RGBA image passes the colour test but takes eight bytes per pixel, so it stops
        // here.
        std::snprintf(s.message, sizeof s.message, "image data does not fit 4 bytes per pixel");
        return;
    }
    if (uint64_t(row_bytes) * s.height > kDecoderLimit) {
        std::snprintf(s.message, sizeof s.message, "limits exceeded");
        return;
    }
    s.pixels = static_cast<uint32_t*>(std::calloc(size_t(s.width) * s.height, 4));
    s.rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * s.height));
    if (!s.pixels || !s.rows) {
        std::snprintf(s.message, sizeof s.message, "out of memory");
        return;
    }
    // The row pointers lead into one block, so libpng writes the rows straight into row-major
    // order.
    for (png_uint_32 y = 0; y < s.height; ++y) s.rows[y] = reinterpret_cast<png_bytep>(s.pixels + size_t(y) * s.width);
    png_read_image(s.png, s.rows);
    s.stage = SpriteRead::stDone;
}

const char* colour_name(int colour) {
    switch (colour) {
        case PNG_COLOR_TYPE_GRAY:
            return "Grayscale";
        case PNG_COLOR_TYPE_RGB:
            return "Rgb";
        case PNG_COLOR_TYPE_PALETTE:
            return "Indexed";
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return "GrayscaleAlpha";
        default:
            return "Rgba";
    }
}

}  // namespace

// Runs decode() and turns its stage into a sprite or an error. After the file is open there is a
// single way out, so the clean-up at the end serves success and failure alike.
std::variant<ThemeSprite, ThemeLoadError> load_sprite(const std::string& path) {
    SpriteRead s;
    s.file = std::fopen(path.c_str(), "rb");
    if (!s.file) return ThemeLoadError{tleFile, std::strerror(errno)};
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s, on_png_error, on_png_warning);
    if (s.png) s.info = png_create_info_struct(s.png);
    if (s.png && s.info) decode(s);

    std::variant<ThemeSprite, ThemeLoadError> result;
    if (s.stage == SpriteRead::stDone) {
        ThemeSprite sprite;
        sprite.size = integral_geometry::Size(s.width, s.height);
        sprite.pixels.assign(s.pixels, s.pixels + size_t(s.width) * s.height);
        result = std::move(sprite);
    } else if (s.stage == SpriteRead::stFormat) {
        result = ThemeLoadError{tleFormat, std::string("Unexpected format: ") + colour_name(s.colour)};
    } else {
        // The message is empty when libpng gave no text, as when its structures could not be
        // created and decode() was not run.
        result = ThemeLoadError{tleDecoding, s.message[0] ? s.message : "invalid PNG"};
    }
    if (s.png) png_destroy_read_struct(&s.png, s.info ? &s.info : nullptr, nullptr);
    std::free(s.pixels);
    std::free(s.rows);
    std::fclose(s.file);
    return result;
}

// Picks the two images by exact file name and skips other entries. An absent image leaves its
// optional unset and is no error, but one that cannot be read fails the whole load.
std::variant<Theme, ThemeLoadError> Theme::load(const std::string& folder) {
    Theme theme;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    if (ec) return ThemeLoadError{tleFile, ec.message()};
    for (; it != end; it.increment(ec)) {
        if (ec) return ThemeLoadError{tleFile, ec.message()};
        const std::string name = it->path().filename().string();
        std::optional<ThemeSprite>* slot = name == "LandTex.png"  ? &theme.land_texture
                                           : name == "Border.png" ? &theme.border_texture
                                                                  : nullptr;
        if (!slot) continue;
        auto sprite = load_sprite(it->path().string());
        if (auto* error = std::get_if<ThemeLoadError>(&sprite)) return *error;
        *slot = std::move(std::get<ThemeSprite>(sprite));
    }
    // A failed increment can end the loop, so the error code is looked at once more here.
    if (ec) return ThemeLoadError{tleFile, ec.message()};
    return theme;
}

}  // namespace mapgen::theme
