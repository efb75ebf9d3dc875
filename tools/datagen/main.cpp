// zbdatagen: writes the project's own data set (images, sounds, fonts, texts, templates).
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <utility>

#include "datagen.h"

namespace datagen {
namespace {

// Runs the data generator and holds the writers its parts use to put files under the output
// folder. A PartRegistrar adds a name and a function to one shared list; main then copies that
// list, sorts it by name and calls each function with the folder from the command line. Text and
// copied files go through WriteBinaryFile, while PNG files are written row by row through libpng.
// A failed check in a writer ends the whole run through Fail.
std::vector<std::pair<std::string, PartFn>>& Parts() {
    // Created on the first call, so a registrar that runs before main, as a static object in
    // another source file, still finds a constructed list.
    static std::vector<std::pair<std::string, PartFn>> parts;
    return parts;
}

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "zbdatagen: %s\n", message.c_str());
    std::exit(1);
}

std::filesystem::path Prepare(const std::filesystem::path& root, std::string_view relPath) {
    // relative_path drops a leading slash; without it, joining root with "/a/b.png" would give
    // "/a/b.png" and lose root.
    std::filesystem::path path = root / std::filesystem::path(std::string(relPath)).relative_path();
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) Fail("cannot create folder " + path.parent_path().string() + ": " + ec.message());
    return path;
}

}  // namespace

PartRegistrar::PartRegistrar(const char* name, PartFn fn) {
    Parts().emplace_back(name, fn);
}

void WriteBinaryFile(const std::filesystem::path& root, std::string_view relPath, const std::vector<uint8_t>& bytes) {
    std::filesystem::path path = Prepare(root, relPath);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) Fail("cannot write " + path.string());
}

void WriteTextFile(const std::filesystem::path& root, std::string_view relPath, std::string_view text) {
    WriteBinaryFile(root, relPath, std::vector<uint8_t>(text.begin(), text.end()));
}

void WritePngChannels(const std::filesystem::path& root, std::string_view relPath, const Image& image, int channels) {
    if (image.Width <= 0 || image.Height <= 0) Fail("empty image " + std::string(relPath));
    std::filesystem::path path = Prepare(root, relPath);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) Fail("cannot write " + path.string());
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here with a non-zero value, so this must stand ahead
    // of the calls that write.
    if (setjmp(png_jmpbuf(png))) Fail("libpng failed on " + path.string());
    png_init_io(png, file);
    int colourType = channels == 4 ? PNG_COLOR_TYPE_RGBA : channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY;
    png_set_IHDR(png, info, png_uint_32(image.Width), png_uint_32(image.Height), 8, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(size_t(image.Width) * size_t(channels));
    for (int y = 0; y < image.Height; ++y) {
        for (int x = 0; x < image.Width; ++x) {
            uint32_t p = image.At(x, y);
            // Red sits in the lowest byte and alpha in the highest: 0x80332211 gives r 0x11, g
            // 0x22, b 0x33 and a 0x80.
            uint8_t r = p & 0xFF, g = (p >> 8) & 0xFF, b = (p >> 16) & 0xFF, a = static_cast<uint8_t>(p >> 24);
            uint8_t* o = &row[size_t(x) * size_t(channels)];
            if (channels == 1) {
                // Grey takes the red byte alone; green, blue and alpha are ignored.
                o[0] = r;
            } else {
                o[0] = r;
                o[1] = g;
                o[2] = b;
                if (channels == 4) o[3] = a;
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

void WritePng(const std::filesystem::path& root, std::string_view relPath, const Image& image) {
    WritePngChannels(root, relPath, image, 4);
}

void CopyFile(const std::filesystem::path& root, std::string_view relPath, const std::filesystem::path& from) {
    std::ifstream in(from, std::ios::binary);
    if (!in) Fail("missing source file " + from.string());
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    WriteBinaryFile(root, relPath, bytes);
}

}  // namespace datagen

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zbdatagen <output folder>\n");
        return 2;
    }
    std::filesystem::path root(argv[1]);
    // A copy, so the sort leaves the registered list as it was. Sorting matters because the order
    // in which static objects of different source files are built is not fixed.
    auto parts = datagen::Parts();
    std::sort(parts.begin(), parts.end());
    for (const auto& [name, fn] : parts) fn(root);
    return 0;
}
