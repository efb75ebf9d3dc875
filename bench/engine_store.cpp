// Loading the sprite set from the generated data set: the images every mode keeps, every sprite
// image decoded, and a whole windowed store load (sprites, texts, team graphics) with textures
// made through the GL stand-in.
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/data_layer.h"
#include "core/errors.h"
#include "core/locale.h"
#include "core/variables.h"
#include "presentation/fonts.h"
#include "presentation/gl.h"
#include "presentation/store.h"

namespace {

// Prepares the variables and the data layer over a throwaway user folder, and undoes it when the
// benchmark holding it returns. Each benchmark below then repeats one cycle: sprite images, store,
// and both freed in reverse order. The clock is never paused, so the figures include the freeing.
struct TStoreBench {
    std::string User;
    TStoreBench() {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array, not a
        // pointer to a literal.
        char Template[] = "/tmp/zb_bench_store_XXXXXX";
        User = mkdtemp(Template);
        PreInitVariables();
        InitVariables();
        DataLayerInit(ZB_DATA_DIR, User.c_str());
        // Two benchmarks read this flag after loading, so it has to start out true.
        NoFatalError = true;
    }
    ~TStoreBench() {
        FreeStoreGraphics();
        FreeSpriteImages();
        DataLayerFree();
        // The folder goes last, once the data layer opened on it is closed.
        std::filesystem::remove_all(User);
    }
};

void BM_StoreLoadAlwaysLoaded(benchmark::State& State) {
    TStoreBench Bench;
    HeadlessMode = true;
    for (auto _ : State) {
        LoadSpriteImages();
        StoreLoad(false);
        FreeStoreGraphics();
        FreeSpriteImages();
    }
    State.SetItemsProcessed(State.iterations() * 30);
}
BENCHMARK(BM_StoreLoadAlwaysLoaded)->Unit(benchmark::kMillisecond);

void BM_StoreDecodeEverySprite(benchmark::State& State) {
    TStoreBench Bench;
    HeadlessMode = true;
    for (auto _ : State) {
        // Set before the load, so that even a headless pass takes in every image.
        for (TSpriteInfo& R : SpritesData) R.AlwaysLoad = true;
        LoadSpriteImages();
        StoreLoad(false);
        if (!NoFatalError) State.SkipWithError("a sprite image is missing");
        FreeStoreGraphics();
        FreeSpriteImages();
    }
    State.SetItemsProcessed(State.iterations() * sprCount);
}
BENCHMARK(BM_StoreDecodeEverySprite)->Unit(benchmark::kMillisecond);

void BM_StoreLoadWindowed(benchmark::State& State) {
    TStoreBench Bench;
    HeadlessMode = false;
    TTF_Init();
    LoadFonts();
    LoadLocale(LocaleFileName);
    GLRecord.Recording = false;
    UseRecordingGL();
    for (auto _ : State) {
        LoadSpriteImages();
        StoreLoad(false);
        if (!NoFatalError) State.SkipWithError("the store did not load");
        FreeStoreGraphics();
        FreeSpriteImages();
    }
    FreeFonts();
    // The flag is global: it is put back before Bench is destroyed and later benchmarks run.
    HeadlessMode = true;
}
BENCHMARK(BM_StoreLoadWindowed)->Unit(benchmark::kMillisecond);

}  // namespace
