// Game variables: the two default passes, the land size from the quality flags, the language
// name, the window limits and the restore of the built-in tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "core/entry.h"
#include "core/random.h"
#include "core/variables.h"
#include "presentation/store.h"
#include "variable_text.h"

namespace {

class VariablesTest : public ::testing::Test {
  protected:
    void SetUp() override { PreInitVariables(); }
};

// Every game variable of both lists as text, in list order.
std::string AllVariablesAsText() {
    std::ostringstream Out;
#define ZB_PUT_VARIABLE(Type, Name, Default) \
    Out << #Name << '=';                     \
    vartext::Put(Out, Name);                 \
    Out << '\n';
    ZB_PREINIT_VARIABLES(ZB_PUT_VARIABLE)
    ZB_INIT_VARIABLES(ZB_PUT_VARIABLE)
#undef ZB_PUT_VARIABLE
    return Out.str();
}

// A value no default has, of each kind of variable.
void Scribble(bool& V) {
    V = !V;
}
template <class T>
requires(std::is_integral_v<T> || std::is_enum_v<T>) void Scribble(T& V) {
    V = static_cast<T>(static_cast<long long>(V) + 77);
}
void Scribble(float& V) {
    V += 77.0f;
}
void Scribble(double& V) {
    V += 77.0;
}
void Scribble(std::string& V) {
    V += "scribbled";
}
void Scribble(zbFloat& V) {
    V = zbFloatRaw(V.Magnitude + 77);
}
void Scribble(TRGBA& V) {
    Scribble(V.g);
}
void Scribble(TAimPoint& V) {
    Scribble(V.X);
}
template <class T>
void Scribble(T*& V) {
    V = reinterpret_cast<T*>(uintptr_t{8});
}
template <class T, size_t N>
void Scribble(std::array<T, N>& V) {
    for (T& Item : V) Scribble(Item);
}

// The defaults of both passes with an empty command line, as one digest: any changed default
// changes it (the failure prints every value).
TEST_F(VariablesTest, DigestOfEveryDefault) {
    DesyncChecksum = 1234;
    InitModules({modVariables});
    EXPECT_EQ(DesyncChecksum, 0u);
    const std::string Text = AllVariablesAsText();
    EXPECT_EQ(vartext::Digest(Text), 0x6040472E3796DF01u) << Text;
}

// Whatever a run left behind, the two passes bring every variable back to its default: no row is
// left out of its list's reset.
TEST_F(VariablesTest, EveryVariableIsResetByItsPass) {
    InitModules({modVariables});
    const std::string Fresh = AllVariablesAsText();
#define ZB_SCRIBBLE_VARIABLE(Type, Name, Default) Scribble(Name);
    ZB_PREINIT_VARIABLES(ZB_SCRIBBLE_VARIABLE)
    ZB_INIT_VARIABLES(ZB_SCRIBBLE_VARIABLE)
#undef ZB_SCRIBBLE_VARIABLE
    ASSERT_NE(AllVariablesAsText(), Fresh);
    PreInitVariables();
    InitModules({modVariables});
    EXPECT_EQ(AllVariablesAsText(), Fresh);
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
