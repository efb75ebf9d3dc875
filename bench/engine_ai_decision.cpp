// One whole decision of the strongest computer player on a 4096 x 2048 land of rolling hills with
// eight hedgehogs (tests/support/bot_world.h): targets, the move search with its walks and jumps,
// and every weapon test at every place it tries, on the think thread, while the game thread runs
// the driver's ticks. Searched for the bot alone, and with switches in stock (every hedgehog of
// its team searched) and a row of 30 barrels whose chain reactions every nearby blast sets off.
// tests/engine/ai/test_search_plans.cpp keeps the plans both cases choose.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "../tests/support/bot_world.h"
#include "ai/driver.h"
#include "ai/plan.h"
#include "ai/world_view.h"

namespace {

void BM_StrongestBotDecision(benchmark::State& State) {
    const PGear Bot = botworld::Make(State.range(0) != 0, static_cast<int32_t>(State.range(1)));
    int64_t Planned = 0;
    for (auto _ : State) {
        if (!botworld::Decide(Bot)) State.SkipWithError("no decision started");
        Planned += BotPlan.Count;
        FreeActionsList();
    }
    State.counters["actions"] = benchmark::Counter(static_cast<double>(Planned), benchmark::Counter::kAvgIterations);
}
// {switches in stock, barrels}
BENCHMARK(BM_StrongestBotDecision)->Args({0, 0})->Args({1, 30})->Unit(benchmark::kMillisecond)->UseRealTime();

// What the game thread pays when a decision starts: the copy of the collision land, the gear
// records and the game variables that the think thread reads.
void BM_ThinkingViewOfTheWorld(benchmark::State& State) {
    botworld::Make(false, 30);
    for (auto _ : State) {
        FreezeAIWorld();
        ThawAIWorld();
    }
}
BENCHMARK(BM_ThinkingViewOfTheWorld)->Unit(benchmark::kMillisecond);

}  // namespace
