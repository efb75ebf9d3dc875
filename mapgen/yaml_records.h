// Maps YAML documents onto plain records by key, with the error texts every template file shares:
// "missing field `x`", "duplicate field `x`", "invalid type: ..., expected ...", "invalid value: ...".
// Internal to the template readers.
//
// A template file is outside input, so reading it is bounded whatever it holds: the text, the
// nesting depth and the number of nodes (counted with every alias expanded) have fixed limits, and
// the document is composed from the parser's event stream into a flat node table, never by
// recursion over the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mapgen::yaml_records {

// Largest template file text, deepest nesting of collections, and most nodes of a document once
// every alias is expanded (the walk over the records visits each expanded node at most once).
inline constexpr size_t kMaxTextBytes = size_t(16) << 20;
inline constexpr size_t kMaxDepth = 64;
inline constexpr uint64_t kMaxExpandedNodes = uint64_t(1) << 18;

// Thrown inside a reader only; the reader's entry point turns it into an error text.
struct ReadError {
    std::string text;
};

enum NodeKind : uint8_t { nkScalar, nkSequence, nkMapping, NodeKindCount };
// What a scalar denotes: plain scalars resolve by their text, quoted ones are strings.
enum ScalarKind : uint8_t { skNull, skBool, skInteger, skFloat, skString, ScalarKindCount };

struct Node {
    NodeKind kind = nkScalar;
    ScalarKind scalar = skNull;
    uint32_t line = 0;  // of the node's start, counted from 1
    uint32_t column = 0;
    std::string text;          // a scalar's value
    uint32_t first_child = 0;  // index into the child table of the document
    uint32_t child_count = 0;  // a mapping holds key, value, key, value ...
    uint64_t expanded = 0;     // nodes below and including this one, aliases expanded; 0 while open
};

class Reader {
  public:
    // Composes exactly one document; an empty text or a second document is an error.
    const Node& parse_single_document(std::string_view text);

    // Field handler of a record: called with the value node of its key.
    struct Field {
        const char* key;
        bool required;
        std::function<void(const Node&)> read;
    };
    // Reads a mapping as a record: unknown keys are skipped, duplicates and missing required keys
    // (looked for in table order) are errors.
    void read_record(const Node& node, const char* record_name, const std::vector<Field>& fields);
    // Reads a sequence, calling item for every element with its index on the key path.
    void read_sequence(const Node& node, const std::function<void(const Node&)>& item);
    // Reads a mapping with free keys (type names), calling entry for each in document order.
    void read_map(const Node& node, const std::function<void(const std::string&, const Node&)>& entry);

    uint64_t read_unsigned(const Node& node, uint64_t max, const char* expected);
    bool read_bool(const Node& node);
    static bool is_null(const Node& node);

    [[noreturn]] void fail(const std::string& message, const Node* at);
    [[noreturn]] void fail_here(const std::string& message) { fail(message, nullptr); }

  private:
    const Node& child(const Node& node, uint32_t i) const;
    void compose(std::string_view text);

    std::vector<Node> nodes_;
    std::vector<uint32_t> children_;
    std::vector<std::string> path_;
};

}  // namespace mapgen::yaml_records
