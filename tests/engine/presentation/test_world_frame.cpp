// The world frame through the recording GL table: the order of its layers from the sky to the
// cursor, the wrapped copies, the zoom easing, the sky's offsets, the first frame's fade, the
// letterbox and the shade beyond the world's edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/cmd_settings.h"
#include "core/flags.h"
#include "core/random.h"
#include "hud_fixture.h"
#include "presentation/camera.h"
#include "presentation/input.h"
#include "terrain/land.h"
#include "world/ammo.h"
#include "world/placement.h"

namespace {

class WorldFrame : public HudBench {
  protected:
    void SetUp() override {
        HudBench::SetUp();
        InitVisualGearsModule();
        InitCameraModule();
        InitHudModule();
        InitWorldModule();
        ZoomNow = ZoomTarget = 2.0f;
        StereoMode = 0;
        GamePaused = false;
        AwayFromKeyboard = SpectateCatchUp = false;
        EngineState = esRunning;
        WorldEdge = weNone;
        LAND_WIDTH = 4096;
        LAND_HEIGHT = 2048;
        LeftX = 0;
        RightX = 4095;
        playWidth = 4096;
        TopY = 0;
        WaterLine = 1900;
        WaveHeight = 32;
        CameraOffsetX = -100;
        CameraOffsetY = -1500;
        FadeEffectKind = 0;
        CinematicMode = GearCinematicMode = false;
        CinematicBarHeight = 0;
        TargetCursorShown = false;
        CursorScreenX = 0;
        CursorScreenY = 300;
        AimTargetPoint = TAimPoint{AimNone, 0};
        PowerMeterStyle = 0;
        SuddenDeathLook = false;
        for (TSprite s : {sprSky, sprHorizont, sprFrame, sprBigDigit, sprWindBar, sprTargetP, sprTargetPBack,
                          sprTargetPBackInv, sprPower})
            SetSprite(s, 64, 64, 64, 64);
        SetSprite(sprArrow, 32, 256, 32, 32);
        GLRecord.Calls.clear();
    }
    void TearDown() override {
        FreeVisualGearsModule();
        WorldEdge = weNone;
        GameFlags = 0;
        HudBench::TearDown();
    }

    // A current hedgehog of team 0 at (50, 1700) aiming with a throw of some power, and a
    // target point at (X, 1600): on the screen at y 200 and 100.
    void Aim(int32_t TargetX) {
        SetHog(0, 0, 100);
        SumHealth();
        TeamsData[0].BarHealth = 100;
        ActiveTeam = &TeamsData[0];
        CurrentHedgehog = &TeamsData[0].Hedgehogs[0];
        TGear& g = GearsData[0][0];
        g.X = zbFloatFromInt(50);
        g.Y = zbFloatFromInt(1700);
        g.AimAngle = 1024;
        g.ThrowPower = 100;
        PowerMeterStyle = 2;
        AimTargetPoint = TAimPoint{TargetX, 1600};
    }
    size_t FirstOf(const std::string& Name) const {
        const auto d = Draws();
        for (size_t i = 0; i < d.size(); ++i)
            if (d[i].Name == Name) return i;
        ADD_FAILURE() << Name << " was not drawn";
        return d.size();
    }
};

TEST_F(WorldFrame, DrawsFromTheSkyThroughTheWorldToTheHudAndTheCursor) {
    Aim(120);
    TurnTimeLeft = 20000;
    TargetCursorShown = true;
    RenderWorldPass(16, 0);
    const std::vector<std::string> order = {SpriteName(sprSky),     SpriteName(sprHorizont), SpriteName(sprTargetP),
                                            SpriteName(sprPower),   SpriteName(sprFrame),    "name0",
                                            SpriteName(sprWindBar), SpriteName(sprArrow)};
    for (size_t i = 1; i < order.size(); ++i) EXPECT_LT(FirstOf(order[i - 1]), FirstOf(order[i])) << order[i];
    // The target marker turns around its point over a backing that suits the clan's colour.
    const auto back = DrawsOf(SpriteName(sprTargetPBack));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_LT(FirstOf(SpriteName(sprTargetPBack)), FirstOf(SpriteName(sprTargetP)));
    const auto marker = DrawsOf(SpriteName(sprTargetP));
    EXPECT_FLOAT_EQ(marker[0].X + marker[0].W / 2, 120 - 100);
    EXPECT_EQ(marker[0].Tint, 0xFF0000FFu) << "tinted with the clan colour";
    // The cursor is drawn back at the world's zoom, at the mouse with its frame size offset.
    const auto arrow = DrawsOf(SpriteName(sprArrow));
    ASSERT_EQ(arrow.size(), 1u);
    EXPECT_FLOAT_EQ(arrow[0].X + arrow[0].W / 2, float(CursorScreenX + 16));
    EXPECT_FALSE(IsFirstFrame);
    EXPECT_FLOAT_EQ(WorldScale, ZoomNow);
}

TEST_F(WorldFrame, PlacingAGirderShowsItsPulsingShapeUnderTheCursor) {
    ResetAmmoProps();
    Aim(0);
    AimTargetPoint = TAimPoint{AimNone, 0};
    THHAmmo store{};
    TAmmo girder;
    girder.AmmoType = amGirder;
    girder.Count = 1;
    girder.Pos = 3;
    store[AmmoProps[amGirder].Slot][0] = girder;
    CurrentHedgehog->AmmoSlots = &store;
    CurrentHedgehog->CurAmmoType = amGirder;
    GearsData[0][0].State = gstChooseTarget;
    const TSprite shape = AmmoProps[amGirder].PosSprite;
    SetSprite(shape, 64, 512, 64, 64);  // eight frames down one column
    TargetCursorShown = true;
    CursorScreenX = 50;
    CursorScreenY = 400;
    GameTime = 16 * 70;  // the second half of the pulse: 192 - 70 mod 64
    RenderWorldPass(16, 0);
    const auto drawn = DrawsOf(SpriteName(shape));
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_FLOAT_EQ(drawn[0].X + drawn[0].W / 2, 50);
    EXPECT_FLOAT_EQ(drawn[0].Y + drawn[0].H / 2, 600 - 400);
    EXPECT_EQ(drawn[0].Tint, 0xFFFFFF00u | (192 - 70 % 64));
    EXPECT_EQ(int(std::lround(drawn[0].TexY * 8)), 3) << "the frame of the chosen position";
    CurrentHedgehog->AmmoSlots = nullptr;
    GameTime = 0;
}

TEST_F(WorldFrame, AWrappingWorldDrawsTheWorldAgainWhereItsEdgeIsInView) {
    Aim(4150);  // its left copy lands at 4150 - 100 - 4096 = -46 on the screen
    const auto markerCentres = [this] {
        std::vector<float> xs;
        for (const Draw& d : DrawsOf(SpriteName(sprTargetP))) xs.push_back(d.X + d.W / 2);
        return xs;
    };
    RenderWorldPass(16, 0);
    const auto skies = DrawsOf(SpriteName(sprSky)).size();
    const auto plain = markerCentres();
    EXPECT_TRUE(std::find(plain.begin(), plain.end(), -46.0f) == plain.end());
    WorldEdge = weWrap;
    GLRecord.Calls.clear();
    RenderWorldPass(16, 0);
    const auto wrapped = markerCentres();
    EXPECT_TRUE(std::find(wrapped.begin(), wrapped.end(), -46.0f) != wrapped.end());
    EXPECT_EQ(DrawsOf(SpriteName(sprSky)).size(), skies) << "the sky is drawn once";
    EXPECT_EQ(CameraOffsetX, -100) << "the camera is back after the copies";
}

TEST_F(WorldFrame, ZoomEasesByTheFrameTimeAndStopsAtItsTarget) {
    GamePaused = true;  // the camera stays where it is
    ZoomTarget = 1.5f;
    RenderWorld(100);
    EXPECT_FLOAT_EQ(ZoomNow, 1.8f);
    RenderWorld(300);
    EXPECT_FLOAT_EQ(ZoomNow, 1.5f);
    ZoomTarget = 2.0f;
    RenderWorld(100);
    EXPECT_FLOAT_EQ(ZoomNow, 1.7f);
}

TEST_F(WorldFrame, InStereoTheSecondEyeAdvancesNothingAndCountsTheFrame) {
    GamePaused = true;
    CinematicMode = true;
    FrameCounter = 0;
    StereoMode = 4;
    RenderWorld(100);
    EXPECT_EQ(CinematicBarHeight, 100) << "the letterbox moved once for two passes";
    EXPECT_EQ(FrameCounter, 1u) << "counted in the right eye's pass only";
    StereoMode = 0;
    RenderWorld(100);
    EXPECT_EQ(CinematicBarHeight, 200);
    EXPECT_EQ(FrameCounter, 2u);
}

TEST_F(WorldFrame, SkyFollowsTheWaterDepthUnlessThePlainSkyIsAsked) {
    // D = -1500 + 1900 - 300 - 300 = -200, so R = 10 * min(0, 55) = 0 and the sky sits at the waves.
    RenderWorldPass(16, 0);
    EXPECT_EQ(SkyOffset, 32);
    EXPECT_EQ(HorizontOffset, 32);
    const auto sky = DrawsOf(SpriteName(sprSky));
    ASSERT_FALSE(sky.empty());
    EXPECT_FLOAT_EQ(sky[0].Y + sky[0].H, float(-1500 + 2048 + 32)) << "its bottom below the land's";
    // Deep below: D = 100 gives R = -2450, the sky rises and the horizon lags behind.
    CameraOffsetY = -1200;
    RenderWorldPass(16, 0);
    EXPECT_EQ(SkyOffset, 32 + -2450 / 35);
    EXPECT_EQ(HorizontOffset, SkyOffset + (100 - SkyOffset) / 20);
    QualityFlags = rqPlainSky;
    SkyOffset = 0;
    GLRecord.Calls.clear();
    RenderWorldPass(16, 0);
    EXPECT_EQ(SkyOffset, 0);
    EXPECT_TRUE(DrawsOf(SpriteName(sprSky)).empty());
    QualityFlags = 0;
}

// The back water body, which sits lower than the opaque front one drawn over it later, is left
// out where the two have the same outline: not with the sea's walls, nor for a stereo eye.
TEST_F(WorldFrame, TheBackWaterBodyIsLeftOutWhereTheFrontOneHidesIt) {
    struct Case {
        const char* What;
        TWorldEdge Edge;
        int32_t Eye;
        size_t Bodies;  // the opaque front one and three translucent ones, and maybe the back one
    };
    for (const Case& K :
         {Case{"plain edges", weNone, 0, 4}, Case{"sea", weSea, 0, 5}, Case{"left eye", weNone, 1, 5}}) {
        WorldEdge = K.Edge;
        GLRecord.Calls.clear();
        RenderWorldPass(16, K.Eye);
        ASSERT_EQ(SkyOffset, 32) << K.What;
        size_t bodies = 0;
        for (const TGLCall* c : RecordedCalls("EnableClientState"))
            if (c->Args[0] == GL_COLOR_ARRAY) ++bodies;
        EXPECT_EQ(bodies, K.Bodies) << K.What;
    }
}

// The four background wave strips, in their order, by what each shows: the tint's strength in
// the surface colour, the height (the water depth's share), the scroll (direction and shift) and,
// at a sea edge, how far the strip reaches past the edge.
TEST_F(WorldFrame, BackgroundWavesAreTheFourStripsOfTheirTable) {
    SetSprite(sprWater, 64, 48, 64, 48);
    WaterAnimFrames = 1;
    WaterAnimSpeed = 100;
    WaterVertexColors.fill(TRGBA{0, 100, 200, 255});
    WallClockTicks = 6400;  // the waves have moved 100 texels in their direction
    GameTime = 5000;
    CameraOffsetX = -100;
    CameraOffsetY = -1400;  // D = -100: R = -450, and every strip lies in view
    const int32_t cx = CameraOffsetX, R = -450;
    struct TStrip {
        int32_t Dir, ShiftX, OffsetY, EdgeOffset, Tint;
    };
    const TStrip Strips[] = {{1, -(cx / 32), R / 35, -49, 64},
                             {-1, 25 + cx / 25, R / 38, -37, 48},
                             {1, 75 - cx / 19, R / 45, -23, 32},
                             {-1, 100 + cx / 14, R / 70, -7, 24}};
    const GLuint Water = SpriteTextures[sprWater]->texId;
    for (const TWorldEdge Edge : {weNone, weSea}) {
        SCOPED_TRACE(Edge);
        WorldEdge = Edge;
        GLRecord.Calls.clear();
        RenderWorldPass(0, 0);
        std::vector<std::pair<uint32_t, const TGLCall*>> Waves;
        Pen pen;
        for (const TGLCall& c : GLRecord.Calls) {
            pen.Follow(c);
            if (c.Name == "DrawArrays" && pen.Textured && pen.Bound == Water) Waves.push_back({pen.Tint, &c});
        }
        ASSERT_GE(Waves.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const TStrip& w = Strips[i];
            const auto Tinted = [&w](int C) { return uint32_t((w.Tint * C) / 255 + 255 - w.Tint); };
            EXPECT_EQ(Waves[i].first, Tinted(0) << 24 | Tinted(100) << 16 | Tinted(200) << 8 | 0xFFu);
            const TGLCall& c = *Waves[i].second;
            // The strip's upper left point: the fourth of the sea's eight, else the second of four.
            const size_t k = Edge == weSea ? 3 : 1;
            ASSERT_GT(c.Vertices.size(), k);
            EXPECT_FLOAT_EQ(c.Vertices[k][1], float(WaterLine + CameraOffsetY + w.OffsetY - WaveHeight));
            if (Edge == weSea) {
                EXPECT_FLOAT_EQ(c.Vertices[k][0], float(LeftX + cx - (w.EdgeOffset - WaveHeight)));
            } else {
                const int64_t base = 100 * w.Dir + w.ShiftX - cx;
                const double span = double(ViewWidth) / 64;
                EXPECT_FLOAT_EQ(c.TexCoords[k][0], float(double(base % 64) / 63 - span * 0.5));
            }
        }
    }
}

TEST_F(WorldFrame, FirstFrameFadeHoldsThenAdvancesAndEnds) {
    FadeEffectKind = 3;
    FadeEffectLevel = 1000;
    FadeEffectRate = 1;
    const auto fadeAlpha = [this]() -> int {
        for (const Draw& d : Draws())
            if (d.Name.empty() && d.W == float(ViewWidth) && d.H == float(ViewHeight) && (d.Tint >> 8) == 0)
                return int(d.Tint & 0xFF);
        return -1;
    };
    RenderWorldPass(100, 0);
    EXPECT_EQ(FadeEffectLevel, 1000) << "the first frame neither advances nor ends the fade";
    EXPECT_EQ(FadeEffectKind, 3);
    EXPECT_EQ(fadeAlpha(), 255);
    GLRecord.Calls.clear();
    RenderWorldPass(100, 0);
    EXPECT_EQ(FadeEffectLevel, 900);
    EXPECT_EQ(fadeAlpha(), 900 * 255 / 1000);
    RenderWorldPass(5000, 0);
    EXPECT_EQ(FadeEffectLevel, 0);
    EXPECT_EQ(FadeEffectKind, 0);
}

TEST_F(WorldFrame, LetterboxGrowsForCinematicsAndShrinksAfter) {
    CinematicMode = true;
    RenderWorldPass(100, 0);
    EXPECT_EQ(CinematicBarHeight, 100);
    RenderWorldPass(250, 0);
    EXPECT_EQ(CinematicBarHeight, 300);
    EXPECT_EQ(CinematicBarPixels, ViewHeight * 300 / 2048);
    // A gear's cinematics show only when the turn is not a local player's.
    CinematicMode = false;
    GearCinematicMode = true;
    AutoCameraOn = true;
    Aim(0);
    RenderWorldPass(100, 0);
    EXPECT_EQ(CinematicBarHeight, 200);
    TeamsData[0].RemoteDriven = true;
    RenderWorldPass(100, 0);
    EXPECT_EQ(CinematicBarHeight, 300);
}

TEST_F(WorldFrame, EdgeShadeByKindOfEdge) {
    CameraOffsetX = 100;  // the left edge at screen x 100
    struct Case {
        TWorldEdge Edge;
        size_t Shades, Lines;
    };
    for (const Case& c : {Case{weNone, 0, 0}, Case{weSea, 0, 0}, Case{weWrap, 1, 0}, Case{weBounce, 1, 1}}) {
        WorldEdge = c.Edge;
        GLRecord.Calls.clear();
        DrawWorldEdgeShade();
        size_t shades = 0, lines = 0;
        for (const Draw& d : Draws()) {
            if (d.Mode == GL_TRIANGLE_FAN && d.X == float(VisibleLeftX) && d.W == float(100 - VisibleLeftX)) ++shades;
            if (d.Mode == GL_LINES && d.X == 99.0f && d.Tint == 0x5454FFFFu) ++lines;
        }
        EXPECT_EQ(shades, c.Shades) << c.Edge;
        EXPECT_EQ(lines, c.Lines) << c.Edge;
    }
}

}  // namespace
