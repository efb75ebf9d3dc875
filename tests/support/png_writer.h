// PNG files for tests that read images from disk: written with libpng in any colour type and
// depth (palette images get a black and white palette of two entries), or made in memory without
// libpng for whole runs that only need a map image.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace zbtest {

// Rows holds H rows of equal length, packed as the colour type and depth ask. False when the
// file cannot be written.
inline bool WritePng(const std::string& Path, uint32_t W, uint32_t H, int ColourType, int Depth,
                     const std::vector<uint8_t>& Rows) {
    if (H == 0 || Rows.size() % H != 0) return false;
    FILE* File = std::fopen(Path.c_str(), "wb");
    if (File == nullptr) return false;
    png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop Info = png_create_info_struct(Png);
    png_init_io(Png, File);
    png_set_IHDR(Png, Info, W, H, Depth, ColourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (ColourType == PNG_COLOR_TYPE_PALETTE) {
        png_color Palette[2] = {{0, 0, 0}, {255, 255, 255}};
        png_set_PLTE(Png, Info, Palette, 2);
    }
    png_write_info(Png, Info);
    const size_t Stride = Rows.size() / H;
    for (uint32_t Y = 0; Y < H; ++Y) png_write_row(Png, Rows.data() + Y * Stride);
    png_write_end(Png, nullptr);
    png_destroy_write_struct(&Png, &Info);
    return std::fclose(File) == 0;
}

// An 8-bit grey (Channels 1) or RGBA (Channels 4) PNG file's bytes, with uncompressed deflate
// blocks and no filters; Pixels holds Width * Height * Channels bytes.
std::string MakePng(uint32_t Width, uint32_t Height, int Channels, const std::string& Pixels);

}  // namespace zbtest
