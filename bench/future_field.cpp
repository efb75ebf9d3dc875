// Flood fill of a whole field and the collision scans the physics and the planner run per step.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "game_field.h"

namespace {

// A full 4096 x 2048 field, refilled every iteration: the fill value alternates so that each
// pass finds every cell fillable again without resetting the land.
void BM_FloodFillFullField(benchmark::State& state) {
    GameField field = game_field::make_empty(4096, 2048);
    auto& land = field.collision_land;
    uint16_t fill = 0x4000;
    for (auto _ : state) {
        land.fill(2048, 1024, 0x8000, fill);
        benchmark::DoNotOptimize(land.get(0, 0));
        fill = fill == 0x4000 ? 0x2000 : 0x4000;
    }
    state.SetItemsProcessed(state.iterations() * int64_t(land.width()) * land.height());
}
BENCHMARK(BM_FloodFillFullField)->Unit(benchmark::kMillisecond);

// The same field with a comb of walls hanging from the top: the fill must wind down and up
// round every tooth.
void BM_FloodFillComb(benchmark::State& state) {
    GameField field = game_field::make_empty(4096, 2048);
    auto& land = field.collision_land;
    for (int32_t x = 64; x < 4096; x += 64)
        for (int32_t y = 0; y < 1900; ++y) land.set(x, y, 0x8000);
    uint16_t fill = 0x4000;
    for (auto _ : state) {
        land.fill(10, 10, 0x8000, fill);
        benchmark::DoNotOptimize(land.get(0, 0));
        fill = fill == 0x4000 ? 0x2000 : 0x4000;
    }
}
BENCHMARK(BM_FloodFillComb)->Unit(benchmark::kMillisecond);

// A hedgehog-sized scan (radius 9) on open land, the common case where nothing is hit and the
// whole line is read.
void BM_CollisionScans(benchmark::State& state) {
    GameField field = game_field::make_empty(4096, 2048);
    auto& land = field.collision_land;
    for (int32_t y = 1500; y < 2048; ++y)
        for (int32_t x = 0; x < 4096; ++x) land.set(x, y, 0xFF00);
    const bool along_x = state.range(0) != 0;
    int32_t x = 100;
    for (auto _ : state) {
        const uint16_t hit = along_x ? game_field::test_collision_x(land, x, 1200, 9, 1, 0xFFFF)
                                     : game_field::test_collision_y(land, x, 1200, 9, 1, 0xFFFF);
        benchmark::DoNotOptimize(hit);
        x = x >= 4000 ? 100 : x + 1;
    }
}
BENCHMARK(BM_CollisionScans)->Arg(1)->Arg(0)->ArgNames({"along_x"});

}  // namespace
