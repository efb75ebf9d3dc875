// The companion library's outline and maze template files, "map_templates.yaml" and
// "maze_templates.yaml", authored here. Outline templates are built from a few shape recipes
// (rolling hills, plateaus, floating islands, caverns) with varied parameters; every corner is a
// rectangle in which the generator places it at random.
#include <cstdint>
#include <string>
#include <vector>

#include "datagen.h"

namespace {

struct Box {
    int x, y, w, h;
};
using Island = std::vector<Box>;

struct OutlineTemplate {
    int width, height;
    bool canFlip, canInvert, canMirror, isNegative, putGirders;
    int maxHedgehogs;
    std::vector<Island> islands;
    std::vector<Island> walls;
    std::vector<std::pair<int, int>> fillPoints;
};

// A small deterministic sequence so the templates vary without being hand-typed one by one.
struct Shuffle {
    uint32_t state;
    int below(int n) {
        state = state * 1103515245u + 12345u;
        return int((state >> 16) % uint32_t(n));
    }
};

// Ground that spans the whole width: peaks and valleys between two bottom corners.
Island Hills(int width, int height, int peaks, int minTop, Shuffle& s) {
    Island island;
    island.push_back({0, height - 1, 1, 1});
    const int step = width / (peaks * 2 + 1);
    for (int i = 1; i <= peaks * 2; ++i) {
        const bool peak = i % 2 == 1;
        const int x = i * step - step / 4;
        const int top = peak ? minTop + s.below(height / 4) : height / 2 + s.below(height / 3);
        island.push_back({x, top, step / 2, peak ? height / 8 : height / 10});
    }
    island.push_back({width - 1, height - 1, 1, 1});
    return island;
}

// A blob of n corners around an ellipse, each corner free within a small box.
Island Blob(int cx, int cy, int rx, int ry, int corners, Shuffle& s) {
    // Corners clockwise from the left, as integer offsets on an octagon-like ring.
    static const int kDx[8] = {-100, -70, 0, 70, 100, 70, 0, -70};
    static const int kDy[8] = {0, -70, -100, -70, 0, 70, 100, 70};
    Island island;
    for (int i = 0; i < corners; ++i) {
        const int k = i * 8 / corners;
        const int jitter = 20 + s.below(30);
        island.push_back({cx + kDx[k] * rx / 100 - jitter / 2, cy + kDy[k] * ry / 100 - jitter / 2, jitter, jitter});
    }
    return island;
}

OutlineTemplate Base(int width, int height, int hogs) {
    OutlineTemplate t{};
    t.width = width;
    t.height = height;
    t.canFlip = false;
    t.canInvert = true;
    t.canMirror = true;
    t.isNegative = false;
    t.putGirders = true;
    t.maxHedgehogs = hogs;
    return t;
}

OutlineTemplate HillsTemplate(int width, int height, int peaks, int hogs, uint32_t seed) {
    Shuffle s{seed};
    OutlineTemplate t = Base(width, height, hogs);
    t.islands.push_back(Hills(width, height, peaks, height / 6, s));
    t.fillPoints.push_back({width / 2, 0});
    return t;
}

OutlineTemplate IslandsTemplate(int width, int height, int count, int hogs, uint32_t seed) {
    Shuffle s{seed};
    OutlineTemplate t = Base(width, height, hogs);
    t.canFlip = true;
    const int slot = width / count;
    for (int i = 0; i < count; ++i) {
        const int cx = slot * i + slot / 2;
        const int cy = height / 3 + s.below(height / 2);
        t.islands.push_back(Blob(cx, cy, slot / 3, height / 8 + s.below(height / 10), 6 + s.below(3), s));
    }
    t.fillPoints.push_back({1, 1});
    return t;
}

OutlineTemplate PlateauTemplate(int width, int height, int hogs, uint32_t seed) {
    Shuffle s{seed};
    OutlineTemplate t = Base(width, height, hogs);
    // Ground with a high plateau in the middle and a floating ledge above each side.
    Island ground = {{0, height - 1, 1, 1},
                     {width / 10, height / 2 + s.below(height / 6), width / 20, height / 10},
                     {width / 3, height / 3, width / 20, height / 12},
                     {width / 2 - width / 20, height / 4 + s.below(height / 10), width / 10, height / 20},
                     {width * 2 / 3, height / 3, width / 20, height / 12},
                     {width * 17 / 20, height / 2 + s.below(height / 6), width / 20, height / 10},
                     {width - 1, height - 1, 1, 1}};
    t.islands.push_back(ground);
    t.islands.push_back(Blob(width / 5, height / 5, width / 14, height / 20, 6, s));
    t.islands.push_back(Blob(width * 4 / 5, height / 5, width / 14, height / 20, 6, s));
    t.fillPoints.push_back({width / 2, 0});
    return t;
}

// Caverns: solid land with hollows; the islands are the hollows.
OutlineTemplate CavernTemplate(int width, int height, int chambers, int hogs, uint32_t seed) {
    Shuffle s{seed};
    OutlineTemplate t = Base(width, height, hogs);
    t.isNegative = true;
    t.canInvert = false;
    t.canFlip = false;
    // One long winding hollow across the land, with chambers along it.
    Island tunnel;
    const int step = width / (chambers + 1);
    tunnel.push_back({step / 4, height / 3, step / 4, height / 10});
    for (int i = 1; i <= chambers; ++i)
        tunnel.push_back({i * step, height / 6 + s.below(height / 6), step / 3, height / 12});
    tunnel.push_back({width - step / 2, height / 3, step / 4, height / 10});
    for (int i = chambers; i >= 1; --i)
        tunnel.push_back({i * step, height * 2 / 3 + s.below(height / 6), step / 3, height / 12});
    t.islands.push_back(tunnel);
    // A wall below the tunnel keeps the distortion from pushing the floor out of the land.
    t.walls.push_back({{0, height - 40, 1, 1}, {width - 2, height - 40, 1, 1}});
    t.fillPoints.push_back({1, 1});
    return t;
}

std::string Yaml(const std::vector<OutlineTemplate>& templates,
                 const std::vector<std::pair<std::string, std::vector<int>>>& types,
                 const std::vector<std::string>& forcedInvert) {
    auto b = [](bool v) { return v ? std::string("true") : std::string("false"); };
    auto boxes = [](const std::vector<Island>& polys, const std::string& indent) {
        std::string out;
        for (const Island& island : polys) {
            out += indent + "-\n";
            for (const Box& r : island)
                out += indent + "  - {x: " + std::to_string(r.x) + ", y: " + std::to_string(r.y) +
                       ", w: " + std::to_string(r.w) + ", h: " + std::to_string(r.h) + "}\n";
        }
        return out;
    };
    std::string y = "# Outline templates of the companion library's land generator.\ntemplates:\n";
    for (size_t i = 0; i < templates.size(); ++i) {
        const OutlineTemplate& t = templates[i];
        y += "  # " + std::to_string(i) + "\n";
        y += "  - width: " + std::to_string(t.width) + "\n";
        y += "    height: " + std::to_string(t.height) + "\n";
        y += "    can_flip: " + b(t.canFlip) + "\n";
        y += "    can_invert: " + b(t.canInvert) + "\n";
        y += "    can_mirror: " + b(t.canMirror) + "\n";
        y += "    is_negative: " + b(t.isNegative) + "\n";
        y += "    put_girders: " + b(t.putGirders) + "\n";
        y += "    max_hedgehogs: " + std::to_string(t.maxHedgehogs) + "\n";
        y += "    outline_points:\n" + boxes(t.islands, "      ");
        if (!t.walls.empty()) y += "    walls:\n" + boxes(t.walls, "      ");
        y += "    fill_points:\n";
        for (auto [x, yy] : t.fillPoints)
            y += "      - {x: " + std::to_string(x) + ", y: " + std::to_string(yy) + "}\n";
    }
    y += "template_types:\n";
    for (const auto& [name, indices] : types) {
        y += "  " + name + ":\n    indices: [";
        for (size_t i = 0; i < indices.size(); ++i) y += (i ? ", " : "") + std::to_string(indices[i]);
        y += "]\n";
        for (const std::string& f : forcedInvert)
            if (f == name) y += "    force_invert: true\n";
    }
    return y;
}

}  // namespace

ZB_DATA_PART(future_templates) {
    std::vector<OutlineTemplate> t;
    std::vector<int> small, medium, large, cavern, wacky;
    // Small lands.
    for (uint32_t i = 0; i < 3; ++i) {
        small.push_back(int(t.size()));
        t.push_back(HillsTemplate(2048, 1024, 2 + int(i), 12, 11 + i));
    }
    // Medium lands: hills and plateaus.
    for (uint32_t i = 0; i < 4; ++i) {
        medium.push_back(int(t.size()));
        t.push_back(HillsTemplate(4096, 1536, 3 + int(i), 24, 101 + i));
    }
    for (uint32_t i = 0; i < 2; ++i) {
        medium.push_back(int(t.size()));
        t.push_back(PlateauTemplate(3072, 1536, 24, 201 + i));
    }
    // Large lands.
    for (uint32_t i = 0; i < 3; ++i) {
        large.push_back(int(t.size()));
        t.push_back(HillsTemplate(4096, 2048, 5 + int(i), 48, 301 + i));
    }
    for (uint32_t i = 0; i < 2; ++i) {
        large.push_back(int(t.size()));
        t.push_back(PlateauTemplate(4096, 2048, 48, 401 + i));
    }
    // Caverns, plus a land of floating islands that the type forces inside out: solid land
    // with island-shaped hollows.
    for (uint32_t i = 0; i < 3; ++i) {
        cavern.push_back(int(t.size()));
        t.push_back(CavernTemplate(4096, 2048, 4 + int(i), 32, 501 + i));
    }
    // Wacky: floating islands.
    for (uint32_t i = 0; i < 4; ++i) {
        wacky.push_back(int(t.size()));
        t.push_back(IslandsTemplate(4096, 2048, 4 + int(i), 32, 601 + i));
    }
    cavern.push_back(wacky[3]);
    datagen::WriteTextFile(
        root, "map_templates.yaml",
        Yaml(t, {{"small", small}, {"medium", medium}, {"large", large}, {"cavern", cavern}, {"wacky", wacky}},
             {"cavern"}));

    // Mazes on the 4096 x 2048 land: tunnels through solid land, or corridor-shaped islands.
    struct Maze {
        const char* type;
        int cell, factor, braid;
        bool invert;
    };
    static const Maze kMazes[] = {{"small_tunnels", 128, 150, 10, false}, {"medium_tunnels", 192, 100, 8, false},
                                  {"large_tunnels", 256, 90, 6, false},   {"small_islands", 128, 130, 10, true},
                                  {"medium_islands", 192, 100, 10, true}, {"large_islands", 256, 85, 10, true}};
    std::string m = "# Maze templates of the companion library's land generator.\ntemplates:\n";
    std::string types = "template_types:\n";
    int index = 0;
    for (const Maze& z : kMazes) {
        m += "  - width: 4096\n    height: 2048\n    max_hedgehogs: 64\n";
        m += "    cell_size: " + std::to_string(z.cell) + "\n";
        m += "    distortion_limiting_factor: " + std::to_string(z.factor) + "\n";
        m += "    braidness: " + std::to_string(z.braid) + "\n";
        m += std::string("    invert: ") + (z.invert ? "true" : "false") + "\n";
        types += std::string("  ") + z.type + ": [" + std::to_string(index++) + "]\n";
    }
    datagen::WriteTextFile(root, "maze_templates.yaml", m + types);
}
