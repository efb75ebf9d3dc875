// Game variables: the two default passes, the land size from the quality flags, the language
// name, the window limits and the restore of the built-in tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/entry.h"
#include "core/random.h"
#include "core/variables.h"
#include "presentation/fonts.h"
#include "presentation/store.h"

namespace {

class VariablesTest : public ::testing::Test {
protected:
    void SetUp() override { PreInitVariables(); }
};

TEST_F(VariablesTest, DefaultsOfBothPasses) {
    EXPECT_EQ(WindowWidth, 1024);
    EXPECT_EQ(WindowHeight, 768);
    EXPECT_EQ(ScreenWidth, 1024);
    EXPECT_EQ(FrameIntervalMs, 8);
    EXPECT_EQ(TagDisplayMask, 7u);
    EXPECT_EQ(LocaleFileName, "en.txt");
    EXPECT_EQ(DataPrefix, "./");
    EXPECT_FLOAT_EQ(ZoomDefault, 2.0f);
    EXPECT_DOUBLE_EQ(ZoomHighest, 3.0);

    DesyncChecksum = 1234;
    GameTime = 99;
    InitModules({modVariables});
    EXPECT_EQ(DesyncChecksum, 0u);
    EXPECT_EQ(GameTime, 0u);
    EXPECT_EQ(TurnTime, 45000u);
    EXPECT_EQ(InitHealth, 100);
    EXPECT_EQ(MinesNum, 4u);
    EXPECT_EQ(Explosives, 2u);
    EXPECT_EQ(Ready, 5000);
    EXPECT_EQ(SDWarnedRound, -2);
    EXPECT_EQ(PlayerInputMask, 0xFFFFFFFFu);
    EXPECT_EQ(AimTargetPoint.X, AimNone);
    EXPECT_DOUBLE_EQ(ZoomRange, -2.0);
    EXPECT_EQ(ImageDigest, 1u);
    EXPECT_EQ(ChatSpeakerHogIndex, -1);
    EXPECT_TRUE(TurnClockTicking);
    EXPECT_TRUE(AutoCameraOn);
    EXPECT_TRUE(WindowFocused);
}

TEST_F(VariablesTest, PhysicsValuesHaveTheirExactMagnitudes) {
    InitModules({modVariables});
    EXPECT_EQ(DrownSpeed.Magnitude, 0x0F5C28F6u);
    EXPECT_EQ(GravityBase.Magnitude, 0x10624Eu);
    EXPECT_EQ(Gravity.Magnitude, 0x20C49Cu);
    EXPECT_EQ(CollisionDamping.Magnitude, 0xE6666666u);
    EXPECT_EQ(DamageFactor.Magnitude, 0x100000000u);
    EXPECT_EQ(WindSpeed.Magnitude, 0u);
    for (const zbFloat& f : {DrownSpeed, GravityBase, Gravity, CollisionDamping, DamageFactor}) EXPECT_FALSE(f.IsNeg);
}

struct LandCase {
    uint32_t quality;
    int32_t width, height;
};

TEST_F(VariablesTest, LandSizeFollowsTheSmallLandBit) {
    const std::vector<LandCase> cases = {
        {0, 4096, 2048},
        {0xFFFFFFFE, 4096, 2048},  // every reduction but the small land
        {1, 2048, 1024},
        {0xFFFFFFFF, 2048, 1024},
    };
    for (const LandCase& c : cases) {
        SCOPED_TRACE(c.quality);
        PreInitVariables();
        QualityFlags = c.quality;
        InitModules({modVariables});
        EXPECT_EQ(LAND_WIDTH, c.width);
        EXPECT_EQ(LAND_HEIGHT, c.height);
        EXPECT_EQ(WaterLine, c.height);
        // A coordinate is inside exactly when it has no bit of the mask.
        EXPECT_EQ(LandXBoundMask & (c.width - 1), 0);
        EXPECT_NE(LandXBoundMask & c.width, 0);
        EXPECT_EQ(LandYBoundMask & (c.height - 1), 0);
        EXPECT_NE(LandYBoundMask & c.height, 0);
    }
}

TEST_F(VariablesTest, SkySpanAndSuddenDeathFlakes) {
    InitModules({modVariables});
    EXPECT_EQ(SkyLeftBound, -3072);
    EXPECT_EQ(SkyRightBound, 7168);
    EXPECT_EQ(SkySpanWidth, 10240);
    EXPECT_EQ(SDFlakeCount, 75);

    // A half-pixel span rounds to even on both ends.
    ScreenWidth = 1;
    ZoomHighest = 2.5;
    ComputeSkySpan();
    EXPECT_EQ(SkyLeftBound, -2);
    EXPECT_EQ(SkyRightBound, LAND_WIDTH + 2);
}

struct LocaleCase {
    const char* file;
    const char* locale;
};

TEST_F(VariablesTest, LanguageNameIsTheFileNameBeforeItsFirstDot) {
    const std::vector<LocaleCase> cases = {
        {"en.txt", "en"}, {"pt_BR.txt", "pt_BR"}, {"de", "de"}, {"zh.CN.txt", "zh"}, {".txt", ""}};
    for (const LocaleCase& c : cases) {
        SCOPED_TRACE(c.file);
        LocaleFileName = c.file;
        InitModules({modVariables});
        EXPECT_EQ(LOCALE, c.locale);
    }
}

struct WindowCase {
    int32_t window, fullscreenGiven;
    int32_t fullscreen;
};

TEST_F(VariablesTest, FullscreenWidthDefaultsFromTheWindow) {
    const std::vector<WindowCase> cases = {{800, 0, 640}, {500, 0, 500}, {800, 1000, 1000}};
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.window);
        PreInitVariables();
        WindowWidth = c.window;
        FullscreenWidth = c.fullscreenGiven;
        InitModules({modVariables});
        EXPECT_EQ(FullscreenWidth, c.fullscreen);
    }
    // The window limits come from the screen size.
    PreInitVariables();
    ScreenWidth = 600;
    ScreenHeight = 400;
    InitModules({modVariables});
    EXPECT_EQ(MinWindowWidth, 600);
    EXPECT_EQ(MinWindowHeight, 400);
    EXPECT_EQ(FullscreenHeight, 480);
}

TEST_F(VariablesTest, ColoursBeforeATheme) {
    InitModules({modVariables});
    EXPECT_EQ(ClanColorPalette[0], 0xFFFF0204u);
    EXPECT_EQ(ClanColorPalette[8], 0xFFFFFF01u);
    EXPECT_EQ(ClanColorPalette[9], 0u);  // until the clan-colour file sets it
    // The component and packed border forms start out different.
    EXPECT_EQ(BorderRed, 80);
    EXPECT_EQ(BorderColor, 0x808080u);
    EXPECT_EQ(BorderColorOpaque, 0xFF808080u);
    EXPECT_EQ(WaterVertexColors[0].b, 125);
    EXPECT_EQ(WaterVertexColors[1].b, 157);
    EXPECT_EQ(SDWaterVertexColors[6].r, 150);
    EXPECT_EQ(SDWaterVertexColors[7].r, 182);
}

TEST_F(VariablesTest, EveryInitRestoresTheBuiltInTables) {
    InitModules({modVariables});
    DataPaths[dpTheme] = "/Themes/Snow";
    DataPaths[dpMap] = "/Maps/Cave";
    Fonts[fntBig].Height = 99;
    SpritesData[sprIceTexture].Width = 1;
    SpritesData[sprWater].Height = 77;
    MutedSounds[3] = true;
    AmmoShowExtra[5] = false;
    TeamSlots[2] = reinterpret_cast<PTeam>(8);
    InitModules({modVariables});
    EXPECT_EQ(DataPaths[dpTheme], "/Themes/Nature");
    EXPECT_EQ(DataPaths[dpMap], "");
    EXPECT_EQ(DataPaths[dpData], "//");
    EXPECT_EQ(DataPaths[dpMisc], "/misc");
    EXPECT_EQ(Fonts[fntBig].Height, 24);
    EXPECT_EQ(Fonts[fntSmallCJK].Name, "wqy-zenhei.ttc");
    EXPECT_EQ(SpritesData[sprIceTexture].Width, 128);
    EXPECT_EQ(SpritesData[sprIceTexture].ImageWidth, 128);
    EXPECT_EQ(SpritesData[sprWater].Height, -1);  // filled from the image when it loads
    EXPECT_EQ(SpritesData[sprAmGirder].Path, dpTheme);
    EXPECT_EQ(SpritesData[sprAmGirder].AltPath, dpGraphics);
    EXPECT_TRUE(SpritesData[sprAmGirder].DigestAlpha);
    EXPECT_EQ(SpritesData[sprThroughWrap].FileName, "throughWrap");
    EXPECT_FALSE(MutedSounds[3]);
    EXPECT_TRUE(AmmoShowExtra[5]);
    EXPECT_EQ(TeamSlots[2], nullptr);
}

}  // namespace
