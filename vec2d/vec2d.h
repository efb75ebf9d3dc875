// A plain row-major two-dimensional grid: cell (x, y) lives at index y * width + x.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "integral-geometry/integral_geometry.h"

namespace vec2d {

using integral_geometry::Size;

// Stops the process: a row index outside the grid, or a grid too big to address.
[[noreturn]] void fail_row(std::size_t row, std::size_t height);
[[noreturn]] void fail_too_large(Size size);
[[noreturn]] void fail_cell_count(Size size, std::size_t count);

// Where number cells come from. A land's layers are megabytes: such blocks are mapped fresh from
// the system, whose pages start cleared and are offered as pages of 2 MB where it has them (a
// first touch then costs one fault per 2 MB, not per 4 kB). Smaller grids of zeros come from
// calloc, other small grids from malloc. Either way a grid of zeros costs no pass of its own,
// and a grid whose every cell its maker writes is written once. Cells are never constructed one
// by one: value-initialising one writes nothing (its bytes are already zero, or about to be
// written). free_cells takes back what allocate_cells gave, with the same size.
void* allocate_cells(std::size_t bytes, bool cleared);
void free_cells(void* p, std::size_t bytes);

template <class T>
class CellAllocator {
    static_assert(std::is_arithmetic_v<T>, "all-zero bytes must be the cell's zero");

  public:
    using value_type = T;
    // Any allocator frees what any other allocated; the flag only says how new cells start.
    using is_always_equal = std::true_type;
    using propagate_on_container_move_assignment = std::true_type;

    explicit CellAllocator(bool cleared = true) : cleared_(cleared) {}
    template <class U>
    CellAllocator(const CellAllocator<U>& other) : cleared_(other.cleared()) {}
    bool cleared() const { return cleared_; }

    T* allocate(std::size_t n) {
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(allocate_cells(n * sizeof(T), cleared_));
    }
    void deallocate(T* p, std::size_t n) { free_cells(p, n * sizeof(T)); }
    template <class U>
    void construct(U*) {}
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U>
    bool operator==(const CellAllocator<U>&) const {
        return true;
    }

  private:
    bool cleared_;
};

template <class T>
class Vec2D {
  public:
    Vec2D() = default;
    // width * height cells of value. The cell count must fit in 32 bits.
    static Vec2D create(Size size, T value) {
        if (value == T(0)) return make(size, true);
        Vec2D v = make(size, false);
        std::fill(v.data_.begin(), v.data_.end(), value);
        return v;
    }
    // width * height cells whose values are not set: the caller writes every cell before any
    // is read. For grids made cell by cell, which would otherwise be written twice.
    static Vec2D create_for_overwrite(Size size) { return make(size, false); }
    // Cells already laid out row-major, copied; their count must be width * height.
    static Vec2D from_cells(Size size, std::vector<T> cells) {
        if (size.area() >= (uint64_t(1) << 32)) fail_too_large(size);
        if (cells.size() != size.area()) fail_cell_count(size, cells.size());
        Vec2D v;
        v.size_ = size;
        v.data_.assign(cells.begin(), cells.end());
        return v;
    }

    Size size() const { return size_; }
    uint32_t width() const { return size_.width; }
    uint32_t height() const { return size_.height; }

    // Unchecked cell access; callers have tested the coordinates.
    T& at(std::size_t x, std::size_t y) { return data_[y * size_.width + x]; }
    const T& at(std::size_t x, std::size_t y) const { return data_[y * size_.width + x]; }

    // Row y as width cells; a row outside the grid stops the process.
    std::span<T> row(std::size_t y) {
        if (y >= size_.height) fail_row(y, size_.height);
        return std::span<T>(data_.data() + y * size_.width, size_.width);
    }
    std::span<const T> row(std::size_t y) const {
        if (y >= size_.height) fail_row(y, size_.height);
        return std::span<const T>(data_.data() + y * size_.width, size_.width);
    }

    std::span<T> cells() { return data_; }
    std::span<const T> cells() const { return data_; }
    T* data() { return data_.data(); }
    const T* data() const { return data_.data(); }

  private:
    static Vec2D make(Size size, bool cleared) {
        if (size.area() >= (uint64_t(1) << 32)) fail_too_large(size);
        Vec2D v;
        v.size_ = size;
        v.data_ = Storage(CellAllocator<T>(cleared));
        v.data_.resize(std::size_t(size.area()));
        return v;
    }

    using Storage = std::vector<T, CellAllocator<T>>;
    Storage data_;
    Size size_;
};

}  // namespace vec2d
