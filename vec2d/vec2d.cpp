#include "vec2d.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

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

namespace vec2d {

void* allocate_cells(std::size_t bytes, bool cleared) {
    void* p = cleared ? std::calloc(bytes, 1) : std::malloc(bytes);
    if (!p && bytes != 0) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // A land's layers are tens of megabytes, written or read whole: in pages of 2 MB where the
    // system offers them, a first touch costs one fault per 512 pages of 4 kB. Only a hint; the
    // cells are the same either way.
    constexpr std::size_t kLarge = std::size_t(4) << 20, kPage = 4096;
    if (p && bytes >= kLarge) {
        const auto start = (reinterpret_cast<uintptr_t>(p) + kPage - 1) & ~uintptr_t(kPage - 1);
        const auto end = (reinterpret_cast<uintptr_t>(p) + bytes) & ~uintptr_t(kPage - 1);
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    }
#endif
    return p;
}

}  // namespace vec2d
