// Drawing primitives and texture uploads on the recording GL table with recording off, so the
// figures are the engine's own work per call (culling, arithmetic, state caches), not a driver's.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "../tests/engine/presentation/recording_screen.h"
#include "core/variables.h"
#include "presentation/gl.h"
#include "presentation/render.h"
#include "presentation/store.h"
#include "presentation/textures.h"

namespace {

// A 1024 x 768 screen that keeps no calls.
void Prepare() {
    OpenRecordingScreen(1024, 768, false);
}

// One frame's worth of sprites: half on screen, half culled, a quarter of them turned.
void BM_SpriteFrames(benchmark::State& State) {
    Prepare();
    std::vector<uint32_t> pixels(64 * 256, 0xFFFFFFFFu);
    SpriteTextures[sprBomb] = CreateTexture(64, 256, pixels.data());
    SpritesData[sprBomb].Width = SpritesData[sprBomb].Height = 32;
    SpritesData[sprBomb].ImageHeight = 256;
    const int32_t n = int32_t(State.range(0));
    for (auto _ : State) {
        for (int32_t i = 0; i < n; ++i) {
            const int32_t x = (i * 37) % 2048 - 1024, y = (i * 53) % 1200 - 200;
            if (i % 4 == 0)
                DrawSpriteFrameRotated(sprBomb, x, y, i % 16, i % 2 ? 1 : -1, double(i % 360));
            else
                DrawSpriteFrame(sprBomb, x, y, i % 16);
        }
    }
    State.SetItemsProcessed(State.iterations() * n);
    CloseRecordingScreen();
}
BENCHMARK(BM_SpriteFrames)->Arg(1000);

void BM_Circles(benchmark::State& State) {
    Prepare();
    for (auto _ : State) {
        for (int32_t i = 0; i < 100; ++i) DrawCircle(i * 8 - 400, 300, 20, 2, 255, 0, 0, 255);
    }
    State.SetItemsProcessed(State.iterations() * 100);
}
BENCHMARK(BM_Circles);

// An upload that needs padding (100 x 50 to 128 x 64) against one that does not.
void BM_SurfaceUpload(benchmark::State& State) {
    Prepare();
    const int w = int(State.range(0)), h = int(State.range(1));
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_FillRect(s, nullptr, 0xFF336699u);
    for (auto _ : State) {
        PTexture t = Surface2Tex(s, true);
        ReleaseTexture(t);
    }
    SDL_FreeSurface(s);
}
BENCHMARK(BM_SurfaceUpload)->Args({100, 50})->Args({128, 64})->Args({1000, 700});

}  // namespace
