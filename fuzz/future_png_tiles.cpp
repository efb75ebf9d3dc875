// Fuzzes the two PNG readers of the companion library: tile images read raw (any colour type)
// and theme images read as RGBA. Tiles with 16-bit samples stop the process by design (the shared
// entry turns that stop into a return); everything else must come back as an image or an error.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "future_fatal_return.h"
#include "landgen/wfc_tile_image.h"
#include "mapgen/theme.h"

void FuzzFutureInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/zbf_fuzz_png_" + std::to_string(getpid()) + ".png";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    auto sprite = mapgen::theme::load_sprite(path);
    if (auto* s = std::get_if<mapgen::theme::ThemeSprite>(&sprite))
        if (s->pixels.size() != size_t(s->size.width) * s->size.height) __builtin_trap();
    auto tile = landgen::wavefront_collapse::load_tile_image(path, 0, 0x8000, false);
    if (tile && tile->cells().size() != size_t(tile->width()) * tile->height()) __builtin_trap();
}
