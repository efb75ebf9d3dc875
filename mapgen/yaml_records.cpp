// Record mapping over yaml-cpp for the template readers.
#include "yaml_records.h"

#include <cctype>
#include <optional>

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

enum ScalarKind : uint8_t { skNull, skBool, skInteger, skFloat, skString };

bool is_plain(const YAML::Node& node) {
    return node.Tag() != "!";
}

ScalarKind classify(const YAML::Node& node) {
    if (!node.IsScalar()) return skNull;
    if (!is_plain(node)) return skString;
    const std::string& s = node.Scalar();
    if (s.empty() || s == "~" || s == "null" || s == "Null" || s == "NULL") return skNull;
    if (s == "true" || s == "True" || s == "TRUE" || s == "false" || s == "False" || s == "FALSE") return skBool;
    size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (i < s.size()) {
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
        if (d >= base) return false;
        if (value > (UINT64_MAX - d) / base) return false;
        value = value * base + d;
    }
    return true;
}

// yaml-cpp 0.7 never returns from a document in which a "," stands where a block node should
// begin (at the start of a document or line, after "- ", "? ", ": ", "---", a tag or an
// anchor): it allocates until memory runs out. Such a comma is not valid YAML anyway, so the
// text is refused before the parser sees it. Returns the 1-based line of the first such comma,
// or 0. Control characters, which YAML does not allow and which confuse the parser the same
// way, are refused likewise. A comma at the start of a line inside a block scalar is refused
// too; template files have no use for one.
size_t stray_block_comma(std::string_view s) {
    size_t line = 1, depth = 0, i = 0;
    bool token_start = true;
    auto space_at = [&](size_t k) {
        return k >= s.size() || s[k] == ' ' || s[k] == '\t' || s[k] == '\n' || s[k] == '\r';
    };
    while (i < s.size()) {
        const char c = s[i];
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\r' && c != '\t') || c == 0x7F) {
            return line;  // not a printable character: YAML has no place for it
        } else if (c == '\n') {
            ++line;
            token_start = true;
            ++i;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#' && (i == 0 || space_at(i - 1))) {
            while (i < s.size() && s[i] != '\n') ++i;
        } else if ((c == '\'' || c == '"') && token_start) {
            for (++i; i < s.size(); ++i) {
                if (s[i] == '\n') ++line;
                if (c == '"' && s[i] == '\\') {
                    ++i;
                    continue;
                }
                if (s[i] == c) {
                    if (c == '\'' && i + 1 < s.size() && s[i + 1] == '\'') {
                        ++i;
                        continue;
                    }
                    break;
                }
            }
            ++i;
            token_start = false;
        } else if ((c == '[' || c == '{') && (token_start || depth > 0)) {
            ++depth;
            token_start = true;
            ++i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
            token_start = false;
            ++i;
        } else if (c == ',') {
            if (depth == 0 && token_start) return line;
            token_start = depth > 0;
            ++i;
        } else if ((c == '-' || c == '?' || c == ':') && space_at(i + 1)) {
            token_start = true;
            ++i;
        } else if (c == '-' && s.substr(i, 3) == "---" && space_at(i + 3)) {
            token_start = true;
            i += 3;
        } else if ((c == '!' || c == '&' || c == '*') && token_start) {
            // The parser ends a tag or anchor at a flow indicator as well as at a space.
            ++i;
            while (!space_at(i) && s[i] != ',' && s[i] != '[' && s[i] != ']' && s[i] != '{' && s[i] != '}') ++i;
        } else {
            token_start = false;
            ++i;
        }
    }
    return 0;
}

}  // namespace

bool Reader::is_null(const YAML::Node& node) {
    return !node.IsDefined() || node.IsNull() || (node.IsScalar() && classify(node) == skNull);
}

std::string Reader::describe(const YAML::Node& node) const {
    if (node.IsSequence()) return "sequence";
    if (node.IsMap()) return "map";
    if (is_null(node)) return "unit value";
    switch (classify(node)) {
        case skBool:
            return "boolean `" + node.Scalar() + "`";
        case skInteger:
            return "integer `" + node.Scalar() + "`";
        case skFloat:
            return "floating point `" + node.Scalar() + "`";
        default:
            return "string \"" + node.Scalar() + "\"";
    }
}

void Reader::fail(const std::string& message, const YAML::Node* at) {
    std::string text;
    for (const std::string& p : path_) {
        if (!text.empty() && p[0] != '[') text += '.';
        text += p;
    }
    text = text.empty() ? message : text + ": " + message;
    if (at && at->IsDefined()) {
        YAML::Mark m = at->Mark();
        if (!m.is_null()) text += " at line " + std::to_string(m.line + 1) + " column " + std::to_string(m.column + 1);
    }
    throw ReadError{text};
}

YAML::Node Reader::parse_single_document(std::string_view text) {
    // The text must be UTF-8 before the YAML reader sees it: some invalid byte sequences make
    // it ask for unbounded memory.
    char buffer[128];
    if (const char* bad = zbf_utf8_error(text, buffer, sizeof buffer)) fail_here(bad);
    if (size_t line = stray_block_comma(text))
        fail_here("stray comma or control character at line " + std::to_string(line));
    std::vector<YAML::Node> docs;
    try {
        docs = YAML::LoadAll(std::string(text));
    } catch (const YAML::Exception& e) {
        fail_here(e.what());
    }
    if (docs.empty()) fail_here("EOF while parsing a value");
    if (docs.size() > 1) fail_here("deserializing from YAML containing more than one document is not supported");
    return docs[0];
}

uint64_t Reader::read_unsigned(const YAML::Node& node, uint64_t max, const char* expected) {
    if (!node.IsScalar() || is_null(node) || classify(node) != skInteger)
        fail("invalid type: " + describe(node) + ", expected " + expected, &node);
    bool negative;
    uint64_t value;
    if (!parse_integer(node.Scalar(), negative, value) || (negative && value != 0) || value > max)
        fail("invalid value: integer `" + node.Scalar() + "`, expected " + expected, &node);
    return value;
}

bool Reader::read_bool(const YAML::Node& node) {
    if (!node.IsScalar() || is_null(node) || classify(node) != skBool)
        fail("invalid type: " + describe(node) + ", expected a boolean", &node);
    char c = node.Scalar()[0];
    return c == 't' || c == 'T';
}

void Reader::read_record(const YAML::Node& node, const char* record_name, const std::vector<Field>& fields) {
    if (!node.IsMap()) fail("invalid type: " + describe(node) + ", expected " + record_name, &node);
    std::vector<bool> seen(fields.size(), false);
    for (auto it = node.begin(); it != node.end(); ++it) {
        const YAML::Node key = it->first;
        const YAML::Node value = it->second;
        if (!key.IsScalar()) fail("invalid type: " + describe(key) + ", expected field identifier", &key);
        const std::string& name = key.Scalar();
        for (size_t i = 0; i < fields.size(); ++i) {
            if (name != fields[i].key) continue;
            if (seen[i]) fail("duplicate field `" + name + "`", &key);
            seen[i] = true;
            path_.push_back(name);
            fields[i].read(value);
            path_.pop_back();
            break;
        }
    }
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].required && !seen[i]) fail(std::string("missing field `") + fields[i].key + "`", &node);
}

void Reader::read_sequence(const YAML::Node& node, const std::function<void(const YAML::Node&)>& item) {
    if (!node.IsSequence()) fail("invalid type: " + describe(node) + ", expected a sequence", &node);
    for (size_t i = 0; i < node.size(); ++i) {
        path_.push_back(index_step(i));
        item(node[i]);
        path_.pop_back();
    }
}

void Reader::read_map(const YAML::Node& node, const std::function<void(const std::string&, const YAML::Node&)>& entry) {
    if (!node.IsMap()) fail("invalid type: " + describe(node) + ", expected a map", &node);
    for (auto it = node.begin(); it != node.end(); ++it) {
        const YAML::Node key = it->first;
        const YAML::Node value = it->second;
        if (!key.IsScalar() || is_null(key)) fail("invalid type: " + describe(key) + ", expected a string", &key);
        const std::string name = key.Scalar();
        path_.push_back(name);
        entry(name, value);
        path_.pop_back();
    }
}

}  // namespace mapgen::yaml_records
