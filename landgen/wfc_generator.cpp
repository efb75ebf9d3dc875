// Tile loading, rule derivation, solving and drawing of wave-function-collapse land.
#include "wfc_generator.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "base/base.h"

namespace landgen::wavefront_collapse {

// Most cells of a solver grid: tiny tiles on a large template would ask for an absurd grid.
constexpr uint64_t kMaxGridCells = uint64_t(1) << 20;
// Most (cell, tile) pairs: every cell caches the list of tiles its neighbours allow, so many
// tiles on a large grid would ask for absurd memory as well.
constexpr uint64_t kMaxCellTilePairs = uint64_t(1) << 22;

// Compares the name with its reverse so that both spellings of an edge share one name: "ab" gives
// "ab", "ba" gives "ab" with reversed set, and "aa" gives "aa" with symmetrical set. The mark is
// stripped first, so "!ba" is compared as "ba".
EdgeDescription EdgeDescription::from_text(std::string_view text) {
    EdgeDescription d;
    if (!text.empty() && text[0] == '!') {
        d.forbid_empty = true;
        text.remove_prefix(1);
    }
    const std::string forward(text);
    // Reverse by character: keep each UTF-8 sequence's bytes in order.
    std::string backward;
    backward.reserve(forward.size());
    std::size_t end = forward.size();
    // Each pass takes at least one byte off the end, so the loop finishes even on malformed text
    // made of stray continuation bytes.
    while (end > 0) {
        std::size_t start = end - 1;
        while (start > 0 && (static_cast<unsigned char>(forward[start]) & 0xC0) == 0x80) --start;
        backward.append(forward, start, end - start);
        end = start;
    }
    // The comparison goes by byte value, not by locale, so the chosen spelling is the same on
    // every machine.
    const int cmp = forward.compare(backward);
    if (cmp < 0) {
        d.name = forward;
    } else if (cmp == 0) {
        d.name = forward;
        d.symmetrical = true;
    } else {
        d.name = backward;
        d.reversed = true;
    }
    return d;
}

// A tile's position in the returned list is its number. Since a failed image shifts the numbers of
// the tiles after it, build_rules and the drawing must both work from the same list.
std::vector<TileImage> WavefrontCollapseLandGenerator::load_tiles(const CollisionSettings& settings) const {
    std::vector<TileImage> tiles;
    const std::filesystem::path folder = std::filesystem::path(data_path_) / "Tiles";
    for (const TileDescription& d : template_.tiles) {
        auto image =
            load_tile_image((folder / d.name).string(), settings.empty_value, settings.solid_value, d.is_negative);
        if (!image) {
            std::fputs("Failed to load a tile!\n", stderr);
            continue;
        }
        // The order top, right, bottom, left is the index order that build_rules relies on when it
        // pairs edges with border sides.
        EdgeSet edges = {Edge::from_description(d.edges.top), Edge::from_description(d.edges.right),
                         Edge::from_description(d.edges.bottom), Edge::from_description(d.edges.left)};
        // The pixels are moved into the shared image here, so image must not be read afterwards.
        const TileImage base =
            TileImage::create(std::make_shared<const vec2d::Vec2D<uint16_t>>(std::move(*image)), d.weight,
                              std::move(edges), d.anti_match.value_or(std::array<uint64_t, 4>{}));
        tiles.push_back(base);
        if (d.can_flip) tiles.push_back(base.flipped());
        if (d.can_mirror) {
            const TileImage mirrored = base.mirrored();
            tiles.push_back(mirrored);
            if (d.can_flip) tiles.push_back(mirrored.flipped());
        }
        // Rotated copies are made from the base tile alone; the flipped and mirrored copies get no
        // rotations of their own.
        if (d.can_rotate90) tiles.push_back(base.rotated90());
        // Added only when neither flipping nor mirroring is allowed; with both allowed, the
        // mirrored and flipped copy above already stands for the half turn.
        if (d.can_rotate180 && !d.can_flip && !d.can_mirror) tiles.push_back(base.rotated180());
        if (d.can_rotate270) tiles.push_back(base.rotated270());
    }
    return tiles;
}

// Builds the rules in tile order and compares each pair of tiles once, when the later one is
// reached. The result goes into both rules, so a rule is complete only after the last tile has
// been handled.
std::vector<CollapseRule> WavefrontCollapseLandGenerator::build_rules(const std::vector<TileImage>& tiles,
                                                                      uint32_t feature_size) const {
    // A side the template leaves out, or a part of it that is not given, sets no limit on the
    // tiles placed against it.
    struct BorderSide {
        bool present = false;
        std::optional<Edge> begin, fill, end;
    };
    std::array<BorderSide, 4> border;
    const std::optional<ComplexEdgeDescription>* sides[4] = {&template_.edges.top, &template_.edges.right,
                                                             &template_.edges.bottom, &template_.edges.left};
    for (int s = 0; s < 4; ++s) {
        if (!sides[s]->has_value()) continue;
        const ComplexEdgeDescription& c = **sides[s];
        border[s].present = true;
        if (c.begin) border[s].begin = Edge::from_description(*c.begin);
        if (c.fill) border[s].fill = Edge::from_description(*c.fill);
        if (c.end) border[s].end = Edge::from_description(*c.end);
    }

    const int32_t d = int32_t(feature_size);
    const int32_t n = int32_t(tiles.size());
    std::vector<CollapseRule> rules;
    rules.reserve(tiles.size());
    for (int32_t i = 0; i < n; ++i) {
        const TileImage& tile = tiles[size_t(i)];
        CollapseRule rule;
        rule.tile = Tile::numbered(size_t(i));
        // Same side order as tile.edges and border, so one index s addresses all three.
        TileSet* sets[4] = {&rule.top, &rule.right, &rule.bottom, &rule.left};
        for (int s = 0; s < 4; ++s) {
            const Edge& e = tile.edges[s];
            if (!e.forbid_empty) sets[s]->insert(Tile::empty());
            const BorderSide& b = border[s];
            // The three outside markers are tested separately. If a border gives only fill, the
            // begin and end markers are allowed for every tile, while the fill marker needs a
            // fitting edge.
            if (!b.present || !b.begin || b.begin->fits(e)) sets[s]->insert(Tile::outside(tkOutsideBegin));
            if (!b.present || !b.fill || b.fill->fits(e)) sets[s]->insert(Tile::outside(tkOutsideFill));
            if (!b.present || !b.end || b.end->fits(e)) sets[s]->insert(Tile::outside(tkOutsideEnd));
        }
        // When a tile can stand to the left of itself it can also stand to the right, so one test
        // fills both sets.
        if (tile.is_compatible(tile, sideLeft)) {
            rule.left.insert(rule.tile);
            rule.right.insert(rule.tile);
        }
        if (tile.is_compatible(tile, sideTop)) {
            rule.top.insert(rule.tile);
            rule.bottom.insert(rule.tile);
        }
        // Rules 0 to i - 1 already exist, and this tile's rule is pushed only after the loop, so
        // the reference to the earlier rule stays valid.
        for (int32_t j = 0; j < i; ++j) {
            const TileImage& other = tiles[size_t(j)];
            CollapseRule& earlier = rules[size_t(j)];
            const Tile ti = rule.tile, tj = Tile::numbered(size_t(j));
            // If this tile fits on the left of the other, the other fits on the right of this one.
            // Both entries must be made together, or the two rules would disagree about the same
            // pair.
            if (other.is_compatible(tile, sideLeft)) {
                earlier.left.insert(ti);
                rule.right.insert(tj);
            }
            if (other.is_compatible(tile, sideRight)) {
                earlier.right.insert(ti);
                rule.left.insert(tj);
            }
            if (other.is_compatible(tile, sideTop)) {
                earlier.top.insert(ti);
                rule.bottom.insert(tj);
            }
            if (other.is_compatible(tile, sideBottom)) {
                earlier.bottom.insert(ti);
                rule.top.insert(tj);
            }
        }
        // The weight runs linearly over the tile list, from 204 - 8d for the first tile to 8d - 4
        // for the last. A single tile has no slope: it takes the first tile's weight instead of
        // dividing by zero.
        const int32_t slope = n > 1 ? int32_t(uint32_t(16 * d - 208) * uint32_t(i)) / (n - 1) : 0;
        // With d = 10 and five tiles, the first gets 124, the third 124 - 24 = 100 and the last
        // 124 - 48 = 76, each then multiplied by the tile's own weight. At d = 13 the slope is
        // zero and every tile starts from 100.
        const int32_t w = int32_t(uint32_t(slope + 204 - 8 * d) * uint32_t(tile.weight));
        rule.weight = uint32_t(w);
        rules.push_back(std::move(rule));
    }
    return rules;
}

land2d::Land2D<uint16_t> WavefrontCollapseLandGenerator::generate_land(const CollisionSettings& parameters,
                                                                       lfprng::LaggedFibonacciPRNG& random) const {
    // Within 1 to 25 the linear part of the rule weights stays between 4 and 196. At 0 or 26 one
    // end of the list would reach -4, which turns into a huge unsigned weight.
    ZBF_ASSERT(parameters.distance_divisor >= 1);
    ZBF_ASSERT(parameters.distance_divisor <= 25);
    const std::vector<TileImage> tiles = load_tiles(parameters);
    WavefrontCollapse solver(template_.wrap);
    solver.set_rules(build_rules(tiles, parameters.distance_divisor));

    integral_geometry::Size grid(1, 1);
    // The first tile's block size sets the grid, and the division drops any remainder: a width of
    // 2048 with blocks of 100 gives 20 columns. Without tiles there is nothing to measure and the
    // grid stays 1 by 1.
    if (!tiles.empty())
        grid = integral_geometry::Size(template_.size.width / tiles[0].block_width(),
                                       template_.size.height / tiles[0].block_height());
    // Checked before solving, where the memory would be spent. With 100 tiles the pair limit
    // allows 41943 cells, well below the limit on cells alone.
    if (grid.area() > kMaxGridCells || grid.area() * tiles.size() > kMaxCellTilePairs)
        zbf_fail("wave-function-collapse grid of " + std::to_string(grid.width) + "x" + std::to_string(grid.height) +
                 " cells with " + std::to_string(tiles.size()) + " tiles is too large");
    solver.generate_map(grid, random);

    // Starts out empty, so a cell that gets no tile remains a gap.
    auto land = land2d::Land2D<uint16_t>::create(template_.size, parameters.empty_value);
    const auto& box = land.play_box();
    for (uint32_t r = 0; r < grid.height; ++r) {
        for (uint32_t c = 0; c < grid.width; ++c) {
            const Tile t = solver.get_cell(r, c).tile;
            if (t.kind == tkNumbered) {
                const TileImage& tile = tiles[t.number];
                const uint32_t tw = tile.block_width(), th = tile.block_height();
                // The offset uses this tile's own block size while the grid was measured with the
                // first tile's, so the blocks join without gaps or overlaps only if all sizes
                // agree.
                const int32_t x0 = int32_t(uint32_t(box.left) + c * tw);
                for (uint32_t ty = 0; ty < th; ++ty) {
                    const int32_t y = int32_t(uint32_t(box.top) + r * th + ty);
                    // Rows and columns that fall outside the land are clipped, so a tile may reach
                    // past its border.
                    if (!land.is_valid_y(y)) continue;
                    for (uint32_t tx = 0; tx < tw; ++tx) {
                        const int32_t x = int32_t(uint32_t(x0) + tx);
                        if (land.is_valid_x(x)) land.at(x, y) = tile.pixel(tx, ty, parameters.empty_value);
                    }
                }
                continue;
            }
            // Name what the decided neighbours would need of a tile here.
            auto need = [&](bool inside, uint32_t ny, uint32_t nx, Side facing, const char* none) -> std::string {
                // At the first row or column the caller's r - 1 or c - 1 has wrapped to
                // 4294967295; returning here keeps that index from reaching get_cell.
                if (!inside) return none;
                const Tile n = solver.get_cell(ny, nx).tile;
                // The neighbour's edge facing this cell is reversed to give the name as a tile
                // placed here would have to carry it.
                if (n.kind == tkNumbered) return tiles[n.number].edges[facing].reversed().name();
                return n.text();
            };
            const std::string message = "Couldn't find a tile to place here (row, column): (" + std::to_string(r) +
                                        ", " + std::to_string(c) + ") with edges: [" +
                                        need(r > 0, r - 1, c, sideBottom, "-") + ", " +
                                        need(c + 1 < grid.width, r, c + 1, sideLeft, "|") + ", " +
                                        need(r + 1 < grid.height, r + 1, c, sideTop, "-") + ", " +
                                        need(c > 0, r, c - 1, sideRight, "|") + "]\n";
            // An undecided cell is reported and drawing goes on, so the caller still receives a
            // land.
            std::fputs(message.c_str(), stderr);
        }
    }
    return land;
}

}  // namespace landgen::wavefront_collapse
