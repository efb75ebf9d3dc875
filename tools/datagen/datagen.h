// The data set generator's shared helpers. Each part of the data set lives in its own source
// file and registers itself with ZB_DATA_PART; main() runs every part, sorted by name, into the
// output folder. Every part must be deterministic: the same sources give byte-identical files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace datagen {

// One RGBA image, 8 bits per channel, rows top to bottom, pixel (x, y) at index y * Width + x.
struct Image {
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Pixels;  // 0xAABBGGRR: red in the low byte, as the engine's land colours

    Image() = default;
    Image(int w, int h, uint32_t fill = 0) : Width(w), Height(h), Pixels(size_t(w) * size_t(h), fill) {}
    uint32_t& At(int x, int y) { return Pixels[size_t(y) * size_t(Width) + size_t(x)]; }
    uint32_t At(int x, int y) const { return Pixels[size_t(y) * size_t(Width) + size_t(x)]; }
};

inline constexpr uint32_t Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16) | (uint32_t(a) << 24);
}

// Writes below the output root, creating folders; a failure ends the generator with a message.
void WriteTextFile(const std::filesystem::path& root, std::string_view relPath, std::string_view text);
void WriteBinaryFile(const std::filesystem::path& root, std::string_view relPath, const std::vector<uint8_t>& bytes);
// 32-bit RGBA PNG.
void WritePng(const std::filesystem::path& root, std::string_view relPath, const Image& image);
// 8-bit palette-free colour types for tests that need them: 3 = RGB, 1 = grey.
void WritePngChannels(const std::filesystem::path& root, std::string_view relPath, const Image& image, int channels);
// Copies a file from the build machine (fonts from Debian's packages).
void CopyFile(const std::filesystem::path& root, std::string_view relPath, const std::filesystem::path& from);

using PartFn = void (*)(const std::filesystem::path& root);
struct PartRegistrar {
    PartRegistrar(const char* name, PartFn fn);
};

}  // namespace datagen

#define ZB_DATA_PART_CAT2(a, b) a##b
#define ZB_DATA_PART_CAT(a, b) ZB_DATA_PART_CAT2(a, b)
#define ZB_DATA_PART(name)                                                                                        \
    static void ZB_DATA_PART_CAT(DataPart_, name)(const std::filesystem::path& root);                             \
    static const datagen::PartRegistrar ZB_DATA_PART_CAT(DataPartReg_, name)(#name,                               \
                                                                             &ZB_DATA_PART_CAT(DataPart_, name)); \
    static void ZB_DATA_PART_CAT(DataPart_, name)(const std::filesystem::path& root)
