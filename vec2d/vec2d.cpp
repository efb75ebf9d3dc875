#include "vec2d.h"

#include <string>

#include "base/base.h"

namespace vec2d {

void fail_row(std::size_t row, std::size_t height) {
    zbf_fail("row index " + std::to_string(row) + " out of range for a grid of " + std::to_string(height) + " rows");
}

void fail_too_large(Size size) {
    zbf_fail("grid of " + std::to_string(size.width) + " x " + std::to_string(size.height) +
             " cells does not fit in 32-bit arithmetic");
}

}  // namespace vec2d

namespace vec2d {

void fail_cell_count(Size size, std::size_t count) {
    zbf_fail(std::to_string(count) + " cells given for a grid of " + std::to_string(size.width) + " x " +
             std::to_string(size.height));
}

}  // namespace vec2d
