// Themes/Nature: the default theme in its first, minimal form: the description file, the land
// textures, the border decoration, sky, horizon, water and clouds. Everything is drawn from
// integer formulas so the files come out byte-identical on every build.
#include <algorithm>
#include <cstdint>
#include <string>

#include "datagen.h"

namespace {

using datagen::Image;
using datagen::Rgba;

// A fixed integer hash for texture grain (0..255).
uint32_t Grain(int x, int y, uint32_t salt) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + salt * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return (h ^ (h >> 16)) & 0xFF;
}

uint8_t Shade(int base, int delta) { return uint8_t(std::clamp(base + delta, 0, 255)); }

// Brown soil with pebbles; tiles seamlessly because the grain only depends on x and y modulo
// the size.
Image SoilTexture(int size, int r, int g, int b, uint32_t salt) {
    Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int d = int(Grain(x, y, salt) % 24) - 12;
            // Pebbles: a few rounder, lighter spots.
            if (Grain(x / 6, y / 6, salt + 1) > 236) d += 28;
            img.At(x, y) = Rgba(Shade(r, d), Shade(g, d), Shade(b, d / 2));
        }
    return img;
}

// 32 rows: rows 0-15 grass over the top of the land, rows 16-31 a dark rim under its bottom.
Image BorderImage(int width) {
    Image img(width, 32, Rgba(0, 0, 0, 0));
    for (int x = 0; x < width; ++x) {
        int blade = 9 + int(Grain(x, 0, 7) % 7);  // grass blade length, 9..15
        for (int y = 0; y < 16; ++y) {
            if (y < 16 - blade) continue;
            int d = int(Grain(x, y, 8) % 30) - 15;
            img.At(x, y) = Rgba(Shade(60, d), Shade(150, d), Shade(40, d / 2));
        }
        int rim = 4 + int(Grain(x, 1, 9) % 6);
        for (int y = 16; y < 16 + rim; ++y) img.At(x, y) = Rgba(70, 45, 25, 255);
    }
    return img;
}

Image SkyImage(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y) {
        int t = y * 255 / (h - 1);
        for (int x = 0; x < w; ++x) img.At(x, y) = Rgba(uint8_t(90 + t * 80 / 255), uint8_t(130 + t * 70 / 255), 215);
    }
    return img;
}

// Distant green hills, transparent above them.
Image HorizonImage(int w, int h) {
    Image img(w, h, Rgba(0, 0, 0, 0));
    for (int x = 0; x < w; ++x) {
        // Two triangle waves whose periods divide the width make a ridge line that tiles.
        int a = (x * 2) % 256, b = (x + 90) % 512;
        int ridge = h / 3 + std::abs(a - 128) / 3 + std::abs(b - 256) / 5;
        for (int y = std::min(ridge, h - 1); y < h; ++y)
            img.At(x, y) = Rgba(70, uint8_t(110 + y * 40 / h), 80);
    }
    return img;
}

Image WaterImage(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int crest = 4 + std::abs((x % 32) - 16) / 4;  // a gentle wave on the top rows
            uint32_t c = y < crest ? Rgba(0, 0, 0, 0) : Rgba(84, 92, uint8_t(157 - y), uint8_t(200 + y));
            img.At(x, y) = c;
        }
    return img;
}

// Four cloud frames of 256 x 128, stacked vertically.
Image CloudImage() {
    Image img(256, 512, Rgba(0, 0, 0, 0));
    for (int f = 0; f < 4; ++f)
        for (int puff = 0; puff < 5; ++puff) {
            int cx = 40 + puff * 44 + int(Grain(f, puff, 3) % 20);
            int cy = f * 128 + 64 + int(Grain(f, puff, 4) % 24) - 12;
            int r = 22 + int(Grain(f, puff, 5) % 16);
            for (int y = cy - r; y <= cy + r; ++y)
                for (int x = cx - r; x <= cx + r; ++x)
                    if (x >= 0 && x < 256 && y >= f * 128 && y < (f + 1) * 128 &&
                        (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                        img.At(x, y) = Rgba(245, 245, 250, 230);
        }
    return img;
}

const char* const ThemeConfig =
    "; Nature: green hills under a blue sky\n"
    "sky = 117, 141, 186\n"
    "border = 46, 120, 30\n"
    "water-top = 84, 92, 157\n"
    "water-bottom = 52, 60, 125\n"
    "water-opacity = 128\n"
    "sd-water-top = 182, 144, 201\n"
    "sd-water-bottom = 150, 112, 169\n"
    "sd-water-opacity = 128\n"
    "clouds = 9\n"
    "flakes = 0\n";

}  // namespace

ZB_DATA_PART(theme_nature) {
    datagen::WriteTextFile(root, "Themes/Nature/theme.cfg", ThemeConfig);
    datagen::WritePng(root, "Themes/Nature/LandTex.png", SoilTexture(128, 120, 84, 50, 1));
    datagen::WritePng(root, "Themes/Nature/LandBackTex.png", SoilTexture(128, 70, 50, 32, 2));
    datagen::WritePng(root, "Themes/Nature/Border.png", BorderImage(128));
    datagen::WritePng(root, "Themes/Nature/Sky.png", SkyImage(512, 512));
    datagen::WritePng(root, "Themes/Nature/horizont.png", HorizonImage(512, 256));
    datagen::WritePng(root, "Themes/Nature/BlueWater.png", WaterImage(64, 48));
    datagen::WritePng(root, "Themes/Nature/Clouds.png", CloudImage());
}
