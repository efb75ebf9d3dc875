/*
 * Builds the messages for the two ways a land is refused, a side over MAX_PLAY_SIDE or one that is
 * not a power of two, and stops the process through zbf_fail.
 */
#include "land2d.h"

#include <string>

#include "base/base.h"

namespace land2d {

void fail_size_too_large(Size play_size) {
    zbf_fail("land size " + std::to_string(play_size.width) + " x " + std::to_string(play_size.height) +
             " is too large: width and height may be at most " + std::to_string(MAX_PLAY_SIDE));
}

void fail_not_power_of_two(Size size, Size expected) {
    zbf_fail("assertion `left == right` failed: grid size is not a power of two\n  left: " +
             std::to_string(size.width) + " x " + std::to_string(size.height) +
             "\n right: " + std::to_string(expected.width) + " x " + std::to_string(expected.height));
}

}  // namespace land2d
