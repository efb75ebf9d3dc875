// What every land generator shares: the generation settings it receives (and the game field
// keeps, so texturing can read them back) and the one operation it offers.
#pragma once

#include <concepts>
#include <cstdint>

#include "land2d/land2d.h"
#include "random/lfprng.h"

namespace landgen {

// A small value record, copied freely. The outline and maze generators read
// distance_divisor as the distortion distance; the wave-function-collapse generator reads it
// as the feature size (1 to 25).
template <class T>
struct GenerationSettings {
    uint32_t distance_divisor = 0;
    T empty_value = 0;
    T solid_value = 0;
    bool no_distortion = false;
    bool no_smoothing = false;

    bool operator==(const GenerationSettings&) const = default;
};

using CollisionSettings = GenerationSettings<uint16_t>;

// A land generator is a value built from one template. generate_land takes the settings and
// the random generator by reference, draws every random decision from that generator, and
// returns a new land made with Land2D::create of the template's size: the play box is first
// filled with one of empty_value and solid_value, the other is written where the algorithm
// puts open or solid land. The generator value itself is left unchanged.
template <class G, class Prng = lfprng::LaggedFibonacciPRNG>
concept LandGenerator = requires(const G& generator, const CollisionSettings& settings, Prng& prng) {
    { generator.generate_land(settings, prng) } -> std::same_as<land2d::Land2D<uint16_t>>;
};

}  // namespace landgen
