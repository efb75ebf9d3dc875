// Water body and waves drawn through the recording GL table: the outline strip with and without
// the sea edge, the sliding sea walls, the colour table's alphas, the wave tint, the texture
// scroll and frame, and a theme animation that cannot be played.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/variables.h"
#include "presentation/gl.h"
#include "presentation/render.h"
#include "presentation/store.h"
#include "presentation/textures.h"
#include "presentation/visual_gears.h"
#include "presentation/water.h"
#include "presentation/world_frame.h"
#include "recording_screen.h"
#include "terrain/land.h"
#include "world/placement.h"

namespace {

using Points = std::vector<std::array<float, 2>>;

// Each test sets the water line, camera and clocks, calls DrawWater or DrawWaves, and compares the
// recorded GL calls with points worked out from the view bounds. The functions under test keep
// state between calls, namely the colour table, the current tint and which reports were made, so
// SetUp puts the table and the reports back and the wave test resets the tint itself.
class Water : public ::testing::Test {
  protected:
    void SetUp() override {
        OpenRecordingScreen(800, 600);
        WorldEdge = weNone;
        // Late enough that the sea walls, which slide in until 2000 ms, have arrived; only the
        // wall test sets an earlier time.
        GameTime = 5000;
        WallClockTicks = 0;
        WaveHeight = 32;
        LeftX = 0;
        RightX = 4095;
        playWidth = 4096;
        SuddenDeathLook = false;
        // Even entries are dark and odd ones light. The wave tint is taken from a light entry, so
        // the two sets must differ for a mix-up to show.
        for (size_t i = 0; i < 8; ++i)
            WaterVertexColors[i] = i % 2 == 0 ? TRGBA{10, 20, 30, 255} : TRGBA{100, 150, 200, 255};
        WaterAnimFrames = 1;
        WaterAnimFrameTicks = 0;
        WaterAnimSpeed = 100;
        ResetWaterReports();
        GLRecord.Calls.clear();
    }
    void TearDown() override { CloseRecordingScreen(); }
    // The frames are stacked downward in one texture, while SpritesData holds the size of a single
    // frame. Clearing the record removes the upload made here.
    static void SetWaterSprite(int32_t W, int32_t FrameH, int32_t Frames) {
        SpriteTextures[sprWater] = BlankTexture(W, FrameH * Frames);
        SpritesData[sprWater].Width = W;
        SpritesData[sprWater].Height = FrameH;
        GLRecord.Calls.clear();
    }
    static std::vector<const TGLCall*> Draws() { return RecordedCalls("DrawArrays"); }
    // The ASSERT guards the indexing below. It leaves only this helper, so the calling test goes
    // on after a difference in size.
    static void ExpectPoints(const Points& Got, const Points& Want, const std::string& What) {
        ASSERT_EQ(Got.size(), Want.size()) << What;
        for (size_t i = 0; i < Want.size(); ++i) {
            EXPECT_NEAR(Got[i][0], Want[i][0], 1e-5) << What << ", point " << i << " x";
            EXPECT_NEAR(Got[i][1], Want[i][1], 1e-5) << What << ", point " << i << " y";
        }
    }
};

TEST_F(Water, BodyWithoutTheSea) {
    struct Case {
        const char* What;
        int32_t WaterLine;
        bool Drawn;
        // The upper edge expected for the strip. A line above the drawing space, such as -50, is
        // limited to 0.
        float Top;
    };
    const Case cases[] = {
        {"below the view", VisibleTopY + 10, false, 0},
        {"inside the view", 300, true, 300},
        {"above the top of the drawing space", -50, true, 0},
    };
    for (const Case& c : cases) {
        WaterLine = c.WaterLine;
        GLRecord.Calls.clear();
        DrawWater(255, 0, 0);
        const auto draws = Draws();
        ASSERT_EQ(draws.size(), c.Drawn ? 1u : 0u) << c.What;
        if (!c.Drawn) continue;
        // The strip starts at vertex 2: the first two vertices are the tops of the sea walls and
        // are left out when there is no sea edge.
        EXPECT_EQ(draws[0]->Args, (std::vector<double>{GL_TRIANGLE_STRIP, 2, 4})) << c.What;
        // Y grows downward, and VisibleTopY holds the lower edge of the view, hence the name
        // bottom here.
        const float left = float(VisibleLeftX), right = float(VisibleRightX), bottom = float(VisibleTopY);
        ExpectPoints(draws[0]->Vertices, {{left, bottom}, {left, c.Top}, {right, bottom}, {right, c.Top}}, c.What);
        // White is restored directly after the coloured strip.
        const auto colors = RecordedCalls("Color4ub");
        ASSERT_FALSE(colors.empty());
        EXPECT_EQ(colors.back()->Args, (std::vector<double>{255, 255, 255, 255}));
    }
}

TEST_F(Water, SeaWallsSlideInAndLeaveWhenOutOfView) {
    WorldEdge = weSea;
    WaterLine = 300;
    CameraOffsetX = 0;  // the play area's left edge at x 0 is in view, its right edge is not
    // The walls are shifted outward by 2000 ms minus the time, one pixel per millisecond: 500 -
    // 2000 = -1500.
    GameTime = 500;
    DrawWater(255, 0, 0);
    auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    // With a wall in view the strip starts at vertex 0 and has 6 points. The order runs from the
    // top of the wall down its side and then along the surface.
    EXPECT_EQ(draws[0]->Args, (std::vector<double>{GL_TRIANGLE_STRIP, 0, 6}));
    // VisibleBottomY is the upper edge of the view, the counterpart of the swapped name above.
    const float top = float(VisibleBottomY), left = float(VisibleLeftX);
    ExpectPoints(draws[0]->Vertices,
                 {{left - 1500, top},
                  {-1500, top},
                  {left, float(VisibleTopY)},
                  {0, 300},
                  {float(VisibleRightX), float(VisibleTopY)},
                  {4095, 300}},
                 "at 500 ms");
    GameTime = 2000;
    GLRecord.Calls.clear();
    DrawWater(255, 0, 0);
    draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FLOAT_EQ(draws[0]->Vertices[1][0], 0.0f) << "the wall has arrived";

    // Both walls out of view: the body alone.
    CameraOffsetX = -2000;
    GLRecord.Calls.clear();
    DrawWater(255, 0, 0);
    draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->Args, (std::vector<double>{GL_TRIANGLE_STRIP, 2, 4}));
}

// An opaque body replaces what is below it, so it is drawn without blending; a translucent one
// blends.
TEST_F(Water, OnlyAnOpaqueBodyIsDrawnWithoutBlending) {
    WaterLine = 300;
    for (const uint8_t Alpha : {uint8_t{255}, uint8_t{128}}) {
        GLRecord.Calls.clear();
        DrawWater(Alpha, 0, 0);
        // Collects only blend switches and draws, in the order they were made, since the order is
        // what matters: the switch back on has to follow the draw, or later sprites would lose
        // their transparency.
        std::string order;
        for (const TGLCall& c : GLRecord.Calls)
            if ((c.Name == "Enable" || c.Name == "Disable") && c.Args[0] == GL_BLEND)
                order += std::string(c.Name) + ";";
            else if (c.Name == "DrawArrays")
                order += "Draw;";
        EXPECT_EQ(order, Alpha == 255 ? "Disable;Draw;Enable;" : "Draw;") << int(Alpha);
    }
}

TEST_F(Water, AlphaRewritesTheWholeColourTable) {
    WaterLine = 300;
    DrawWater(255, 0, 0);
    // The second call changes only alpha. The table is shared by all vertices, so one entry left
    // at 255 would give a body of uneven opacity.
    DrawWater(128, 0, 0);
    for (const TRGBA& c : WaterVertexColors) EXPECT_EQ(c.a, 128);
    EXPECT_EQ(WaterVertexColors[1].r, 100) << "the colours stay";
}

TEST_F(Water, WavesTintScrollAndFrame) {
    SetWaterSprite(64, 32, 4);
    WaterAnimFrames = 4;
    WaterAnimFrameTicks = 100;
    WaterLine = 300;
    WallClockTicks = 1000;  // frame (1000 div 100) mod 4 = 2; scroll (1000 x 100 div 100) shr 6 = 15
    struct Case {
        uint8_t Tint;
        std::vector<double> Color;  // empty: the tint stays white, no GL colour call
    };
    // The tint mixes white with the light table colour. For 128, red is 255 - 155 x 128 / 255 =
    // 177 in whole numbers, and green and blue come to 202 and 227 the same way.
    for (const Case& c : {Case{0, {}}, Case{255, {100, 150, 200, 255}}, Case{128, {177, 202, 227, 255}}}) {
        // Puts the tint back to white before the record is cleared, so each row starts from the
        // same colour and this reset is not counted.
        ResetTint();
        GLRecord.Calls.clear();
        DrawWaves(1, 10, 0, 0, c.Tint);
        const auto colors = RecordedCalls("Color4ub");
        if (c.Color.empty()) {
            EXPECT_TRUE(colors.empty()) << int(c.Tint);
        } else {
            ASSERT_EQ(colors.size(), 2u) << int(c.Tint);
            EXPECT_EQ(colors[0]->Args, c.Color) << int(c.Tint);
            EXPECT_EQ(colors[1]->Args, (std::vector<double>{255, 255, 255, 255})) << "reset";
        }
    }
    // The record was cleared for each row, so this is the draw of the last one.
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    // The strip from 32 above the water line down one frame height.
    const float left = float(VisibleLeftX), right = float(VisibleRightX);
    // 300 - WaveHeight 32 = 268 is the upper edge, and the frame height of 32 leads back down to
    // 300.
    ExpectPoints(draws[0]->Vertices, {{left, 300}, {left, 268}, {right, 300}, {right, 268}}, "wave strip");
    const float span = float(VisibleRightX - VisibleLeftX + 1) / 64.0f;
    // Scroll 15 plus offset 10 gives 25 pixels into the 64-pixel texture. Half the span is taken
    // off, so the pattern is anchored at the middle of the view; span is how often the texture
    // repeats across it.
    const float s = float(double((15 + 10) % 64) / 63.0 - double(span) * 0.5);
    const float step = SpriteTextures[sprWater]->ratioY / 4.0f;
    // Frame 2 lies between 2 and 3 of the four steps down the sheet.
    ExpectPoints(draws[0]->TexCoords, {{s, 3 * step}, {s, 2 * step}, {s + span, 3 * step}, {s + span, 2 * step}},
                 "wave texture");
}

TEST_F(Water, UnplayableAnimationIsReportedOnceAndDrawnStill) {
    SetWaterSprite(64, 32, 2);
    WaterLine = 300;
    WallClockTicks = 12345;
    // The frame is (clock div ticks) mod frames, so a 0 in either place would divide by zero.
    for (auto [frames, ticks] : {std::pair{0, 100}, std::pair{2, 0}}) {
        // Allows the report again; otherwise the second pair would stay silent after the first.
        ResetWaterReports();
        WaterAnimFrames = frames;
        WaterAnimFrameTicks = ticks;
        LastConsoleLine.clear();
        GLRecord.Calls.clear();
        DrawWaves(-1, 0, 0, 0, 0);
        EXPECT_NE(LastConsoleLine.find("Water animation"), std::string::npos) << frames << " " << ticks;
        const auto draws = Draws();
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_FLOAT_EQ(draws[0]->TexCoords[1][1], 0.0f) << "frame 0";
        // Emptied so that any text found after the second call must come from that call.
        LastConsoleLine.clear();
        DrawWaves(-1, 0, 0, 0, 0);
        EXPECT_TRUE(LastConsoleLine.empty()) << "reported only once";
    }
}

}  // namespace
