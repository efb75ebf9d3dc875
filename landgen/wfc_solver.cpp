// The solver's collapse loop. The order of the draws (one choice per candidate cell met in
// row-major order, then one choice of the pending entry) decides every generated land.
#include "wfc_solver.h"

#include <algorithm>
#include <bit>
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

WavefrontCollapse::WavefrontCollapse(bool wrap) : wrap_(wrap), tiles_(1), caches_(1), draws_(1) {}

void WavefrontCollapse::set_rules(std::vector<CollapseRule> rules) {
    rules_ = std::move(rules);
}

std::size_t WavefrontCollapse::wrapped_column(std::size_t x) const {
    if (!wrap_) return x;
    if (x == std::numeric_limits<std::size_t>::max()) return size_.width - 1;
    return x == size_.width ? 0 : x;
}

Cell WavefrontCollapse::get_cell(std::size_t y, std::size_t x) const {
    Cell c;
    c.tile = tile_at(y, x);
    x = wrapped_column(x);
    if (y < size_.height && x < size_.width) {
        const std::size_t i = y * size_.width + x;
        c.has_possibilities = caches_[i].cached;
        if (c.has_possibilities) {
            const uint32_t* options = options_.data() + i * options_of_rule_.size();
            for (uint32_t k = 0; k < caches_[i].count; ++k) c.possibilities.push_back(options_of_rule_[options[k]]);
        }
    }
    return c;
}

Tile WavefrontCollapse::tile_at(std::size_t y, std::size_t x) const {
    const std::size_t w = size_.width, h = size_.height;
    x = wrapped_column(x);
    if (y < h && x < w) return tiles_[y * w + x];
    const std::size_t along = x < w ? x : y;
    const std::size_t count = x < w ? w : h;
    return Tile::outside(along == 0 ? tkOutsideBegin : along + 1 == count ? tkOutsideEnd : tkOutsideFill);
}

void WavefrontCollapse::compute_possibilities(std::size_t index) {
    const std::size_t y = index / size_.width, x = index % size_.width;
    const Tile right = tile_at(y, x + 1);
    const Tile bottom = tile_at(y + 1, x);
    const Tile left = tile_at(y, x - 1);
    const Tile top = tile_at(y - 1, x);
    const std::size_t stride = options_of_rule_.size();
    uint32_t* options = options_.data() + index * stride;
    uint32_t* sums = sums_.data() + index * stride;
    Cache c;
    Draw d;
    for (std::size_t r = 0; r < rules_.size(); ++r) {
        const CollapseRule& rule = rules_[r];
        if (rule.right.contains(right) && rule.bottom.contains(bottom) && rule.left.contains(left) &&
            rule.top.contains(top)) {
            const uint32_t before = d.total;
            d.total += options_of_rule_[r].first;
            if (d.total < before) c.monotonic = false;
            options[c.count] = uint32_t(r);
            sums[c.count] = d.total;
            ++c.count;
        }
    }
    if (d.total != 0) d.zone = lfprng::WeightedIndex::zone_of(d.total);
    c.cached = true;
    caches_[index] = c;
    draws_[index] = d;
}

void WavefrontCollapse::clear_cache(std::size_t x, std::size_t y) {
    if (x < size_.width && y < size_.height) caches_[y * size_.width + x].cached = false;
}

void WavefrontCollapse::invalidate_neighbours_cache(std::size_t x, std::size_t y) {
    clear_cache(x + 1, y);
    clear_cache(x, y + 1);
    clear_cache(x - 1, y);
    clear_cache(x, y - 1);
}

void WavefrontCollapse::apply_all(const std::vector<Change>& changes) {
    for (const Change& ch : changes) {
        if (ch.x >= size_.width || ch.y >= size_.height) zbf_fail("correct iteration over grid");
        invalidate_neighbours_cache(ch.x, ch.y);
        tiles_[ch.y * size_.width + ch.x] = ch.tile;
        caches_[ch.y * size_.width + ch.x].cached = false;
    }
}

uint32_t WavefrontCollapse::scan_key(std::size_t index) const {
    if (!(tiles_[index] == Tile::empty())) return kSkipped;
    const uint32_t c = caches_[index].count;
    // A cell without possibilities takes part only while backtracking is allowed.
    if (c == 0) return backtracks_ > 128 ? kSkipped : 0;
    return std::min(c, kSkipped - 1);
}

void WavefrontCollapse::set_key(std::size_t index, uint32_t key) {
    std::size_t i = leaves_ + index;
    const uint32_t old = keys_[i];
    keys_[i] = key;
    for (i >>= 1; i >= 1; i >>= 1) {
        const uint32_t m = std::min(keys_[2 * i], keys_[2 * i + 1]);
        if (keys_[i] == m) break;
        keys_[i] = m;
    }
    // The cell is in the set of bound b exactly for b from its key up.
    const uint64_t bit = uint64_t(1) << (index % 64);
    const std::size_t word = index / 64;
    for (uint32_t b = std::min(old, key); b < std::max(old, key) && b < kSmallBounds; ++b)
        small_[b * small_words_ + word] ^= bit;
}

void WavefrontCollapse::build_keys() {
    const std::size_t n = cell_count();
    leaves_ = 1;
    while (leaves_ < n) leaves_ <<= 1;
    keys_.assign(2 * leaves_ + 1, kSkipped);
    for (std::size_t i = 0; i < n; ++i) keys_[leaves_ + i] = scan_key(i);
    for (std::size_t i = leaves_ - 1; i >= 1; --i) keys_[i] = std::min(keys_[2 * i], keys_[2 * i + 1]);
    small_words_ = (n + 63) / 64;
    small_.assign(kSmallBounds * small_words_, 0);
    for (std::size_t i = 0; i < n; ++i)
        for (uint32_t b = keys_[leaves_ + i]; b < kSmallBounds; ++b)
            small_[b * small_words_ + i / 64] |= uint64_t(1) << (i % 64);
}

void WavefrontCollapse::refresh(std::size_t x, std::size_t y) {
    if (x >= size_.width || y >= size_.height) return;
    const std::size_t i = y * size_.width + x;
    if (tiles_[i] == Tile::empty() && !caches_[i].cached) compute_possibilities(i);
    set_key(i, scan_key(i));
}

void WavefrontCollapse::refresh_around(std::size_t x, std::size_t y) {
    refresh(x, y);
    refresh(x + 1, y);
    refresh(x, y + 1);
    refresh(x - 1, y);
    refresh(x, y - 1);
}

std::size_t WavefrontCollapse::next_candidate_in_tree(std::size_t index, uint32_t bound) const {
    if (index >= leaves_) return SIZE_MAX;
    if (bound < kSmallBounds) {
        // The set of the bound as bits: the first set bit at or after index.
        const uint64_t* bits = small_.data() + bound * small_words_;
        std::size_t word = index / 64;
        if (word >= small_words_) return SIZE_MAX;
        uint64_t m = bits[word] & (~uint64_t(0) << (index % 64));
        while (m == 0) {
            if (++word == small_words_) return SIZE_MAX;
            m = bits[word];
        }
        return word * 64 + std::size_t(std::countr_zero(m));
    }
    std::size_t i = leaves_ + index;
    if (keys_[i] <= bound) return index;
    // Up to the first subtree just right of everything seen so far that holds a key in bound,
    // then down to its first such leaf. Both ways go without branching on the keys where they
    // can: the scan's candidates come in no pattern a branch predictor could learn.
    do {
        i >>= std::countr_one(i);  // out of right children
        if (i == 0) return SIZE_MAX;
        ++i;
    } while (keys_[i] > bound);
    while (i < leaves_) i = 2 * i + std::size_t(keys_[2 * i] > bound);
    return i - leaves_;
}

uint32_t WavefrontCollapse::scan(uint64_t* list, std::size_t& count, lfprng::LaggedFibonacciPRNG& random) const {
    // Thousands of cells draw in one scan: it works on locals and takes its words in a run.
    lfprng::WordRun rng(random);
    const std::size_t w = size_.width, h = size_.height;
    const uint32_t* const keys = keys_.data() + leaves_;  // a leaf past the last says kSkipped
    const Draw* const draws = draws_.data();
    // The fewest count so far, and the bound of the keys that take part: no count comes near
    // kSkipped - 1, since each possibility is a rule.
    uint32_t best = kSkipped - 1;
    uint64_t* out = list;
    for (std::size_t i = 0;; ++i) {
        // Candidates mostly follow one another: the next leaf is tried before the tree.
        if (keys[i] > best) {
            i = next_candidate_in_tree(i, best);
            if (i == SIZE_MAX) break;
        }
        const uint32_t c = keys[i];
        if (c == 0) {
            if (best != 0) {
                out = list;
                best = 0;
            }
            const std::size_t y = i / w, x = i % w;
            if (x + 1 < w) *out++ = uint64_t(i + 1) << 32;
            if (y + 1 < h) *out++ = uint64_t(i + w) << 32;
            if (x > 0) *out++ = uint64_t(i - 1) << 32;
            if (y > 0) *out++ = uint64_t(i - w) << 32;
            continue;
        }
        const Draw d = draws[i];
        const uint32_t u =
            d.total != 0 ? lfprng::WeightedIndex::draw(rng, d.total, d.zone) : rng.random_range_u32(0, c);
        if (c < best) {
            out = list;
            best = c;
        }
        *out++ = (uint64_t(i) << 32) | u;
    }
    count = std::size_t(out - list);
    return best;
}

void WavefrontCollapse::generate_map(integral_geometry::Size size, lfprng::LaggedFibonacciPRNG& random) {
    if (size.area() >= (uint64_t(1) << 32)) vec2d::fail_too_large(size);
    size_ = size;
    backtracks_ = 0;
    const std::size_t w = size.width, n = cell_count();
    options_of_rule_.clear();
    for (const CollapseRule& rule : rules_) options_of_rule_.emplace_back(rule.weight * rule.weight, rule.tile);
    const std::size_t stride = options_of_rule_.size();
    tiles_.assign(n, Tile::empty());
    caches_.assign(n, Cache{});
    draws_.assign(n, Draw{});
    options_.assign(n * stride, 0);
    sums_.assign(n * stride, 0);
    if (n == 0) return;
    // Every cell of a new grid is undecided; its possibilities are those of its first scan.
    for (std::size_t i = 0; i < n; ++i) compute_possibilities(i);
    build_keys();

    // A step's pending list, a cell in the high half of each entry: cells with the value drawn
    // for them, or, while backtracking, cells to reset. A scan lists each cell at most once, or
    // up to four neighbours of each. The drawn value is the weighted draw's u (the uniform
    // draw's index when the weights add up to 0); only the chosen entry needs it turned into a
    // tile, so the scan itself only draws.
    std::vector<uint64_t> pending(4 * n);
    for (;;) {
        std::size_t count = 0;
        const uint32_t best = scan(pending.data(), count, random);
        if (best == 0) {
            for (std::size_t k = 0; k < count; ++k) {
                const std::size_t i = std::size_t(pending[k] >> 32);
                invalidate_neighbours_cache(i % w, i / w);
                tiles_[i] = Tile::empty();
                caches_[i].cached = false;
            }
            ++backtracks_;
            if (backtracks_ == 129) {
                // From now on cells without possibilities are left alone.
                build_keys();
            }
            for (std::size_t k = 0; k < count; ++k) {
                const std::size_t i = std::size_t(pending[k] >> 32);
                refresh_around(i % w, i / w);
            }
            continue;
        }
        if (count == 0) {
            if (backtracks_ != 0) std::printf("[WFC] Had to backtrack %u times...\n", backtracks_);
            return;
        }
        const uint64_t chosen = pending[*random.choose_index(count)];
        const std::size_t i = std::size_t(chosen >> 32);
        const uint32_t u = uint32_t(chosen);
        // The possibility the draw chose: the sums of the first count - 1 weights decide.
        const std::size_t k = draws_[i].total == 0
                                  ? u
                                  : lfprng::WeightedIndex::index_of(
                                        std::span<const uint32_t>(sums_.data() + i * stride, caches_[i].count - 1),
                                        caches_[i].monotonic, u);
        const std::size_t x = i % w, y = i / w;
        invalidate_neighbours_cache(x, y);
        tiles_[i] = options_of_rule_[options_[i * stride + k]].second;
        caches_[i].cached = false;
        refresh_around(x, y);
    }
}

}  // namespace landgen::wavefront_collapse
