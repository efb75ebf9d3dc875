// Land colouring from the theme: the texture tiled from the top left, the border decoration of
// land runs, the copy into the colour grid, striped edges, gap filling, and the whole colouring
// with images read from a theme folder.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/cmd_settings.h"
#include "core/data_layer.h"
#include "core/entry.h"
#include "core/variables.h"
#include "land_fixture.h"
#include "presentation/store.h"
#include "terrain/land_colour.h"
#include "terrain/land_gen.h"
#include "terrain/theme.h"
#include "theme_fixture.h"

namespace {

using theme_test::FatalExit;
using TSurface = zbtest::TSurfaceHolder;

uint32_t GetPixel(SDL_Surface* S, int32_t X, int32_t Y) {
    return zbtest::SurfacePixel(S, X, Y);
}
void SetPixel(SDL_Surface* S, int32_t X, int32_t Y, uint32_t P) {
    zbtest::SurfacePixel(S, X, Y) = P;
}
// A colour that tells where it came from: pixel (x, y) of a test image.
uint32_t Marked(int32_t X, int32_t Y, uint32_t Tag) {
    return 0xFF000000u | (Tag << 16) | (uint32_t(Y) << 8) | uint32_t(X);
}

class LandColourTest : public LandTest {
  protected:
    void SetUp() override {
        LandTest::SetUp();
        char Template[] = "/tmp/zb_colour_XXXXXX";
        Root = mkdtemp(Template);
        std::filesystem::create_directories(Root / "data/Themes/Test");
        std::filesystem::create_directories(Root / "user");
        DataPrefix = (Root / "data").c_str();
        UserPrefix = (Root / "user").c_str();
        InitModules({modDataLayer});
        for (size_t I = 0; I < DataPaths.size(); ++I) DataPaths[I] = std::string(DataPathsDefault[I]);
        DataPaths[dpTheme] = "/Themes/Test";
        MaxTextureSize = 1024;
        LandFromMask = false;
        GameFlags = 0;
        ThemeSprays.Count = 0;
    }
    void TearDown() override {
        if (LandBackSurface) SDL_FreeSurface(LandBackSurface);
        LandBackSurface = nullptr;
        FreeModules({modDataLayer});
        std::filesystem::remove_all(Root);
        GrayscaleMode = false;
        LandTest::TearDown();
    }
    void WriteImage(const char* Name, int32_t W, int32_t H, const std::function<uint32_t(int32_t, int32_t)>& Px) {
        TSurface S = zbtest::FilledSurface(W, H, 0);
        for (int32_t Y = 0; Y < H; ++Y)
            for (int32_t X = 0; X < W; ++X) SetPixel(S.get(), X, Y, Px(X, Y));
        ASSERT_EQ(IMG_SavePNG(S.get(), (Root / "data/Themes/Test" / (std::string(Name) + ".png")).c_str()), 0);
    }
    // A one-column border image: rows 0-15 tagged 1, rows 16-31 tagged 2, row number in green.
    void WriteBorder() {
        WriteImage("Border", 1, 32, [](int32_t, int32_t Y) { return Marked(0, Y, Y < 16 ? 1 : 2); });
    }
    // A fresh land; the game variables' init resets the theme folder, so it is set again.
    void Land(uint32_t W, uint32_t H, uint32_t Quality = 0) {
        if (LandBackSurface) SDL_FreeSurface(LandBackSurface);  // the fixture's land drops it
        LandBackSurface = nullptr;
        MakeLand(W, H, Quality);
        DataPaths[dpTheme] = "/Themes/Test";
    }
    TSurface LandSurface() { return zbtest::FilledSurface(LAND_WIDTH, LAND_HEIGHT, 0xFF101010u); }
    std::filesystem::path Root;
};

TEST_F(LandColourTest, TextureIsTiledFromTheTopLeft) {
    Land(4096, 2048);
    WriteImage("LandTex", 3, 3, [](int32_t X, int32_t Y) { return Marked(X, Y, 7); });
    WriteImage("LandBackTex", 2, 2, [](int32_t, int32_t) { return 0xFF0000FFu; });
    TSurface S = LandSurface();
    GrayscaleMode = true;
    ColorizeLand(S.get());
    // Pixel (x, y) is texture pixel (x mod 3, y mod 3): 4095 = 3 * 1365, 2047 = 3 * 682 + 1.
    EXPECT_EQ(GetPixel(S.get(), 4095, 2047), Marked(0, 1, 7));
    EXPECT_EQ(GetPixel(S.get(), 4, 5), Marked(1, 2, 7));
    EXPECT_EQ(GetPixel(S.get(), 2, 0), Marked(2, 0, 7));
    // The background texture is loaded, and grey in greyscale mode.
    ASSERT_NE(LandBackSurface, nullptr);
    EXPECT_EQ(GetPixel(LandBackSurface, 0, 0), 0xFF363636u);  // red 255 -> grey 54
}

TEST_F(LandColourTest, TextureWiderAndTallerThanTheLand) {
    WriteImage("LandTex", 300, 300, [](int32_t X, int32_t Y) { return Marked(X & 0xFF, Y & 0xFF, 1); });
    TSurface S = LandSurface();
    ColorizeLand(S.get());
    EXPECT_EQ(GetPixel(S.get(), 255, 255), Marked(255, 255, 1));
    EXPECT_EQ(LandBackSurface, nullptr);  // not critical: no file, no background
}

TEST_F(LandColourTest, BorderDecoratesTheTopAndBottomOfRuns) {
    WriteBorder();
    // Column 10: a run of rows 50..59 (10 rows). Column 20: rows 100..139 (40 rows). Column 30:
    // rows 0..29, starting at the top. Column 40: rows 200..255, reaching the last row.
    Fill(10, 50, 10, 59, lfBasic, 0);
    Fill(20, 100, 20, 139, lfBasic, 0);
    Fill(30, 0, 30, 29, lfBasic, 0);
    Fill(40, 200, 40, 255, lfBasic, 0);
    Fill(50, 100, 50, 139, lfObject, 0);  // not basic land
    TSurface S = LandSurface();
    DrawLandBorderImage(S.get());
    for (int32_t I = 0; I < 10; ++I) EXPECT_EQ(GetPixel(S.get(), 10, 50 + I), Marked(0, I, 1)) << I;
    EXPECT_EQ(GetPixel(S.get(), 10, 60), 0xFF101010u);
    for (int32_t I = 0; I < 16; ++I) {
        EXPECT_EQ(GetPixel(S.get(), 20, 100 + I), Marked(0, I, 1));
        EXPECT_EQ(GetPixel(S.get(), 20, 124 + I), Marked(0, 16 + I, 2));
    }
    EXPECT_EQ(GetPixel(S.get(), 20, 117), 0xFF101010u);
    EXPECT_EQ(GetPixel(S.get(), 30, 0), 0xFF101010u);        // no top strip at row 0
    EXPECT_EQ(GetPixel(S.get(), 30, 29), Marked(0, 31, 2));  // but a bottom strip
    EXPECT_EQ(GetPixel(S.get(), 40, 200), Marked(0, 0, 1));
    EXPECT_EQ(GetPixel(S.get(), 40, 255), 0xFF101010u);  // no bottom strip at the last row
    EXPECT_EQ(GetPixel(S.get(), 50, 100), 0xFF101010u);

    // Land from a mask: any land counts.
    LandFromMask = true;
    TSurface M = LandSurface();
    DrawLandBorderImage(M.get());
    EXPECT_EQ(GetPixel(M.get(), 50, 100), Marked(0, 0, 1));
}

TEST_F(LandColourTest, CopyTakesOnlyCellsWithSomething) {
    TSurface S = zbtest::FilledSurface(LAND_WIDTH, LAND_HEIGHT, 0);
    for (int32_t Y = 0; Y < 4; ++Y)
        for (int32_t X = 0; X < 4; ++X) SetPixel(S.get(), X, Y, Marked(X, Y, 3));
    W(1, 1) = lfBasic;
    W(2, 2) = 0x0001;  // a stamp counts
    CopySurfaceToLand(S.get());
    EXPECT_EQ(C(1, 1), Marked(1, 1, 3));
    EXPECT_EQ(C(2, 2), Marked(2, 2, 3));
    EXPECT_EQ(C(0, 0), 0u);
    // Half-size colours: the last cell of each 2 x 2 block with something wins.
    Land(256, 256, 0x2);
    Fill(0, 0, 1, 1, lfBasic, 0);
    CopySurfaceToLand(S.get());
    EXPECT_EQ(LandColors[0][0], Marked(1, 1, 3));
}

TEST_F(LandColourTest, StripedBordersMarkRunEnds) {
    const uint32_t Sentinel = 0xFF123456u;
    Fill(10, 10, 29, 29, lfBasic, Sentinel);  // 20 x 20
    Fill(60, 60, 64, 64, lfBasic, Sentinel);  // 5 x 5
    PaintStripedBorders();
    int32_t Left20 = 0, Left5 = 0;
    for (int32_t Y = 0; Y < LAND_HEIGHT; ++Y)
        for (int32_t X = 0; X < LAND_WIDTH; ++X) {
            if (C(X, Y) != Sentinel) continue;
            (X < 40 ? Left20 : Left5)++;
        }
    EXPECT_EQ(Left20, 16);  // the 4 x 4 middle
    EXPECT_EQ(Left5, 0);
    EXPECT_EQ(C(10, 10), ((10 + 10) & 16) ? 0xFF00FFFFu : 0xFF000000u);
    EXPECT_EQ(C(12, 10), ((12 + 10) & 16) ? 0xFF00FFFFu : 0xFF000000u);
    EXPECT_EQ(C(0, 0), 0u);  // empty cells keep their colour
}

TEST_F(LandColourTest, GapsNextToBasicLandAreFilled) {
    const uint32_t Ground = 0xFF2040A0u;
    // A cell directly below basic land.
    Fill(50, 50, 50, 50, lfBasic, Ground);
    // A cell directly above basic land, once without and once with a basic side neighbour.
    Fill(80, 81, 80, 81, lfBasic, Ground);
    Fill(90, 91, 90, 91, lfBasic, Ground);
    Fill(89, 90, 89, 90, lfBasic, 0xFF00FF00u);
    // The second pattern: left, lower left and two below.
    Fill(119, 120, 119, 121, lfBasic, 0xFF0000FFu);
    Fill(120, 122, 120, 122, lfBasic, Ground);
    // Object land never counts.
    Fill(150, 150, 150, 150, lfObject, Ground);
    FillLandGaps();
    EXPECT_EQ(W(50, 51), lfObject);
    EXPECT_EQ(C(50, 51), (Ground & 0x00FFFFFFu) | 0x80000000u);
    EXPECT_EQ(W(80, 80), 0);
    EXPECT_EQ(W(90, 90), lfObject);
    EXPECT_EQ(C(90, 90), 0x8000FF00u);  // the left neighbour comes first
    EXPECT_EQ(W(120, 120), lfObject);
    EXPECT_EQ(C(120, 120), 0x400000FFu);
    EXPECT_EQ(W(150, 151), 0);
    // Nothing outside the columns LeftX + 2 .. RightX - 2.
    Fill(1, 10, 1, 10, lfBasic, Ground);
    FillLandGaps();
    EXPECT_EQ(W(1, 11), 0);

    // Neighbours in the next or the previous word of 64 cells: a gap whose only basic
    // neighbours in its row and the rows around lie across the word's edge.
    Land(256, 256, 0);
    Fill(63, 80, 63, 81, lfBasic, 0xFF112233u);    // left and lower left of (64, 80)
    Fill(64, 82, 64, 82, lfBasic, Ground);         // two below it
    Fill(128, 90, 128, 91, lfBasic, 0xFF445566u);  // right and lower right of (127, 90)
    Fill(127, 92, 127, 92, lfBasic, Ground);       // two below it
    FillLandGaps();
    EXPECT_EQ(W(64, 80), lfObject);
    EXPECT_EQ(C(64, 80), 0x40112233u);
    EXPECT_EQ(W(127, 90), lfObject);
    EXPECT_EQ(C(127, 90), 0x40445566u);

    // Half-size colours: only the word changes.
    Land(256, 256, 0x2);
    Fill(50, 50, 50, 50, lfBasic, Ground);
    FillLandGaps();
    EXPECT_EQ(W(50, 51), lfObject);
    EXPECT_EQ(LandColors[25][25], Ground);
}

TEST_F(LandColourTest, WholeColouringFromTheTheme) {
    WriteImage("LandTex", 4, 4, [](int32_t X, int32_t Y) { return Marked(X, Y, 5); });
    WriteBorder();
    Fill(20, 100, 200, 200, lfBasic, 0);
    RenderLandSurface();
    EXPECT_EQ(C(100, 100), Marked(0, 0, 1));   // the top strip
    EXPECT_EQ(C(101, 150), Marked(1, 2, 5));   // texture inside
    EXPECT_EQ(C(100, 200), Marked(0, 31, 2));  // the bottom strip
    EXPECT_EQ(C(100, 99), 0u);                 // air stays transparent
    // Striped edges instead of the border image.
    Land(256, 256);
    Fill(20, 100, 200, 200, lfBasic, 0);
    GameFlags = gfShoppaBorder;
    RenderLandSurface();
    EXPECT_EQ(C(100, 100), ((100 + 100) & 16) ? 0xFF00FFFFu : 0xFF000000u);
    EXPECT_EQ(C(101, 150), Marked(1, 2, 5));
}

using LandColourDeathTest = LandColourTest;

TEST_F(LandColourDeathTest, MissingLandTextureIsFatal) {
    EXPECT_EXIT(RenderLandSurface(), FatalExit, "Loading /Themes/Test/LandTex.png \\[flags: 10\\] failed");
    EXPECT_EXIT(CopySurfaceToLand(nullptr), FatalExit, "Assert \\(LandSurface <> nil\\) failed");
}

}  // namespace
