// The maze land generator: walkers carve a maze over a coarse grid, its corridor boundaries are
// traced into islands, and the islands go through the outline pipeline.
#pragma once

#include <cstdint>
#include <vector>

#include "landgen/land_generator.h"
#include "landgen/outline.h"

namespace landgen::maze {

struct MazeTemplate {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t cell_size = 0;
    uint32_t distortion_limiting_factor = 0;
    uint32_t braidness = 0;
    bool invert = false;
};

// The islands and fill points of a carved maze; exposed for tests.
struct MazeOutline {
    std::vector<integral_geometry::Polygon> islands;
    std::vector<integral_geometry::Point> fill_points;
};

class MazeLandGenerator {
  public:
    explicit MazeLandGenerator(MazeTemplate maze_template) : template_(maze_template) {}

    land2d::Land2D<uint16_t> generate_land(const CollisionSettings& settings,
                                           lfprng::LaggedFibonacciPRNG& random) const;

    // The carving and tracing stages alone, for a grid of the given size.
    MazeOutline carve(integral_geometry::Size grid, lfprng::LaggedFibonacciPRNG& random) const;

  private:
    MazeTemplate template_;
};

}  // namespace landgen::maze
