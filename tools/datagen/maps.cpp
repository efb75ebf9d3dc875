// Map folders: an image map (colours and shape from "map.png"), a mask map (shape only, the
// theme colours it), a map with both, and a mask map with its own script. Each has a "map.cfg"
// naming its theme and hedgehog limit.
#include <cstdint>
#include <string>

#include "datagen.h"

namespace {

using datagen::Image;
using datagen::Rgba;

// A small integer hash for deterministic texture noise.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t salt) {
    uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ salt * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    return h ^ (h >> 15);
}

// Height of the ground at column x: rolling hills from a few summed waves (integer only).
int GroundTop(int x, int width, int height, int salt) {
    const int base = height * 5 / 8;
    int offset = 0;
    const int periods[] = {width / 2, width / 5, width / 11};
    const int amps[] = {height / 6, height / 14, height / 40};
    for (int i = 0; i < 3; ++i) {
        const int p = periods[i] > 0 ? periods[i] : 1;
        int t = (x + salt * 97 * (i + 1)) % p;  // triangle wave
        int tri = t < p / 2 ? t : p - t;
        offset += (tri * 4 * amps[i]) / p - amps[i];
    }
    return base + offset;
}

// Islands: an image map of grassy hills with a stone arch; transparent sky.
Image IslandsImage(int w, int h) {
    Image img(w, h, 0);
    for (int x = 0; x < w; ++x) {
        const int top = GroundTop(x, w, h, 3);
        for (int y = top; y < h; ++y) {
            const uint32_t n = Hash(uint32_t(x), uint32_t(y), 1) & 31;
            const int depth = y - top;
            if (depth < 10)
                img.At(x, y) = Rgba(uint8_t(60 + n), uint8_t(150 + n), 50);
            else
                img.At(x, y) = Rgba(uint8_t(120 + n), uint8_t(86 + n / 2), uint8_t(52 + n / 3));
        }
    }
    // A floating rock island in the middle: grass on a flat top, stone below that narrows to a
    // rough point, darker towards its underside.
    const int cx = w / 2, top = h / 3 - 24, rx = 230, depth = 120;
    for (int x = cx - rx; x < cx + rx; ++x) {
        const int dx = x - cx;
        // Underside: a half ellipse, roughened by a few pixels of grain.
        const int64_t under2 = int64_t(depth) * depth * (int64_t(rx) * rx - int64_t(dx) * dx) / (int64_t(rx) * rx);
        int under = 0;
        while (int64_t(under + 1) * (under + 1) <= under2) ++under;
        under -= int(Hash(uint32_t(x / 6), 0, 4) % 9);
        const int crown = int(Hash(uint32_t(x / 16), 0, 5) % 5);
        for (int y = top - crown; y < top + under; ++y) {
            if (y < 0 || y >= h) continue;
            const uint32_t n = Hash(uint32_t(x), uint32_t(y), 2) & 31;
            const int d = y - (top - crown);
            if (d < 9)
                img.At(x, y) = Rgba(uint8_t(60 + n), uint8_t(150 + n), 50);
            else {
                const int shade = 40 * (y - top) / (depth + 1);
                const bool crack = ((x + 2 * y) % 37 == 0) || ((3 * x - y) % 53 == 0);
                const int base = crack ? 70 : 132 - shade;
                img.At(x, y) =
                    Rgba(uint8_t(base + int(n / 2)), uint8_t(base - 6 + int(n / 2)), uint8_t(base - 14 + int(n / 3)));
            }
        }
    }
    return img;
}

// Caverns: a mask of black (destructible) land with red (indestructible) pillars, a blue (ice)
// shelf and a green (bouncy) pad; transparent elsewhere.
Image CavernsMask(int w, int h) {
    const uint32_t black = Rgba(0, 0, 0), red = Rgba(255, 0, 0), blue = Rgba(0, 0, 255), green = Rgba(0, 255, 0);
    Image img(w, h, 0);
    for (int x = 0; x < w; ++x) {
        const int floorTop = GroundTop(x, w, h, 7);
        const int ceilingBottom = h / 8 + (GroundTop(x, w, h, 11) - h * 5 / 8) / 2;
        for (int y = 0; y < h; ++y)
            if (y >= floorTop || y < ceilingBottom) img.At(x, y) = black;
    }
    for (int p = 1; p <= 3; ++p) {
        const int px = w * p / 4;
        for (int y = 0; y < h; ++y)
            for (int x = px - 12; x < px + 12; ++x) img.At(x, y) = red;
    }
    for (int y = h / 2; y < h / 2 + 16; ++y)
        for (int x = w / 8; x < w / 8 + 160; ++x) img.At(x, y) = blue;
    for (int y = h / 2 + 40; y < h / 2 + 56; ++y)
        for (int x = w * 5 / 8; x < w * 5 / 8 + 120; ++x) img.At(x, y) = green;
    return img;
}

// Bridges: an image of two cliffs and a plank bridge, with a mask that makes the cliffs' cores
// indestructible and the bridge bouncy.
Image BridgesImage(int w, int h) {
    Image img(w, h, 0);
    for (int x = 0; x < w; ++x) {
        const bool cliff = x < w / 3 || x >= w * 2 / 3;
        const int top = cliff ? h / 2 : h - 60;
        for (int y = top; y < h; ++y) img.At(x, y) = Rgba(uint8_t(110 + (Hash(x, y, 5) & 31)), 90, 70);
    }
    for (int x = w / 3; x < w * 2 / 3; ++x)
        for (int y = h / 2; y < h / 2 + 12; ++y) img.At(x, y) = Rgba(160, 110, 60);
    return img;
}

Image BridgesMask(const Image& image) {
    Image mask(image.Width, image.Height, 0);
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x) {
            if ((image.At(x, y) >> 24) == 0) continue;
            const bool bridge = x >= image.Width / 3 && x < image.Width * 2 / 3 && y < image.Height - 60;
            const bool core = y > image.Height * 3 / 4;
            mask.At(x, y) = bridge ? Rgba(0, 255, 0) : core ? Rgba(255, 0, 0) : Rgba(0, 0, 0);
        }
    return mask;
}

// Arena: a bowl of destructible land; its script names the map in the log at game start.
Image ArenaMask(int w, int h) {
    Image img(w, h, 0);
    for (int x = 0; x < w; ++x) {
        const int dx = x - w / 2;
        const int top = h / 3 + (h / 2) - (dx * dx) / (w * w / (4 * (h / 2)) + 1);
        for (int y = top < h ? top : h - 1; y < h; ++y) img.At(x, y) = Rgba(0, 0, 0);
    }
    return img;
}

constexpr const char* ArenaScript =
    "-- Arena: a bowl for close fights.\n"
    "function onGameStart()\n"
    "    WriteLnToConsole(\"Arena map script running\")\n"
    "end\n";

}  // namespace

ZB_DATA_PART(maps) {
    datagen::WritePng(root, "Maps/Islands/map.png", IslandsImage(2048, 1024));
    datagen::WriteTextFile(root, "Maps/Islands/map.cfg", "Nature\n24\n");

    datagen::WritePng(root, "Maps/Caverns/mask.png", CavernsMask(2048, 1024));
    datagen::WriteTextFile(root, "Maps/Caverns/map.cfg", "Nature\n16\n");

    const Image bridges = BridgesImage(1536, 768);
    datagen::WritePng(root, "Maps/Bridges/map.png", bridges);
    datagen::WritePng(root, "Maps/Bridges/mask.png", BridgesMask(bridges));
    datagen::WriteTextFile(root, "Maps/Bridges/map.cfg", "Nature\n12\n");

    datagen::WritePng(root, "Maps/Arena/mask.png", ArenaMask(1024, 512));
    datagen::WriteTextFile(root, "Maps/Arena/map.cfg", "Nature\n8\n");
    datagen::WriteTextFile(root, "Maps/Arena/map.lua", ArenaScript);
}
