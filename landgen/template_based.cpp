// Outline land: the template's islands placed, roughened and smoothed, traced into the land and
// opened up by flood fills from the fill points.
#include "template_based.h"

namespace landgen::outline_template_based {

// The order of draws from random is part of the result: inversion bit, corners, mirror bit, flip
// bit, distortion factor, then the edge splits. A bit the template rules out costs no draw, so
// changing a flag shifts what follows for the same seed.
land2d::Land2D<uint16_t> TemplatedLandGenerator::generate_land(const CollisionSettings& settings,
                                                               lfprng::LaggedFibonacciPRNG& random) const {
    bool inverted = false;
    // A negative template that cannot be inverted takes the inverted values without a draw.
    if (template_.is_negative) inverted = !template_.can_invert || (random.next_u32() & 0x80000000u) != 0;
    const uint16_t base = inverted ? settings.empty_value : settings.solid_value;
    const uint16_t outline_value = inverted ? settings.solid_value : settings.empty_value;

    auto land = land2d::Land2D<uint16_t>::create(template_.size, base);
    OutlinePoints points = OutlinePoints::from_outline_template(template_, land.play_box(), land.size(), random);
    if (template_.can_mirror && (random.next_u32() & 0x80000000u) != 0) points.mirror();
    if (template_.can_flip && (random.next_u32() & 0x80000000u) != 0) points.flip();
    if (!settings.no_distortion) {
        const uint32_t k = random.random_range_u32(0, 8);
        points.distort(settings.distance_divisor, 100 + 10 * k, random);
    }
    if (!settings.no_smoothing) points.bezierize(5);
    points.draw(land, outline_value);
    for (Point p : points.fill_points) land.fill(p.x, p.y, outline_value, outline_value);
    // The outline had to differ from base to bound the fills; now its cells go back to the
    // unfilled side.
    points.draw(land, base);
    return land;
}

}  // namespace landgen::outline_template_based
