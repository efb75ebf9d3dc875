// The three template file readers: key mapping, the shared error texts, and the limits that keep
// outside files from dividing by zero, overflowing or asking for absurd memory.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include "landgen/template_based.h"
#include "mapgen/map_generator.h"
#include "mapgen/maze_templates_file.h"
#include "mapgen/outline_templates_file.h"
#include "mapgen/wfc_templates_file.h"
#include "mapgen/yaml_records.h"

namespace {

namespace outline = mapgen::templates::outline;
namespace maze = mapgen::templates::maze;
namespace wfc = mapgen::templates::wavefront_collapse;
using integral_geometry::Rect;

// The line breaks and indentation count: error tests below expect exact lines and columns, and
// others replace pieces of this text literally, so a change here has to be carried over to them.
const std::string kOutlineTemplate =
    "  - width: 1000\n    height: 500\n    can_flip: false\n    can_invert: true\n    can_mirror: true\n"
    "    is_negative: false\n    put_girders: true\n    max_hedgehogs: 18\n"
    "    outline_points:\n      - [{x: 10, y: 20, w: 5, h: 1}, {x: 100, y: 100, w: 10, h: 10}]\n"
    "    fill_points: [{x: 1, y: 1}]\n";

std::string outline_doc(const std::string& template_text, const std::string& types = "  t: {indices: [0]}\n") {
    return "templates:\n" + template_text + "template_types:\n" + types;
}

std::string replace(std::string s, const std::string& from, const std::string& to) {
    const size_t at = s.find(from);
    // Fails the test when the piece to replace is gone. Otherwise an edited base text would leave
    // the document unmodified, and the case would no longer exercise what its name says.
    EXPECT_NE(at, std::string::npos) << from;
    // Replaces the first occurrence only, so `from` has to be long enough to pick out the intended
    // place.
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

TEST(OutlineTemplateFile, ReadsRecordsByKey) {
    // Covers three lenient rules at once: a null `walls` counts as absent, the unknown key `name`
    // is skipped whatever its value, and the type `t` appears twice.
    const std::string doc =
        outline_doc(replace(kOutlineTemplate, "    fill_points", "    walls: ~\n    name: [1, 2, 3]\n    fill_points"),
                    "  t: {indices: [0, 0], force_invert: false}\n  u: {indices: [0], force_invert: true}\n"
                    "  t: {indices: [0, 0, 0]}\n");
    outline::TemplateCollectionDesc c;
    std::string error;
    ASSERT_TRUE(outline::read_template_collection(doc, c, error)) << error;
    ASSERT_EQ(c.templates.size(), 1u);
    const outline::TemplateDesc& t = c.templates[0];
    EXPECT_EQ(t.width, 1000u);
    EXPECT_EQ(t.max_hedgehogs, 18);
    EXPECT_FALSE(t.walls.has_value());
    ASSERT_EQ(t.outline_points.size(), 1u);
    EXPECT_EQ(t.outline_points[0][0].x, 10u);
    EXPECT_EQ(t.outline_points[0][0].h, 1u);
    // A type name given twice keeps the later entry.
    EXPECT_EQ(c.template_types.at("t").indices.size(), 3u);
    EXPECT_EQ(c.template_types.at("u").force_invert, std::optional<bool>(true));
}

// One refused document, shared by the three error suites. `name` becomes part of the test name, so
// it must be unique within its suite and made of letters, digits and underscores; `error` is a
// piece of the message, not the whole.
struct BadDoc {
    const char* name;
    std::string text;
    const char* error;
};

class OutlineTemplateErrors : public testing::TestWithParam<BadDoc> {};
TEST_P(OutlineTemplateErrors, AreRefusedWithTheirText) {
    outline::TemplateCollectionDesc c;
    std::string error;
    EXPECT_FALSE(outline::read_template_collection(GetParam().text, c, error));
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}
// Most cases break one thing in a valid document, so the expected text can have one cause. When
// `width` and `height` are both missing, the first of them is reported. The width 4000000000 still
// fits a u32, so it passes the type check and has to be caught by the land size limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutlineTemplateErrors,
    testing::Values(
        BadDoc{"empty", "", "EOF while parsing a value"},
        // The parser's complaints carry their position.
        BadDoc{"comma_after_block_sequence", "templates:\n  - 1\n,\n", "did not find expected key at line 3 column 1"},
        BadDoc{"bad_indentation", "templates: [\n]\n template_types: {}\n",
               "did not find expected key at line 3 column 2"},
        BadDoc{"two_documents", outline_doc(kOutlineTemplate) + "---\n" + outline_doc(kOutlineTemplate),
               "more than one document is not supported"},
        BadDoc{"no_fill_points", outline_doc(replace(kOutlineTemplate, "    fill_points: [{x: 1, y: 1}]\n", "")),
               "missing field `fill_points`"},
        BadDoc{"width_first_of_two_missing",
               outline_doc(replace(kOutlineTemplate, "  - width: 1000\n    height: 500\n    can_flip", "  - can_flip")),
               "missing field `width`"},
        BadDoc{"duplicate_key", outline_doc(replace(kOutlineTemplate, "height: 500", "height: 500\n    height: 5")),
               "duplicate field `height`"},
        BadDoc{"max_hedgehogs_256", outline_doc(replace(kOutlineTemplate, "max_hedgehogs: 18", "max_hedgehogs: 256")),
               "invalid value: integer `256`, expected u8"},
        BadDoc{"negative_width", outline_doc(replace(kOutlineTemplate, "width: 1000", "width: -1")),
               "invalid value: integer `-1`"},
        BadDoc{"boolean_as_number", outline_doc(replace(kOutlineTemplate, "can_flip: false", "can_flip: 1")),
               "invalid type: integer `1`, expected a boolean"},
        BadDoc{"quoted_number", outline_doc(replace(kOutlineTemplate, "width: 1000", "width: '1000'")),
               "invalid type: string \"1000\", expected u32"},
        BadDoc{"root_sequence", "- 1\n", "expected struct TemplateCollectionDesc"},
        BadDoc{"no_template_types", "templates:\n" + kOutlineTemplate, "missing field `template_types`"},
        BadDoc{"index_past_end", outline_doc(kOutlineTemplate, "  t: {indices: [0, 1]}\n"),
               "template type `t` lists template 1 of 1"},
        BadDoc{"empty_rectangle", outline_doc(replace(kOutlineTemplate, "w: 5, h: 1", "w: 0, h: 1")),
               "empty rectangle"},
        BadDoc{"empty_island",
               outline_doc(replace(kOutlineTemplate,
                                   "      - [{x: 10, y: 20, w: 5, h: 1}, {x: 100, y: 100, w: 10, h: 10}]\n",
                                   "      - []\n")),
               "empty island"},
        BadDoc{"huge_land", outline_doc(replace(kOutlineTemplate, "width: 1000", "width: 4000000000")),
               "exceeds the limit"}),
    [](const testing::TestParamInfo<BadDoc>& i) { return std::string(i.param.name); });

TEST(OutlineTemplateFile, ErrorsNameTheKeyPathAndPosition) {
    outline::TemplateCollectionDesc c;
    std::string error;
    EXPECT_FALSE(outline::read_template_collection(
        outline_doc(replace(kOutlineTemplate, "w: 10, h: 10", "w: 10, h: -10")), c, error));
    EXPECT_EQ(error,
              "templates[0].outline_points[0][1].h: invalid value: integer `-10`, expected u32 at line 11 column 65");
    // The unknown key `extra` in `t` raises nothing, so the first error is the number given for
    // `u` on the next line.
    EXPECT_FALSE(outline::read_template_collection(
        outline_doc(kOutlineTemplate, "  t: {indices: [0], extra: 1}\n  u: 5\n"), c, error));
    EXPECT_EQ(error,
              "template_types.u: invalid type: integer `5`, expected struct TemplateTypeDesc at line 15 column 6");
}

TEST(OutlineTemplateFile, AliasesAndTaggedStringsResolveLikeTheirTargets) {
    // The anchor stands under the unknown key `points`. Skipping that key's value must still
    // record the anchor, or the alias in `fill_points` would have no target.
    const std::string doc = "points: &fill [{x: 1, y: 1}]\n" +
                            outline_doc(replace(kOutlineTemplate, "fill_points: [{x: 1, y: 1}]", "fill_points: *fill"));
    outline::TemplateCollectionDesc c;
    std::string error;
    ASSERT_TRUE(outline::read_template_collection(doc, c, error)) << error;
    EXPECT_EQ(c.templates[0].fill_points.size(), 1u);
    // The tag turns a plain 1000 into a string, which must be refused just as the quoted '1000'
    // is.
    EXPECT_FALSE(outline::read_template_collection(
        outline_doc(replace(kOutlineTemplate, "width: 1000", "width: !!str 1000")), c, error));
    EXPECT_NE(error.find("invalid type: string \"1000\", expected u32"), std::string::npos) << error;
}

// The bounds of reading: each is met by a text that is otherwise well formed.
TEST(OutlineTemplateFile, RefusesTextsBeyondTheReadingBounds) {
    struct Case {
        const char* name;
        std::string text;
        const char* error;
    };
    std::string many = "templates: [";
    // The zeros alone reach the limit; the nodes around them, such as the root mapping and its
    // keys, take the document past it.
    for (uint64_t i = 0; i < mapgen::yaml_records::kMaxExpandedNodes; ++i) many += "0,";
    many += "]\ntemplate_types: {}\n";
    std::string deep = "templates: ";
    // The root mapping is already one level, so the 64th bracket opens level 65. It follows the 11
    // characters of `templates: `, which puts it at column 75. The lone closing bracket does not
    // matter, because the depth limit is met first.
    for (size_t i = 0; i < mapgen::yaml_records::kMaxDepth; ++i) deep += "[";
    deep += "]";
    // The oversized text is a valid document followed by one long comment, so nothing but its
    // length can be refused. The alias inside its own anchor would expand without end if it were
    // followed.
    const Case cases[] = {
        {"nodes", many, "the document holds more than 262144 nodes"},
        {"depth", deep, "collections nested deeper than 64 levels at line 1 column 75"},
        {"size", "templates: []\ntemplate_types: {}\n#" + std::string(mapgen::yaml_records::kMaxTextBytes, 'x'),
         "bytes, more than 16777216"},
        {"alias_of_open_collection", "templates: &t [*t]\ntemplate_types: {}\n", "recursive alias at line 1 column 16"},
        {"unknown_alias", "templates: *t\ntemplate_types: {}\n", "unknown anchor `t` at line 1 column 12"},
    };
    for (const Case& k : cases) {
        outline::TemplateCollectionDesc c;
        std::string error;
        EXPECT_FALSE(outline::read_template_collection(k.text, c, error)) << k.name;
        EXPECT_NE(error.find(k.error), std::string::npos) << k.name << ": " << error;
    }
}

// Rectangle fields are unsigned on file and signed once converted: 4294967290 is -6, and the
// corner sums wrap. Such a template is read, converted and generated from without overflow,
// whatever its rectangles reach.
TEST(OutlineTemplateFile, ReadsAnyRectangleAsSignedWithWrappingSums) {
    const std::string doc = outline_doc(replace(
        replace(kOutlineTemplate, "{x: 10, y: 20, w: 5, h: 1}", "{x: 4294967290, y: 2147483647, w: 4294967295, h: 2}"),
        "{x: 100, y: 100, w: 10, h: 10}", "{x: 100, y: 4294967295, w: 2147483648, h: 4294967295}"));
    outline::TemplateCollectionDesc c;
    std::string error;
    ASSERT_TRUE(outline::read_template_collection(doc, c, error)) << error;
    const mapgen::OutlineTemplate t = mapgen::to_outline_template(c.templates[0]);
    ASSERT_EQ(t.islands.size(), 1u);
    ASSERT_EQ(t.islands[0].size(), 2u);
    // Reading the fields as signed gives x -6 and w -1, so the right edge is -6 - 1 - 1 = -8. The
    // bottom is 2147483647 + 2 - 1, which wraps to -2147483648.
    EXPECT_EQ(t.islands[0][0], Rect(-6, 2147483647, -8, -2147483648));
    // Here w reads as -2147483648 and h as -1: the right edge is 100 - 2147483648 - 1 =
    // -2147483549 and the bottom is -1 - 1 - 1 = -3.
    EXPECT_EQ(t.islands[0][1], Rect(100, -1, -2147483549, -3));
    // Both modes start from the same seed. The point is that generation finishes with such
    // corners, so just the size is checked: 1000 x 500 is laid out on a 1024 x 512 grid.
    for (const bool smooth : {false, true}) {
        lfprng::LaggedFibonacciPRNG random(std::string_view("far corners"));
        landgen::CollisionSettings settings;
        settings.distance_divisor = 31;
        settings.solid_value = 0x8000;
        settings.no_smoothing = !smooth;
        const auto land = landgen::outline_template_based::TemplatedLandGenerator(t).generate_land(settings, random);
        EXPECT_EQ(land.size(), integral_geometry::Size(1024, 512));
    }
}

// A reader run in a child process: its peak memory growth is measured there, and an alarm ends
// a reader that does not come back.
struct ChildRead {
    // Stays false when the pipe could not be made, the child was killed or crashed, or its report
    // was cut off before the first newline. The other fields mean something only when this is
    // true.
    bool finished = false;
    bool accepted = false;
    long peak_growth_kb = 0;
    std::string error;
};
// The child reports through a pipe as one digit for the verdict, a space, the memory growth, a
// newline and then the error text, for example "0 1536" followed by the message on the next line.
// The message comes last because its length and content are not fixed.
ChildRead read_in_child(const std::function<bool(std::string&)>& reader) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // Without a handler, SIGALRM ends the child after 20 seconds. The parent then sees an end
        // by signal instead of an exit and reports the read as unfinished.
        alarm(20);
        rusage before{}, after{};
        // ru_maxrss is a high-water mark that does not fall, so the difference shows just what the
        // reader added above the child's starting peak. Measured in the parent, an earlier test's
        // larger peak could hide the growth.
        getrusage(RUSAGE_SELF, &before);
        std::string error;
        const bool ok = reader(error);
        getrusage(RUSAGE_SELF, &after);
        const std::string out = (ok ? "1 " : "0 ") + std::to_string(after.ru_maxrss - before.ru_maxrss) + "\n" + error;
        size_t written = 0;
        // A write to a pipe may take fewer bytes than offered, so the loop carries on from where
        // the last one stopped.
        while (written < out.size()) {
            const ssize_t n = write(fds[1], out.data() + written, out.size() - written);
            if (n <= 0) break;
            written += size_t(n);
        }
        // Leaves without running exit handlers or flushing stdio buffers inherited from the
        // parent, which would print the parent's pending output a second time. It also keeps the
        // child from returning into the test runner.
        _exit(0);
    }
    // The parent must drop its own write end first: while a copy stays open, read never reports
    // the end of the data and the loop below would not stop.
    close(fds[1]);
    std::string out;
    char buffer[4096];
    // Reads to the end before waiting for the child. The other way round, a report larger than the
    // pipe's buffer would block the child in write while the parent waits for it to exit.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ChildRead r;
    const size_t line_end = out.find('\n');
    r.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0 && line_end != std::string::npos;
    if (!r.finished) return r;
    r.accepted = out[0] == '1';
    // Skips the verdict and the space. For "0 1536" the newline is at 6, so four characters from
    // position 2 are converted.
    r.peak_growth_kb = std::stol(out.substr(2, line_end - 2));
    r.error = out.substr(line_end + 1);
    return r;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr long kFewMegabytesKb = 64 * 1024;  // the sanitizer's shadow and quarantine come on top
#else
constexpr long kFewMegabytesKb = 8 * 1024;  // about 2 MB of it is the forked child itself
#endif

// Every hostile text of the fuzz corpus is refused by both YAML readers with its message, at
// once and in little memory.
TEST(TemplateFileHostileTexts, AreRefusedQuicklyInLittleMemory) {
    struct Case {
        const char* file;
        const char* error;
    };
    const Case cases[] = {
        {"hostile_dangling_flow_line.yaml", "did not find expected <document start> at line 3 column 1"},
        {"hostile_leading_comma.yaml", "did not find expected node content at line 1 column 1"},
        {"hostile_comma_after_block_sequence.yaml", "did not find expected key at line 3 column 1"},
        {"hostile_comma_after_tag.yaml", "did not find expected <document start> at line 1 column 8"},
        {"hostile_comma_ending_a_tag.yaml", "did not find expected whitespace or line break at line 1 column 2"},
        {"hostile_control_character.yaml", "control characters are not allowed at byte 0"},
        {"hostile_not_utf8.yaml", "invalid utf-8 sequence"},
        {"hostile_alias_bomb.yaml", "the document expands to more than 262144 nodes"},
        {"hostile_deep_nesting.yaml", "collections nested deeper than 64 levels"},
        {"hostile_recursive_alias.yaml", "recursive alias at line 1 column 16"},
    };
    const std::filesystem::path folder =
        std::filesystem::path(ZB_TEST_SOURCE_DIR) / ".." / "fuzz" / "corpus" / "future_yaml_templates";
    // The table covers the corpus: a hostile text added there needs its message here.
    std::set<std::string> listed;
    // The names are collected so that table and folder can be compared in both directions: a file
    // without an entry fails in the loop, an entry without a file in the count after it.
    for (const Case& k : cases) listed.insert(k.file);
    size_t found = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The folder also serves as fuzz corpus, so files without this prefix are passed over.
        if (name.rfind("hostile_", 0) != 0) continue;
        ++found;
        EXPECT_TRUE(listed.count(name)) << name << " has no expected message";
    }
    // File names in a folder are unique and each one found was checked against the table, so equal
    // counts mean that no entry lacks its file.
    EXPECT_EQ(found, listed.size());

    for (const Case& k : cases) {
        // Binary mode keeps the bytes as they are, which the control character and invalid UTF-8
        // cases depend on.
        std::ifstream in(folder / k.file, std::ios::binary);
        ASSERT_TRUE(in) << k.file;
        // The extra parentheses around the first iterator keep this line from being parsed as the
        // declaration of a function.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Both readers must give the same message for a text, since the table has one per file.
        // They run in the child, which has its own copy of the captured text, so the parsed
        // collection is dropped there and just the report comes back.
        const std::function<bool(std::string&)> readers[] = {
            [&](std::string& error) {
                outline::TemplateCollectionDesc c;
                return outline::read_template_collection(text, c, error);
            },
            [&](std::string& error) {
                maze::TemplateCollectionDesc c;
                return maze::read_template_collection(text, c, error);
            },
        };
        for (const auto& reader : readers) {
            const ChildRead r = read_in_child(reader);
            // Checked first because an unfinished read leaves `accepted` at false, which would
            // pass the next check without the reader having refused anything.
            ASSERT_TRUE(r.finished) << k.file << " was not read to an end";
            EXPECT_FALSE(r.accepted) << k.file;
            EXPECT_NE(r.error.find(k.error), std::string::npos) << k.file << ": " << r.error;
            EXPECT_LT(r.peak_growth_kb, kFewMegabytesKb) << k.file;
        }
    }
}

// At this cell size the land is 4096 / 256 = 16 cells across and 2048 / 256 = 8 down, well above
// the minimum of 5 and 3. The unknown key `name` must be skipped.
const std::string kMazeTemplate =
    "  - {width: 4096, height: 2048, max_hedgehogs: 64, cell_size: 256, distortion_limiting_factor: 100,"
    " braidness: 10, invert: false, name: extra}\n";
std::string maze_doc(const std::string& t, const std::string& types = "  t: [0]\n") {
    return "templates:\n" + t + "template_types:\n" + types;
}

TEST(MazeTemplateFile, ReadsRecordsAndKeepsTheLaterTypeEntry) {
    maze::TemplateCollectionDesc c;
    std::string error;
    // Maze types are bare index lists, unlike the records of outline types. The second `t`
    // replaces the first instead of adding to it, and an empty list such as `u` is allowed.
    ASSERT_TRUE(maze::read_template_collection(maze_doc(kMazeTemplate, "  t: [0]\n  t: [0, 0]\n  u: []\n"), c, error))
        << error;
    EXPECT_EQ(c.templates[0].cell_size, 256u);
    EXPECT_EQ(c.template_types.at("t").size(), 2u);
    EXPECT_TRUE(c.template_types.at("u").empty());
    // An inverted maze draws no braid words, so braidness 0 is fine there.
    ASSERT_TRUE(maze::read_template_collection(
        maze_doc(replace(replace(kMazeTemplate, "braidness: 10", "braidness: 0"), "invert: false", "invert: true")), c,
        error))
        << error;
    // A file without templates or types is valid as long as both root keys are present.
    ASSERT_TRUE(maze::read_template_collection("templates: []\ntemplate_types: {}\n", c, error)) << error;
}

class MazeTemplateErrors : public testing::TestWithParam<BadDoc> {};
TEST_P(MazeTemplateErrors, AreRefusedWithTheirText) {
    maze::TemplateCollectionDesc c;
    std::string error;
    EXPECT_FALSE(maze::read_template_collection(GetParam().text, c, error));
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}
// The size cases work on whole cells: height 512 gives 2 cells down where 3 are needed, and a cell
// of 9000 gives none across. A cell size of 1 asks for millions of cells and exceeds the upper
// bound instead. With `cell_size` and `invert` both missing, `cell_size` is the one reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, MazeTemplateErrors,
    testing::Values(
        BadDoc{"cell_size_reported_first",
               maze_doc(replace(replace(kMazeTemplate, " cell_size: 256,", ""), " invert: false,", "")),
               "missing field `cell_size`"},
        BadDoc{"max_hedgehogs_300", maze_doc(replace(kMazeTemplate, "max_hedgehogs: 64", "max_hedgehogs: 300")),
               "invalid value"},
        BadDoc{"invert_number", maze_doc(replace(kMazeTemplate, "invert: false", "invert: 1")), "invalid type"},
        BadDoc{"types_as_sequence", "templates:\n" + kMazeTemplate + "template_types: [1]\n", "expected a map"},
        BadDoc{"template_as_sequence", maze_doc("  - [1, 2]\n"), "expected struct TemplateDesc"},
        BadDoc{"cell_size_zero", maze_doc(replace(kMazeTemplate, "cell_size: 256", "cell_size: 0")),
               "`cell_size` must be at least 1"},
        BadDoc{"too_few_cells", maze_doc(replace(kMazeTemplate, "height: 2048", "height: 512")),
               "fewer than 5 maze cells across or 3 down"},
        BadDoc{"cell_larger_than_land", maze_doc(replace(kMazeTemplate, "cell_size: 256", "cell_size: 9000")),
               "fewer than 5"},
        BadDoc{"cells_too_small_for_memory", maze_doc(replace(kMazeTemplate, "cell_size: 256", "cell_size: 1")),
               "maze cells, more than 2097152"},
        BadDoc{"braidness_zero", maze_doc(replace(kMazeTemplate, "braidness: 10", "braidness: 0")),
               "`braidness` must be at least 1"},
        BadDoc{"factor_zero",
               maze_doc(replace(kMazeTemplate, "distortion_limiting_factor: 100", "distortion_limiting_factor: 0")),
               "`distortion_limiting_factor` must be at least 1"},
        BadDoc{"index_past_end", maze_doc(kMazeTemplate, "  t: [3]\n"), "lists template 3 of 1"}),
    [](const testing::TestParamInfo<BadDoc>& i) { return std::string(i.param.name); });

const std::string kWfcTemplate =
    "[[templates]]\nwidth = 2048\nheight = 1024\nmax_hedgehogs = 18\ncan_invert = true\ntiles = [\"set\"]\n"
    "edges = \"border\"\n\n";
// The two tiles show optional keys left out and given. The key `can_rotaet180` is misspelt on
// purpose: it must be skipped as unknown and leave can_rotate180 unset.
const std::string kWfcTiles =
    "[[tiles.set]]\nname = \"a.png\"\nedges = [\"ab\", \"c\", \"d\", \"e\"]\n\n"
    "[[tiles.set]]\nname = \"b.png\"\nweight = 4\nedges = [\"!x\", \"y\", \"z\", \"w\"]\nanti_match = [1, 0, 0, 2]\n"
    "can_rotate90 = true\ncan_rotaet180 = true\n\n";
const std::string kWfcEdges = "[edges.border.bottom]\nfill = \"d\"\nextra = 1\n\n";
// Each part starts with its own table header, so a test can swap one or pass an empty string to
// drop it. The types come last by default, after the tables they do not depend on.
std::string wfc_doc(const std::string& templates = kWfcTemplate, const std::string& tiles = kWfcTiles,
                    const std::string& edges = kWfcEdges, const std::string& types = "[template_types]\nt = [0]\n") {
    return templates + tiles + edges + types;
}

TEST(WfcTemplateFile, ReadsTablesInlineTablesAndArrayForms) {
    wfc::TemplateCollectionDesc c;
    std::string error;
    ASSERT_TRUE(wfc::read_template_collection(wfc_doc(), c, error)) << error;
    ASSERT_EQ(c.tiles.at("set").size(), 2u);
    const wfc::TileDesc& b = c.tiles.at("set")[1];
    EXPECT_EQ(b.weight, std::optional<uint8_t>(4));
    // The reader keeps absence visible and fills in no default; the weight of 10 appears when the
    // registry converts the tile.
    EXPECT_EQ(c.tiles.at("set")[0].weight, std::nullopt);
    // The leading exclamation mark is still part of the string here. Conversion is what turns it
    // into forbid_empty.
    EXPECT_EQ(b.edges[0], "!x");
    EXPECT_EQ((*b.anti_match)[3], 2u);
    EXPECT_EQ(b.can_rotate180, std::nullopt);  // misspelt key skipped
    EXPECT_TRUE(c.edges.at("border").bottom.has_value());
    EXPECT_EQ(c.edges.at("border").bottom->fill, std::optional<std::string>("d"));

    // Every record may be an array of its values in field order.
    const std::string arrays =
        "templates = [[1024, 512, false, false, false, 8, false, \"border\", [\"set\"]]]\n"
        "[tiles]\nset = [[\"a.png\", 10, [\"a\", \"b\", \"c\", \"d\"], [0, 0, 0, 0], false, false, false, false, "
        "false, false]]\n"
        "[edges]\nborder = [[\"a\", \"b\", \"c\"], {}, {fill = \"x\"}, [\"d\", \"e\", \"f\"]]\n"
        "[template_types]\nt = [0]\n";
    // Position replaces the key names here, so the values must follow field order: the fourth side
    // is `left`, and the third string of a side is its `end`. Array and table forms may be mixed
    // within one record, and an empty table is a side with nothing set.
    ASSERT_TRUE(wfc::read_template_collection(arrays, c, error)) << error;
    EXPECT_EQ(c.templates[0].width, 1024u);
    EXPECT_EQ(c.edges.at("border").left->end, std::optional<std::string>("f"));
}

class WfcTemplateErrors : public testing::TestWithParam<BadDoc> {};
TEST_P(WfcTemplateErrors, AreRefusedWithTheirText) {
    wfc::TemplateCollectionDesc c;
    std::string error;
    EXPECT_FALSE(wfc::read_template_collection(GetParam().text, c, error));
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}
// The two wrong edge counts fail with different texts, one for a short array and one for a long
// one. Tile names may neither climb out of the data folder with `..` nor be absolute. In the index
// case the valid 0 comes first, so the later entry has to be checked too.
INSTANTIATE_TEST_SUITE_P(
    Cases, WfcTemplateErrors,
    testing::Values(
        BadDoc{"no_template_types", wfc_doc(kWfcTemplate, kWfcTiles, kWfcEdges, ""), "missing field `template_types`"},
        BadDoc{"no_edges_root", wfc_doc(kWfcTemplate, kWfcTiles, ""), "missing field `edges`"},
        BadDoc{"no_max_hedgehogs", wfc_doc(replace(kWfcTemplate, "max_hedgehogs = 18\n", "")),
               "missing field `max_hedgehogs`"},
        BadDoc{"put_girders_integer", wfc_doc(replace(kWfcTemplate, "can_invert = true", "put_girders = 3")),
               "invalid type: integer `3`, expected a boolean"},
        BadDoc{"weight_256", wfc_doc(kWfcTemplate, replace(kWfcTiles, "weight = 4", "weight = 256")),
               "invalid value: integer `256`, expected u8"},
        BadDoc{"anti_match_negative", wfc_doc(kWfcTemplate, replace(kWfcTiles, "[1, 0, 0, 2]", "[1, 0, 0, -2]")),
               "invalid value: integer `-2`"},
        BadDoc{"three_edges",
               wfc_doc(kWfcTemplate, replace(kWfcTiles, "\"ab\", \"c\", \"d\", \"e\"", "\"ab\", \"c\", \"d\"")),
               "invalid length 3, expected an array of length 4"},
        BadDoc{"five_edges",
               wfc_doc(kWfcTemplate,
                       replace(kWfcTiles, "\"ab\", \"c\", \"d\", \"e\"", "\"ab\", \"c\", \"d\", \"e\", \"f\"")),
               "invalid length 5, expected 4 elements in sequence"},
        BadDoc{"short_array_template", "templates = [[1024, 512]]\ntiles = {}\nedges = {}\ntemplate_types = {}\n",
               "invalid length 2, expected struct TemplateDesc with 9 elements"},
        BadDoc{"short_array_side", wfc_doc(kWfcTemplate, kWfcTiles, "[edges]\nborder = {top = [\"a\"]}\n"),
               "expected struct ComplexEdgeDesc with 3 elements"},
        BadDoc{"wrong_kind", wfc_doc(replace(kWfcTemplate, "width = 2048", "width = \"wide\"")),
               "invalid type: string \"wide\", expected u32"},
        BadDoc{"syntax", "templates = [\n", "line"},
        BadDoc{"tile_leaves_folder", wfc_doc(kWfcTemplate, replace(kWfcTiles, "a.png", "../../etc/passwd")),
               "does not name a file inside the data folder"},
        BadDoc{"tile_absolute", wfc_doc(kWfcTemplate, replace(kWfcTiles, "a.png", "/tmp/a.png")),
               "does not name a file inside the data folder"},
        BadDoc{"index_past_end", wfc_doc(kWfcTemplate, kWfcTiles, kWfcEdges, "[template_types]\nt = [0, 2]\n"),
               "lists template 2 of 1"},
        BadDoc{"huge_land", wfc_doc(replace(kWfcTemplate, "height = 1024", "height = 100000")), "exceeds the limit"}),
    [](const testing::TestParamInfo<BadDoc>& i) { return std::string(i.param.name); });

}  // namespace
