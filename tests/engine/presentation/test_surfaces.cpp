// The 32-bit image operations shared by text, bubbles, the store and the land.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/entry.h"
#include "core/variables.h"
#include "presentation/text.h"
#include "presentation/textures.h"
#include "support/surfaces.h"

namespace {

constexpr uint32_t Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
}

// An image in the engine's pixel format from its pixels, row by row.
zbtest::TSurfaceHolder MakeImage(int W, int H, const std::vector<uint32_t>& Pixels) {
    return zbtest::MakeSurface(W, H, [&](int32_t x, int32_t y) { return Pixels[size_t(y * W + x)]; });
}

using zbtest::SurfacePixel;

TEST(BlendSurfaceRect, BlendsTranslucentOverFilledAndCopiesOverEmpty) {
    const uint32_t halfRed = Rgba(255, 0, 0, 128);
    auto src = MakeImage(2, 1, {halfRed, Rgba(1, 2, 3, 255)});
    auto dst = MakeImage(3, 1, {Rgba(0, 0, 255, 255), Rgba(9, 9, 9, 0), Rgba(0, 0, 255, 255)});

    BlendSurfaceRect(src.get(), dst.get(), 0, 0, 1, 1, 0, 0);
    EXPECT_EQ(SurfacePixel(dst.get(), 0, 0), Rgba(128, 0, 127, 255));

    BlendSurfaceRect(src.get(), dst.get(), 0, 0, 1, 1, 1, 0);
    EXPECT_EQ(SurfacePixel(dst.get(), 1, 0), halfRed);  // an empty pixel takes the source as it is

    // Clipped at the destination's right edge: only one column lands, nothing is written past it.
    BlendSurfaceRect(src.get(), dst.get(), 0, 0, 2, 1, 2, 0);
    EXPECT_EQ(SurfacePixel(dst.get(), 2, 0), Rgba(128, 0, 127, 255));
}

TEST(BlendSurfaceRect, TranslucentOverTranslucentRaisesAlpha) {
    auto src = MakeImage(1, 1, {Rgba(200, 100, 0, 100)});
    auto dst = MakeImage(1, 1, {Rgba(0, 100, 200, 50)});
    BlendSurfaceRect(src.get(), dst.get(), 0, 0, 1, 1, 0, 0);
    EXPECT_EQ(SurfacePixel(dst.get(), 0, 0), Rgba((0 * 155 + 200 * 100) / 255, (100 * 155 + 100 * 100) / 255,
                                                  (200 * 155) / 255, 205 * 100 / 255 + 50));
}

// Images of the same layout are mixed pixel by pixel in place; every pair of alphas must give
// what the channel by channel mix gives between different layouts (transparent, faint, half,
// nearly and fully opaque source over every kind of destination).
TEST(BlendSurfaceRect, SameLayoutsMixAsDifferentLayoutsDo) {
    const uint8_t Alphas[] = {0, 1, 100, 128, 254, 255};
    std::vector<uint32_t> Sources, Targets;
    for (const uint8_t SA : Alphas)
        for (const uint8_t DA : Alphas) {
            Sources.push_back(Rgba(200, 100, 7, SA));
            Targets.push_back(Rgba(3, 100, 250, DA));
        }
    const int W = int(Sources.size());
    auto Src = MakeImage(W, 1, Sources);
    auto Same = MakeImage(W, 1, Targets);
    zbtest::TSurfaceHolder Other(SDL_CreateRGBSurfaceWithFormat(0, W, 1, 32, SDL_PIXELFORMAT_ARGB8888),
                                 &SDL_FreeSurface);
    for (int X = 0; X < W; ++X) {
        const uint32_t T = Targets[size_t(X)];
        SurfacePixel(Other.get(), X, 0) =
            SDL_MapRGBA(Other->format, uint8_t(T), uint8_t(T >> 8), uint8_t(T >> 16), uint8_t(T >> 24));
    }
    BlendSurfaceRect(Src.get(), Same.get(), 0, 0, W, 1, 0, 0);
    BlendSurfaceRect(Src.get(), Other.get(), 0, 0, W, 1, 0, 0);
    for (int X = 0; X < W; ++X) {
        uint8_t R, G, B, A;
        SDL_GetRGBA(SurfacePixel(Other.get(), X, 0), Other->format, &R, &G, &B, &A);
        EXPECT_EQ(SurfacePixel(Same.get(), X, 0), Rgba(R, G, B, A)) << X;
    }
}

TEST(FlipSurface, MirrorsAndTwiceRestores) {
    const std::vector<uint32_t> pixels = {1, 2, 3, 4, 5, 6};  // 3 wide, 2 tall
    auto img = MakeImage(3, 2, pixels);
    flipSurface(img.get(), true);
    EXPECT_EQ(SurfacePixel(img.get(), 0, 0), 4u);
    EXPECT_EQ(SurfacePixel(img.get(), 2, 1), 3u);
    flipSurface(img.get(), true);
    flipSurface(img.get(), false);
    EXPECT_EQ(SurfacePixel(img.get(), 0, 0), 3u);
    EXPECT_EQ(SurfacePixel(img.get(), 2, 1), 4u);
    flipSurface(img.get(), false);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(SurfacePixel(img.get(), i % 3, i / 3), pixels[size_t(i)]);
}

TEST(RotateSurface, TurnsClockwise) {
    auto src = MakeImage(3, 2, {1, 2, 3, 4, 5, 6});
    auto dst = MakeImage(2, 3, {0, 0, 0, 0, 0, 0});
    rotateSurface(src.get(), dst.get());
    // Each source column, read bottom to top, becomes a destination row.
    const std::vector<uint32_t> expected = {4, 1, 5, 2, 6, 3};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(SurfacePixel(dst.get(), i % 2, i / 2), expected[size_t(i)]) << i;
}

TEST(ConvertToGrayscale, UsesTheLuminanceAndKeepsAlpha) {
    auto img = MakeImage(3, 1, {Rgba(255, 0, 0, 7), Rgba(0, 255, 0, 255), Rgba(255, 255, 255, 0)});
    ConvertToGrayscale(img.get());
    EXPECT_EQ(SurfacePixel(img.get(), 0, 0), Rgba(54, 54, 54, 7));       // 54.23
    EXPECT_EQ(SurfacePixel(img.get(), 1, 0), Rgba(182, 182, 182, 255));  // 182.37
    EXPECT_EQ(SurfacePixel(img.get(), 2, 0), Rgba(255, 255, 255, 0));
}

TEST(FillTransparentNeighbours, ColoursTheRimButKeepsItTransparent) {
    const uint32_t red = Rgba(200, 10, 10, 255), clear = Rgba(0, 0, 0, 0);
    // 3 x 3, one opaque pixel in the middle.
    std::vector<uint32_t> px = {clear, clear, clear, clear, red, clear, clear, clear, clear};
    FillTransparentNeighbours(px.data(), 3, 3);
    const uint32_t rim = red & 0x00FFFFFF;
    EXPECT_EQ(px[4], red);
    EXPECT_EQ(px[3], rim);  // left
    EXPECT_EQ(px[5], rim);  // right
    EXPECT_EQ(px[1], rim);  // above
    EXPECT_EQ(px[7], rim);  // below
    EXPECT_EQ(px[0], clear);
    for (uint32_t p : px) EXPECT_TRUE((p >> 24) == 0 || p == red);

    // A single row gets only the row pass.
    std::vector<uint32_t> row = {red, clear, clear};
    FillTransparentNeighbours(row.data(), 1, 3);
    EXPECT_EQ(row[1], rim);
    EXPECT_EQ(row[2], clear);
}

// Wide rows, where changes of transparency fall at and across every 64th pixel: each pixel as
// the rule takes them one by one, left to right and row by row.
TEST(FillTransparentNeighbours, WideRowsAsPixelByPixel) {
    const uint32_t W = 150, H = 7;
    std::vector<uint32_t> px(W * H);
    uint32_t Seed = 3;
    for (uint32_t& p : px) {
        Seed = Seed * 1103515245u + 12345u;
        p = (Seed >> 9) & 0x00FFFFFF;
        if ((Seed >> 20) % 3 == 0) p |= ((Seed >> 4) % 255 + 1) << 24;  // some alpha
    }
    px[63] |= 0xFF000000u;  // changes right at the word edges
    px[64] &= 0x00FFFFFFu;
    px[W + 127] &= 0x00FFFFFFu;
    px[W + 128] |= 0x01000000u;
    std::vector<uint32_t> want = px;
    auto Clear = [](uint32_t p) { return (p >> 24) == 0; };
    for (uint32_t y = 0; y < H; ++y) {
        uint32_t* row = want.data() + y * W;
        uint32_t* below = y + 1 < H ? row + W : nullptr;
        bool before = false;
        for (uint32_t x = 0; x < W; ++x) {
            const bool clear = Clear(row[x]);
            bool skipBelow = false;
            if (x > 0 && clear != before) {
                if (clear) {
                    row[x] = row[x - 1] & 0x00FFFFFF;
                    skipBelow = true;
                } else {
                    row[x - 1] = row[x] & 0x00FFFFFF;
                }
            }
            if (below && !skipBelow && Clear(below[x]) != clear) {
                if (clear)
                    row[x] = below[x] & 0x00FFFFFF;
                else
                    below[x] = row[x] & 0x00FFFFFF;
            }
            before = clear;
        }
    }
    FillTransparentNeighbours(px.data(), H, W);
    EXPECT_EQ(px, want);
}

TEST(TextureList, ReleaseUnlinksFromEitherEnd) {
    InitModules({modTextures});
    PTexture a = CreateTexture(1, 1, nullptr);
    PTexture b = CreateTexture(2, 2, nullptr);
    PTexture c = CreateTexture(3, 3, nullptr);
    ReleaseTexture(c);  // the newest
    EXPECT_EQ(c, nullptr);
    ReleaseTexture(a);  // the oldest
    EXPECT_EQ(b->prev, nullptr);
    EXPECT_EQ(b->next, nullptr);
    PTexture d = CreateTexture(4, 4, nullptr);
    EXPECT_EQ(d->prev, b);
    ReleaseTexture(b);
    ReleaseTexture(d);
    PTexture none = nullptr;
    ReleaseTexture(none);
    FreeModules({modTextures});  // nothing left to report
}

}  // namespace
