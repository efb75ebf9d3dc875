// SDL surfaces for engine tests, in the engine's pixel format: 32 bits, red in the low byte and
// alpha in the high byte.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

namespace zbtest {

using TSurfaceHolder = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

inline uint32_t& SurfacePixel(SDL_Surface* S, int32_t X, int32_t Y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(S->pixels) + Y * S->pitch)[X];
}

// A W x H surface whose pixel (x, y) is Pixel(x, y).
template <typename TPixel>
TSurfaceHolder MakeSurface(int32_t W, int32_t H, TPixel&& Pixel) {
    TSurfaceHolder S(SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32), &SDL_FreeSurface);
    for (int32_t Y = 0; Y < H; ++Y)
        for (int32_t X = 0; X < W; ++X) SurfacePixel(S.get(), X, Y) = Pixel(X, Y);
    return S;
}

// A W x H surface of one colour.
inline TSurfaceHolder FilledSurface(int32_t W, int32_t H, uint32_t Fill) {
    return MakeSurface(W, H, [Fill](int32_t, int32_t) { return Fill; });
}

}  // namespace zbtest
