// Land generation: each generator on its largest template of our data, texturing a 4096 x 2048
// land, a whole outline land with its texture, and the wave-function-collapse solver on rules
// that force it to backtrack.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "landgen/maze.h"
#include "landgen/template_based.h"
#include "landgen/wfc_generator.h"
#include "mapgen/map_generator.h"

namespace {

// Sends standard output to /dev/null while it lives: the maze generator writes every island it
// traces, the solver its backtracking count.
class QuietStdout {
  public:
    QuietStdout() {
        std::fflush(stdout);
        saved_ = dup(1);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            close(null);
        }
    }
    ~QuietStdout() {
        std::fflush(stdout);
        if (saved_ >= 0) {
            dup2(saved_, 1);
            close(saved_);
        }
    }

  private:
    int saved_ = -1;
};

std::string read_data(const char* name) {
    std::ifstream in(std::string(ZB_BENCH_DATA_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

landgen::CollisionSettings outline_settings() {
    landgen::CollisionSettings s;
    s.distance_divisor = ((13 * 13) >> 3) + 10;  // feature size 12
    s.solid_value = 0x8000;
    return s;
}

template <class T>
T first_template(const char* file, const char* type) {
    mapgen::MapGenerator<T> g(ZB_BENCH_DATA_DIR);
    g.import_yaml_templates(read_data(file));
    return g.templates().at(type).front();
}

void BM_OutlineLargeTemplate(benchmark::State& state) {
    const landgen::outline_template_based::TemplatedLandGenerator g(
        first_template<mapgen::OutlineTemplate>("map_templates.yaml", "large"));
    uint32_t seed = 0;
    uint64_t cells = 0;
    for (auto _ : state) {
        lfprng::LaggedFibonacciPRNG random(std::to_string(seed++));
        const auto land = g.generate_land(outline_settings(), random);
        cells += land.size().area();
        benchmark::DoNotOptimize(land);
    }
    state.SetItemsProcessed(int64_t(cells));  // land cells made per second
}
BENCHMARK(BM_OutlineLargeTemplate)->Unit(benchmark::kMillisecond);

void BM_MazeSmallCells(benchmark::State& state) {
    const landgen::maze::MazeLandGenerator g(
        first_template<mapgen::MazeTemplate>("maze_templates.yaml", "small_tunnels"));
    uint32_t seed = 0;
    const QuietStdout quiet;
    uint64_t cells = 0;
    for (auto _ : state) {
        lfprng::LaggedFibonacciPRNG random(std::to_string(seed++));
        const auto land = g.generate_land(outline_settings(), random);
        cells += land.size().area();
        benchmark::DoNotOptimize(land);
    }
    state.SetItemsProcessed(int64_t(cells));
}
BENCHMARK(BM_MazeSmallCells)->Unit(benchmark::kMillisecond);

void BM_WfcLargeTemplate(benchmark::State& state) {
    mapgen::MapGenerator<mapgen::TemplateDescription> g(ZB_BENCH_DATA_DIR);
    g.import_yaml_templates(read_data("wfc_templates.toml"));
    // The "large" type holds a land of broad tiles and one of the same size in small tiles, the
    // largest solver grid of our data (64 x 32 cells).
    const auto generator = mapgen::build_generator(g, g.templates().at("large").at(size_t(state.range(0))));
    landgen::CollisionSettings s;
    s.distance_divisor = 12;
    s.solid_value = 0x8000;
    uint32_t seed = 0;
    uint64_t cells = 0;
    for (auto _ : state) {
        lfprng::LaggedFibonacciPRNG random(std::to_string(seed++));
        const auto land = generator.generate_land(s, random);
        cells += land.size().area();
        benchmark::DoNotOptimize(land);
    }
    state.SetItemsProcessed(int64_t(cells));
}
BENCHMARK(BM_WfcLargeTemplate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

land2d::Land2D<uint16_t> large_outline_land() {
    const landgen::outline_template_based::TemplatedLandGenerator g(
        first_template<mapgen::OutlineTemplate>("map_templates.yaml", "large"));
    lfprng::LaggedFibonacciPRNG random(std::string_view("texture"));
    return g.generate_land(outline_settings(), random);
}

mapgen::theme::Theme nature() {
    auto loaded = mapgen::theme::Theme::load(std::string(ZB_BENCH_DATA_DIR) + "/Themes/Nature");
    return std::get<mapgen::theme::Theme>(loaded);
}

void BM_ApplyTheme4096x2048(benchmark::State& state) {
    const auto land = large_outline_land();
    const auto theme = nature();
    const mapgen::MapGenerator<mapgen::NoTemplates> g(ZB_BENCH_DATA_DIR);
    for (auto _ : state) benchmark::DoNotOptimize(mapgen::make_texture(g, land, outline_settings(), theme));
    state.SetItemsProcessed(state.iterations() * int64_t(land.width()) * land.height());
}
BENCHMARK(BM_ApplyTheme4096x2048)->Unit(benchmark::kMillisecond);

// What apply_theme plus the outline or maze generator cost together, theme loading included.
template <class Template, class Generator>
void whole_land_with_texture(benchmark::State& state, const char* file, const char* type) {
    const Generator gen(first_template<Template>(file, type));
    const mapgen::MapGenerator<mapgen::NoTemplates> g(ZB_BENCH_DATA_DIR);
    const QuietStdout quiet;
    uint32_t seed = 0;
    uint64_t cells = 0;
    for (auto _ : state) {
        lfprng::LaggedFibonacciPRNG random(std::to_string(seed++));
        const auto land = gen.generate_land(outline_settings(), random);
        cells += land.size().area();
        benchmark::DoNotOptimize(mapgen::make_texture(g, land, outline_settings(), nature()));
    }
    state.SetItemsProcessed(int64_t(cells));  // land cells made and coloured per second
}

void BM_WholeOutlineLandWithTexture(benchmark::State& state) {
    whole_land_with_texture<mapgen::OutlineTemplate, landgen::outline_template_based::TemplatedLandGenerator>(
        state, "map_templates.yaml", "large");
}
BENCHMARK(BM_WholeOutlineLandWithTexture)->Unit(benchmark::kMillisecond);

void BM_WholeMazeLandWithTexture(benchmark::State& state) {
    whole_land_with_texture<mapgen::MazeTemplate, landgen::maze::MazeLandGenerator>(state, "maze_templates.yaml",
                                                                                    "small_tunnels");
}
BENCHMARK(BM_WholeMazeLandWithTexture)->Unit(benchmark::kMillisecond);

// Three tiles that must differ from every neighbour (a three-colouring of the grid): choices made
// greedily run into cells with no tile left, so the solver backtracks up to its limit.
void BM_WfcSolverBacktracking(benchmark::State& state) {
    using namespace landgen::wavefront_collapse;
    std::vector<CollapseRule> rules(3);
    for (size_t i = 0; i < 3; ++i) {
        rules[i].tile = Tile::numbered(i);
        rules[i].weight = 10;
        for (TileSet* s : {&rules[i].top, &rules[i].right, &rules[i].bottom, &rules[i].left}) {
            for (TileKind k : {tkEmpty, tkOutsideBegin, tkOutsideFill, tkOutsideEnd}) s->insert(Tile::outside(k));
            for (size_t j = 0; j < 3; ++j)
                if (j != i) s->insert(Tile::numbered(j));
        }
    }
    const auto side = uint32_t(state.range(0));
    uint32_t seed = 0, backtracks = 0;
    {
        const QuietStdout quiet;
        for (auto _ : state) {
            WavefrontCollapse solver(false);
            solver.set_rules(rules);
            lfprng::LaggedFibonacciPRNG random(std::to_string(seed++));
            solver.generate_map(integral_geometry::Size(side * 2, side), random);
            backtracks += solver.backtracks();
        }
    }
    state.counters["backtracks"] = benchmark::Counter(double(backtracks) / double(state.iterations()));
    state.SetItemsProcessed(int64_t(state.iterations()) * side * 2 * side);  // grid cells decided per second
}
BENCHMARK(BM_WfcSolverBacktracking)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace
