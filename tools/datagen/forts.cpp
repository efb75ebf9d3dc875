// Forts: each fort a left-hand image "<name>L.png" and, for all but one, a right-hand image
// "<name>R.png" (the one without falls back to its mirrored left-hand image).
#include <cstdint>
#include <string>

#include "datagen.h"

namespace {

using datagen::Image;
using datagen::Rgba;

constexpr int FortW = 512, FortH = 640;

// A castle: a keep with battlements and a gate on the side that faces the middle of the map
// (the right side of a left-hand fort).
Image Castle(uint32_t wall, uint32_t roof, bool gateRight) {
    Image img(FortW, FortH, 0);
    const int keepL = 96, keepR = 416, keepTop = 200;
    for (int y = keepTop; y < FortH; ++y)
        for (int x = keepL; x < keepR; ++x) {
            const bool mortar = (y % 32 == 0) || ((x + (y / 32) * 16) % 48 == 0);
            img.At(x, y) = mortar ? Rgba(90, 90, 90) : wall;
        }
    for (int y = keepTop - 40; y < keepTop; ++y)
        for (int x = keepL; x < keepR; ++x)
            if ((x - keepL) % 64 < 32) img.At(x, y) = wall;
    // A tower with a pointed roof on the far side.
    const int towerL = gateRight ? 16 : FortW - 112, towerR = towerL + 96;
    for (int y = 80; y < FortH; ++y)
        for (int x = towerL; x < towerR; ++x) img.At(x, y) = wall;
    for (int y = 0; y < 80; ++y)
        for (int x = towerL; x < towerR; ++x) {
            const int half = (towerR - towerL) / 2, dx = x - towerL - half;
            if ((dx < 0 ? -dx : dx) * 80 <= half * y) img.At(x, y) = roof;
        }
    // The gate: an opening at the bottom of the keep.
    const int gateL = gateRight ? keepR - 120 : keepL + 40;
    for (int y = FortH - 120; y < FortH; ++y)
        for (int x = gateL; x < gateL + 80; ++x) img.At(x, y) = 0;
    return img;
}

Image Mirror(const Image& src) {
    Image out(src.Width, src.Height, 0);
    for (int y = 0; y < src.Height; ++y)
        for (int x = 0; x < src.Width; ++x) out.At(src.Width - 1 - x, y) = src.At(x, y);
    return out;
}

}  // namespace

ZB_DATA_PART(forts) {
    struct Fort {
        const char* name;
        uint32_t wall, roof;
        bool hasRight;
    };
    const Fort forts[] = {
        {"Castle", Rgba(150, 140, 120), Rgba(170, 40, 40), true},
        {"Keep", Rgba(120, 110, 100), Rgba(40, 70, 160), true},
        {"Tower", Rgba(170, 160, 140), Rgba(60, 130, 60), false},
    };
    for (const Fort& f : forts) {
        const Image left = Castle(f.wall, f.roof, true);
        datagen::WritePng(root, std::string("Forts/") + f.name + "L.png", left);
        if (f.hasRight) datagen::WritePng(root, std::string("Forts/") + f.name + "R.png", Mirror(left));
    }
}
