// The shared library exports the C interface and nothing else: no C++ symbol may leak, every
// exported name is declared in the public header, and every declared function is exported.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

// Runs nm on the built library and keeps the third column of its listing, the symbol name. If the
// pipe cannot be opened, the test is marked failed and an empty set comes back. If nm itself
// fails, the shell still starts, so the only sign is an empty set, which the caller has to check
// for.
std::set<std::string> exported_symbols() {
    const std::string command = std::string("nm -D --defined-only '") + ZBF_LIBRARY_PATH + "'";
    // The pipe must be closed with pclose, not fclose. As the deleter it runs on either return,
    // and unique_ptr skips it when popen gave null.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    EXPECT_NE(pipe, nullptr);
    std::set<std::string> names;
    if (!pipe) return names;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe.get())) {
        std::istringstream fields(line);
        std::string address, type, name;
        // A defined symbol prints as address, type and name, so "0000000000001130 T zbf_new" adds
        // zbf_new. A line with fewer than three fields is dropped.
        if (fields >> address >> type >> name) names.insert(name);
    }
    return names;
}

// Reads the whole header into one string, so a declaration broken over several lines is still
// found. A header that cannot be opened gives an empty set, which then fails the comparison with
// the families.
std::set<std::string> header_functions() {
    std::ifstream in(std::string(ZBF_HEADER_DIR) + "/zbengine_future.h");
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    std::set<std::string> names;
    // ZBF_API must stand right after a line break, so a "#define ZBF_API" line does not count. The
    // lazy part steps over the return type but cannot cross a ';' or '(' into another declaration.
    // The captured name is the lower-case word right before the bracket: "ZBF_API FixedPoint
    // zbf_new(" yields zbf_new.
    const std::regex declaration(R"(\nZBF_API[^;(]*?\b([a-z_][a-z0-9_]*)\s*\()");
    for (auto it = std::sregex_iterator(all.begin(), all.end(), declaration); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
    return names;
}

// The families of the interface, for checking that each is exported whole.
const std::set<std::string> kGameField = {"create_empty_game_field",
                                          "dispose_game_field",
                                          "get_game_field_parameters",
                                          "land_get",
                                          "land_set",
                                          "land_row",
                                          "land_fill",
                                          "land_pixel_get",
                                          "land_pixel_set",
                                          "land_pixel_row",
                                          "test_collision_x",
                                          "test_collision_y"};
const std::set<std::string> kFixedPoint = {
    "zbf_abs",     "zbf_distance",   "zbf_is_negative", "zbf_is_zero",      "zbf_min_positive", "zbf_new",
    "zbf_op_div",  "zbf_op_div_int", "zbf_op_eq",       "zbf_op_gt",        "zbf_op_lt",        "zbf_op_minus",
    "zbf_op_mul",  "zbf_op_mul_int", "zbf_op_neg",      "zbf_op_plus",      "zbf_raw",          "zbf_round",
    "zbf_sign_as", "zbf_signum",     "zbf_sqr",         "zbf_sqr_distance", "zbf_sqrt",         "zbf_to_f64",
    "zbf_to_str",  "zbf_with_sign"};
const std::set<std::string> kLandGeneration = {"generate_maze_game_field", "generate_outline_templated_game_field",
                                               "generate_wfc_templated_game_field", "apply_theme"};
const std::set<std::string> kPhysics = {
    "hedgehog_step",          "hedgehog_jump_step",       "hedgehog_start_long_jump", "hedgehog_start_high_jump",
    "hedgehog_can_back_jump", "hedgehog_start_back_jump", "hedgehog_stop_jump",       "gear_checksum"};
const std::set<std::string> kPlanner = {"create_ai",     "dispose_ai",       "ai_clear_team", "ai_add_team_hedgehog",
                                        "ai_add_target", "ai_clear_targets", "ai_think",      "ai_have_plan",
                                        "ai_get_action"};

}  // namespace

// Set equality works both ways: a function added to the header but to no family fails here, and so
// does a listed name the header lacks.
TEST(Exports, HeaderDeclaresExactlyTheFamiliesOfTheInterface) {
    std::set<std::string> families;
    for (const auto* family : {&kGameField, &kFixedPoint, &kLandGeneration, &kPhysics, &kPlanner})
        families.insert(family->begin(), family->end());
    EXPECT_EQ(header_functions(), families);
    // 59 is 12 + 26 + 4 + 8 + 9. A new function needs its name in a family and this number raised,
    // both here and in the export test below.
    EXPECT_EQ(families.size(), 59u);
}

TEST(Exports, ExactlyTheHeaderFunctionsAreExportedAndNoCppSymbols) {
    const std::set<std::string> exported = exported_symbols();
    const std::set<std::string> declared = header_functions();
    // With an empty set the next loop would check nothing and pass, so the test stops here
    // instead.
    ASSERT_FALSE(exported.empty());
    for (const std::string& name : exported) {
        // _Z is the prefix of mangled C++ names. rfind with position 0 looks only at the start of
        // the name and returns 0 just when the prefix is there.
        EXPECT_NE(name.rfind("_Z", 0), 0u) << "C++ symbol exported: " << name;
        EXPECT_TRUE(declared.count(name)) << "exported but not in the header: " << name;
    }
    for (const std::string& name : declared) EXPECT_TRUE(exported.count(name)) << "declared but not exported: " << name;
    EXPECT_EQ(exported.size(), 59u);
}

// Checks against the lists above rather than the header, so a function removed from header and
// library together is still reported by name.
TEST(Exports, EachFamilyIsExportedWhole) {
    const std::set<std::string> exported = exported_symbols();
    for (const auto* family : {&kGameField, &kFixedPoint, &kLandGeneration, &kPhysics, &kPlanner})
        for (const std::string& name : *family) EXPECT_TRUE(exported.count(name)) << "missing export: " << name;
}
