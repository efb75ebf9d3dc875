// The land generator for outline templates.
#pragma once

#include "landgen/land_generator.h"
#include "landgen/outline.h"

namespace landgen::outline_template_based {

// Keeps its own template, which generate_land reads without changing, so one generator can serve
// many calls; their lands differ through the settings and the state of the caller's random
// generator.
class TemplatedLandGenerator {
  public:
    explicit TemplatedLandGenerator(OutlineTemplate outline_template) : template_(std::move(outline_template)) {}

    land2d::Land2D<uint16_t> generate_land(const CollisionSettings& settings,
                                           lfprng::LaggedFibonacciPRNG& random) const;

    const OutlineTemplate& outline_template() const { return template_; }

  private:
    OutlineTemplate template_;
};

}  // namespace landgen::outline_template_based
