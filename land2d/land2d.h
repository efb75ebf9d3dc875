// The land layer: a grid whose sides are powers of two, the play box that holds the playable
// land inside it, and the bit masks that tell with one AND per coordinate whether a cell lies
// on the grid. The game field keeps one of 16-bit collision cells and one of 32-bit pixels;
// every land generator returns one of 16-bit cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "integral-geometry/integral_geometry.h"
#include "vec2d/vec2d.h"

namespace land2d {

using integral_geometry::Point;
using integral_geometry::Rect;
using integral_geometry::Size;
using vec2d::Vec2D;

// The largest play width or height a land may ask for. Twice the side of the largest
// template we ship; it keeps the cell count (and every index) well inside 32 bits and a
// field's two layers under 400 MB. Sizes come from callers and from template files, so they
// are checked before anything is allocated.
inline constexpr uint32_t MAX_PLAY_SIDE = 8192;

// Stops the process with a message naming the refused size.
[[noreturn]] void fail_size_too_large(Size play_size);
[[noreturn]] void fail_not_power_of_two(Size size, Size expected);

namespace detail {

// The flood fill's cell tests and stores, a chunk of cells at a time: each loop below has a fixed
// count, so it compiles to a few vector compares or stores, and the scalar tail finds the exact
// cell within the last chunk.
inline constexpr int32_t kFillChunk = 32;

template <class T>
struct Fillable {
    T border, fill;
    bool operator()(T v) const { return v != border && v != fill; }
    bool any_unfillable(const T* p) const {
        T hit = 0;
        for (int32_t i = 0; i < kFillChunk; ++i) hit |= T((p[i] == border) | (p[i] == fill));
        return hit != 0;
    }
    bool any_fillable(const T* p) const {
        T hit = 0;
        for (int32_t i = 0; i < kFillChunk; ++i) hit |= T((p[i] != border) & (p[i] != fill));
        return hit != 0;
    }
    // The first cell in from .. to that is not fillable, or to + 1.
    int32_t first_unfillable(const T* row, int32_t from, int32_t to) const {
        int32_t i = from;
        while (i + kFillChunk - 1 <= to && !any_unfillable(row + i)) i += kFillChunk;
        while (i <= to && (*this)(row[i])) ++i;
        return i;
    }
    // The first fillable cell in from .. to, or to + 1.
    int32_t first_fillable(const T* row, int32_t from, int32_t to) const {
        int32_t i = from;
        while (i + kFillChunk - 1 <= to && !any_fillable(row + i)) i += kFillChunk;
        while (i <= to && !(*this)(row[i])) ++i;
        return i;
    }
    // The last cell in to .. from (going down) that is not fillable, or to - 1.
    int32_t last_unfillable(const T* row, int32_t from, int32_t to) const {
        int32_t i = from;
        while (i - kFillChunk + 1 >= to && !any_unfillable(row + i - kFillChunk + 1)) i -= kFillChunk;
        while (i >= to && (*this)(row[i])) --i;
        return i;
    }
};

template <class T>
void set_run(T* p, int32_t count, T value) {
    int32_t i = 0;
    for (; i + kFillChunk <= count; i += kFillChunk)
        for (int32_t k = 0; k < kFillChunk; ++k) p[i + k] = value;
    for (; i < count; ++i) p[i] = value;
}

}  // namespace detail

template <class T>
class Land2D {
    static_assert(std::is_unsigned_v<T>, "land cells are unsigned words");

  public:
    Land2D() = default;

    // A grid of the least powers of two at or above the play size, all 0, with the play box
    // centred horizontally and resting on the bottom row; the play box is then set to value.
    static Land2D create(Size play_size, T value) {
        if (play_size.width > MAX_PLAY_SIDE || play_size.height > MAX_PLAY_SIDE) fail_size_too_large(play_size);
        const Size grid_size = play_size.next_power_of_two();
        Land2D land;
        const int32_t left = int32_t((grid_size.width - play_size.width) / 2);
        land.play_box_ = Rect(left, int32_t(grid_size.height - play_size.height), left + int32_t(play_size.width) - 1,
                              int32_t(grid_size.height) - 1);
        if (value == T(0) || land.play_box_.is_empty()) {
            land.grid_ = Vec2D<T>::create(grid_size, T(0));
        } else {
            // Every cell written once: the rows above the box 0, the box's rows 0 beside it and
            // value in it, each a copy of the first.
            land.grid_ = Vec2D<T>::create_for_overwrite(grid_size);
            const Rect& box = land.play_box_;
            const std::size_t width = grid_size.width;
            T* const cells = land.grid_.data();
            std::memset(cells, 0, std::size_t(box.top) * width * sizeof(T));
            T* const first = cells + std::size_t(box.top) * width;
            std::memset(first, 0, width * sizeof(T));
            detail::set_run(first + box.left, int32_t(box.width()), value);
            for (int32_t y = box.top + 1; y <= box.bottom; ++y)
                std::memcpy(cells + std::size_t(y) * width, first, width * sizeof(T));
        }
        land.set_masks();
        return land;
    }

    // Wraps a grid whose sides are already powers of two; the play box is the whole grid.
    static Land2D from(Vec2D<T> grid) {
        const Size size = grid.size();
        if (!(size == size.next_power_of_two())) fail_not_power_of_two(size, size.next_power_of_two());
        Land2D land;
        land.grid_ = std::move(grid);
        land.play_box_ = Rect::at_origin(size);
        land.set_masks();
        return land;
    }

    Size size() const { return grid_.size(); }
    uint32_t width() const { return grid_.width(); }
    uint32_t height() const { return grid_.height(); }
    const Rect& play_box() const { return play_box_; }
    uint32_t play_width() const { return play_box_.width(); }
    uint32_t play_height() const { return play_box_.height(); }
    Size play_size() const { return play_box_.size(); }
    uint32_t mask_x() const { return mask_x_; }
    uint32_t mask_y() const { return mask_y_; }

    bool is_valid_x(int32_t x) const { return (uint32_t(x) & mask_x_) == 0; }
    bool is_valid_y(int32_t y) const { return (uint32_t(y) & mask_y_) == 0; }
    bool is_valid_coordinate(int32_t x, int32_t y) const { return is_valid_x(x) && is_valid_y(y); }

    // Reading off the grid gives 0; writing off the grid is ignored.
    T get(int32_t x, int32_t y) const {
        return is_valid_coordinate(x, y) ? grid_.at(std::size_t(x), std::size_t(y)) : T(0);
    }
    void set(int32_t x, int32_t y, T value) {
        if (is_valid_coordinate(x, y)) grid_.at(std::size_t(x), std::size_t(y)) = value;
    }
    // Unchecked; the caller has tested the coordinates.
    T& at(int32_t x, int32_t y) { return grid_.at(std::size_t(x), std::size_t(y)); }
    const T& at(int32_t x, int32_t y) const { return grid_.at(std::size_t(x), std::size_t(y)); }

    // Row y as width() cells; a row off the grid stops the process.
    std::span<T> row(int32_t y) {
        if (!is_valid_y(y)) vec2d::fail_row(std::size_t(uint32_t(y)), height());
        return grid_.row(std::size_t(y));
    }
    std::span<const T> row(int32_t y) const {
        if (!is_valid_y(y)) vec2d::fail_row(std::size_t(uint32_t(y)), height());
        return grid_.row(std::size_t(y));
    }

    Vec2D<T>& grid() { return grid_; }
    const Vec2D<T>& grid() const { return grid_; }

    // Sets every on-grid point the range yields to value and skips the others; returns how
    // many points were taken from the range.
    template <class Points>
    std::size_t fill_from_iter(Points&& points, T value) {
        std::size_t taken = 0;
        for (Point p : points) {
            ++taken;
            set(p.x, p.y, value);
        }
        return taken;
    }

    // Scan-line flood fill from (x, y) confined to the play box; cells equal to border_value
    // or fill_value stop it. A seed outside the play box does nothing.
    void fill(int32_t x, int32_t y, T border_value, T fill_value);

  private:
    void set_masks() {
        mask_x_ = ~(grid_.width() - 1);
        mask_y_ = ~(grid_.height() - 1);
    }

    Vec2D<T> grid_;
    Rect play_box_;
    uint32_t mask_x_ = ~uint32_t(0);
    uint32_t mask_y_ = ~uint32_t(0);
};

template <class T>
void Land2D<T>::fill(int32_t x, int32_t y, T border_value, T fill_value) {
    const Rect box = play_box_;
    if (!box.contains(Point(x, y))) return;

    struct Span {
        int32_t left, right, y, dir;
    };
    std::vector<Span> stack;
    stack.reserve(64);
    const int32_t seed_left = x > box.left ? x - 1 : x;
    if (y > box.top) stack.push_back({seed_left, x, y - 1, -1});
    if (y < box.bottom) stack.push_back({seed_left, x, y + 1, 1});

    const detail::Fillable<T> fillable{border_value, fill_value};
    const std::size_t stride = grid_.width();
    T* const cells = grid_.data();

    while (!stack.empty()) {
        Span s = stack.back();
        stack.pop_back();
        T* row = cells + std::size_t(s.y) * stride;
        int32_t l = s.left;
        int32_t r = s.right;

        // Widen the span over fillable cells: to the left down to the first cell that is not
        // (the cell at the box's left edge joins untested), to the right up to the first that is
        // not (the cell at the right edge likewise).
        if (l > box.left) l = fillable.last_unfillable(row, l, box.left + 1);
        if (r < box.right) r = fillable.first_unfillable(row, r, box.right - 1);
        if (l >= r) continue;

        const int32_t ahead = s.y + s.dir;
        const int32_t back = s.y - s.dir;
        const bool ahead_in = ahead >= box.top && ahead <= box.bottom;
        const bool back_in = back >= box.top && back <= box.bottom;
        for (int32_t j = l;;) {
            j = fillable.first_fillable(row, j, r);
            if (j > r) break;
            const int32_t k = fillable.first_unfillable(row, j + 1, r);
            detail::set_run(row + j, k - j, fill_value);
            if (ahead_in) stack.push_back({j, k - 1, ahead, s.dir});
            // Going back toward the row we came from lets the fill turn round overhangs; cells
            // already filled stop it there.
            if (back_in) stack.push_back({j, k - 1, back, -s.dir});
            if (k >= r) break;
            j = k;
        }
    }
}

}  // namespace land2d
