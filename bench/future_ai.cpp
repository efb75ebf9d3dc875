// The planner's decision on a large field: ai_think for the first of 8 hedgehogs with 8 enemy
// targets on rolling hills of 4096 x 2048, reporting the positions its search reached.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "ai_search.h"
#include "ai_state.h"
#include "fpnum/fpnum.h"
#include "game_field.h"

namespace {

constexpr int32_t kWidth = 4096;
constexpr int32_t kHeight = 2048;
constexpr int32_t kRadius = 9;

// Row of the topmost solid cell in column x; rows grow downwards. The three waves add up to at
// most 245, so the result stays between 1155 and 1645 and every column has both sky and ground.
int32_t surface(int32_t x) {
    return 1400 + int32_t(180.0 * std::sin(x / 160.0) + 45.0 * std::sin(x / 37.0) + 20.0 * std::sin(x / 11.0));
}

GameField make_hills() {
    GameField field = game_field::make_empty(kWidth, kHeight);
    for (int32_t x = 0; x < kWidth; ++x)
        for (int32_t y = surface(x); y < kHeight; ++y) field.collision_land.set(x, y, 0xFF00);
    return field;
}

// Rests a circle on the hills: the smallest surface row over the 17 columns from x - 8 to x + 8 is
// the highest ground under it, and the centre goes 9 above that. The mask shares bits with the
// 0xFF00 of the ground cells, so the hog can collide with them.
TGear standing_hog(int32_t x) {
    int32_t top = kHeight;
    for (int32_t c = x - kRadius + 1; c < x + kRadius; ++c) top = std::min(top, surface(c));
    TGear g{};
    g.x = fpnum::FPNum::from_int(x);
    g.y = fpnum::FPNum::from_int(top - kRadius);
    g.dx = fpnum::FPNum::from_parts(false, 1);
    g.radius = kRadius;
    g.collision_mask = 0xFF7F;
    return g;
}

void BM_AiThink(benchmark::State& state) {
    const GameField field = make_hills();
    AI ai;
    // The planner state holds only a pointer, so the field must outlive it.
    ai.game_field = &field;
    for (int i = 0; i < 8; ++i) {
        ai_state::Hedgehog h;
        h.gear = standing_hog(1700 + i * 40);
        h.ammo[int(ai_state::AmmoType::Bazooka)] = 1;
        h.ammo[int(ai_state::AmmoType::Grenade)] = 3;
        ai.team.push_back(h);
    }
    for (int i = 0; i < 8; ++i) {
        const int32_t x = 250 + i * 500;
        const TGear t = standing_hog(x);
        ai.targets.push_back({x, int32_t(fpnum::FPNum(t.y).round()), 100, kRadius, 1.0f});
    }

    // The planner's diagnostic lines would swamp the figures: its standard output and error go
    // to /dev/null while it runs.
    std::fflush(stdout);
    std::fflush(stderr);
    // The duplicates keep the real outputs reachable, since dup2 below closes descriptors 1 and 2
    // before reusing their numbers.
    const int saved_out = dup(1), saved_err = dup(2);
    const int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, 1);
    dup2(null_fd, 2);
    ai_search::SearchStats stats;
    for (auto _ : state) {
        ai_search::plan(ai, &stats);
        benchmark::DoNotOptimize(ai.planned);
    }
    // Flushed while both descriptors still lead to /dev/null; text left in the buffers would
    // otherwise come out on the restored output.
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(saved_out, 1);
    dup2(saved_err, 2);
    close(saved_out);
    close(saved_err);
    close(null_fd);
    state.counters["positions"] = double(stats.positions);
    state.counters["expansions"] = double(stats.expansions);
    // A 0 here tells the reader that the time is that of a search that ended without a plan.
    state.counters["has_plan"] = ai.planned ? 1 : 0;
}
BENCHMARK(BM_AiThink)->Unit(benchmark::kMillisecond);

}  // namespace
