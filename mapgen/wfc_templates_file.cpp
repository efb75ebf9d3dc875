// Reader of the wave-function-collapse template file, over toml++. Records may be written as
// tables or as arrays of their values in field order.
#include "wfc_templates_file.h"

#include <toml++/toml.h>

#include <functional>

#include "template_limits.h"

namespace mapgen::templates::wavefront_collapse {
namespace {

// "[i]" on the key path (built piecewise: GCC 12 at -O3 warns wrongly about the one-line form).
std::string index_step(size_t i) {
    // The leading bracket matters: fail() joins a step that starts with it without a dot.
    std::string step = "[";
    step += std::to_string(i);
    step += ']';
    return step;
}

// Carries the finished message, key path and position included, from the point of failure up to
// read_template_collection().
struct ReadError {
    std::string text;
};

// Typed access to toml++ nodes that remembers where it is. The container methods push a step on
// path_ before a callback and pop it afterwards, so fail() can name the place without the
// callbacks passing it along. A throw skips the pops, so a reader that has failed should not be
// used again.
class TomlReader {
  public:
    // One entry of a record. `required` counts only for the table form, and the position in the
    // list is the position in the array form, so reordering the fields changes which files are
    // accepted. `read` is called only with a value that is present.
    struct Field {
        const char* key;
        bool required;
        std::function<void(const toml::node&)> read;
    };

    // Joins the path, adds the message and, when the node has a known source position, line and
    // column. The steps "tiles", "set", "[2]", "name" give "tiles.set[2].name: " before the
    // message. With an empty path the message stands alone, and a null `at` leaves out the
    // position.
    [[noreturn]] void fail(const std::string& message, const toml::node* at) {
        std::string text;
        for (const std::string& p : path_) {
            if (!text.empty() && p[0] != '[') text += '.';
            text += p;
        }
        text = text.empty() ? message : text + ": " + message;
        if (at && at->source().begin) {
            text += " at line " + std::to_string(at->source().begin.line) + " column " +
                    std::to_string(at->source().begin.column);
        }
        throw ReadError{text};
    }

    // Words a node for error messages: scalars with their value, containers by kind only. Floating
    // point goes through std::to_string, so 0.5 shows as `0.500000`. The accessors need no null
    // test, since the type was just switched on.
    static std::string describe(const toml::node& node) {
        switch (node.type()) {
            case toml::node_type::table:
                return "map";
            case toml::node_type::array:
                return "sequence";
            case toml::node_type::string:
                return "string \"" + std::string(*node.as_string()) + "\"";
            case toml::node_type::integer:
                return "integer `" + std::to_string(node.as_integer()->get()) + "`";
            case toml::node_type::floating_point:
                return "floating point `" + std::to_string(node.as_floating_point()->get()) + "`";
            case toml::node_type::boolean:
                return std::string("boolean `") + (node.as_boolean()->get() ? "true" : "false") + "`";
            default:
                return "date or time";
        }
    }

    // Accepts a record as a table or as an array. Tables are read in the order of `fields`, not of
    // the file, and keys outside the list are passed over. A node of another type is refused.
    void record(const toml::node& node, const char* record_name, const std::vector<Field>& fields) {
        if (const toml::table* t = node.as_table()) {
            for (size_t i = 0; i < fields.size(); ++i) {
                const toml::node* v = t->get(fields[i].key);
                if (!v) {
                    // The key is not on the path yet, so the message names it and the position is
                    // that of the enclosing table.
                    if (fields[i].required) fail(std::string("missing field `") + fields[i].key + "`", &node);
                    continue;
                }
                path_.push_back(fields[i].key);
                fields[i].read(*v);
                path_.pop_back();
            }
            return;
        }
        if (const toml::array* a = node.as_array()) {
            // Values are matched by position alone, so the optional ones must be present too. Two
            // strings for a ComplexEdgeDesc fail with "invalid length 2, expected struct
            // ComplexEdgeDesc with 3 elements".
            if (a->size() != fields.size())
                fail("invalid length " + std::to_string(a->size()) + ", expected " + record_name + " with " +
                         std::to_string(fields.size()) + " elements",
                     &node);
            for (size_t i = 0; i < fields.size(); ++i) {
                path_.push_back(fields[i].key);
                fields[i].read(*a->get(i));
                path_.pop_back();
            }
            return;
        }
        fail("invalid type: " + describe(node) + ", expected " + record_name, &node);
    }

    // Calls `item` for the elements in order, with the index on the path. An empty array is
    // accepted and calls nothing; `expected` only completes the type error.
    void sequence(const toml::node& node, const char* expected, const std::function<void(const toml::node&)>& item) {
        const toml::array* a = node.as_array();
        if (!a) fail("invalid type: " + describe(node) + ", expected " + expected, &node);
        for (size_t i = 0; i < a->size(); ++i) {
            path_.push_back(index_step(i));
            item(*a->get(i));
            path_.pop_back();
        }
    }

    // Hands over key and value of a table with the key on the path. TOML refuses a key defined
    // twice, so the callbacks that store by name do not overwrite an earlier entry.
    void map(const toml::node& node, const std::function<void(const std::string&, const toml::node&)>& entry) {
        const toml::table* t = node.as_table();
        if (!t) fail("invalid type: " + describe(node) + ", expected a map", &node);
        for (const auto& [key, value] : *t) {
            std::string name(key.str());
            path_.push_back(name);
            entry(name, value);
            path_.pop_back();
        }
    }

    // Returns a value from 0 to `max`, which is what lets callers narrow the result to 8 or 32
    // bits without loss. `expected` names the target type in the error.
    uint64_t unsigned_int(const toml::node& node, uint64_t max, const char* expected) {
        const auto* i = node.as_integer();
        if (!i) fail("invalid type: " + describe(node) + ", expected " + expected, &node);
        int64_t v = i->get();
        // The sign is tested before the cast, which would turn -1 into 2^64 - 1. TOML integers are
        // signed 64-bit here, so even with a `max` of UINT64_MAX the largest value is 2^63 - 1.
        if (v < 0 || uint64_t(v) > max) fail("invalid value: " + describe(node) + ", expected " + expected, &node);
        return uint64_t(v);
    }

    bool boolean(const toml::node& node) {
        const auto* b = node.as_boolean();
        if (!b) fail("invalid type: " + describe(node) + ", expected a boolean", &node);
        return b->get();
    }

    std::string string(const toml::node& node) {
        const auto* s = node.as_string();
        if (!s) fail("invalid type: " + describe(node) + ", expected a string", &node);
        return s->get();
    }

    // An array of exactly four values.
    void four(const toml::node& node, const std::function<void(size_t, const toml::node&)>& item) {
        // The length is settled before the first call of `item`, so callers can use the index, 0
        // to 3, to write into four-element arrays. Short and long arrays differ only in the
        // wording of the error.
        const toml::array* a = node.as_array();
        if (!a) fail("invalid type: " + describe(node) + ", expected an array of length 4", &node);
        if (a->size() < 4)
            fail("invalid length " + std::to_string(a->size()) + ", expected an array of length 4", &node);
        if (a->size() > 4)
            fail("invalid length " + std::to_string(a->size()) + ", expected 4 elements in sequence", &node);
        for (size_t i = 0; i < 4; ++i) {
            path_.push_back(index_step(i));
            item(i, *a->get(i));
            path_.pop_back();
        }
    }

  private:
    // Steps from the root to the node being read: keys as they are, indices as "[i]". Empty again
    // once the outermost record has been read.
    std::vector<std::string> path_;
};

// Reads one side of an edge description. In a table any of the three texts may be left out and
// stays unset, which differs from an empty string given in the file.
ComplexEdgeDesc read_side(TomlReader& r, const toml::node& node) {
    ComplexEdgeDesc side;
    auto text = [&](std::optional<std::string>& field) {
        return [&r, &field](const toml::node& v) { field = r.string(v); };
    };
    r.record(node, "struct ComplexEdgeDesc",
             {{"begin", false, text(side.begin)}, {"fill", false, text(side.fill)}, {"end", false, text(side.end)}});
    return side;
}

// Reads the four sides, each of them optional in the table form. As an array they are taken in the
// order top, right, bottom, left.
NonStrictComplexEdgesDesc read_edges(TomlReader& r, const toml::node& node) {
    NonStrictComplexEdgesDesc e;
    auto side = [&](std::optional<ComplexEdgeDesc>& field) {
        return [&r, &field](const toml::node& v) { field = read_side(r, v); };
    };
    r.record(node, "struct NonStrictComplexEdgesDesc",
             {{"top", false, side(e.top)},
              {"right", false, side(e.right)},
              {"bottom", false, side(e.bottom)},
              {"left", false, side(e.left)}});
    return e;
}

// Reads one tile. The optional settings stay unset when the table omits them, so later code can
// tell "not given" from false or 0.
TileDesc read_tile(TomlReader& r, const toml::node& node) {
    TileDesc t;
    auto flag = [&](std::optional<bool>& field) { return [&r, &field](const toml::node& v) { field = r.boolean(v); }; };
    r.record(
        node, "struct TileDesc",
        {{"name", true,
          [&](const toml::node& v) {
              // Checked inside the callback, while the path still ends in `name`, so the error
              // points at the value itself and not at the whole tile.
              t.name = r.string(v);
              if (!limits::is_safe_data_name(t.name))
                  r.fail("tile name \"" + t.name + "\" does not name a file inside the data folder", &v);
          }},
         {"weight", false, [&](const toml::node& v) { t.weight = uint8_t(r.unsigned_int(v, UINT8_MAX, "u8")); }},
         {"edges", true,
          [&](const toml::node& v) { r.four(v, [&](size_t i, const toml::node& e) { t.edges[i] = r.string(e); }); }},
         {"anti_match", false,
          [&](const toml::node& v) {
              // Gathered in a local first, so anti_match is set only when all four masks have been
              // read.
              std::array<uint64_t, 4> masks{};
              r.four(v, [&](size_t i, const toml::node& m) { masks[i] = r.unsigned_int(m, UINT64_MAX, "u64"); });
              t.anti_match = masks;
          }},
         {"is_negative", false, flag(t.is_negative)},
         {"can_flip", false, flag(t.can_flip)},
         {"can_mirror", false, flag(t.can_mirror)},
         {"can_rotate90", false, flag(t.can_rotate90)},
         {"can_rotate180", false, flag(t.can_rotate180)},
         {"can_rotate270", false, flag(t.can_rotate270)}});
    return t;
}

// Reads one template. `tiles` and `edges` are stored as names here, without being looked up in the
// collection's own tables.
TemplateDesc read_template(TomlReader& r, const toml::node& node) {
    TemplateDesc t;
    auto flag = [&](std::optional<bool>& field) { return [&r, &field](const toml::node& v) { field = r.boolean(v); }; };
    r.record(node, "struct TemplateDesc",
             {{"width", true, [&](const toml::node& v) { t.width = uint32_t(r.unsigned_int(v, UINT32_MAX, "u32")); }},
              {"height", true, [&](const toml::node& v) { t.height = uint32_t(r.unsigned_int(v, UINT32_MAX, "u32")); }},
              {"can_invert", false, flag(t.can_invert)},
              {"is_negative", false, flag(t.is_negative)},
              {"put_girders", false, flag(t.put_girders)},
              {"max_hedgehogs", true,
               [&](const toml::node& v) { t.max_hedgehogs = uint8_t(r.unsigned_int(v, UINT8_MAX, "u8")); }},
              {"wrap", false, flag(t.wrap)},
              {"edges", false, [&](const toml::node& v) { t.edges = r.string(v); }},
              {"tiles", true, [&](const toml::node& v) {
                   r.sequence(v, "a sequence", [&](const toml::node& s) { t.tiles.push_back(r.string(s)); });
               }}});
    // Needs both sides, so it waits for the record to finish. The path then ends at the template,
    // giving a message such as "templates[3]: land size ...".
    std::string size_error = limits::check_land_size(t.width, t.height);
    if (!size_error.empty()) r.fail(size_error, &node);
    return t;
}

}  // namespace

// Parses the text, reads the four top-level keys into a local collection, checks the positions and
// only then moves the result to `out`, which a reported failure leaves unchanged. Exceptions other
// than ReadError and the parser's own are not caught.
bool read_template_collection(std::string_view text, TemplateCollectionDesc& out, std::string& error) {
    TomlReader r;
    try {
        // Declared outside the inner try because the callbacks below receive references to nodes
        // inside it.
        toml::table root;
        try {
            root = toml::parse(text);
        } catch (const toml::parse_error& e) {
            // Rewrites a syntax error as a ReadError in the same "at line ... column ..." form, so
            // the outer handler deals with both kinds.
            std::string msg(e.description());
            msg += " at line " + std::to_string(e.source().begin.line) + " column " +
                   std::to_string(e.source().begin.column);
            throw ReadError{msg};
        }
        TemplateCollectionDesc c;
        r.record(
            root, "struct TemplateCollectionDesc",
            {{"templates", true,
              [&](const toml::node& v) {
                  r.sequence(v, "a sequence", [&](const toml::node& t) { c.templates.push_back(read_template(r, t)); });
              }},
             {"tiles", true,
              [&](const toml::node& v) {
                  r.map(v, [&](const std::string& name, const toml::node& set) {
                      std::vector<TileDesc> tiles;
                      // The set is completed before it is stored under its name; an empty array
                      // gives an empty set.
                      r.sequence(set, "a sequence", [&](const toml::node& t) { tiles.push_back(read_tile(r, t)); });
                      c.tiles[name] = std::move(tiles);
                  });
              }},
             {"edges", true,
              [&](const toml::node& v) {
                  r.map(v, [&](const std::string& name, const toml::node& e) { c.edges[name] = read_edges(r, e); });
              }},
             {"template_types", true, [&](const toml::node& v) {
                  r.map(v, [&](const std::string& name, const toml::node& list) {
                      std::vector<uint64_t> indices;
                      r.sequence(list, "a sequence",
                                 [&](const toml::node& i) { indices.push_back(r.unsigned_int(i, UINT64_MAX, "u64")); });
                      c.template_types[name] = std::move(indices);
                  });
              }}});
        // Done after the record, when the number of templates is final. The path is empty by now
        // and no node is passed, so the message stands alone: with 3 templates, position 3 gives
        // "lists template 3 of 3".
        for (const auto& [name, indices] : c.template_types)
            for (uint64_t i : indices)
                if (i >= c.templates.size())
                    r.fail("template type `" + name + "` lists template " + std::to_string(i) + " of " +
                               std::to_string(c.templates.size()),
                           nullptr);
        out = std::move(c);
        return true;
    } catch (const ReadError& e) {
        error = e.text;
        return false;
    }
}

}  // namespace mapgen::templates::wavefront_collapse
