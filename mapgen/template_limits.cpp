// Shared checks of the template readers and theme loading.
#include "template_limits.h"

namespace mapgen::limits {

namespace {
// Doubles from 1: 0 and 1 give 1, 1500 gives 2048. Needs v of at most 2^63; beyond that p would
// wrap to 0 and the loop would not end.
uint64_t power_of_two_at_least(uint64_t v) {
    uint64_t p = 1;
    while (p < v) p <<= 1;
    return p;
}
}  // namespace

std::string check_land_size(uint64_t width, uint64_t height) {
    // Tested first, so that the rounding below gets bounded sides.
    if (width > kMaxTemplateSide || height > kMaxTemplateSide)
        return "land size " + std::to_string(width) + "x" + std::to_string(height) + " exceeds the limit of " +
               std::to_string(kMaxTemplateSide) + " per side";
    // Sides count as rounded up: 5000 x 5000 becomes 8192 x 8192, exactly 2^26 cells, which still
    // passes this test.
    if (power_of_two_at_least(width) * power_of_two_at_least(height) > kMaxGridCells)
        return "land size " + std::to_string(width) + "x" + std::to_string(height) + " needs more than " +
               std::to_string(kMaxGridCells) + " cells";
    return {};
}

bool is_safe_data_name(std::string_view name) {
    if (name.empty()) return false;
    if (name[0] == '/' || name[0] == '\\') return false;
    if (name.size() >= 2 && name[1] == ':') return false;
    if (name.find('\0') != std::string_view::npos) return false;
    // ".." as any path component (either separator).
    size_t start = 0;
    // Whole components are compared, so "a/../b" is refused and "a..b" is not.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace mapgen::limits
