// Rope drawing through the recording GL table: node sprites every RopeStep pixels counted across
// bends, the layer passes, the hook at either end of its life, and the two-tone line form.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hud_fixture.h"
#include "presentation/rope_draw.h"

namespace {

class RopeDraw : public HudBench {
  protected:
    void SetUp() override {
        HudBench::SetUp();
        RopeStep = 4;
        RopeLayers = 1;
        CameraOffsetX = 100;
        CameraOffsetY = 50;
        SetSprite(sprRopeNode, 16, 128, 16, 16);  // eight frames down one column
        SetSprite(sprRopeHook, 16, 16, 16, 16);
        GLRecord.Calls.clear();
    }
    void TearDown() override {
        RopeStep = 4;
        RopeLayers = 1;
        QualityFlags = 0;
        HudBench::TearDown();
    }
    struct Node {
        float X, Y;
        int Frame;
    };
    // The centre and frame of every node sprite drawn, in order.
    std::vector<Node> Nodes() const {
        std::vector<Node> out;
        for (const Draw& d : DrawsOf(SpriteName(sprRopeNode)))
            out.push_back({d.X + d.W / 2, d.Y + d.H / 2, int(std::lround(d.TexY * 8))});
        return out;
    }
    static TRopeView Straight() {
        TRopeView r;
        r.HasHog = true;
        r.HasLength = true;
        r.Pivot = {0, 0};
        r.Hog = {0, 10};
        r.DirX = 1;
        r.DirY = 1;
        return r;
    }
};

TEST_F(RopeDraw, NodesFallEveryStepAlongTheRopeAcrossBends) {
    DrawRope(Straight());
    auto nodes = Nodes();
    ASSERT_EQ(nodes.size(), 2u) << "at 4 and 8 of 10 pixels";
    EXPECT_FLOAT_EQ(nodes[0].X, 100);
    EXPECT_FLOAT_EQ(nodes[0].Y, 54);
    EXPECT_EQ(nodes[0].Frame, 1);
    EXPECT_FLOAT_EQ(nodes[1].Y, 58);
    EXPECT_EQ(nodes[1].Frame, 2);
    // Without bends the hook sits on the pivot, turned along the motion.
    auto hook = DrawsOf(SpriteName(sprRopeHook));
    ASSERT_EQ(hook.size(), 1u);
    EXPECT_FLOAT_EQ(hook[0].X + hook[0].W / 2, 100);
    const auto turn = RecordedCalls("Rotatef");
    ASSERT_FALSE(turn.empty());
    EXPECT_NEAR(turn.back()->Args[0], 45.0, 1e-4);

    // A bend at (0, 0) then (3, 0) with the pivot on it: 3 pixels, an empty piece, then 5 down;
    // the count of length runs on across the bends.
    const std::vector<TRopePoint> bends = {{0, 0}, {3, 0}};
    TRopeView bent = Straight();
    bent.Nodes = bends;
    bent.Pivot = {3, 0};
    bent.Hog = {3, 5};
    bent.HookAngle = 30;
    GLRecord.Calls.clear();
    DrawRope(bent);
    nodes = Nodes();
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_FLOAT_EQ(nodes[0].X, 103);
    EXPECT_FLOAT_EQ(nodes[0].Y, 51);
    EXPECT_FLOAT_EQ(nodes[1].Y, 55);
    hook = DrawsOf(SpriteName(sprRopeHook));
    ASSERT_EQ(hook.size(), 1u);
    EXPECT_FLOAT_EQ(hook[0].X + hook[0].W / 2, 100) << "the hook holds the first bend point";
    EXPECT_NEAR(RecordedCalls("Rotatef").back()->Args[0], 30.0, 1e-4);
}

TEST_F(RopeDraw, EachLayerPassDrawsEveryLayersThNode) {
    RopeStep = 2;
    RopeLayers = 3;
    TRopeView r = Straight();
    r.Hog = {0, 12};
    DrawRope(r);
    std::vector<int> frames;
    for (const Node& n : Nodes()) frames.push_back(n.Frame);
    EXPECT_EQ(frames, (std::vector<int>{3, 6, 1, 4, 2, 5}));
    // Theme values below 1 are taken as 1 rather than dividing by zero.
    RopeStep = 0;
    RopeLayers = 0;
    GLRecord.Calls.clear();
    r.Hog = {0, 3};
    DrawRope(r);
    EXPECT_EQ(Nodes().size(), 3u);
}

TEST_F(RopeDraw, NothingBeforeTheRopeIsOutOrWithoutItsHedgehog) {
    TRopeView r = Straight();
    r.HasLength = false;
    DrawRope(r);
    r.HasLength = true;
    r.HasHog = false;
    DrawRope(r);
    QualityFlags = 0x8;
    r.HasHog = true;
    r.HasLength = false;
    DrawRope(r);
    EXPECT_TRUE(RecordedCalls("DrawArrays").empty());
}

TEST_F(RopeDraw, LineFormIsADarkWideStripUnderTheRopesColour) {
    for (const bool quality : {false, true}) {
        QualityFlags = quality ? 0x8 : 0;
        const std::vector<TRopePoint> bends = {{0.5, 0.75}, {3.9, 0}};
        TRopeView r = Straight();
        r.Nodes = bends;
        r.PlainLines = !quality;
        r.Tint = 0x9060F0C0;
        GLRecord.Calls.clear();
        DrawRope(r);
        EXPECT_TRUE(Nodes().empty());
        const auto strips = RecordedCalls("DrawArrays");
        ASSERT_EQ(strips.size(), 3u) << "two strips and the hook";
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(GLenum(strips[i]->Args[0]), GLenum(GL_LINE_STRIP));
            ASSERT_EQ(strips[i]->Vertices.size(), 4u) << "the bends, the pivot and the hedgehog";
            EXPECT_EQ(strips[i]->Vertices[1], (std::array<float, 2>{3, 0})) << "whole pixels";
            EXPECT_EQ(strips[i]->Vertices[3], (std::array<float, 2>{0, 10}));
        }
        const auto widths = RecordedCalls("LineWidth");
        ASSERT_EQ(widths.size(), 2u);
        EXPECT_FLOAT_EQ(float(widths[0]->Args[0]), 2.0f * 3.0f);
        EXPECT_FLOAT_EQ(float(widths[1]->Args[0]), 2.0f * 2.0f);
        const auto draws = Draws();
        EXPECT_EQ(draws[0].Tint, uint32_t(0x90 / 3) << 24 | uint32_t(0x60 / 3) << 16 | uint32_t(0xF0 / 3) << 8 | 0xC0);
        EXPECT_EQ(draws[1].Tint, 0x9060F0C0u);
        EXPECT_FLOAT_EQ(draws[0].X, 100) << "moved by the camera";
        EXPECT_EQ(LastTint, 0xFFFFFFFFu);
    }
}

}  // namespace
