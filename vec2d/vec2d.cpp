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

namespace {
// Blocks from this size up are mapped by the grid itself (Linux): they are fresh, so cleared,
// and the huge-page hint applies to them alone, not to the heap they would share otherwise.
constexpr std::size_t kLarge = std::size_t(4) << 20;
}  // namespace

void* allocate_cells(std::size_t bytes, bool cleared) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes >= kLarge) {
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        madvise(p, bytes, MADV_HUGEPAGE);  // only a hint: the cells are the same either way
        return p;
    }
#endif
    void* p = cleared ? std::calloc(bytes, 1) : std::malloc(bytes);
    if (!p && bytes != 0) throw std::bad_alloc();
    return p;
}

void free_cells(void* p, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes >= kLarge) {
        munmap(p, bytes);
        return;
    }
#endif
    std::free(p);
}

}  // namespace vec2d
