// Fuzzes the two PNG readers of the companion library: tile images read raw (any colour type)
// and theme images read as RGBA. Tiles with 16-bit samples stop the process by design, so such
// inputs are skipped; everything else must come back as an image or an error.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "landgen/wfc_tile_image.h"
#include "mapgen/theme.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/zbf_fuzz_png_" + std::to_string(getpid()) + ".png";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    auto sprite = mapgen::theme::load_sprite(path);
    if (auto* s = std::get_if<mapgen::theme::ThemeSprite>(&sprite))
        if (s->pixels.size() != size_t(s->size.width) * s->size.height) __builtin_trap();
    // Byte 24 is the bit depth in the header chunk that every PNG starts with.
    const bool sixteen_bit = size > 24 && data[24] == 16;
    if (!sixteen_bit) {
        auto tile = landgen::wavefront_collapse::load_tile_image(path, 0, 0x8000, false);
        if (tile && tile->cells().size() != size_t(tile->width()) * tile->height()) __builtin_trap();
    }
    return 0;
}
