// A plain row-major two-dimensional grid: cell (x, y) lives at index y * width + x.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "integral-geometry/integral_geometry.h"

namespace vec2d {

using integral_geometry::Size;

// Stops the process: a row index outside the grid, or a grid too big to address.
[[noreturn]] void fail_row(std::size_t row, std::size_t height);
[[noreturn]] void fail_too_large(Size size);
[[noreturn]] void fail_cell_count(Size size, std::size_t count);

template <class T>
class Vec2D {
  public:
    Vec2D() = default;
    // width * height cells of value. The cell count must fit in 32 bits.
    static Vec2D create(Size size, T value) {
        if (size.area() >= (uint64_t(1) << 32)) fail_too_large(size);
        Vec2D v;
        v.size_ = size;
        v.data_.assign(std::size_t(size.area()), value);
        return v;
    }
    // Takes over cells already laid out row-major; their count must be width * height.
    static Vec2D from_cells(Size size, std::vector<T> cells) {
        if (size.area() >= (uint64_t(1) << 32)) fail_too_large(size);
        if (cells.size() != size.area()) fail_cell_count(size, cells.size());
        Vec2D v;
        v.size_ = size;
        v.data_ = std::move(cells);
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
    std::vector<T> data_;
    Size size_;
};

}  // namespace vec2d
