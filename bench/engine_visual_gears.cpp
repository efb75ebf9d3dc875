// Visual gears on the recording GL table with recording off: stepping and drawing a sky of 1000
// flakes and clouds per frame, and a burst of 1000 short-lived effects made, stepped, drawn and
// freed.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "../tests/engine/presentation/recording_screen.h"
#include "bench_support.h"
#include "core/random.h"
#include "core/variables.h"
#include "presentation/gl.h"
#include "presentation/render.h"
#include "presentation/store.h"
#include "presentation/textures.h"
#include "presentation/vgear_steps.h"
#include "presentation/visual_gears.h"
#include "terrain/land.h"

namespace {

void Prepare() {
    RunMode = rmLocalGame;
    QualityFlags = 0;
    LAND_HEIGHT = 2048;
    WaterLine = 2048;
    LeftX = 0;
    RightX = 4095;
    SetFlakySky();
    OpenRecordingScreen(1024, 768, false);
    for (TSprite s : {sprFlake, sprCloud, sprExplPart, sprExplPart2, sprFlame, sprSmokeWhite, sprSmoke, sprBubbles,
                      sprEgg, sprShell, sprNote})
        SetSprite(s, 128, 512, 64, 64);
    SeedCosmeticRandom(1);
    InitVisualGearsModule();
    InitVisualGearStepTable();
}

void Finish() {
    FreeVisualGearsModule();
    CloseRecordingScreen();
}

void DrawAllLayers() {
    for (int32_t l = 0; l < VisualGearLayerCount; ++l) DrawVisualGears(l, false);
}

// A sky that lives for the whole game: one 16 ms frame of stepping and drawing per iteration.
void BM_SkyFrame(benchmark::State& State) {
    Prepare();
    const int32_t n = int32_t(State.range(0));
    for (int32_t i = 0; i < n; ++i)
        AddVisualGear((i * 97) % 8192 - 2048, (i * 61) % 2048, i % 10 == 0 ? vgtCloud : vgtFlake, 0, true, -1);
    for (auto _ : State) {
        StepVisualGears(16);
        DrawAllLayers();
    }
    State.SetItemsProcessed(State.iterations() * n);
    Finish();
}
BENCHMARK(BM_SkyFrame)->Arg(1000);

// Effects of explosions and shots: made, stepped and drawn for one frame, then freed.
void BM_EffectBurst(benchmark::State& State) {
    Prepare();
    constexpr std::array<TVisualGearType, 8> kinds{vgtExplPart,   vgtExplPart2, vgtFire,  vgtSmoke,
                                                   vgtSmokeWhite, vgtEgg,       vgtShell, vgtNote};
    const int32_t n = int32_t(State.range(0));
    for (auto _ : State) {
        for (int32_t i = 0; i < n; ++i)
            AddVisualGear((i * 37) % 1024 - 512, (i * 53) % 768, kinds[size_t(i) % kinds.size()], 0, false, -1);
        StepVisualGears(16);
        DrawAllLayers();
        FreeVisualGearsModule();
    }
    State.SetItemsProcessed(State.iterations() * n);
    Finish();
}
BENCHMARK(BM_EffectBurst)->Arg(1000);

}  // namespace
