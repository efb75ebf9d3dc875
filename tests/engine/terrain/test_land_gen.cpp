// Land generation entry: the template choice and its draws, drawn map sizing, the border and
// bottom border, greyscale, the map folder readers (image, mask, map.cfg) and the forts map.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/cmd_settings.h"
#include "core/data_layer.h"
#include "core/entry.h"
#include "core/flags.h"
#include "core/log.h"
#include "core/random.h"
#include "core/variables.h"
#include "land_fixture.h"
#include "terrain/drawn_land.h"
#include "terrain/land_gen.h"
#include "terrain/templates.h"

namespace {

namespace fs = std::filesystem;

// ---- Template choice ----

class TemplateChoiceTest : public LandTest {};

// The filter a draw of RandomBelow(51) stands for: each filter as wide as its list.
uint32_t FilterOfDraw(uint32_t R) {
    int32_t Left = static_cast<int32_t>(R);
    for (uint32_t F = 1; F <= 5; ++F) {
        Left -= static_cast<int32_t>(TemplateFilterLists[F].size());
        if (Left < 0) return F;
    }
    return 0;
}

TEST_F(TemplateChoiceTest, ARandomFilterIsChosenByWeightAndKept) {
    // 21 - 3 = 18, 18 - 19 < 0: the second filter.
    EXPECT_EQ(FilterOfDraw(21), 2u);
    std::vector<bool> Seen(6, false);
    for (int S = 0; S < 300; ++S) {
        const std::string Seed = "seed" + std::to_string(S);
        SeedRandom(Seed, false);
        const uint32_t Expected = FilterOfDraw(RandomBelow(51));
        SeedRandom(Seed, false);
        TemplateFilter = 0;
        const uint32_t Index = PickTemplateIndex();
        ASSERT_EQ(TemplateFilter, Expected) << Seed;
        const auto& List = TemplateFilterLists[Expected];
        EXPECT_NE(std::find(List.begin(), List.end(), Index), List.end()) << Seed;
        Seen[Expected] = true;
    }
    for (uint32_t F = 1; F <= 5; ++F) EXPECT_TRUE(Seen[F]) << F;
}

TEST_F(TemplateChoiceTest, FixedFiltersDrawInTheirOrder) {
    // Filter, template number, small-land quality bit; the draws the choice must take in order
    // (a bound of 0 stands for "draw from the filter's list"), and the expected index (-1: the
    // list entry the last draw picks).
    struct {
        uint32_t Filter;
        int32_t Number;
        uint32_t Quality;
        std::vector<uint32_t> Draws;
        int32_t Index;
    } const Cases[] = {
        {1, 0, 0, {1, 0}, -1},  {3, 0, 0, {1, 0}, -1}, {5, 0, 0, {1, 0}, -1},
        {6, 60, 0, {1, 2}, 46}, {6, 5, 0, {1, 2}, 5},  {6, -3, 0, {1, 2}, 0},
        {7, 0, 0, {1}, 0},      {0, 0, 1, {3}, -2},  // small land: filter 1's list, filter left as it was
    };
    for (const auto& C : Cases) {
        SeedRandom("fixed", false);
        uint32_t Last = 0;
        for (uint32_t Bound : C.Draws) {
            const uint32_t B = Bound ? Bound : static_cast<uint32_t>(TemplateFilterLists[C.Filter].size());
            Last = RandomBelow(B);
        }
        const uint32_t After = RandomBelow(1000003);

        SeedRandom("fixed", false);
        TemplateFilter = C.Filter;
        TemplateNumber = C.Number;
        QualityFlags = C.Quality;
        const uint32_t Index = PickTemplateIndex();
        uint32_t Expected = static_cast<uint32_t>(C.Index);
        if (C.Index == -1) Expected = TemplateFilterLists[C.Filter][Last];
        if (C.Index == -2) Expected = TemplateFilterLists[1][Last];
        EXPECT_EQ(Index, Expected) << C.Filter << "/" << C.Number;
        EXPECT_EQ(TemplateFilter, C.Filter);
        EXPECT_EQ(RandomBelow(1000003), After) << "draws taken for filter " << C.Filter;
        EXPECT_EQ(LastConsoleLine,
                  "Selected template #" + std::to_string(Index) + " using filter #" + std::to_string(C.Filter));
    }
}

// ---- Drawn map sizing ----

class DrawnSizeTest : public LandTest {
  protected:
    void TearDown() override {
        RunMode = rmLocalGame;
        LandTest::TearDown();
    }
};

TEST_F(DrawnSizeTest, FeatureSizeGivesPlayAreaLandAndHogLimit) {
    struct {
        int32_t Fs;
        int32_t PlayW, PlayH, LandW, LandH, Left, Top;
        uint32_t HogLimit;
    } const Cases[] = {
        {1, 1024, 512, 1024, 512, 0, 0, 6},         {5, 1840, 920, 2048, 1024, 104, 104, 14},
        {6, 2048, 1024, 2048, 1024, 0, 0, 16},      {7, 2389, 1194, 4096, 2048, 853, 854, 20},
        {10, 3412, 1704, 4096, 2048, 342, 344, 32}, {11, 3753, 1874, 4096, 2048, 171, 174, 48},
        {12, 4096, 2048, 4096, 2048, 0, 0, 64},     {24, 7876, 3932, 8192, 4096, 158, 164, 64},
        {25, 8192, 4096, 8192, 4096, 0, 0, 64},
    };
    for (const auto& C : Cases) {
        MakeLand(16, 16);
        cFeatureSize = C.Fs;
        GenerateDrawnLand();
        EXPECT_EQ(playWidth, C.PlayW) << C.Fs;
        EXPECT_EQ(playHeight, C.PlayH) << C.Fs;
        EXPECT_EQ(LAND_WIDTH, C.LandW) << C.Fs;
        EXPECT_EQ(LAND_HEIGHT, C.LandH) << C.Fs;
        EXPECT_EQ(LeftX, C.Left) << C.Fs;
        EXPECT_EQ(RightX, C.Left + C.PlayW - 1) << C.Fs;
        EXPECT_EQ(TopY, C.Top) << C.Fs;
        EXPECT_EQ(MapHogLimit, C.HogLimit) << C.Fs;
        EXPECT_TRUE(MapHasGirders);
    }
}

TEST_F(DrawnSizeTest, APreviewKeepsTheHogLimitButDrawsTheSmallestMap) {
    RunMode = rmLandPreview;
    cFeatureSize = 8;
    LastConsoleLine.clear();
    GenerateDrawnLand();
    EXPECT_EQ(MapHogLimit, 24u);
    EXPECT_EQ(cFeatureSize, 1);
    EXPECT_EQ(LAND_WIDTH, 1024);
    EXPECT_EQ(playHeight, 512);
    EXPECT_EQ(LastConsoleLine, "");  // a preview logs no size line
}

TEST_F(DrawnSizeTest, AFeatureSizeOutOfRangeIsFatal) {
    cFeatureSize = 0;
    EXPECT_EXIT(GenerateDrawnLand(), FailedExit, "Drawn land: feature size 0 is outside 1 to 25");
    cFeatureSize = 400;
    EXPECT_EXIT(GenerateDrawnLand(), FailedExit, "Drawn land: feature size 400 is outside 1 to 25");
}

// ---- Border, bottom border, greyscale ----

class BorderTest : public LandTest {
  protected:
    void TearDown() override {
        GameFlags = 0;
        WorldEdge = weNone;
        LandTest::TearDown();
    }
    // A 1024 x 512 land with a play area inset by 100 columns each side and 40 rows at the top.
    void MakeInsetLand(uint32_t Quality = 0) {
        MakeLand(1024, 512, Quality);
        LeftX = 100;
        RightX = 923;
        TopY = 40;
        Fill(0, 0, 1023, 511, 0, 0xFF112233);
    }
};

TEST(BorderStripeColor, DiagonalStripesSixteenWide) {
    EXPECT_EQ(BorderStripeColor(0, 0), 0xFF000000u);
    EXPECT_EQ(BorderStripeColor(15, 0), 0xFF000000u);
    EXPECT_EQ(BorderStripeColor(16, 0), 0xFF00FFFFu);
    EXPECT_EQ(BorderStripeColor(10, 6), 0xFF00FFFFu);
    EXPECT_EQ(BorderStripeColor(31, 1), 0xFF000000u);
}

TEST_F(BorderTest, TheTopRowsOrTheFlagDecide) {
    MakeInsetLand();
    EXPECT_FALSE(LandNeedsBorder());
    // More than half a land width of land in the top six play rows.
    Fill(100, 40, 900, 40, lfBasic, 0);
    EXPECT_TRUE(LandNeedsBorder());
    MakeInsetLand();
    Fill(100, 40, 611, 40, lfBasic, 0);  // exactly half: not enough
    EXPECT_FALSE(LandNeedsBorder());
    Fill(100, 39, 900, 39, lfBasic, 0);  // above the play area: does not count
    EXPECT_FALSE(LandNeedsBorder());
    GameFlags = gfBorder;
    EXPECT_TRUE(LandNeedsBorder());
}

TEST_F(BorderTest, WithoutAWorldEdgeEverythingOutsideIsIndestructibleAndTheRimStriped) {
    MakeInsetLand();
    PaintLandBorder();
    // Outside: indestructible, colours kept.
    for (auto [X, Y] : {std::pair{0, 0}, {99, 300}, {924, 511}, {500, 39}}) {
        EXPECT_EQ(W(X, Y), lfIndestructible) << X << "," << Y;
        EXPECT_EQ(C(X, Y), 0xFF112233u) << X << "," << Y;
    }
    // The six-pixel rim inside the play area: indestructible stripes.
    for (auto [X, Y] : {std::pair{100, 300}, {105, 511}, {923, 300}, {918, 200}, {500, 40}, {500, 45}}) {
        EXPECT_EQ(W(X, Y), lfIndestructible) << X << "," << Y;
        EXPECT_EQ(C(X, Y), BorderStripeColor(X, Y)) << X << "," << Y;
    }
    for (auto [X, Y] : {std::pair{106, 300}, {917, 300}, {500, 46}}) EXPECT_EQ(W(X, Y), 0) << X << "," << Y;
}

TEST_F(BorderTest, WrapAndBounceEdgesGetOnlyTheTop) {
    for (TWorldEdge Edge : {weWrap, weBounce}) {
        MakeInsetLand();
        WorldEdge = Edge;
        PaintLandBorder();
        EXPECT_EQ(W(500, 0), lfIndestructible) << Edge;   // above the play area
        EXPECT_EQ(W(500, 45), lfIndestructible) << Edge;  // the top rim
        EXPECT_EQ(W(50, 300), 0) << Edge;                 // beside the play area: open
        EXPECT_EQ(W(100, 300), 0) << Edge;                // no side rim
        EXPECT_EQ(C(100, 300), 0xFF112233u) << Edge;
    }
    // A sea edge keeps the sides.
    MakeInsetLand();
    WorldEdge = weSea;
    PaintLandBorder();
    EXPECT_EQ(W(50, 300), 0);
    EXPECT_EQ(W(100, 300), lfIndestructible);
}

TEST_F(BorderTest, HalfSizeColoursTakeTheStripeAtTheHalvedCell) {
    MakeInsetLand(0x2);
    PaintLandBorder();
    EXPECT_EQ(LandColors[20][50], BorderStripeColor(101, 40));  // last write to that cell wins
    EXPECT_EQ(W(101, 40), lfIndestructible);
}

TEST_F(BorderTest, BottomBorderFillsTheLast24RowsOfThePlayArea) {
    MakeInsetLand();
    AddBottomBorder();
    for (int32_t Y : {488, 511}) {
        EXPECT_EQ(W(100, Y), lfIndestructible);
        EXPECT_EQ(W(923, Y), lfIndestructible);
        EXPECT_EQ(C(300, Y), BorderStripeColor(300, Y));
        EXPECT_EQ(W(99, Y), 0);
    }
    EXPECT_EQ(W(300, 487), 0);
}

TEST_F(BorderTest, GreyscaleTouchesOnlyThePlayArea) {
    // R 200, G 100, B 50, alpha 0x80: 0.212671 * 200 + 0.71516 * 100 + 0.072169 * 50 = 117.66.
    const uint32_t Colour = 0x803264C8;
    MakeInsetLand();
    Fill(0, 0, 1023, 511, 0, Colour);
    MakeLandGrey();
    EXPECT_EQ(C(100, 40), 0x80767676u);
    EXPECT_EQ(C(923, 511), 0x80767676u);
    EXPECT_EQ(C(99, 300), Colour);
    EXPECT_EQ(C(500, 39), Colour);
    // Half-size colours: the plain average, (200 + 100 + 50) / 3 = 116.
    MakeInsetLand(0x2);
    Fill(0, 0, 1023, 511, 0, Colour);
    MakeLandGrey();
    EXPECT_EQ(LandColors[20][50], 0x80747474u);
    EXPECT_EQ(LandColors[255][461], 0x80747474u);
    EXPECT_EQ(LandColors[19][50], Colour);
    EXPECT_EQ(LandColors[100][49], Colour);
}

// ---- Map folders ----

// Surfaces made on request by name instead of read from files; keyed "<path kind>:<name>".
std::map<std::string, std::function<SDL_Surface*()>> FakeImages;
std::vector<std::string> ImageRequests;

SDL_Surface* FakeImageLoader(TDataPath Path, std::string_view Name, int32_t Flags) {
    const std::string Key = std::to_string(Path) + ":" + std::string(Name);
    ImageRequests.push_back(Key);
    auto It = FakeImages.find(Key);
    if (It == FakeImages.end()) {
        if (Flags & ilCritical) ReportError("Missing critical image " + Key, true);
        return nullptr;
    }
    return It->second();
}

class MapFolderTest : public LandTest {
  protected:
    void SetUp() override {
        LandTest::SetUp();
        char Template[] = "/tmp/zb_map_folder_XXXXXX";
        Root = mkdtemp(Template);
        fs::create_directories(Root / "data" / "Maps" / "Test");
        fs::create_directories(Root / "user");
        DataPrefix = (Root / "data").c_str();
        UserPrefix = (Root / "user").c_str();
        InitModules({modDataLayer});
        DataPaths[dpMap] = "/Maps/Test";
        MapImageLoader = FakeImageLoader;
        ImageRequests.clear();
        // The land is not sized before a map folder is read.
        LAND_WIDTH = LAND_HEIGHT = 0;
        FreeModules({modLand});
    }
    void TearDown() override {
        FakeImages.clear();
        if (LandBackSurface) SDL_FreeSurface(LandBackSurface);
        LandBackSurface = nullptr;
        MapImageLoader = LoadDataImage;
        DataPaths[dpMap].clear();
        GrayscaleMode = false;
        FreeModules({modDataLayer});
        fs::remove_all(Root);
        LandTest::TearDown();
    }
    void WriteCfg(const std::string& Text) { std::ofstream(Root / "data" / "Maps" / "Test" / "map.cfg") << Text; }
    template <typename TPixel>
    static void AddImage(TDataPath Path, const std::string& Name, int32_t W, int32_t H, TPixel Pixel) {
        FakeImages[std::to_string(Path) + ":" + Name] = [=] { return MakeSurface(W, H, Pixel).release(); };
    }
    static void AddGreyImage(TDataPath Path, const std::string& Name) {
        FakeImages[std::to_string(Path) + ":" + Name] = [] {
            return SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 8, SDL_PIXELFORMAT_INDEX8);
        };
    }

    fs::path Root;
};

// RGBA32 pixels as the surfaces hold them: red in the low byte.
constexpr uint32_t Px(uint8_t R, uint8_t G, uint8_t B, uint8_t A = 255) {
    return uint32_t(R) | uint32_t(G) << 8 | uint32_t(B) << 16 | uint32_t(A) << 24;
}

TEST_F(MapFolderTest, HogLimitComesFromTheSecondLineOfMapCfg) {
    struct {
        const char* Name;
        std::string Cfg;  // empty: no file
        uint32_t Limit;
    } const Cases[] = {
        {"number", "Nature\n24\n", 24},
        {"no line end", "Nature\r\n7", 7},
        {"not a number", "Nature\nabc\n", 18},
        {"trailing letters", "Nature\n12abc\n", 18},
        {"negative", "Nature\n-4\n", 18},
        {"zero", "Nature\n0\n", 18},
        {"one line", "Nature\n", 18},
        {"over-long line", "Nature\n" + std::string(300, '1') + "\n", 18},
        {"no file", "", 18},
    };
    for (const auto& C : Cases) {
        fs::remove(Root / "data" / "Maps" / "Test" / "map.cfg");
        if (!C.Cfg.empty()) WriteCfg(C.Cfg);
        MapHogLimit = 99;
        ReadMapHogLimit();
        EXPECT_EQ(MapHogLimit, C.Limit) << C.Name;
    }
    WriteCfg("Nature\n" + std::string(300, '1') + "\n");
    ReadMapHogLimit();
    EXPECT_EQ(LastConsoleLine, "Map config line too long: /Maps/Test/map.cfg");
}

TEST_F(MapFolderTest, AnImageSizesTheLandAndBecomesObjectLand) {
    WriteCfg("Nature\n12\n");
    // 300 x 200: opaque in its left half only.
    AddImage(dpMap, "map", 300, 200, [](int32_t X, int32_t) { return X < 150 ? Px(10, 20, 30) : 0u; });
    LoadMapImage();
    ASSERT_TRUE(NoFatalError);
    EXPECT_EQ(LAND_WIDTH, 512);
    EXPECT_EQ(LAND_HEIGHT, 256);
    EXPECT_EQ(LeftX, 106);
    EXPECT_EQ(RightX, 405);
    EXPECT_EQ(TopY, 56);
    EXPECT_EQ(playWidth, 300);
    EXPECT_EQ(playHeight, 200);
    EXPECT_EQ(MapHogLimit, 12u);
    EXPECT_EQ(W(106, 56), lfObject);
    EXPECT_EQ(C(106, 56), Px(10, 20, 30));
    EXPECT_EQ(W(255, 255), lfObject);
    EXPECT_EQ(W(256, 255), 0);
    EXPECT_EQ(W(105, 255), 0);
    EXPECT_EQ(W(200, 55), 0);
}

TEST_F(MapFolderTest, AMissingImageIsTakenFromTheMissionMaps) {
    AddImage(dpMissionMaps, "Test/map", 64, 32, [](int32_t, int32_t) { return Px(1, 2, 3); });
    LoadMapImage();
    EXPECT_EQ(LAND_WIDTH, 64);
    EXPECT_EQ(W(0, 0), lfObject);
    const std::string Mission = std::to_string(dpMissionMaps);
    EXPECT_NE(std::find(ImageRequests.begin(), ImageRequests.end(), Mission + ":Test/mask"), ImageRequests.end());
}

TEST_F(MapFolderTest, TheMaskRewritesTheWordsOfItsColouredPixels) {
    // One column per mask colour over an image that is opaque everywhere.
    const uint32_t MaskColours[] = {
        Px(0, 0, 0, 0), Px(255, 255, 255), Px(0, 0, 0),     Px(200, 0, 0),
        Px(0, 0, 90),   Px(0, 60, 0),      Px(255, 255, 0), Px(9, 9, 9, 128),
    };
    const uint16_t Words[] = {0,
                              lfObject,
                              lfBasic,
                              lfIndestructible,
                              lfObject | lfIce,
                              lfObject | lfBouncy,
                              lfObject /* other colour: kept */,
                              lfObject};
    AddImage(dpMap, "map", 8, 4, [](int32_t, int32_t) { return Px(5, 5, 5); });
    AddImage(dpMap, "mask", 8, 4, [&](int32_t X, int32_t) { return MaskColours[X]; });
    AddImage(dpTheme, "LandBackTex", 4, 4, [](int32_t, int32_t) { return Px(7, 7, 7); });
    LoadMapImage();
    ASSERT_EQ(LAND_WIDTH, 8);
    for (int32_t X = 0; X < 8; ++X) EXPECT_EQ(W(X, 2), Words[X]) << X;
    EXPECT_EQ(C(0, 2), Px(5, 5, 5));  // the mask changes no colour
    // Black land asks for the background texture.
    EXPECT_FALSE(NoLandBackground);
    ASSERT_NE(LandBackSurface, nullptr);
}

TEST_F(MapFolderTest, AMaskAloneSizesTheLandAndWithoutBlackNeedsNoBackground) {
    WriteCfg("Nature\n30\n");
    AddImage(dpMap, "mask", 100, 50, [](int32_t X, int32_t) { return X < 50 ? Px(255, 0, 0) : 0u; });
    AddImage(dpTheme, "LandBackTex", 4, 4, [](int32_t, int32_t) { return Px(7, 7, 7); });
    LoadMapMask();
    EXPECT_EQ(LAND_WIDTH, 128);
    EXPECT_EQ(LAND_HEIGHT, 64);
    EXPECT_EQ(LeftX, 14);
    EXPECT_EQ(TopY, 14);
    EXPECT_EQ(MapHogLimit, 30u);
    EXPECT_EQ(W(14, 14), lfIndestructible);
    EXPECT_EQ(W(64, 14), 0);
    EXPECT_TRUE(NoLandBackground);
    EXPECT_EQ(LandBackSurface, nullptr);
}

TEST_F(MapFolderTest, AMaskLargerThanTheLandIsClippedAndANon32BitMaskIgnored) {
    AddImage(dpMap, "map", 16, 16, [](int32_t, int32_t) { return Px(5, 5, 5); });
    AddImage(dpMap, "mask", 40, 40, [](int32_t, int32_t) { return Px(0, 0, 0); });
    LoadMapImage();
    EXPECT_EQ(CountWords(lfBasic), 16 * 16);

    FreeModules({modLand});
    LAND_WIDTH = LAND_HEIGHT = 0;
    AddGreyImage(dpMap, "mask");
    LoadMapMask();
    EXPECT_EQ(LAND_WIDTH, 0);
    EXPECT_TRUE(NoFatalError);
}

TEST_F(MapFolderTest, BadImagesEndTheRun) {
    AddGreyImage(dpMap, "map");
    EXPECT_EXIT(LoadMapImage(), FailedExit, "Map should be 32bit");
    // An absurd size is refused before any land is sized for it; the pixels are never read.
    static uint32_t Row[4];
    FakeImages[std::to_string(dpMap) + ":map"] = [] {
        return SDL_CreateRGBSurfaceWithFormatFrom(Row, MaxMapImageSide + 1, 1, 32, 0, SDL_PIXELFORMAT_RGBA32);
    };
    EXPECT_EXIT(LoadMapImage(), FailedExit, "Map dimensions too big!");
}

TEST_F(MapFolderTest, AnAbsurdImageIsRefusedFromItsHeaderBeforeDecoding) {
    // Only the header of a PNG claiming 100000 x 100000 pixels; the loader would give a small image.
    AddImage(dpMap, "mask", 8, 8, [](int32_t, int32_t) { return Px(0, 0, 0); });
    std::string Head = "\x89PNG\r\n\x1a\n";
    Head += std::string("\0\0\0\x0dIHDR", 8);
    Head += std::string("\0\x01\x86\xa0\0\x01\x86\xa0", 8);
    std::ofstream(Root / "data" / "Maps" / "Test" / "mask.png", std::ios::binary) << Head;
    EXPECT_EXIT(LoadMapMask(), FailedExit, "Map dimensions too big!");
    // A header within the limits goes on to the loader.
    Head.replace(16, 8, std::string("\0\0\0\x08\0\0\0\x08", 8));
    std::ofstream(Root / "data" / "Maps" / "Test" / "mask.png", std::ios::binary) << Head;
    LoadMapMask();
    EXPECT_EQ(LAND_WIDTH, 8);
    EXPECT_EQ(CountWords(lfBasic), 64);
}

// ---- The whole entry on the generated data set ----

class GenerateLandTest : public LandTest {
  protected:
    void SetUp() override {
        LandTest::SetUp();
        if (!fs::exists(fs::path(ZB_TEST_DATA_DIR) / "Maps" / "Bridges" / "mask.png"))
            GTEST_SKIP() << "the generated data set has no map folders yet";
        char Template[] = "/tmp/zb_generate_land_XXXXXX";
        User = mkdtemp(Template);
        DataPrefix = ZB_TEST_DATA_DIR;
        UserPrefix = User.c_str();
        InitModules({modDataLayer});
        FreeModules({modLand});
        LAND_WIDTH = LAND_HEIGHT = 0;
        DataPaths[dpTheme] = DataPaths[dpThemes] + "/Nature";
    }
    void TearDown() override {
        if (LandBackSurface) SDL_FreeSurface(LandBackSurface);
        LandBackSurface = nullptr;
        DataPaths[dpMap].clear();
        GameFlags = 0;
        FreeModules({modDataLayer});
        if (!User.empty()) fs::remove_all(User);
        LandTest::TearDown();
    }
    fs::path User;
};

TEST_F(GenerateLandTest, AnImageWithAMaskKeepsItsColoursAndGetsNoObjects) {
    DataPaths[dpMap] = DataPaths[dpMaps] + "/Bridges";
    GenerateLand();
    ASSERT_TRUE(NoFatalError);
    EXPECT_FALSE(LandFromMask);
    EXPECT_EQ(MapHogLimit, 12u);
    EXPECT_EQ(LAND_WIDTH, 2048);
    EXPECT_EQ(playWidth, 1536);
    // 1536 x 768 centred on 2048 x 1024: the bridge (plank colour, bouncy object land) ...
    const int32_t BridgeX = LeftX + 768, BridgeY = TopY + 384 + 6;
    EXPECT_EQ(W(BridgeX, BridgeY), lfObject | lfBouncy);
    EXPECT_EQ(C(BridgeX, BridgeY), 0xFF3C6EA0u);
    // ... the cliffs' cores indestructible, their upper parts destructible.
    EXPECT_EQ(W(LeftX + 100, TopY + 700), lfIndestructible);
    EXPECT_EQ(W(LeftX + 100, TopY + 500), lfBasic);
    // No theme object was placed: every solid cell is one the mask wrote.
    for (uint16_t V : LandCollision.Cells)
        ASSERT_TRUE(V == 0 || V == lfBasic || V == lfIndestructible || V == (lfObject | lfBouncy)) << V;
}

TEST_F(GenerateLandTest, AMaskAloneIsColouredByTheThemeAndBordered) {
    DataPaths[dpMap] = DataPaths[dpMaps] + "/Caverns";
    GenerateLand();
    ASSERT_TRUE(NoFatalError);
    EXPECT_TRUE(LandFromMask);
    EXPECT_EQ(MapHogLimit, 16u);
    EXPECT_EQ(LAND_WIDTH, 2048);
    // Its ceiling fills the top rows: a border.
    EXPECT_TRUE(LandBorderActive);
    EXPECT_EQ(W(0, 0), lfIndestructible);
    EXPECT_EQ(C(0, 0), BorderStripeColor(0, 0));
    // Destructible land took the theme's texture.
    const int32_t X = 300, Y = LAND_HEIGHT - 10;
    ASSERT_EQ(W(X, Y), lfBasic);
    EXPECT_EQ(C(X, Y) >> 24, 0xFFu);
    EXPECT_NE(C(X, Y) & 0xFFFFFF, 0u);
    // The red pillars stay indestructible under the colours.
    EXPECT_EQ(W(512, 500), lfIndestructible);
}

TEST_F(GenerateLandTest, GreyscaleAndBottomBorderApplyToAGeneratedLand) {
    MapGen = mgDrawn;
    cFeatureSize = 12;
    GrayscaleMode = true;
    GameFlags = gfBottomBorder | gfDisableGirders;
    FreeModules({modDrawnLand});
    std::string Stroke;
    for (int X : {0, 4096}) {
        Stroke += static_cast<char>(X >> 8);
        Stroke += static_cast<char>(X & 0xFF);
        Stroke += std::string("\x07\x00", 2);
        Stroke += static_cast<char>(X == 0 ? 0x80 | 60 : 60);
    }
    AppendDrawnPoints(Stroke);
    GenerateLand();
    FreeModules({modDrawnLand});
    GrayscaleMode = false;
    ASSERT_TRUE(NoFatalError);
    EXPECT_FALSE(MapHasGirders);
    EXPECT_FALSE(LandBorderActive);
    // The drawn ground: grey texture.
    const uint32_t Ground = C(2000, 1792);
    ASSERT_EQ(W(2000, 1792), lfBasic);
    EXPECT_EQ(Ground & 0xFF, (Ground >> 8) & 0xFF);
    EXPECT_EQ(Ground & 0xFF, (Ground >> 16) & 0xFF);
    // The bottom border: its stripes were painted before the grey, so yellow became grey too.
    EXPECT_EQ(W(100, 2024), lfIndestructible);
    EXPECT_EQ(W(100, 2023), lfBasic);
    EXPECT_EQ(C(0, 2047), 0xFFEDEDEDu);  // yellow: 0.212671 * 255 + 0.71516 * 255 = 236.6
    EXPECT_EQ(C(16, 2047), 0xFF000000u);
}

TEST_F(GenerateLandTest, ABorderlessLandAtAWorldEdgeGetsNarrowedPlayBounds) {
    // Template 39: 1536 x 512 in the middle of a 2048-wide land, open at the top.
    auto Generate = [](TWorldEdge Edge) {
        MapGen = mgRandom;
        TemplateFilter = 6;
        TemplateNumber = 39;
        WorldEdge = Edge;
        SeedRandom("edges", false);
        GenerateLand();
    };
    Generate(weNone);
    ASSERT_TRUE(NoFatalError);
    ASSERT_FALSE(LandBorderActive);
    EXPECT_EQ(LeftX, (LAND_WIDTH - 1536) / 2);

    FreeModules({modLand});
    LAND_WIDTH = LAND_HEIGHT = 0;
    Generate(weWrap);
    ASSERT_FALSE(LandBorderActive);
    int32_t First = -1, Last = -1;
    for (int32_t X = 0; X < LAND_WIDTH; ++X)
        for (int32_t Y = 0; Y < LAND_HEIGHT; ++Y)
            if (W(X, Y) != 0) {
                if (First < 0) First = X;
                Last = X;
                break;
            }
    ASSERT_GE(First, 0);
    EXPECT_EQ(LeftX, std::max(0, First - 200));
    EXPECT_NE(LeftX, (LAND_WIDTH - 1536) / 2);
    EXPECT_EQ(RightX, std::min(LAND_WIDTH - 1, Last + 200));
    WorldEdge = weNone;
}

// ---- Forts ----

// Two stand-in clans; only their addresses matter here.
int ClanA, ClanB;
std::string FortOf(PClan Clan) {
    return reinterpret_cast<int*>(Clan) == &ClanA ? "Alpha" : "Beta";
}
int32_t TwoClans() {
    return 2;
}

class FortsTest : public MapFolderTest {
  protected:
    void SetUp() override {
        MapFolderTest::SetUp();
        FortClanCount = TwoClans;
        FortNameOfClan = FortOf;
        ClanSlotsByCreation.fill(nullptr);
        ClanSlotsByCreation[0] = reinterpret_cast<PClan>(&ClanA);
        ClanSlotsByCreation[1] = reinterpret_cast<PClan>(&ClanB);
        cFeatureSize = 1;
    }
    void TearDown() override {
        FortClanCount = nullptr;
        FortNameOfClan = nullptr;
        ClanSlotsByCreation.fill(nullptr);
        MapFolderTest::TearDown();
    }
};

TEST_F(FortsTest, EachClanGetsItsFortSideBySide) {
    // 100 x 50 forts, opaque in their left 10 columns only, so a mirrored one shows on the right.
    for (const char* Name : {"AlphaL", "BetaL"})
        AddImage(dpForts, Name, 100, 50, [](int32_t X, int32_t) { return X < 10 ? Px(1, 1, 1) : 0u; });
    SeedRandom("forts", false);
    GenerateFortsLand();
    ASSERT_TRUE(NoFatalError);
    // Fort width 1 * 20 + 1084 = 1104, two of them.
    EXPECT_EQ(playWidth, 2208);
    EXPECT_EQ(LAND_WIDTH, 4096);
    EXPECT_EQ(LAND_HEIGHT, 2048);
    EXPECT_EQ(LeftX, 944);
    EXPECT_EQ(TopY, 848);
    EXPECT_EQ(playHeight, 1200);
    // Left slot: the left-hand image at 944 + (1104 - 100) / 2 = 1446, on the last rows.
    EXPECT_EQ(W(1446, 1998), lfObject);
    EXPECT_EQ(W(1455, 2047), lfObject);
    EXPECT_EQ(W(1456, 2047), 0);
    EXPECT_EQ(W(1446, 1997), 0);
    // Right slot: no right-hand image, so the left-hand one mirrored at 2550.
    EXPECT_EQ(W(2550, 2047), 0);
    EXPECT_EQ(W(2639, 2047), 0);
    EXPECT_EQ(W(2640, 2047), lfObject);
    EXPECT_EQ(W(2649, 2047), lfObject);
    // The clans were only reordered, never lost.
    EXPECT_NE(ClanSlotsByCreation[0], ClanSlotsByCreation[1]);
    const std::string Forts = std::to_string(dpForts);
    const std::string Right = Forts + ":" + FortOf(ClanSlotsByCreation[1]) + "R";
    EXPECT_NE(std::find(ImageRequests.begin(), ImageRequests.end(), Right), ImageRequests.end());
}

TEST_F(FortsTest, NoClansIsAClearError) {
    FortClanCount = [] { return 0; };
    EXPECT_EXIT(GenerateFortsLand(), FailedExit, "Forts land: there are no clans");
}

TEST_F(FortsTest, AFortNameLeavingTheDataFoldersIsRefused) {
    FortNameOfClan = [](PClan) { return std::string("../../etc/passwd"); };
    EXPECT_EXIT(GenerateFortsLand(), FailedExit, "Refused fort name");
}

// ---- The whole land stays the same land ----

// A fingerprint of everything a generated land hands on to the game: both grids, the play area
// and the state of the random generator afterwards (so a changed number or order of draws shows
// even where the land happens to come out alike). The expected values were taken from the
// straightforward searches; any faster search must reproduce them bit for bit.
struct TWholeLandCase {
    const char* Theme;
    TMapGen Gen;
    uint32_t Filter;
    int32_t Number;
    const char* Seed;
    uint64_t Fingerprint;
    // The switches that send the land down other paths: borders, edges, quality, grey, a map
    // folder (mask or image) in place of the generator.
    uint32_t Flags = 0;
    uint32_t Quality = 0;
    bool Grey = false;
    TWorldEdge Edge = weNone;
    const char* Map = nullptr;
};

// A hand-drawn map: a ground line across the reference space and a few hills, each stroke
// reaching over the edges of the play area.
std::string DrawnStrokes() {
    std::string Data;
    auto Point = [&](int X, int Y, int Flags) {
        Data += static_cast<char>((X >> 8) & 0xFF);
        Data += static_cast<char>(X & 0xFF);
        Data += static_cast<char>((Y >> 8) & 0xFF);
        Data += static_cast<char>(Y & 0xFF);
        Data += static_cast<char>(Flags);
    };
    Point(0, 1900, 0x80 | 40);
    for (int X = 256; X <= 4096; X += 256) Point(X, 1900 - (X / 256 % 4) * 200, 40);
    for (int H = 0; H < 6; ++H) {
        Point(300 + H * 600, 1200, 0x80 | 25);
        Point(500 + H * 600, 900, 25);
    }
    // An eraser stroke through the middle hill.
    Point(1800, 1000, 0x80 | 0x40 | 8);
    Point(2100, 1500, 0x40 | 8);
    return Data;
}

uint64_t Fnv(uint64_t H, const void* Data, size_t Size) {
    const auto* P = static_cast<const uint8_t*>(Data);
    for (size_t I = 0; I < Size; ++I) H = (H ^ P[I]) * 0x100000001B3ull;
    return H;
}

uint64_t LandFingerprint() {
    uint64_t H = 0xCBF29CE484222325ull;
    H = Fnv(H, LandCollision.Cells.data(), LandCollision.Cells.size() * sizeof(uint16_t));
    H = Fnv(H, LandColors.Cells.data(), LandColors.Cells.size() * sizeof(uint32_t));
    const int32_t Bounds[] = {LAND_WIDTH, LAND_HEIGHT, LeftX, RightX, TopY, int32_t(MapHogLimit)};
    H = Fnv(H, Bounds, sizeof Bounds);
    const uint32_t Next = RandomBelow(0x7FFFFFFF);
    return Fnv(H, &Next, sizeof Next);
}

class WholeLandTest : public GenerateLandTest, public ::testing::WithParamInterface<TWholeLandCase> {};

TEST_P(WholeLandTest, SameSeedSameThemeGiveTheSameLandAndDraws) {
    const TWholeLandCase& Case = GetParam();
    DataPaths[dpTheme] = DataPaths[dpThemes] + "/" + Case.Theme;
    if (Case.Map) DataPaths[dpMap] = DataPaths[dpMaps] + "/" + Case.Map;
    MapGen = Case.Gen;
    cFeatureSize = 12;
    TemplateFilter = Case.Filter;
    TemplateNumber = Case.Number;
    GameFlags = Case.Flags;
    QualityFlags = Case.Quality;
    GrayscaleMode = Case.Grey;
    WorldEdge = Case.Edge;
    // As in a fresh process: only some sources say whether girders are wanted.
    MapHasGirders = false;
    FreeModules({modDrawnLand});
    if (Case.Gen == mgDrawn) AppendDrawnPoints(DrawnStrokes());
    SeedRandom(Case.Seed, false);
    GenerateLand();
    FreeModules({modDrawnLand});
    GrayscaleMode = false;
    WorldEdge = weNone;
    ASSERT_TRUE(NoFatalError);
    const uint64_t Fingerprint = LandFingerprint();
    EXPECT_EQ(Fingerprint, Case.Fingerprint) << std::hex << Fingerprint;
}

INSTANTIATE_TEST_SUITE_P(
    ThemesAndGenerators, WholeLandTest,
    ::testing::Values(
        TWholeLandCase{"Nature", mgRandom, 6, 41, "{whole 1}", 0xFDA2CDC7CC3C8902ull},
        TWholeLandCase{"Nature", mgRandom, 0, 0, "{whole 2}", 0xCEFA38CE12D6618Eull},
        TWholeLandCase{"Nature", mgMaze, 0, 0, "{whole 3}", 0x41A76E7B942F4E0Cull},
        TWholeLandCase{"Desert", mgPerlin, 2, 0, "{whole 4}", 0xA1209A7EBE62AEEBull},
        TWholeLandCase{"Desert", mgRandom, 1, 0, "{whole 5}", 0xAB8A0EA9B8898407ull},
        TWholeLandCase{"Snow", mgRandom, 3, 0, "{whole 6}", 0xD414E2EAA5B2C75Aull},
        TWholeLandCase{"Snow", mgMaze, 4, 0, "{whole 7}", 0xA35B97BAFC33FEAFull},
        TWholeLandCase{"Nature", mgDrawn, 0, 0, "{whole 8}", 0xCA42C91D2A3B1E59ull},
        TWholeLandCase{"Nature", mgPerlin, 4, 0, "{whole 9}", 0x168308FD3224866Aull},
        TWholeLandCase{"Nature", mgPerlin, 0, 0, "{whole 10}", 0x8DB4DB42E26BC9B4ull, gfShoppaBorder, 0, false,
                       weBounce},
        TWholeLandCase{"Nature", mgRandom, 6, 41, "{whole 11}", 0xB2A444A7F2643FE0ull, gfBorder | gfBottomBorder},
        TWholeLandCase{"Desert", mgRandom, 2, 0, "{whole 12}", 0xB5497DD4BDFE4C26ull, 0, 0, true, weWrap},
        TWholeLandCase{"Snow", mgMaze, 1, 0, "{whole 13}", 0xA6C6A57CDBE9C66Eull, 0, rqHalfColourMap},
        TWholeLandCase{"Nature", mgRandom, 5, 0, "{whole 14}", 0x2F539031BEF04F78ull, gfShoppaBorder, rqHalfColourMap,
                       true},
        TWholeLandCase{"Nature", mgRandom, 0, 0, "{whole 15}", 0xDF784D79C15E3B2Dull, 0, 0, false, weNone, "Caverns"},
        TWholeLandCase{"Desert", mgRandom, 0, 0, "{whole 16}", 0x3599FC847124B248ull, 0, 0, false, weNone, "Bridges"}));

}  // namespace
