// Theme hot paths on a 4096 x 2048 land of rolling hills with the default theme of the data set:
// colouring the land (texture, border decoration, sprays, copy, gap filling), placing girders
// and theme objects, and the sprite fit test of the girder tool.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>

#include "bench_support.h"
#include "core/data_layer.h"
#include "core/entry.h"
#include "core/errors.h"
#include "core/random.h"
#include "core/variables.h"
#include "presentation/store.h"
#include "terrain/land.h"
#include "terrain/land_colour.h"
#include "terrain/land_gen.h"
#include "terrain/land_sprites.h"
#include "terrain/theme.h"
#include "terrain/theme_objects.h"

namespace {

// Refills the land from scratch, so every timed pass meets the same ground whatever the last one
// painted or placed. The surface row is a triangle wave with a period of 512 columns, between 1100
// and 1163: at X = 300, X % 256 is 44, so Top is 1100 + 211 / 4 = 1152.
void Hills() {
    std::fill(LandCollision.Cells.begin(), LandCollision.Cells.end(), uint16_t(0));
    std::fill(LandColors.Cells.begin(), LandColors.Cells.end(), 0u);
    for (int32_t X = 0; X < LAND_WIDTH; ++X) {
        const int32_t Top = 1100 + (X % 512 < 256 ? X % 256 : 255 - X % 256) / 4;
        // The fill above has already emptied these columns, so skipping them leaves a gap 400 wide
        // in each 1024, the first from 400 to 799.
        if (X % 1024 >= 400 && X % 1024 < 800) continue;  // chasms for girders
        for (int32_t Y = Top; Y < LAND_HEIGHT; ++Y) LandCollision[Y][X] = lfBasic;
    }
}

// The benchmark library may call a benchmark function several times, so the static flag keeps the
// modules from being started again. The hills are not made here: each caller runs Hills itself.
void Setup() {
    static bool Done = false;
    if (Done) return;
    Done = true;
    PreInitVariables();
    const std::filesystem::path User = std::filesystem::temp_directory_path() / "zb_bench_theme_user";
    std::filesystem::create_directories(User);
    DataPrefix = ZB_DATA_DIR;
    UserPrefix = User.string();
    InitModules({modVariables, modDataLayer, modCommands, modLand});
    HeadlessMode = true;
    gearharness::SetWholeLandInPlay(4096, 2048);
    MapHogLimit = 18;
    MapHasGirders = true;
}

void BM_RenderLandSurface(benchmark::State& State) {
    Setup();
    Hills();
    for (auto _ : State) {
        State.PauseTiming();
        // Reseeding before each theme load gives every iteration the same random sequence, hence
        // the same work to time.
        SeedRandom("bench", false);
        LoadCurrentTheme();
        State.ResumeTiming();
        RenderLandSurface();
        State.PauseTiming();
        // LoadCurrentTheme runs again next iteration, so this one's object images are released
        // first, outside the timed part.
        ReleaseThemeObjectImages();
        Hills();
        State.ResumeTiming();
    }
    if (!NoFatalError) State.SkipWithError("fatal error");
}
BENCHMARK(BM_RenderLandSurface)->Unit(benchmark::kMillisecond);

void BM_PlaceGirdersAndObjects(benchmark::State& State) {
    Setup();
    for (auto _ : State) {
        State.PauseTiming();
        Hills();
        SeedRandom("bench", false);
        LoadCurrentTheme();
        State.ResumeTiming();
        PlaceGirdersAndObjects();
        State.PauseTiming();
        ReleaseThemeObjectImages();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_PlaceGirdersAndObjects)->Unit(benchmark::kMillisecond);

// The girder tool's fit test of one 160 x 160 frame at positions along the hills.
void BM_TryPlaceOnLandTest(benchmark::State& State) {
    Setup();
    Hills();
    SDL_Surface* Girder = SDL_CreateRGBSurface(0, 160, 160, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
    // Only rows 70 to 89 are opaque; SDL hands out the surface zeroed, so the rest of the frame
    // stays transparent.
    for (int32_t Y = 70; Y < 90; ++Y)
        for (int32_t X = 0; X < 160; ++X)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(Girder->pixels) + Y * Girder->pitch)[X] = 0xFF808080u;
    SpritesData[sprAmGirder].Surface = Girder;
    SpritesData[sprAmGirder].Width = SpritesData[sprAmGirder].Height = 160;
    int32_t X = 0;
    for (auto _ : State) {
        benchmark::DoNotOptimize(TryPlaceOnLand(X + 1, 950, sprAmGirder, 0, false, false));
        // 37 shares no factor with 3896 (4096 - 200), so X visits every value from 0 to 3895
        // before it repeats.
        X = (X + 37) % (LAND_WIDTH - 200);
    }
    // The sprite table is global, so it must let go of the surface before that is freed.
    SpritesData[sprAmGirder].Surface = nullptr;
    SDL_FreeSurface(Girder);
}
BENCHMARK(BM_TryPlaceOnLandTest);

}  // namespace
