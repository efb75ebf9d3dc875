// The companion library's theme images: "Themes/<name>/LandTex.png" (the texture repeated over
// solid land) and "Border.png" for three themes, drawn as simple seamless textures.
#include <cstdint>
#include <string>

#include "datagen.h"

namespace {

// A hash of the cell so the texture has grain without any floating point.
uint32_t Grain(uint32_t x, uint32_t y, uint32_t salt) {
    uint32_t h = x * 374761393u + y * 668265263u + salt * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

uint8_t Mix(int base, int spread, uint32_t noise) {
    int v = base + int(noise % uint32_t(2 * spread + 1)) - spread;
    return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

struct Palette {
    const char* name;
    int r, g, b;     // main colour of the land
    int r2, g2, b2;  // colour of the streaks and stones
    int br, bg, bb;  // border colour
};

datagen::Image LandTexture(const Palette& p, uint32_t salt) {
    const int size = 128;  // a power of two so the texture tiles seamlessly
    datagen::Image img(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const uint32_t n = Grain(uint32_t(x), uint32_t(y), salt);
            // Streaks along gentle diagonals, and a sprinkling of stones.
            const bool streak = ((x + 2 * y + int(Grain(uint32_t(y / 8), 0, salt) % 16)) % 32) < 4;
            const bool stone = Grain(uint32_t(x / 6), uint32_t(y / 6), salt + 1) % 23 == 0;
            if (stone || streak)
                img.At(x, y) = datagen::Rgba(Mix(p.r2, 12, n), Mix(p.g2, 12, n >> 8), Mix(p.b2, 12, n >> 16));
            else
                img.At(x, y) = datagen::Rgba(Mix(p.r, 10, n), Mix(p.g, 10, n >> 8), Mix(p.b, 10, n >> 16));
        }
    }
    return img;
}

datagen::Image BorderTexture(const Palette& p, uint32_t salt) {
    datagen::Image img(64, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint32_t n = Grain(uint32_t(x), uint32_t(y), salt);
            // Opaque at the top, fading out toward the land below.
            const uint8_t alpha = uint8_t(255 - y * 12);
            img.At(x, y) = datagen::Rgba(Mix(p.br, 15, n), Mix(p.bg, 15, n >> 8), Mix(p.bb, 15, n >> 16), alpha);
        }
    return img;
}

}  // namespace

ZB_DATA_PART(future_themes) {
    static const Palette kThemes[] = {
        {"Nature", 112, 78, 44, 86, 58, 30, 60, 160, 40},
        {"Desert", 214, 176, 112, 188, 146, 86, 236, 206, 150},
        {"Snow", 170, 190, 214, 140, 160, 190, 245, 250, 255},
    };
    uint32_t salt = 1;
    for (const Palette& p : kThemes) {
        const std::string folder = std::string("Themes/") + p.name + "/";
        datagen::WritePng(root, folder + "LandTex.png", LandTexture(p, salt));
        datagen::WritePng(root, folder + "Border.png", BorderTexture(p, salt + 7));
        ++salt;
    }
}
