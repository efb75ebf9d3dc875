// Reader of the maze template file.
#include "maze_templates_file.h"

#include "template_limits.h"
#include "yaml_records.h"

namespace mapgen::templates::maze {
namespace {

using yaml_records::Reader;

// Doubles from 1 until v is reached: 0 and 1 give 1, 1500 gives 2048 and 2048 stays 2048. A v
// above 2^63 would never be reached, since p would wrap to 0, but the callers pass 32-bit sides.
uint64_t grid_side(uint64_t v) {
    uint64_t p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Fills the fields through callbacks, then checks the values. The checks stand after read_record
// because some weigh several fields against each other, and they report the template's own node.
TemplateDesc read_template(Reader& r, const yaml_records::Node& node) {
    TemplateDesc t;
    auto u32 = [&](uint32_t& field) {
        return [&r, &field](const yaml_records::Node& v) { field = uint32_t(r.read_unsigned(v, UINT32_MAX, "u32")); };
    };
    r.read_record(
        node, "struct TemplateDesc",
        {{"width", true, u32(t.width)},
         {"height", true, u32(t.height)},
         {"max_hedgehogs", true,
          [&](const yaml_records::Node& v) { t.max_hedgehogs = uint8_t(r.read_unsigned(v, UINT8_MAX, "u8")); }},
         {"cell_size", true, u32(t.cell_size)},
         {"distortion_limiting_factor", true, u32(t.distortion_limiting_factor)},
         {"braidness", true, u32(t.braidness)},
         {"invert", true, [&](const yaml_records::Node& v) { t.invert = r.read_bool(v); }}});
    std::string size_error = limits::check_land_size(t.width, t.height);
    if (!size_error.empty()) r.fail(size_error, &node);
    // Must come before the next test, which divides by cell_size.
    if (t.cell_size == 0) r.fail("`cell_size` must be at least 1", &node);
    // Cells are counted on the power-of-two grid, rounding down. Width 1500 and height 1000 count
    // as 2048 and 1024: a cell size of 200 gives 10 across and 5 down, while 400 gives 5 and 2 and
    // is refused.
    if (grid_side(t.width) / t.cell_size < 5 || grid_side(t.height) / t.cell_size < 3)
        r.fail("`cell_size` " + std::to_string(t.cell_size) + " leaves fewer than 5 maze cells across or 3 down",
               &node);
    // A 2048 x 1024 grid at cell size 1 gives exactly 2097152 cells and passes; 2048 x 2048 gives
    // twice that and fails.
    const uint64_t maze_cells = (grid_side(t.width) / t.cell_size) * (grid_side(t.height) / t.cell_size);
    if (maze_cells > limits::kMaxMazeCells)
        r.fail("`cell_size` " + std::to_string(t.cell_size) + " gives " + std::to_string(maze_cells) +
                   " maze cells, more than " + std::to_string(limits::kMaxMazeCells),
               &node);
    if (t.braidness == 0 && !t.invert) r.fail("`braidness` must be at least 1 unless `invert` is set", &node);
    if (t.distortion_limiting_factor == 0) r.fail("`distortion_limiting_factor` must be at least 1", &node);
    return t;
}

}  // namespace

// Fills a local collection and moves it to `out` only once the checks pass, so a reported failure
// leaves `out` as it was. Only ReadError becomes a false return; other exceptions reach the
// caller.
bool read_template_collection(std::string_view text, TemplateCollectionDesc& out, std::string& error) {
    Reader r;
    try {
        const yaml_records::Node& root = r.parse_single_document(text);
        TemplateCollectionDesc c;
        r.read_record(root, "struct TemplateCollectionDesc",
                      {{"templates", true,
                        [&](const yaml_records::Node& v) {
                            r.read_sequence(
                                v, [&](const yaml_records::Node& t) { c.templates.push_back(read_template(r, t)); });
                        }},
                       {"template_types", true, [&](const yaml_records::Node& v) {
                            r.read_map(v, [&](const std::string& name, const yaml_records::Node& list) {
                                std::vector<uint64_t> indices;
                                r.read_sequence(list, [&](const yaml_records::Node& i) {
                                    indices.push_back(r.read_unsigned(i, UINT64_MAX, "u64"));
                                });
                                c.template_types[name] = std::move(indices);
                            });
                        }}});
        // Waits until the whole record is read, because the template count is final only then.
        // With 3 templates, positions 0 to 2 are accepted.
        for (const auto& [name, indices] : c.template_types)
            for (uint64_t i : indices)
                if (i >= c.templates.size())
                    r.fail_here("template type `" + name + "` lists template " + std::to_string(i) + " of " +
                                std::to_string(c.templates.size()));
        out = std::move(c);
        return true;
    } catch (const yaml_records::ReadError& e) {
        error = e.text;
        return false;
    }
}

}  // namespace mapgen::templates::maze
