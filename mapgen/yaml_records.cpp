// Record mapping over libyaml's event parser for the template readers.
#include "yaml_records.h"

#include <yaml.h>

#include <cctype>
#include <map>
#include <memory>

#include "base/base.h"

namespace mapgen::yaml_records {
namespace {

// "[i]" on the key path (built piecewise: GCC 12 at -O3 warns wrongly about the one-line form).
std::string index_step(size_t i) {
    std::string step = "[";
    step += std::to_string(i);
    step += ']';
    return step;
}

// Texts taken from the document are cut in messages, so that a huge key or value cannot make a
// huge error line. The cut never splits a UTF-8 sequence.
std::string quoted_excerpt(std::string_view text) {
    constexpr size_t kMaxExcerpt = 80;
    if (text.size() <= kMaxExcerpt) return std::string(text);
    // The test looks at the first byte that would be dropped. With a three-byte character at bytes
    // 79 to 81, text[80] is a continuation byte, so end moves to 79, where the lead byte stops the
    // loop, and 79 bytes are kept.
    size_t end = kMaxExcerpt;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end)) + "...";
}

// YAML 1.2 core schema resolution of a plain scalar.
ScalarKind classify(const std::string& s) {
    if (s.empty() || s == "~" || s == "null" || s == "Null" || s == "NULL") return skNull;
    if (s == "true" || s == "True" || s == "TRUE" || s == "false" || s == "False" || s == "FALSE") return skBool;
    // A lone sign leaves i equal to the size, so "-" and "+" skip the number tests and end as
    // strings.
    size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (i < s.size()) {
        // The prefix counts as one only when something follows it: "0x1F" is tested from the "1"
        // on, while a bare "0x" is tested as decimal, fails at the "x" and becomes a string.
        bool hex = s.size() > i + 2 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'o');
        size_t j = hex ? i + 2 : i;
        bool digits = j < s.size();
        for (size_t k = j; k < s.size(); ++k)
            if (!(hex ? std::isxdigit(static_cast<unsigned char>(s[k]))
                      : std::isdigit(static_cast<unsigned char>(s[k]))))
                digits = false;
        if (digits) return skInteger;
        bool numeric = std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.';
        for (size_t k = i; k < s.size() && numeric; ++k) {
            char c = s[k];
            if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'e' || c == 'E' || c == '-' ||
                  c == '+'))
                numeric = false;
        }
        if (numeric) return skFloat;
    }
    if (s == ".inf" || s == "-.inf" || s == ".nan" || s == ".NaN") return skFloat;
    return skString;
}

// The integer a plain scalar denotes: magnitude and sign; false when it does not fit 64 bits.
bool parse_integer(const std::string& s, bool& negative, uint64_t& value) {
    // Relies on classify having returned skInteger: the text is then not empty and holds at least
    // one digit after the sign and prefix, so s[0] can be read without a test.
    size_t i = 0;
    negative = false;
    if (s[0] == '-' || s[0] == '+') {
        negative = s[0] == '-';
        i = 1;
    }
    unsigned base = 10;
    if (s.size() > i + 2 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'o')) {
        base = s[i + 1] == 'x' ? 16 : 8;
        i += 2;
    }
    value = 0;
    for (; i < s.size(); ++i) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
        unsigned d = (c >= '0' && c <= '9') ? unsigned(c - '0') : unsigned(c - 'a' + 10);
        // classify accepts hexadecimal digits after either prefix, so the base is enforced here:
        // "0o17" gives 15, while "0o18" stops at the 8.
        if (d >= base) return false;
        // Tested before the multiplication, which would otherwise wrap unnoticed. The largest
        // 64-bit value ends in 5, so with base 10 its last step passes for a digit of 5 and fails
        // for 6.
        if (value > (UINT64_MAX - d) / base) return false;
        value = value * base + d;
    }
    return true;
}

// The marks of libyaml count from 0 and messages count from 1. Nodes already store numbers from 1,
// which is why fail takes one off before it calls this.
std::string position(size_t line, size_t column) {
    return " at line " + std::to_string(line + 1) + " column " + std::to_string(column + 1);
}

// The parser's own complaint with its position, and what it was reading when it is known.
std::string parser_error(const yaml_parser_t& p) {
    if (p.error == YAML_MEMORY_ERROR) return "out of memory while parsing";
    std::string text = p.problem ? p.problem : "invalid YAML";
    if (p.error == YAML_READER_ERROR) return text + " at byte " + std::to_string(p.problem_offset);
    text += position(p.problem_mark.line, p.problem_mark.column);
    if (p.context) text += std::string(" (") + p.context + position(p.context_mark.line, p.context_mark.column) + ")";
    return text;
}

// Errors leave compose as exceptions, so the parser and the current event are released by
// destructors, whichever check throws.
struct ParserGuard {
    yaml_parser_t* parser;
    ~ParserGuard() { yaml_parser_delete(parser); }
};
struct EventGuard {
    yaml_event_t* event;
    ~EventGuard() { yaml_event_delete(event); }
};

// A node without a tag or anchor has a null pointer in its event. It becomes an empty view here,
// so the tag comparisons in compose need no null test.
std::string_view c_text(const yaml_char_t* s) {
    return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
}

}  // namespace

void Reader::compose(std::string_view text) {
    nodes_.clear();
    children_.clear();
    if (text.size() > kMaxTextBytes)
        fail_here("the text holds " + std::to_string(text.size()) + " bytes, more than " +
                  std::to_string(kMaxTextBytes));
    // The text must be UTF-8 whatever the parser would make of it.
    char buffer[128];
    if (const char* bad = zbf_utf8_error(text, buffer, sizeof buffer)) fail_here(bad);

    yaml_parser_t parser;
    if (!yaml_parser_initialize(&parser)) fail_here("out of memory while parsing");
    ParserGuard parser_guard{&parser};
    // libyaml keeps a pointer to these bytes and does not copy them, so the text has to stay alive
    // until the last event has been parsed. The node table holds its own copies.
    yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    // With the encoding named, libyaml does not work it out from a byte order mark, and it reads
    // the same UTF-8 that was checked above.
    yaml_parser_set_encoding(&parser, YAML_UTF8_ENCODING);

    struct Open {
        uint32_t node;
        size_t first_pending;  // where its children start in pending
    };
    std::vector<Open> open;
    std::vector<uint32_t> pending;  // children of the open collections, innermost last
    // The transparent comparison lets an alias be looked up by string_view, without building a
    // string for it.
    std::map<std::string, uint32_t, std::less<>> anchors;
    size_t documents = 0;

    for (bool done = false; !done;) {
        yaml_event_t event;
        if (!yaml_parser_parse(&parser, &event)) fail_here(parser_error(parser));
        EventGuard event_guard{&event};
        const yaml_mark_t& mark = event.start_mark;

        // A new node: recorded at once, so that its index keeps the document's order.
        auto add_node = [&](NodeKind kind, const yaml_char_t* anchor) -> uint32_t {
            // This limits the nodes really stored, while the collections are still open. The check
            // at the end of a collection limits the expanded count, which aliases can raise
            // without adding a node here.
            if (nodes_.size() >= kMaxExpandedNodes)
                fail_here("the document holds more than " + std::to_string(kMaxExpandedNodes) + " nodes");
            Node n;
            n.kind = kind;
            n.line = static_cast<uint32_t>(mark.line + 1);
            n.column = static_cast<uint32_t>(mark.column + 1);
            const uint32_t index = static_cast<uint32_t>(nodes_.size());
            nodes_.push_back(std::move(n));
            // Registered before the node's content is read, so an alias inside its own collection
            // is found and can be refused as recursive. An anchor used again replaces the earlier
            // one for the aliases that follow.
            if (anchor) anchors.insert_or_assign(std::string(c_text(anchor)), index);
            pending.push_back(index);
            return index;
        };

        switch (event.type) {
            case YAML_DOCUMENT_START_EVENT:
                if (++documents > 1)
                    fail_here("deserializing from YAML containing more than one document is not supported");
                break;
            case YAML_STREAM_END_EVENT:
                done = true;
                break;
            case YAML_SCALAR_EVENT: {
                const auto& s = event.data.scalar;
                const uint32_t index = add_node(nkScalar, s.anchor);
                // The reference is taken after add_node, because push_back may move the whole
                // table.
                Node& n = nodes_[index];
                n.text.assign(reinterpret_cast<const char*>(s.value), s.length);
                n.expanded = 1;
                // Quoted and block scalars are texts; a plain one resolves by what it says,
                // unless its tag names it a string.
                const bool tagged_string = c_text(s.tag) == "tag:yaml.org,2002:str" || c_text(s.tag) == "!";
                // The unquoted 5 becomes an integer, while "5" in quotes stays a string, which
                // read_unsigned then refuses.
                n.scalar = (s.style == YAML_PLAIN_SCALAR_STYLE && !tagged_string) ? classify(n.text) : skString;
                break;
            }
            case YAML_SEQUENCE_START_EVENT:
            case YAML_MAPPING_START_EVENT: {
                if (open.size() >= kMaxDepth)
                    fail_here("collections nested deeper than " + std::to_string(kMaxDepth) + " levels" +
                              position(mark.line, mark.column));
                const bool sequence = event.type == YAML_SEQUENCE_START_EVENT;
                const uint32_t index =
                    add_node(sequence ? nkSequence : nkMapping,
                             sequence ? event.data.sequence_start.anchor : event.data.mapping_start.anchor);
                // add_node has already pushed the collection's own index, which belongs to its
                // parent. The children therefore start just after it.
                open.push_back(Open{index, pending.size()});
                break;
            }
            case YAML_SEQUENCE_END_EVENT:
            case YAML_MAPPING_END_EVENT: {
                const Open o = open.back();
                open.pop_back();
                uint64_t expanded = 1;
                // A child reached through an alias adds its full size again: a list of 10 scalars
                // counts 11, and a list of 10 aliases to it counts 111. Closed children are each
                // within the limit, so the 64-bit sum cannot overflow.
                for (size_t i = o.first_pending; i < pending.size(); ++i) expanded += nodes_[pending[i]].expanded;
                if (expanded > kMaxExpandedNodes)
                    fail_here("the document expands to more than " + std::to_string(kMaxExpandedNodes) + " nodes" +
                              position(mark.line, mark.column));
                Node& n = nodes_[o.node];
                // The children move to the shared table as one block when their collection closes,
                // inner blocks first. For [a, [b, c]] the nodes are numbered 0 to 4, the inner
                // list stores 3, 4 and the outer one then stores 1, 2, giving the table 3, 4, 1, 2
                // and the outer list a first_child of 2.
                n.first_child = static_cast<uint32_t>(children_.size());
                n.child_count = static_cast<uint32_t>(pending.size() - o.first_pending);
                n.expanded = expanded;
                children_.insert(children_.end(), pending.begin() + static_cast<std::ptrdiff_t>(o.first_pending),
                                 pending.end());
                pending.resize(o.first_pending);
                break;
            }
            case YAML_ALIAS_EVENT: {
                const auto found = anchors.find(c_text(event.data.alias.anchor));
                if (found == anchors.end())
                    fail_here("unknown anchor `" + quoted_excerpt(c_text(event.data.alias.anchor)) + "`" +
                              position(mark.line, mark.column));
                // An alias of a collection that is still open would make the document endless.
                if (nodes_[found->second].expanded == 0)
                    fail_here("recursive alias" + position(mark.line, mark.column));
                // The alias adds the index of the existing node, so one node can be the child of
                // several collections and nothing is copied. Errors in it give the position of the
                // anchored node.
                pending.push_back(found->second);
                break;
            }
            default:
                break;
        }
    }
    if (documents == 0 || pending.empty()) fail_here("EOF while parsing a value");
}

const Node& Reader::parse_single_document(std::string_view text) {
    // The returned reference points into the node table and lasts until the next parse clears it.
    compose(text);
    // The root is the first node of the document.
    return nodes_.front();
}

const Node& Reader::child(const Node& node, uint32_t i) const {
    // The index is not checked: callers keep i below child_count, and a scalar has no children to
    // ask for.
    return nodes_[children_[node.first_child + i]];
}

bool Reader::is_null(const Node& node) {
    return node.kind == nkScalar && node.scalar == skNull;
}

namespace {
std::string describe(const Node& node) {
    if (node.kind == nkSequence) return "sequence";
    if (node.kind == nkMapping) return "map";
    const std::string text = quoted_excerpt(node.text);
    switch (node.scalar) {
        case skNull:
            return "unit value";
        case skBool:
            return "boolean `" + text + "`";
        case skInteger:
            return "integer `" + text + "`";
        case skFloat:
            return "floating point `" + text + "`";
        default:
            return "string \"" + text + "\"";
    }
}
}  // namespace

void Reader::fail(const std::string& message, const Node* at) {
    std::string text;
    // Steps that begin with a bracket attach without a dot, so "templates", "[2]" and "width" read
    // as "templates[2].width". An empty key is harmless here, since p[0] then gives the
    // terminating null.
    for (const std::string& p : path_) {
        if (!text.empty() && p[0] != '[') text += '.';
        text += p;
    }
    text = text.empty() ? message : text + ": " + message;
    if (at) text += position(at->line - 1, at->column - 1);
    throw ReadError{text};
}

uint64_t Reader::read_unsigned(const Node& node, uint64_t max, const char* expected) {
    if (node.kind != nkScalar || node.scalar != skInteger)
        fail("invalid type: " + describe(node) + ", expected " + expected, &node);
    bool negative;
    uint64_t value;
    // parse_integer runs first because it sets both variables that the later tests read. A
    // negative zero is accepted as 0, and any other negative number is refused.
    if (!parse_integer(node.text, negative, value) || (negative && value != 0) || value > max)
        fail("invalid value: integer `" + quoted_excerpt(node.text) + "`, expected " + expected, &node);
    return value;
}

bool Reader::read_bool(const Node& node) {
    if (node.kind != nkScalar || node.scalar != skBool)
        fail("invalid type: " + describe(node) + ", expected a boolean", &node);
    // classify lets through just the spellings of true and false, so the first letter decides.
    const char c = node.text[0];
    return c == 't' || c == 'T';
}

void Reader::read_record(const Node& node, const char* record_name, const std::vector<Field>& fields) {
    if (node.kind != nkMapping) fail("invalid type: " + describe(node) + ", expected " + record_name, &node);
    std::vector<bool> seen(fields.size(), false);
    for (uint32_t k = 0; k + 1 < node.child_count; k += 2) {
        const Node& key = child(node, k);
        const Node& value = child(node, k + 1);
        if (key.kind != nkScalar) fail("invalid type: " + describe(key) + ", expected field identifier", &key);
        for (size_t i = 0; i < fields.size(); ++i) {
            // Unknown keys match no field and fall out of the loop, so a repeated unknown key is
            // not reported as a duplicate.
            if (key.text != fields[i].key) continue;
            if (seen[i]) fail("duplicate field `" + key.text + "`", &key);
            seen[i] = true;
            path_.push_back(key.text);
            fields[i].read(value);
            path_.pop_back();
            break;
        }
    }
    // Missing fields are looked for after all present ones were read, so an error inside a value
    // is reported before a missing key. The position is that of the mapping.
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].required && !seen[i]) fail(std::string("missing field `") + fields[i].key + "`", &node);
}

void Reader::read_sequence(const Node& node, const std::function<void(const Node&)>& item) {
    if (node.kind != nkSequence) fail("invalid type: " + describe(node) + ", expected a sequence", &node);
    for (uint32_t i = 0; i < node.child_count; ++i) {
        path_.push_back(index_step(i));
        item(child(node, i));
        path_.pop_back();
    }
}

void Reader::read_map(const Node& node, const std::function<void(const std::string&, const Node&)>& entry) {
    if (node.kind != nkMapping) fail("invalid type: " + describe(node) + ", expected a map", &node);
    for (uint32_t k = 0; k + 1 < node.child_count; k += 2) {
        const Node& key = child(node, k);
        // An unquoted ~ or null is refused as a key, while the quoted "null" is a string and
        // passes.
        if (key.kind != nkScalar || is_null(key)) fail("invalid type: " + describe(key) + ", expected a string", &key);
        path_.push_back(quoted_excerpt(key.text));
        // The handler gets the whole key, though the path holds the shortened one. Repeated keys
        // are not detected here: entry is called for each of them and has to decide.
        entry(key.text, child(node, k + 1));
        path_.pop_back();
    }
}

}  // namespace mapgen::yaml_records
