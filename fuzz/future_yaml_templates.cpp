// Fuzzes the readers of the outline and maze template files and the registries built from them.
// The checked entry points never stop the process: a faulty file comes back as an error text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "future_fatal_return.h"
#include "mapgen/map_generator.h"
#include "mapgen/template_limits.h"

void FuzzFutureInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    mapgen::MapGenerator<mapgen::OutlineTemplate> outline("data");
    if (outline.try_import_templates(text, error)) {
        lfprng::LaggedFibonacciPRNG random(std::string_view("fuzz"));
        for (const auto& [name, list] : outline.templates()) {
            const mapgen::OutlineTemplate* t = outline.get_template(name, random);
            if (t && t->islands.empty() && !list.empty()) __builtin_trap();
        }
    }
    mapgen::MapGenerator<mapgen::MazeTemplate> maze("data");
    if (maze.try_import_templates(text, error)) {
        // Every accepted maze template can be carved: its cell size leaves room for the rooms,
        // and the walkers' path stacks stay within the limit.
        auto grid_side = [](uint64_t v) {
            uint64_t p = 1;
            while (p < v) p <<= 1;
            return p;
        };
        for (const auto& [name, list] : maze.templates())
            for (const mapgen::MazeTemplate& t : list) {
                if (t.cell_size == 0 || t.distortion_limiting_factor == 0) __builtin_trap();
                const uint64_t across = grid_side(t.width) / t.cell_size, down = grid_side(t.height) / t.cell_size;
                if (across < 5 || down < 3 || across * down > mapgen::limits::kMaxMazeCells) __builtin_trap();
            }
    }
}
