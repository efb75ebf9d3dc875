// Land generators at their largest sizes: whole template lands (4096 x 2048 and 4096 x 4096),
// mazes of the smallest tiles, and Perlin noise at both ends of the feature size range.
#include <benchmark/benchmark.h>

#include <string>

#include "core/entry.h"
#include "core/random.h"
#include "core/variables.h"
#include "terrain/land.h"
#include "terrain/maze_gen.h"
#include "terrain/outline.h"
#include "terrain/perlin_gen.h"
#include "terrain/template_gen.h"
#include "terrain/templates.h"

namespace {

void PrepareVariables(int32_t Feature, uint32_t Filter) {
    PreInitVariables();
    InitModules({modVariables, modLand});
    cFeatureSize = Feature;
    TemplateFilter = Filter;
}

// A fresh seed per iteration, so the figure is an average over many lands.
std::string IterationSeed(int64_t I) {
    return "{bench " + std::to_string(I) + "}";
}

void BM_TemplateLand(benchmark::State& State) {
    const int Index = static_cast<int>(State.range(0));
    PrepareVariables(static_cast<int32_t>(State.range(1)), 0);
    int64_t I = 0;
    for (auto _ : State) {
        SeedRandom(IterationSeed(I++), false);
        GenerateTemplateLand(LandTemplates[Index]);
        benchmark::DoNotOptimize(LandCollision.Cells.data());
    }
    FreeModules({modLand});
}
// 38 and 41: 4096 x 2048 (one large piece; seventeen pieces, flippable); 43: 4096 x 4096.
BENCHMARK(BM_TemplateLand)
    ->ArgsProduct({{38, 41, 43}, {1, 12, 25}})
    ->ArgNames({"template", "feature"})
    ->Unit(benchmark::kMillisecond);

void BM_MazeLand(benchmark::State& State) {
    PrepareVariables(static_cast<int32_t>(State.range(1)), static_cast<uint32_t>(State.range(0)));
    SetLandSize(4096, 2048);
    int64_t I = 0;
    for (auto _ : State) {
        SeedRandom(IterationSeed(I++), false);
        GenerateMazeLand();
        benchmark::DoNotOptimize(LandCollision.Cells.data());
    }
    FreeLandGenMaze();
    FreeModules({modLand});
}
BENCHMARK(BM_MazeLand)->ArgsProduct({{0, 3}, {1, 12}})->ArgNames({"size", "feature"})->Unit(benchmark::kMillisecond);

void BM_PerlinLand(benchmark::State& State) {
    PrepareVariables(static_cast<int32_t>(State.range(1)), static_cast<uint32_t>(State.range(0)));
    SetLandSize(4096, 2048);
    int64_t I = 0;
    for (auto _ : State) {
        SeedRandom(IterationSeed(I++), false);
        GeneratePerlinLand();
        benchmark::DoNotOptimize(LandCollision.Cells.data());
    }
    FreeModules({modLand});
}
BENCHMARK(BM_PerlinLand)
    ->ArgsProduct({{0, 3}, {1, 25}})
    ->ArgNames({"filter", "feature"})
    ->Unit(benchmark::kMillisecond);

// The noise alone: one row of 4096 evaluations at the densest scale.
void BM_PerlinNoiseRow(benchmark::State& State) {
    SeedRandom("{noise}", false);
    ShufflePerlinPermutation();
    for (auto _ : State) {
        int32_t Sum = 0;
        for (uint32_t X = 0; X < 4096; ++X) Sum += PerlinNoise2D(1024u * 1342u, X * 671u);
        benchmark::DoNotOptimize(Sum);
    }
    State.SetItemsProcessed(State.iterations() * 4096);
}
BENCHMARK(BM_PerlinNoiseRow);

// A flood fill of a whole empty 4096 x 2048 land.
void BM_FillWholeLand(benchmark::State& State) {
    PrepareVariables(12, 0);
    SetLandSize(4096, 2048);
    uint16_t Value = 0x8000;
    for (auto _ : State) {
        Value = Value == 0x8000 ? 0 : 0x8000;
        FillLand(2048, 1024, 0x4000, Value);
        benchmark::DoNotOptimize(LandCollision.Cells.data());
    }
    FreeModules({modLand});
}
BENCHMARK(BM_FillWholeLand)->Unit(benchmark::kMillisecond);

}  // namespace
