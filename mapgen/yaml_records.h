// Maps YAML documents onto plain records by key, with the error texts every template file shares:
// "missing field `x`", "duplicate field `x`", "invalid type: ..., expected ...", "invalid value: ...".
// Internal to the template readers.
#pragma once

#include <yaml-cpp/yaml.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mapgen::yaml_records {

// Thrown inside a reader only; the reader's entry point turns it into an error text.
struct ReadError {
    std::string text;
};

class Reader {
  public:
    // Parses exactly one document; an empty text or a second document is an error.
    YAML::Node parse_single_document(std::string_view text);

    // Field handler of a record: called with the value node of its key.
    struct Field {
        const char* key;
        bool required;
        std::function<void(const YAML::Node&)> read;
    };
    // Reads a mapping as a record: unknown keys are skipped, duplicates and missing required keys
    // (looked for in table order) are errors.
    void read_record(const YAML::Node& node, const char* record_name, const std::vector<Field>& fields);
    // Reads a sequence, calling item for every element with its index on the key path.
    void read_sequence(const YAML::Node& node, const std::function<void(const YAML::Node&)>& item);
    // Reads a mapping with free keys (type names), calling entry for each in document order.
    void read_map(const YAML::Node& node, const std::function<void(const std::string&, const YAML::Node&)>& entry);

    uint64_t read_unsigned(const YAML::Node& node, uint64_t max, const char* expected);
    bool read_bool(const YAML::Node& node);
    static bool is_null(const YAML::Node& node);

    [[noreturn]] void fail(const std::string& message, const YAML::Node* at);
    [[noreturn]] void fail_here(const std::string& message) { fail(message, nullptr); }

  private:
    std::string describe(const YAML::Node& node) const;
    std::vector<std::string> path_;
};

}  // namespace mapgen::yaml_records
