// Drawing helpers for the themes of the data set.
#include "theme_art.h"

#include <algorithm>
#include <cstdlib>

namespace theme_art {

uint32_t Grain(int x, int y, uint32_t salt) {
    // Unsigned arithmetic wraps by definition, and negative coordinates convert modulo 2^32, so
    // they hash to the same value on every build.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + salt * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

uint8_t Clamp8(int v) {
    return uint8_t(std::clamp(v, 0, 255));
}

uint32_t Noisy(int r, int g, int b, int spread, int x, int y, uint32_t salt, uint8_t a) {
    // The modulus gives 2 * spread + 1 outcomes: spread 10 takes 0..20 down to -10..10. One d
    // shifts all three channels, so the grain changes brightness more than hue.
    const int d = spread ? int(Grain(x, y, salt) % uint32_t(2 * spread + 1)) - spread : 0;
    return datagen::Rgba(Clamp8(r + d), Clamp8(g + d), Clamp8(b + d), a);
}

uint32_t Lerp(uint32_t a, uint32_t b, int t, int n) {
    uint32_t out = 0;
    for (int s = 0; s < 32; s += 8) {
        const int ca = int((a >> s) & 0xFF), cb = int((b >> s) & 0xFF);
        // Works on all four bytes, alpha included, and rounds the change toward zero: from 200 to
        // 100 at step 1 of 4 gives 175. The floor of 1 on n keeps a one-row gradient from dividing
        // by zero.
        out |= uint32_t(Clamp8(ca + (cb - ca) * t / std::max(n, 1))) << s;
    }
    return out;
}

void FillRect(Image& img, int x0, int y0, int w, int h, uint32_t c) {
    for (int y = std::max(0, y0); y < std::min(img.Height, y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(img.Width, x0 + w); ++x) img.At(x, y) = c;
}

void FillEllipse(Image& img, int cx, int cy, int rx, int ry, uint32_t c) {
    // With rx at 0 the test below would hold for the whole column, so an empty radius has to leave
    // here.
    if (rx <= 0 || ry <= 0) return;
    for (int y = cy - ry; y <= cy + ry; ++y)
        for (int x = cx - rx; x <= cx + rx; ++x) {
            if (x < 0 || y < 0 || x >= img.Width || y >= img.Height) continue;
            const int64_t dx = x - cx, dy = y - cy;
            // The ellipse equation multiplied out, which needs no division. The products are of
            // fourth degree and reach 2^32 at radii of 256, hence the 64-bit terms.
            if (dx * dx * ry * ry + dy * dy * rx * rx <= int64_t(rx) * rx * ry * ry) img.At(x, y) = c;
        }
}

void FillCircle(Image& img, int cx, int cy, int r, uint32_t c) {
    FillEllipse(img, cx, cy, r, r, c);
}

void FillTriangle(Image& img, int ax, int ay, int bx, int by, int cx, int cy, uint32_t col) {
    const int minX = std::max(0, std::min({ax, bx, cx})), maxX = std::min(img.Width - 1, std::max({ax, bx, cx}));
    const int minY = std::max(0, std::min({ay, by, cy})), maxY = std::min(img.Height - 1, std::max({ay, by, cy}));
    auto edge = [](int x0, int y0, int x1, int y1, int x, int y) {
        return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0);
    };
    for (int y = minY; y <= maxY; ++y)
        for (int x = minX; x <= maxX; ++x) {
            const int e0 = edge(ax, ay, bx, by, x, y), e1 = edge(bx, by, cx, cy, x, y), e2 = edge(cx, cy, ax, ay, x, y);
            // All three edge values share a sign inside the triangle; accepting both signs lets
            // the corners come in either winding. Zero counts as inside, so pixels on an edge are
            // drawn.
            if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) img.At(x, y) = col;
        }
}

Image Silhouette(const Image& img, uint32_t c) {
    Image out(img.Width, img.Height, 0);
    for (int y = 0; y < img.Height; ++y)
        for (int x = 0; x < img.Width; ++x)
            if (img.At(x, y) >> 24) out.At(x, y) = c;
    return out;
}

Image SoilTexture(int size, int r, int g, int b, int r2, int g2, int b2, uint32_t salt) {
    Image img(size, size);
    const int mask = size - 1;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Stones: lumps on a coarse grid that wraps, so the texture tiles.
            const bool stone = Grain((x / 8) & (mask / 8), (y / 8) & (mask / 8), salt + 1) % 9 == 0 &&
                               std::abs((x % 8) - 4) + std::abs((y % 8) - 4) < 4;
            // The stripes repeat every 32 columns and every 16 rows, so they join across the edges
            // when size is a multiple of 32.
            const bool streak = ((x + 2 * y) & 31) < 3;
            img.At(x, y) = stone    ? Noisy(r2, g2, b2, 10, x, y, salt)
                           : streak ? Noisy((r + r2) / 2, (g + g2) / 2, (b + b2) / 2, 8, x, y, salt)
                                    : Noisy(r, g, b, 12, x, y, salt);
        }
    return img;
}

Image SkyGradient(int w, int h, uint32_t top, uint32_t bottom) {
    Image img(w, h);
    for (int y = 0; y < h; ++y) {
        // Dividing by h - 1 makes the last row exactly the bottom colour; the OR forces full
        // opacity whatever alpha the inputs carry.
        const uint32_t c = Lerp(top, bottom, y, h - 1) | 0xFF000000u;
        for (int x = 0; x < w; ++x) img.At(x, y) = c;
    }
    return img;
}

Image Ridges(int w, int h, uint32_t near, uint32_t far, int height_pct, uint32_t salt) {
    Image img(w, h, 0);
    for (int x = 0; x < w; ++x) {
        // Two triangle waves whose periods divide the width make a ridge line that tiles.
        const int a = (x * 2 + int(salt % 64)) % 256, b = (x + 90 + int(salt % 128)) % 512;
        // Larger values lie lower in the image. The waves push the line down by 0..32 and 0..42
        // rows: h 256 at 60 percent starts at row 103 and dips to 177 at most.
        const int ridge = h - h * height_pct / 100 + std::abs(a - 128) / 4 + std::abs(b - 256) / 6;
        for (int y = std::clamp(ridge, 0, h - 1); y < h; ++y) img.At(x, y) = Lerp(far, near, y - ridge, h - ridge);
    }
    return img;
}

Image WaterFrames(int w, int frame_h, int frames, uint32_t deep, uint32_t top) {
    Image img(w, frame_h * frames, 0);
    for (int f = 0; f < frames; ++f)
        for (int y = 0; y < frame_h; ++y)
            for (int x = 0; x < w; ++x) {
                // The crest row runs from 3 to 7. Each frame moves the wave 8 pixels left, so four
                // frames complete its 32-pixel period and loop.
                const int crest = 3 + std::abs(((x + f * 8) % 32) - 16) / 4;  // a wave on the top rows
                if (y < crest) continue;
                const uint32_t c = Lerp(top, deep, y - crest, frame_h - crest);
                // Lerp's alpha is replaced by one that grows with depth, from 170 at row 0 to 255
                // at row 43.
                img.At(x, f * frame_h + y) = (c & 0x00FFFFFFu) | (uint32_t(std::min(255, 170 + y * 2)) << 24);
            }
    return img;
}

Image CloudFrames(int frames, uint32_t colour, uint32_t salt) {
    Image img(256, 128 * frames, 0);
    for (int f = 0; f < frames; ++f)
        for (int puff = 0; puff < 5; ++puff) {
            const int cx = 40 + puff * 44 + int(Grain(f, puff, salt) % 20);
            const int cy = f * 128 + 64 + int(Grain(f, puff, salt + 1) % 24) - 12;
            const int r = 20 + int(Grain(f, puff, salt + 2) % 16);
            // Centres lie on rows 52..75 of a frame and radii are 20..35, so puffs stay clear of
            // the neighbouring frames. The right side can be cut off at column 255. Overlapping
            // puffs overwrite instead of blending, which keeps a translucent colour even.
            for (int y = std::max(cy - r, f * 128); y <= std::min(cy + r, f * 128 + 127); ++y)
                for (int x = std::max(cx - r, 0); x <= std::min(cx + r, 255); ++x)
                    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) img.At(x, y) = colour;
        }
    return img;
}

Image Girder(int w, int h, uint32_t beam, uint32_t edge) {
    Image img(w, h, 0);
    FillRect(img, 0, 0, w, 3, edge);
    FillRect(img, 0, h - 3, w, 3, edge);
    // Diagonal braces between the two beams.
    for (int x = 0; x < w; ++x)
        for (int y = 3; y < h - 3; ++y) {
            // Two sets of stripes with opposite slopes, each repeating every 2 * h columns. Adding
            // h * 4 keeps x - y positive; a negative remainder would pass the q < 3 test and fill
            // in solid areas.
            const int p = (x + y) % (h * 2), q = (x - y + h * 4) % (h * 2);
            if (p < 3 || q < 3) img.At(x, y) = beam;
        }
    return img;
}

Image Chunks(int frames, uint32_t colour, uint32_t salt) {
    Image img(32, 32 * frames, 0);
    for (int f = 0; f < frames; ++f) {
        const int r = 6 + int(Grain(f, 0, salt) % 6);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const int dx = x - 16, dy = y - 16;
                // One bump of 0..4 per 4 x 4 cell roughens the outline, and the frame number in
                // the salt varies it. The radius peaks at 11 + 4 = 15, which fits the 32-pixel
                // frame around its centre at 16.
                const int bump = int(Grain(x / 4, y / 4, salt + uint32_t(f)) % 5);
                // The shade goes zero to three tenths of the way to black, so a channel of 200
                // becomes 200, 180, 160 or 140.
                if (dx * dx + dy * dy <= (r + bump) * (r + bump) / 1)
                    img.At(x, f * 32 + y) = Lerp(colour, 0xFF000000u, int(Grain(x, y, salt) % 4), 10);
            }
    }
    return img;
}

}  // namespace theme_art
