// The whole land of a game on the default theme at 4096 x 2048: generation, the border
// decision, girders and theme objects, colouring from the theme and the edge colours, exactly
// as game state 0 runs it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/commands.h"
#include "core/data_layer.h"
#include "core/entry.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/random.h"
#include "core/variables.h"
#include "presentation/store.h"
#include "terrain/drawn_land.h"
#include "terrain/land.h"
#include "terrain/land_gen.h"
#include "terrain/land_tiles.h"
#include "terrain/maze_gen.h"

namespace {

namespace fs = std::filesystem;

// The data set the build generates.
fs::path DataFolder() {
    return ZB_DATA_DIR;
}

struct TSetUp {
    fs::path User;
    TSetUp() {
        // The land's console lines would drown the figures.
        std::freopen("/dev/null", "w", stderr);
        char Template[] = "/tmp/zb_bench_land_XXXXXX";
        User = mkdtemp(Template);
        PreInitVariables();
        HeadlessMode = true;
        DataPrefix = DataFolder().c_str();
        UserPrefix = User.c_str();
        InitModules({modDataLayer, modLog, modCommands});
    }
    ~TSetUp() {
        FreeModules({modDataLayer, modLog});
        fs::remove_all(User);
    }
};

void PrepareGame(TMapGen Gen, int32_t Feature, uint32_t Filter, int32_t Number) {
    static TSetUp SetUp;
    FreeModules({modLand, modLandTiles});
    InitModules({modVariables});
    HeadlessMode = true;
    InitModules({modLand});
    DataPaths[dpTheme] = DataPaths[dpThemes] + "/Nature";
    DataPaths[dpMap].clear();
    MapGen = Gen;
    cFeatureSize = Feature;
    TemplateFilter = Filter;
    TemplateNumber = Number;
}

// A hand-drawn map: a ground line across the reference space and a few hills.
void AddDrawnStrokes() {
    std::string Data;
    auto Point = [&](int X, int Y, int Flags) {
        Data += static_cast<char>((X >> 8) & 0xFF);
        Data += static_cast<char>(X & 0xFF);
        Data += static_cast<char>((Y >> 8) & 0xFF);
        Data += static_cast<char>(Y & 0xFF);
        Data += static_cast<char>(Flags);
    };
    Point(0, 1900, 0x80 | 40);
    for (int X = 256; X <= 4096; X += 256) Point(X, 1900 - (X / 256 % 4) * 200, 40);
    for (int H = 0; H < 6; ++H) {
        Point(300 + H * 600, 1200, 0x80 | 25);
        Point(500 + H * 600, 900, 25);
    }
    AppendDrawnPoints(Data);
}

void RunWholeLand(benchmark::State& State, TMapGen Gen, int32_t Feature, uint32_t Filter, int32_t Number) {
    int64_t I = 0;
    for (auto _ : State) {
        State.PauseTiming();
        PrepareGame(Gen, Feature, Filter, Number);
        FreeModules({modDrawnLand});
        if (Gen == mgDrawn) AddDrawnStrokes();
        SeedRandom("{whole land " + std::to_string(I++) + "}", false);
        State.ResumeTiming();
        GenerateLand();
        benchmark::DoNotOptimize(LandColors.Cells.data());
    }
    if (!NoFatalError) State.SkipWithError("land generation failed");
    // Land cells made per second: the figure to compare between lands of different sizes.
    State.counters["cells"] =
        benchmark::Counter(double(LAND_WIDTH) * double(LAND_HEIGHT), benchmark::Counter::kIsIterationInvariantRate);
    FreeModules({modDrawnLand});
    FreeLandGenMaze();
}

// Template 41: 4096 x 2048, seventeen pieces.
void BM_WholeLandTemplate(benchmark::State& S) {
    RunWholeLand(S, mgRandom, 12, 6, 41);
}
void BM_WholeLandMaze(benchmark::State& S) {
    RunWholeLand(S, mgMaze, 12, 0, 0);
}
void BM_WholeLandPerlin(benchmark::State& S) {
    RunWholeLand(S, mgPerlin, 12, 0, 0);
}
// Feature size 12: a 4096 x 2048 drawn map.
void BM_WholeLandDrawn(benchmark::State& S) {
    RunWholeLand(S, mgDrawn, 12, 0, 0);
}

BENCHMARK(BM_WholeLandTemplate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeLandMaze)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeLandPerlin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeLandDrawn)->Unit(benchmark::kMillisecond);

}  // namespace
