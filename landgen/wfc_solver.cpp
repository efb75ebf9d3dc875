// The solver's collapse loop. The order of the draws (one choice per candidate cell met in
// row-major order, then one choice of the pending entry) decides every generated land.
#include "wfc_solver.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "base/base.h"

namespace landgen::wavefront_collapse {

std::string Tile::text() const {
    switch (kind) {
        case tkEmpty:
            return "Empty";
        case tkOutsideBegin:
            return "OutsideBegin";
        case tkOutsideFill:
            return "OutsideFill";
        case tkOutsideEnd:
            return "OutsideEnd";
        default:
            return "Numbered(" + std::to_string(number) + ")";
    }
}

void TileSet::insert(Tile t) {
    const std::size_t i = index(t);
    if (bits_.size() <= i / 64) bits_.resize(i / 64 + 1, 0);
    bits_[i / 64] |= uint64_t(1) << (i % 64);
}

bool TileSet::contains(Tile t) const {
    const std::size_t i = index(t);
    return i / 64 < bits_.size() && (bits_[i / 64] >> (i % 64)) & 1;
}

WavefrontCollapse::WavefrontCollapse(bool wrap) : wrap_(wrap) {
    grid_ = vec2d::Vec2D<Cell>::create(integral_geometry::Size(1, 1), Cell{});
}

std::size_t WavefrontCollapse::wrapped_column(std::size_t x) const {
    if (!wrap_) return x;
    if (x == std::numeric_limits<std::size_t>::max()) return grid_.width() - 1;
    return x == grid_.width() ? 0 : x;
}

Cell WavefrontCollapse::get_cell(std::size_t y, std::size_t x) const {
    x = wrapped_column(x);
    if (y < grid_.height() && x < grid_.width()) return grid_.at(x, y);
    Cell c;
    c.tile = tile_at(y, x);
    return c;
}

// Like get_cell, without copying the possibilities.
Tile WavefrontCollapse::tile_at(std::size_t y, std::size_t x) const {
    const std::size_t w = grid_.width(), h = grid_.height();
    x = wrapped_column(x);
    if (y < h && x < w) return grid_.at(x, y).tile;
    const std::size_t along = x < w ? x : y;
    const std::size_t count = x < w ? w : h;
    return Tile::outside(along == 0 ? tkOutsideBegin : along + 1 == count ? tkOutsideEnd : tkOutsideFill);
}

void WavefrontCollapse::compute_possibilities(std::size_t y, std::size_t x,
                                              std::vector<std::pair<uint32_t, Tile>>& out) const {
    const Tile right = tile_at(y, x + 1);
    const Tile bottom = tile_at(y + 1, x);
    const Tile left = tile_at(y, x - 1);
    const Tile top = tile_at(y - 1, x);
    out.clear();
    for (const CollapseRule& rule : rules_)
        if (rule.right.contains(right) && rule.bottom.contains(bottom) && rule.left.contains(left) &&
            rule.top.contains(top))
            out.emplace_back(rule.weight * rule.weight, rule.tile);
}

void WavefrontCollapse::invalidate_neighbours_cache(std::size_t x, std::size_t y) {
    const std::size_t w = grid_.width(), h = grid_.height();
    auto clear = [&](std::size_t cx, std::size_t cy) {
        if (cx < w && cy < h) {
            Cell& c = grid_.at(cx, cy);
            c.has_possibilities = false;
            c.possibilities.clear();
        }
    };
    clear(x + 1, y);
    clear(x, y + 1);
    clear(x - 1, y);
    clear(x, y - 1);
}

void WavefrontCollapse::apply_all(const std::vector<Change>& changes) {
    for (const Change& ch : changes) {
        if (ch.x >= grid_.width() || ch.y >= grid_.height()) zbf_fail("correct iteration over grid");
        invalidate_neighbours_cache(ch.x, ch.y);
        Cell& c = grid_.at(ch.x, ch.y);
        c.tile = ch.tile;
        c.has_possibilities = false;
        c.possibilities.clear();
    }
}

uint32_t WavefrontCollapse::scan_key(std::size_t index) const {
    const Cell& cell = grid_.data()[index];
    if (!(cell.tile == Tile::empty())) return kSkipped;
    const std::size_t c = cell.possibilities.size();
    // A cell without possibilities takes part only while backtracking is allowed.
    if (c == 0) return backtracks_ > 128 ? kSkipped : 0;
    return uint32_t(std::min<std::size_t>(c, kSkipped - 1));
}

void WavefrontCollapse::set_key(std::size_t index, uint32_t key) {
    std::size_t i = leaves_ + index;
    keys_[i] = key;
    for (i >>= 1; i >= 1; i >>= 1) {
        const uint32_t m = std::min(keys_[2 * i], keys_[2 * i + 1]);
        if (keys_[i] == m) break;
        keys_[i] = m;
    }
}

void WavefrontCollapse::build_keys() {
    const std::size_t n = std::size_t(grid_.width()) * grid_.height();
    leaves_ = 1;
    while (leaves_ < n) leaves_ <<= 1;
    keys_.assign(2 * leaves_, kSkipped);
    for (std::size_t i = 0; i < n; ++i) keys_[leaves_ + i] = scan_key(i);
    for (std::size_t i = leaves_ - 1; i >= 1; --i) keys_[i] = std::min(keys_[2 * i], keys_[2 * i + 1]);
}

void WavefrontCollapse::cache_possibilities(std::size_t x, std::size_t y) {
    Cell& cell = grid_.at(x, y);
    compute_possibilities(y, x, cell.possibilities);
    cell.has_possibilities = true;
    weights_.clear();
    for (const auto& p : cell.possibilities) weights_.push_back(p.first);
    choosers_[y * grid_.width() + x] = lfprng::WeightedIndex::create(weights_);
}

void WavefrontCollapse::refresh(std::size_t x, std::size_t y) {
    if (x >= grid_.width() || y >= grid_.height()) return;
    const Cell& cell = grid_.at(x, y);
    if (cell.tile == Tile::empty() && !cell.has_possibilities) cache_possibilities(x, y);
    set_key(y * grid_.width() + x, scan_key(y * grid_.width() + x));
}

void WavefrontCollapse::refresh_around(std::size_t x, std::size_t y) {
    refresh(x, y);
    refresh(x + 1, y);
    refresh(x, y + 1);
    refresh(x - 1, y);
    refresh(x, y - 1);
}

std::size_t WavefrontCollapse::next_candidate(std::size_t index, uint32_t bound) const {
    if (index >= leaves_) return SIZE_MAX;
    std::size_t i = leaves_ + index;
    if (keys_[i] > bound) {
        for (;;) {
            while (i > 1 && (i & 1)) i >>= 1;  // out of right children
            if (i <= 1) return SIZE_MAX;
            ++i;  // the subtree just right of everything seen so far
            if (keys_[i] <= bound) break;
        }
        while (i < leaves_) {
            i <<= 1;
            if (keys_[i] > bound) ++i;
        }
    }
    return i - leaves_;
}

void WavefrontCollapse::generate_map(integral_geometry::Size size, lfprng::LaggedFibonacciPRNG& random) {
    grid_ = vec2d::Vec2D<Cell>::create(size, Cell{});
    backtracks_ = 0;
    const std::size_t w = size.width, h = size.height;
    if (w == 0 || h == 0) return;
    // Every cell of a new grid is undecided; its possibilities are those of its first scan.
    choosers_.assign(w * h, std::nullopt);
    for (std::size_t y = 0; y < h; ++y)
        for (std::size_t x = 0; x < w; ++x) cache_possibilities(x, y);
    build_keys();
    std::vector<Change> pending;
    for (;;) {
        std::size_t best = std::numeric_limits<std::size_t>::max();
        pending.clear();
        for (std::size_t i = next_candidate(0, kSkipped - 1); i != SIZE_MAX;
             i = next_candidate(i + 1, uint32_t(std::min<std::size_t>(best, kSkipped - 1)))) {
            const std::size_t y = i / w, x = i % w;
            const Cell& cell = grid_.at(x, y);
            const std::size_t c = cell.possibilities.size();
            if (c == 0) {
                if (best != 0) {
                    pending.clear();
                    best = 0;
                }
                if (x + 1 < w) pending.push_back({y, x + 1, Tile::empty()});
                if (y + 1 < h) pending.push_back({y + 1, x, Tile::empty()});
                if (x > 0) pending.push_back({y, x - 1, Tile::empty()});
                if (y > 0) pending.push_back({y - 1, x, Tile::empty()});
                continue;
            }
            // Weighted when the weights add up to more than zero (modulo 2^32), else uniform.
            const std::optional<lfprng::WeightedIndex>& chooser = choosers_[i];
            const std::size_t chosen = chooser ? chooser->sample(random) : *random.choose_index(c);
            const Tile tile = cell.possibilities[chosen].second;
            if (c < best) {
                pending.clear();
                best = c;
            }
            pending.push_back({y, x, tile});
        }
        if (best == 0) {
            apply_all(pending);
            ++backtracks_;
            if (backtracks_ == 129) {
                // From now on cells without possibilities are left alone.
                build_keys();
            }
            for (const Change& ch : pending) refresh_around(ch.x, ch.y);
            continue;
        }
        if (pending.empty()) {
            if (backtracks_ != 0) std::printf("[WFC] Had to backtrack %u times...\n", backtracks_);
            return;
        }
        const Change ch = pending[*random.choose_index(pending.size())];
        invalidate_neighbours_cache(ch.x, ch.y);
        Cell& cell = grid_.at(ch.x, ch.y);
        cell.tile = ch.tile;
        cell.has_possibilities = false;
        cell.possibilities.clear();
        refresh_around(ch.x, ch.y);
    }
}

}  // namespace landgen::wavefront_collapse
