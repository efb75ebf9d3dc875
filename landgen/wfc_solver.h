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

    void set_rules(std::vector<CollapseRule> rules);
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

    uint32_t width() const { return size_.width; }
    uint32_t height() const { return size_.height; }
    // Backtracking steps taken by the last generate_map.
    uint32_t backtracks() const { return backtracks_; }

  private:
    // Columns one before the first and one after the last wrap round when the grid wraps.
    std::size_t wrapped_column(std::size_t x) const;
    Tile tile_at(std::size_t y, std::size_t x) const;
    std::size_t cell_count() const { return std::size_t(size_.width) * size_.height; }

    // A cell's cache: the rules (by index) whose tiles its neighbours allow, in rule order, with
    // the running sums of their weights, in flat arrays of one slot per rule and cell, and the
    // weighted choice over them. None of it is allocated per cell.
    struct Cache {
        uint32_t count = 0;     // possible tiles
        bool cached = false;    // the cell's possibilities are cached
        bool monotonic = true;  // no running sum wrapped
    };
    // What a scan reads of each cell it draws for.
    struct Draw {
        uint32_t total = 0;  // the weights added up, modulo 2^32; 0 makes the choice uniform
        uint32_t zone = 0;   // the weighted draw's rejection bound for total
    };
    void compute_possibilities(std::size_t index);
    void clear_cache(std::size_t x, std::size_t y);

    // The scan of a collapse step visits, in row-major order, exactly the undecided cells whose
    // count of possible tiles is at most the best count so far (only those draw). A tree of
    // minimum counts over the cells finds the next such cell without walking the others; its
    // leaves are the scan keys below, kept current after every change.
    static constexpr uint32_t kSkipped = UINT32_MAX;
    // Once the best count is small, as it soon is, the cells whose key is at most it are also
    // kept as bits, one set per bound below this, where the next one is a count of zeros away.
    static constexpr uint32_t kSmallBounds = 16;
    uint32_t scan_key(std::size_t index) const;
    void set_key(std::size_t index, uint32_t key);
    void build_keys();
    // Recomputes a cleared cache of an undecided cell and refreshes its key; cells off the grid
    // are ignored.
    void refresh(std::size_t x, std::size_t y);
    void refresh_around(std::size_t x, std::size_t y);
    // The first cell at or after index whose key is at most bound, or SIZE_MAX.
    std::size_t next_candidate_in_tree(std::size_t index, uint32_t bound) const;
    // The scan of one collapse step: lists in list (count entries) the cells with the fewest
    // possibilities, each with its draw, or, once a cell without possibilities is met, the
    // neighbours to reset; returns that fewest count (0 when resetting).
    uint32_t scan(uint64_t* list, std::size_t& count, lfprng::LaggedFibonacciPRNG& random) const;

    std::vector<CollapseRule> rules_;
    // What the caches refer to, taken from the rules when the grid is made: each rule's weight
    // squared (modulo 2^32) and its tile. The caches hold rule indices, one slot per rule.
    std::vector<std::pair<uint32_t, Tile>> options_of_rule_;
    integral_geometry::Size size_{1, 1};
    bool wrap_;
    uint32_t backtracks_ = 0;
    std::vector<Tile> tiles_;        // per cell, row-major
    std::vector<Cache> caches_;      // per cell
    std::vector<Draw> draws_;        // per cell
    std::vector<uint32_t> options_;  // per cell, one slot per rule: the possible rules
    std::vector<uint32_t> sums_;     // per cell, one slot per rule: their running weights
    std::vector<uint32_t> keys_;     // the tree of minimum keys: leaves from index leaves_, and one past
    std::size_t leaves_ = 0;
    std::vector<uint64_t> small_;  // per bound below kSmallBounds, small_words_ words of cell bits
    std::size_t small_words_ = 0;
};

}  // namespace landgen::wavefront_collapse
