// The wave-function-collapse solver: fills a grid with tile numbers so that every pair of
// neighbours is allowed by the rules, deciding the most constrained cells first and undoing the
// neighbours of a dead end a bounded number of times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "integral-geometry/integral_geometry.h"
#include "random/lfprng.h"
#include "vec2d/vec2d.h"

namespace landgen::wavefront_collapse {

enum TileKind : uint8_t { tkEmpty, tkOutsideBegin, tkOutsideFill, tkOutsideEnd, tkNumbered };

struct Tile {
    TileKind kind = tkEmpty;
    std::size_t number = 0;  // for tkNumbered only

    static constexpr Tile empty() { return Tile{}; }
    static constexpr Tile outside(TileKind k) { return Tile{k, 0}; }
    static constexpr Tile numbered(std::size_t n) { return Tile{tkNumbered, n}; }
    bool operator==(const Tile& o) const { return kind == o.kind && (kind != tkNumbered || number == o.number); }
    // "Empty", "OutsideBegin", "OutsideFill", "OutsideEnd" or "Numbered(n)".
    std::string text() const;
};

// A set of tiles as a bitmap: the three outside kinds, Empty, and every tile number.
class TileSet {
  public:
    void insert(Tile t);
    bool contains(Tile t) const;

  private:
    static std::size_t index(Tile t) { return t.kind == tkNumbered ? 4 + t.number : std::size_t(t.kind); }
    std::vector<uint64_t> bits_;
};

struct CollapseRule {
    Tile tile;
    uint32_t weight = 0;
    TileSet top, right, bottom, left;
};

struct Cell {
    Tile tile;
    bool has_possibilities = false;
    std::vector<std::pair<uint32_t, Tile>> possibilities;
};

class WavefrontCollapse {
  public:
    explicit WavefrontCollapse(bool wrap);

    void set_rules(std::vector<CollapseRule> rules) { rules_ = std::move(rules); }
    // Replaces the grid by size.width x size.height new cells and decides them.
    void generate_map(integral_geometry::Size size, lfprng::LaggedFibonacciPRNG& random);
    // The cell at (y, x), or an outside cell beyond the grid; one less than 0 is passed as the
    // largest value. Columns wrap when the grid wraps.
    Cell get_cell(std::size_t y, std::size_t x) const;
    struct Change {
        std::size_t y, x;
        Tile tile;
    };
    void apply_all(const std::vector<Change>& changes);
    void invalidate_neighbours_cache(std::size_t x, std::size_t y);

    uint32_t width() const { return grid_.width(); }
    uint32_t height() const { return grid_.height(); }
    // Backtracking steps taken by the last generate_map.
    uint32_t backtracks() const { return backtracks_; }

  private:
    // Columns one before the first and one after the last wrap round when the grid wraps.
    std::size_t wrapped_column(std::size_t x) const;
    Tile tile_at(std::size_t y, std::size_t x) const;
    void compute_possibilities(std::size_t y, std::size_t x, std::vector<std::pair<uint32_t, Tile>>& out) const;

    // The scan of a collapse step visits, in row-major order, exactly the undecided cells whose
    // count of possible tiles is at most the best count so far (only those draw). A tree of
    // minimum counts over the cells finds the next such cell without walking the others; its
    // leaves are the scan keys below, kept current after every change.
    static constexpr uint32_t kSkipped = UINT32_MAX;
    uint32_t scan_key(std::size_t index) const;
    void set_key(std::size_t index, uint32_t key);
    void build_keys();
    // Recomputes a cleared cache of an undecided cell and refreshes its key; cells off the grid
    // are ignored.
    void refresh(std::size_t x, std::size_t y);
    void refresh_around(std::size_t x, std::size_t y);
    // Computes the possibilities of cell (x, y) and the weighted choice over them.
    void cache_possibilities(std::size_t x, std::size_t y);
    // The first cell at or after index whose key is at most bound, or SIZE_MAX.
    std::size_t next_candidate(std::size_t index, uint32_t bound) const;

    std::vector<CollapseRule> rules_;
    vec2d::Vec2D<Cell> grid_;
    bool wrap_;
    uint32_t backtracks_ = 0;
    std::vector<uint32_t> keys_;  // the tree of minimum keys: leaves from index leaves_
    std::size_t leaves_ = 0;
    // Per cell, the weighted choice over its cached possibilities, built when the cache is;
    // none when their weights add up to zero (the choice is then uniform).
    std::vector<std::optional<lfprng::WeightedIndex>> choosers_;
    std::vector<uint32_t> weights_;
};

}  // namespace landgen::wavefront_collapse
