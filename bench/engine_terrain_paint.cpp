// Land painting hot paths: an explosion hole of radius 100, a despeckle sweep over every chunk of
// a scarred 4096 x 2048 land, a tunnel and a hedgehog's collision stamp.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench_support.h"
#include "core/entry.h"
#include "core/variables.h"
#include "terrain/land.h"
#include "terrain/land_lines.h"
#include "terrain/land_paint.h"
#include "terrain/tunnels.h"

namespace {

// A full-size land of opaque basic dirt in the lower half.
void MakeLand() {
    PreInitVariables();
    InitModules({modVariables, modLand});
    HeadlessMode = true;
    gearharness::SetWholeLandInPlay(4096, 2048);
    for (int32_t Y = 1024; Y < LAND_HEIGHT; ++Y) {
        std::fill_n(LandCollision[Y], LAND_WIDTH, lfBasic);
        std::fill_n(LandColors[Y], LAND_WIDTH, 0xFF2060A0u);
    }
}

void RestoreBox(int32_t X, int32_t Y, int32_t R) {
    for (int32_t Row = std::max(0, Y - R); Row <= std::min(LAND_HEIGHT - 1, Y + R); ++Row) {
        const int32_t X1 = std::max(0, X - R), N = std::min(LAND_WIDTH - 1, X + R) - X1 + 1;
        std::fill_n(LandCollision[Row] + X1, N, lfBasic);
        std::fill_n(LandColors[Row] + X1, N, 0xFF2060A0u);
    }
}

void BM_ExplosionHoleRadius100(benchmark::State& State) {
    MakeLand();
    for (auto _ : State) {
        benchmark::DoNotOptimize(CarveExplosionHole(2000, 1500, 100));
        State.PauseTiming();
        RestoreBox(2000, 1500, 110);
        std::fill(LandDirtyChunks.Cells.begin(), LandDirtyChunks.Cells.end(), 0);
        State.ResumeTiming();
    }
}
BENCHMARK(BM_ExplosionHoleRadius100);

void BM_DespeckleFullSweep(benchmark::State& State) {
    MakeLand();
    // Scars: a grid of holes whose rims the sweep has to visit and smooth.
    for (int32_t Y = 1100; Y < 2000; Y += 150)
        for (int32_t X = 100; X < 4000; X += 150) CarveExplosionHole(X, Y, 40);
    for (auto _ : State) {
        State.PauseTiming();
        std::fill(LandDirtyChunks.Cells.begin(), LandDirtyChunks.Cells.end(), 1);
        State.ResumeTiming();
        benchmark::DoNotOptimize(CleanDirtyLandChunks());
    }
}
BENCHMARK(BM_DespeckleFullSweep)->Unit(benchmark::kMillisecond);

void BM_QuietTickSweep(benchmark::State& State) {
    MakeLand();
    for (auto _ : State) benchmark::DoNotOptimize(CleanDirtyLandChunks());
}
BENCHMARK(BM_QuietTickSweep);

void BM_TunnelDrillStep(benchmark::State& State) {
    MakeLand();
    const zbFloat D = zbFloatRaw(0xB504F333);
    for (auto _ : State) {
        CarveTunnel(zbFloatFromInt(2000), zbFloatFromInt(1500), D, D, 30, 6);
        State.PauseTiming();
        RestoreBox(2000, 1500, 60);
        State.ResumeTiming();
    }
}
BENCHMARK(BM_TunnelDrillStep);

void BM_HedgehogStampAndUnstamp(benchmark::State& State) {
    MakeLand();
    for (auto _ : State) {
        UpdateGearCircleInLand(2000, 1000, 8, true, false, true);
        UpdateGearCircleInLand(2000, 1000, 8, false, false, true);
    }
}
BENCHMARK(BM_HedgehogStampAndUnstamp);

}  // namespace
