// Reader of the outline template file.
#include "outline_templates_file.h"

#include "template_limits.h"
#include "yaml_records.h"

namespace mapgen::templates::outline {
namespace {

using yaml_records::Reader;

// Marks all four keys as required and tests the extent after the record, since `w` and `h` arrive
// through separate callbacks.
RectDesc read_rect(Reader& r, const yaml_records::Node& node) {
    RectDesc rect;
    r.read_record(
        node, "struct RectDesc",
        {{"x", true, [&](const yaml_records::Node& v) { rect.x = uint32_t(r.read_unsigned(v, UINT32_MAX, "u32")); }},
         {"y", true, [&](const yaml_records::Node& v) { rect.y = uint32_t(r.read_unsigned(v, UINT32_MAX, "u32")); }},
         {"w", true, [&](const yaml_records::Node& v) { rect.w = uint32_t(r.read_unsigned(v, UINT32_MAX, "u32")); }},
         {"h", true, [&](const yaml_records::Node& v) { rect.h = uint32_t(r.read_unsigned(v, UINT32_MAX, "u32")); }}});
    // Every rectangle receives one random corner: it must hold a cell. Any 32-bit position and
    // extent is taken, read as signed with wrapping sums when the template is converted.
    if (rect.w == 0 || rect.h == 0) r.fail("empty rectangle: `w` and `h` must be at least 1", &node);
    return rect;
}

// Reads a list of polygons, each a list of rectangles, for both `outline_points` and `walls`;
// `what` only names the kind in the error text. An empty outer list gives an empty result, but a
// polygon without rectangles is refused.
std::vector<std::vector<RectDesc>> read_polygons(Reader& r, const yaml_records::Node& node, const char* what) {
    std::vector<std::vector<RectDesc>> polygons;
    r.read_sequence(node, [&](const yaml_records::Node& poly) {
        // Collected apart and moved into the result at the end, so a polygon is added only after
        // its rectangles have passed read_rect.
        std::vector<RectDesc> rects;
        r.read_sequence(poly, [&](const yaml_records::Node& rect) { rects.push_back(read_rect(r, rect)); });
        if (rects.empty()) r.fail(std::string("empty ") + what + ": at least one rectangle is needed", &poly);
        polygons.push_back(std::move(rects));
    });
    return polygons;
}

// Reads one template, handing the nested lists to read_polygons and the points to a record of
// their own. The land size is judged last, when both sides are known.
TemplateDesc read_template(Reader& r, const yaml_records::Node& node) {
    TemplateDesc t;
    // Returns a callback that holds a reference to the field, so the field's owner must outlive
    // the read_record call that runs it. That is true of `t` and, further down, of `point`.
    auto u32 = [&](uint32_t& field) {
        return [&r, &field](const yaml_records::Node& v) { field = uint32_t(r.read_unsigned(v, UINT32_MAX, "u32")); };
    };
    auto flag = [&](bool& field) { return [&r, &field](const yaml_records::Node& v) { field = r.read_bool(v); }; };
    r.read_record(
        node, "struct TemplateDesc",
        {{"width", true, u32(t.width)},
         {"height", true, u32(t.height)},
         {"can_flip", true, flag(t.can_flip)},
         {"can_invert", true, flag(t.can_invert)},
         {"can_mirror", true, flag(t.can_mirror)},
         {"is_negative", true, flag(t.is_negative)},
         {"put_girders", true, flag(t.put_girders)},
         {"max_hedgehogs", true,
          [&](const yaml_records::Node& v) { t.max_hedgehogs = uint8_t(r.read_unsigned(v, UINT8_MAX, "u8")); }},
         {"outline_points", true,
          [&](const yaml_records::Node& v) { t.outline_points = read_polygons(r, v, "island"); }},
         {"walls", false,
          [&](const yaml_records::Node& v) {
              // A missing or null `walls` leaves the optional unset, while an empty list sets it
              // to an empty vector, so the two cases stay distinct.
              if (!Reader::is_null(v)) t.walls = read_polygons(r, v, "wall");
          }},
         {"fill_points", true, [&](const yaml_records::Node& v) {
              r.read_sequence(v, [&](const yaml_records::Node& p) {
                  // Declared inside the item callback, so each entry starts from zero and its two
                  // field callbacks refer to this entry alone.
                  PointDesc point;
                  r.read_record(p, "struct PointDesc", {{"x", true, u32(point.x)}, {"y", true, u32(point.y)}});
                  t.fill_points.push_back(point);
              });
          }}});
    // The cell limit depends on width and height together, so it cannot be tested in the field
    // callbacks. An empty text means the size is accepted.
    std::string size_error = limits::check_land_size(t.width, t.height);
    if (!size_error.empty()) r.fail(size_error, &node);
    return t;
}

}  // namespace

// Builds the collection in a local and hands it over as the last step, so a reported failure
// leaves `out` untouched. ReadError is turned into the error text and a false return; other
// exceptions pass through to the caller.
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
                            r.read_map(v, [&](const std::string& name, const yaml_records::Node& type) {
                                // One type is gathered here in full before it enters the map, so
                                // the map holds no half-read type.
                                TemplateTypeDesc desc;
                                r.read_record(type, "struct TemplateTypeDesc",
                                              {{"indices", true,
                                                [&](const yaml_records::Node& list) {
                                                    r.read_sequence(list, [&](const yaml_records::Node& i) {
                                                        // Kept in 64 bits, so a huge position reaches the
                                                        // comparison with the template count unshortened;
                                                        // cut to 32 bits, 2^32 would pass as 0.
                                                        desc.indices.push_back(r.read_unsigned(i, UINT64_MAX, "u64"));
                                                    });
                                                }},
                                               {"force_invert", false, [&](const yaml_records::Node& f) {
                                                    // Missing and null both leave force_invert unset,
                                                    // which is a different state from an explicit false.
                                                    if (!Reader::is_null(f)) desc.force_invert = r.read_bool(f);
                                                }}});
                                c.template_types[name] = std::move(desc);
                            });
                        }}});
        // Every listed position must name a template, whether or not the type is ever asked for.
        for (const auto& [name, type] : c.template_types)
            for (uint64_t i : type.indices)
                if (i >= c.templates.size())
                    r.fail_here("template type `" + name + "` lists template " + std::to_string(i) + " of " +
                                std::to_string(c.templates.size()));
        // Reached only when the record is complete and the listed positions are below the template
        // count, so users of the collection can index `templates` with them.
        out = std::move(c);
        return true;
    } catch (const yaml_records::ReadError& e) {
        error = e.text;
        return false;
    }
}

}  // namespace mapgen::templates::outline
