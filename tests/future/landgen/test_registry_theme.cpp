// The template registry (conversion, force_invert, uniform choice) and land texturing.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "mapgen/map_generator.h"
#include "support/png_writer.h"

namespace {

using integral_geometry::Size;
using lfprng::LaggedFibonacciPRNG;

// The three templates differ in width so a test can tell which one it got. Type `plain` lists
// template 0 twice to weight the choice, and `upside` shares template 0 with it to show that
// forced inversion stays within one type.
const char* const kOutlineDoc =
    "templates:\n"
    "  - {width: 100, height: 50, can_flip: false, can_invert: true, can_mirror: false, is_negative: false,\n"
    "     put_girders: false, max_hedgehogs: 8, outline_points: [[{x: 10, y: 20, w: 5, h: 1}]],\n"
    "     fill_points: [{x: 1, y: 2}], walls: [[{x: 0, y: 0, w: 1, h: 1}]]}\n"
    "  - {width: 200, height: 50, can_flip: true, can_invert: true, can_mirror: false, is_negative: false,\n"
    "     put_girders: false, max_hedgehogs: 8, outline_points: [[{x: 1, y: 1, w: 1, h: 1}]], fill_points: []}\n"
    "  - {width: 300, height: 50, can_flip: true, can_invert: true, can_mirror: false, is_negative: false,\n"
    "     put_girders: false, max_hedgehogs: 8, outline_points: [[{x: 1, y: 1, w: 1, h: 1}]], fill_points: []}\n"
    "template_types:\n"
    "  plain: {indices: [0, 0, 1]}\n"
    "  upside: {indices: [0, 0, 2], force_invert: true}\n"
    "  none: {indices: []}\n";

TEST(MapGenerator, ConvertsListedTemplatesAndForcesInversionPerType) {
    mapgen::MapGenerator<mapgen::OutlineTemplate> g("data");
    std::string error;
    ASSERT_TRUE(g.try_import_templates(kOutlineDoc, error)) << error;
    const auto& plain = g.templates().at("plain");
    ASSERT_EQ(plain.size(), 3u);
    // Corners are inclusive: x 10 with w 5 ends at 10 + 5 - 1 = 14, and y 20 with h 1 ends at 20.
    EXPECT_EQ(plain[0].islands[0][0], integral_geometry::Rect(10, 20, 14, 20));
    EXPECT_EQ(plain[0].walls.size(), 1u);
    EXPECT_EQ(plain[0].fill_points[0], integral_geometry::Point(1, 2));
    EXPECT_FALSE(plain[0].is_negative);
    EXPECT_TRUE(plain[0].can_invert);
    // On file these templates say is_negative false and can_invert true; force_invert overrides
    // both. Template 0 also sits in `plain`, where the checks above found it unchanged, so the
    // override must work on a copy per type.
    for (const auto& t : g.templates().at("upside")) {
        EXPECT_TRUE(t.is_negative);
        EXPECT_FALSE(t.can_invert);
    }
}

TEST(MapGenerator, ChoosesUniformlyAndDrawsNothingWhenThereIsNoTemplate) {
    mapgen::MapGenerator<mapgen::OutlineTemplate> g("data");
    LaggedFibonacciPRNG random(std::string_view("pick"));
    const auto state = random.state();
    EXPECT_EQ(g.get_template("plain", random), nullptr);  // empty registry
    std::string error;
    ASSERT_TRUE(g.try_import_templates(kOutlineDoc, error)) << error;
    EXPECT_EQ(g.get_template("none", random), nullptr);
    EXPECT_EQ(g.get_template("Plain", random), nullptr);
    // Three failed lookups must leave the generator where it was, since a stray draw would shift
    // the numbers that later users of the same generator receive.
    EXPECT_EQ(random.state(), state);

    int first = 0;
    const int draws = 3000;
    for (int i = 0; i < draws; ++i) first += g.get_template("plain", random)->size.width == 100;
    // Indices [0, 0, 1] give width 100 two chances in three. The tolerance accepts about 1880 to
    // 2120 hits of 3000, over four standard deviations either way, and the fixed seed makes the
    // result repeatable.
    EXPECT_NEAR(double(first) / draws, 2.0 / 3.0, 0.04);
}

TEST(MapGenerator, WfcConversionResolvesNamesOnlyForListedTemplates) {
    const std::string tiles = "[tiles]\n[edges]\n";
    const std::string unlisted = "[[templates]]\nwidth = 10\nheight = 10\nmax_hedgehogs = 1\ntiles = [\"nope\"]\n" +
                                 tiles + "[template_types]\n";
    mapgen::MapGenerator<mapgen::TemplateDescription> g("data");
    std::string error;
    EXPECT_TRUE(g.try_import_templates(unlisted, error)) << error;
    // The text ends inside the [template_types] table, so the appended line lands there and lists
    // template 0. That alone turns the unknown tile set name from ignored into an error.
    EXPECT_FALSE(g.try_import_templates(unlisted + "t = [0]\n", error));
    EXPECT_EQ(error, "missing template tiles");
    // The empty tile list lets conversion get past the tile names, so the unknown edges name is
    // what fails.
    const std::string bad_edges =
        "[[templates]]\nwidth = 10\nheight = 10\nmax_hedgehogs = 1\ntiles = []\n"
        "edges = \"nope\"\n" +
        tiles + "[template_types]\nt = [0]\n";
    EXPECT_FALSE(g.try_import_templates(bad_edges, error));
    EXPECT_EQ(error, "missing template edges");

    const std::string good =
        "[[templates]]\nwidth = 64\nheight = 32\nmax_hedgehogs = 1\ntiles = [\"s\", \"s\"]\nwrap = true\n"
        "edges = \"e\"\n[[tiles.s]]\nname = \"a.png\"\nedges = [\"!ab\", \"b\", \"c\", \"d\"]\n"
        "[edges.e]\n[edges.e.top]\nfill = \"ba\"\n[template_types]\nt = [0]\n";
    // The omitted keys matter as much as the given ones: weight becomes 10, can_invert false, and
    // the left side stays unset because just `top` has a table. The first entry of a tile's edges
    // is its top.
    ASSERT_TRUE(g.try_import_templates(good, error)) << error;
    const auto& t = g.templates().at("t")[0];
    ASSERT_EQ(t.tiles.size(), 2u);  // a set listed twice contributes twice
    EXPECT_EQ(t.tiles[0].weight, 10);
    EXPECT_TRUE(t.tiles[0].edges.top.forbid_empty);
    EXPECT_TRUE(t.wrap);
    EXPECT_FALSE(t.can_invert);
    ASSERT_TRUE(t.edges.top.has_value());
    EXPECT_TRUE(t.edges.top->fill->reversed);
    EXPECT_FALSE(t.edges.left.has_value());
}

TEST(MapGenerator, RefusesTemplatesWithTooManyTiles) {
    std::string doc = "[[templates]]\nwidth = 64\nheight = 32\nmax_hedgehogs = 1\ntiles = [";
    // Set `s` holds one tile, so 1025 mentions make 1025 tiles, one past the limit.
    for (int i = 0; i < 1025; ++i) doc += i ? ", \"s\"" : "\"s\"";
    doc +=
        "]\n[[tiles.s]]\nname = \"a.png\"\nedges = [\"a\", \"a\", \"a\", \"a\"]\n[edges]\n[template_types]\nt = [0]\n";
    mapgen::MapGenerator<mapgen::TemplateDescription> g("data");
    std::string error;
    EXPECT_FALSE(g.try_import_templates(doc, error));
    EXPECT_EQ(error, "template lists 1025 tiles, more than 1024");
}

TEST(MapGeneratorDeathTest, ImportStopsWithTheReadersMessage) {
    mapgen::MapGenerator<mapgen::MazeTemplate> g("data");
    // This import has no error parameter: it ends the process with the reader's message, so the
    // call has to run in the child of a death test.
    EXPECT_DEATH(g.import_yaml_templates("templates: []\n"), "missing field `template_types`");
}

// ---- Texturing -------------------------------------------------------------------------------

landgen::CollisionSettings solid_settings() {
    landgen::CollisionSettings s;
    s.solid_value = 0x8000;
    return s;
}

mapgen::theme::Theme texture_theme(uint32_t w, uint32_t h) {
    mapgen::theme::Theme theme;
    mapgen::theme::ThemeSprite sprite;
    sprite.size = Size(w, h);
    // Pixel i holds i + 1, so a wrong offset shows up as a wrong value and no pixel equals the
    // plain 0xFF000000 of a stripe. In a 3 x 2 texture, pixel (1, 1) is 0xFF000005.
    for (uint32_t i = 0; i < w * h; ++i) sprite.pixels.push_back(0xFF000000u | (i + 1));
    theme.land_texture = sprite;
    return theme;
}

TEST(MakeTexture, StripesWithinSevenCellsOfOpenLandAndTextureBeyond) {
    const mapgen::MapGenerator<mapgen::NoTemplates> g("data");
    auto land = land2d::Land2D<uint16_t>::create(Size(64, 32), 0);
    for (int32_t y = 0; y < 32; ++y) {
        land.set(3, y, 0x8000);                                    // a column one cell wide
        // The block covers x 20 to 39, so the nearest open columns are 19 and 40. Columns 27 to 32
        // are at least 8 steps from both and show the texture; 20 to 26 and 33 to 39 are striped.
        for (int32_t x = 20; x < 40; ++x) land.set(x, y, 0x8000);  // a block 20 wide
    }
    const auto pixels = mapgen::make_texture(g, land, solid_settings(), texture_theme(3, 2));
    EXPECT_EQ(pixels.size(), Size(64, 32));
    // Bit 3 of x + y flips every 8 cells, which makes diagonal stripes: sums 0 to 7 give
    // 0xFF000000, 8 to 15 give 0xFF00FFFF, and 16 starts over.
    auto stripe = [](uint32_t x, uint32_t y) { return ((x + y) & 8) ? 0xFF00FFFFu : 0xFF000000u; };
    for (uint32_t y = 0; y < 32; ++y) {
        EXPECT_EQ(pixels.at(3, y), stripe(3, y));
        EXPECT_EQ(pixels.at(2, y), 0u);
        EXPECT_EQ(pixels.at(26, y), stripe(26, y));                             // distance 7
        EXPECT_EQ(pixels.at(27, y), 0xFF000000u | ((y % 2) * 3 + 27 % 3 + 1));  // distance 8: texture
        EXPECT_EQ(pixels.at(32, y), 0xFF000000u | ((y % 2) * 3 + 32 % 3 + 1));
        EXPECT_EQ(pixels.at(33, y), stripe(33, y));
    }
    // Grid edges do not count as open land: the block's top and bottom rows keep the texture.
    EXPECT_EQ(pixels.at(30, 0), 0xFF000000u | (30 % 3 + 1));
    // These pin the helper itself, because the comparisons above would also hold if it and
    // make_texture shared a mistake.
    EXPECT_EQ(stripe(0, 0), 0xFF000000u);
    EXPECT_EQ(stripe(8, 0), 0xFF00FFFFu);
    EXPECT_EQ(stripe(0, 8), 0xFF00FFFFu);
}

TEST(MakeTexture, BandFollowsThePlayBoxWithoutATexture) {
    const mapgen::MapGenerator<mapgen::NoTemplates> g("data");
    const auto land = land2d::Land2D<uint16_t>::create(Size(40, 20), 0x8000);  // grid 64 x 32
    testing::internal::CaptureStderr();
    const auto pixels = mapgen::make_texture(g, land, solid_settings(), mapgen::theme::Theme{});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "No land texture, expect empty land\n");
    const auto& box = land.play_box();  // left 12, top 12, right 51, bottom 31
    // Row 25 is 14 rows below the open row 11, so the band here can come from the sides alone: x
    // 12 touches the open x 11, and x 51 touches x 52.
    EXPECT_NE(pixels.at(uint32_t(box.left), 25), 0u);
    EXPECT_NE(pixels.at(uint32_t(box.right), 25), 0u);
    EXPECT_NE(pixels.at(30, uint32_t(box.top)), 0u);
    EXPECT_EQ(pixels.at(30, uint32_t(box.top) + 7), 0u);  // distance 8 and no texture
    EXPECT_EQ(pixels.at(30, 31), 0u);                     // the grid's bottom edge makes no band
    EXPECT_EQ(pixels.at(5, 25), 0u);
}

// Random lands of narrow and wide grids (rows of part of a word of 64 cells, of one and of
// several) against the distance map computed cell by cell: the least number of horizontal and
// vertical steps to a non-solid cell inside the grid, capped at 8. Textures narrower than those
// words and wider ones that do not divide them.
TEST(MakeTexture, BandAndTextureFollowTheDistanceOfEveryCell) {
    const mapgen::MapGenerator<mapgen::NoTemplates> g("data");
    lfprng::LaggedFibonacciPRNG random(std::string_view("lands"));
    // The sides are powers of two, so the grid has no margin around the play box and the search
    // below can stay within `size`.
    for (const Size size :
         {Size(1, 16), Size(2, 8), Size(4, 4), Size(8, 2), Size(32, 16), Size(64, 64), Size(128, 8), Size(256, 4)}) {
        // A low value opens many cells and leaves mostly band; a high one leaves cells far enough
        // from open land to reach the texture.
        for (uint32_t sparseness : {2u, 9u, 40u, 200u}) {
            const uint32_t tw = sparseness < 40 ? 5 : 70, th = sparseness < 40 ? 3 : 2;
            const mapgen::theme::Theme theme = texture_theme(tw, th);
            auto land = land2d::Land2D<uint16_t>::create(size, 0x8000);
            for (uint32_t y = 0; y < size.height; ++y)
                for (uint32_t x = 0; x < size.width; ++x)
                    if (random.random_range_u32(0, sparseness) == 0) land.set(int32_t(x), int32_t(y), 0);
            const auto pixels = mapgen::make_texture(g, land, solid_settings(), theme);
            for (uint32_t y = 0; y < size.height; ++y)
                for (uint32_t x = 0; x < size.width; ++x) {
                    // A solid cell starts at the cap of 8, so farther open cells, or none at all,
                    // leave it there.
                    uint32_t distance = land.get(int32_t(x), int32_t(y)) == 0x8000 ? 8 : 0;
                    // The unsigned differences wrap and the casts restore their sign: u 2 and x 5
                    // give 4294967293, which reads as -3 and counts 3 steps.
                    for (uint32_t v = 0; v < size.height; ++v)
                        for (uint32_t u = 0; u < size.width; ++u)
                            if (land.get(int32_t(u), int32_t(v)) != 0x8000)
                                distance =
                                    std::min(distance, uint32_t(std::abs(int32_t(u - x)) + std::abs(int32_t(v - y))));
                    const uint32_t expected = distance == 0   ? 0u
                                              : distance == 8 ? theme.land_texture->pixels[(y % th) * tw + x % tw]
                                              : ((x + y) & 8) ? 0xFF00FFFFu
                                                              : 0xFF000000u;
                    ASSERT_EQ(pixels.at(x, y), expected)
                        << size.width << "x" << size.height << " 1/" << sparseness << " at " << x << "," << y;
                }
        }
    }
}

TEST(ProcessShoppaRowPair, LowersLargerCellsToTheirSourcePlusOne) {
    const std::vector<uint8_t> src = {0, 3, 8, 2, 5};
    std::vector<uint8_t> dst = {8, 8, 8, 1, 9, 7};
    // Each result is the smaller of the old cell and its source plus one: 8 against 0 + 1 becomes
    // 1, while 8 against 8 + 1 and 1 against 2 + 1 stay. The last cell has no source and keeps its
    // 7.
    mapgen::process_shoppa_row_pair(src, dst);
    EXPECT_EQ(dst, (std::vector<uint8_t>{1, 4, 8, 1, 6, 7}));
}

class ThemeLoad : public testing::Test {
  protected:
    // The process id keeps test processes running at the same time out of each other's folders.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zbf_theme_load_" + std::to_string(getpid()));
    void SetUp() override {
        // Clears what an aborted run with the same process id may have left. No folder `Missing`
        // is created, as one error case relies on its absence.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "Ok");
        std::filesystem::create_directories(dir / "Rgb");
        std::filesystem::create_directories(dir / "Deep");
        std::filesystem::create_directories(dir / "Empty");
        write(dir / "Ok/LandTex.png", PNG_COLOR_TYPE_RGBA, 8, 4);
        write(dir / "Ok/landtex.png", PNG_COLOR_TYPE_GRAY, 8, 1);  // case matters: ignored
        write(dir / "Rgb/LandTex.png", PNG_COLOR_TYPE_RGB, 8, 3);
        write(dir / "Deep/Border.png", PNG_COLOR_TYPE_RGBA, 16, 8);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    static void write(const std::filesystem::path& path, int colour, int depth, int bytes_per_pixel) {
        std::vector<uint8_t> row(size_t(2 * bytes_per_pixel), 0x7F);
        // The first byte differs from the rest so that the channel order can be seen: an RGBA
        // pixel 01 7F 7F 7F must load as 0x7F7F7F01.
        row[0] = 1;
        std::vector<uint8_t> rows = row;
        rows.insert(rows.end(), row.begin(), row.end());
        EXPECT_TRUE(zbtest::WritePng(path.string(), 2, 2, colour, depth, rows)) << path;
    }
};

TEST_F(ThemeLoad, ReadsRgbaAndReportsEachKindOfError) {
    using namespace mapgen::theme;
    auto ok = Theme::load((dir / "Ok").string());
    ASSERT_TRUE(std::holds_alternative<Theme>(ok));
    const Theme& theme = std::get<Theme>(ok);
    ASSERT_TRUE(theme.land_texture.has_value());
    EXPECT_FALSE(theme.border_texture.has_value());
    EXPECT_EQ(theme.land_texture->size, Size(2, 2));
    EXPECT_EQ(theme.land_texture->pixels[0], 0x7F7F7F01u);  // red in the low byte

    // A folder without textures is a valid theme; a folder that does not exist is an error, as the
    // `Missing` case below shows.
    auto empty = Theme::load((dir / "Empty").string());
    ASSERT_TRUE(std::holds_alternative<Theme>(empty));
    EXPECT_FALSE(std::get<Theme>(empty).land_texture.has_value());

    struct Case {
        const char* folder;
        ThemeLoadErrorKind kind;
        const char* text;
    };
    for (Case c : {Case{"Rgb", tleFormat, "Format: Unexpected format: Rgb"}, Case{"Deep", tleDecoding, "Decoding: "},
                   Case{"Missing", tleFile, "File: "}}) {
        auto r = Theme::load((dir / c.folder).string());
        ASSERT_TRUE(std::holds_alternative<ThemeLoadError>(r)) << c.folder;
        EXPECT_EQ(std::get<ThemeLoadError>(r).kind, c.kind) << c.folder;
        // rfind from position 0 tests for a prefix, so the details that follow "Decoding: " and
        // "File: " may vary.
        EXPECT_EQ(std::get<ThemeLoadError>(r).text().rfind(c.text, 0), 0u) << std::get<ThemeLoadError>(r).text();
    }
}

TEST(ThemeSprite, TransposeAndTiling) {
    mapgen::theme::ThemeSprite s;
    s.size = Size(8, 4);
    for (uint32_t i = 0; i < 32; ++i) s.pixels.push_back(i);
    const auto t = s.to_transposed();
    EXPECT_EQ(t.size, Size(4, 8));
    // Column 2 of row 5 in the result, index 22, must come from column 5 of row 2 in the source,
    // index 21.
    EXPECT_EQ(t.pixels[size_t(5) * 4 + 2], s.pixels[size_t(2) * 8 + 5]);
    uint32_t shift = 0;
    const auto tiled = s.to_tiled(shift);
    EXPECT_EQ(shift, 5u);
    // Pixels are stored in blocks of 4 x 4, row by row within a block. Column 6 of row 3 falls in
    // block 1 at column 2, so index 12 + 2 + 16 = 30 holds source pixel 27.
    EXPECT_EQ(tiled[(3 % 4) * 4 + (6 % 4) + (6 / 4) * 16], s.pixels[size_t(3) * 8 + 6]);
    s.size = Size(6, 4);
    // Width 6 is no power of two. The pattern is a regular expression, hence the escaped
    // parentheses.
    EXPECT_DEATH(s.to_tiled(shift), "assertion failed: size.is_power_of_two\\(\\)");
}

}  // namespace
