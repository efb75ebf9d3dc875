// Speech bubbles follow their speaker: a gear found by its uid, or a hedgehog, which keeps one
// bubble at a time and forgets it when it goes, however it goes.
#include <gtest/gtest.h>

#include <vector>

#include "../world/gear_world_fixture.h"
#include "presentation/gl.h"
#include "presentation/store.h"
#include "presentation/textures.h"
#include "presentation/vgear_steps.h"
#include "presentation/visual_gears.h"
#include "recording_screen.h"

namespace {

class SpeechBubbles : public GearWorldTest {
  protected:
    void SetUp() override {
        GearWorldTest::SetUp();
        HeadlessMode = false;
        GLRecord = TGLRecording{};
        UseRecordingGL();
        InitTextureModule();
        ResetSpritesData();
        SpritesData[sprSpeechTail].Width = 40;
        InitVisualGearsModule();
        InitVisualGearStepTable();
    }
    void TearDown() override {
        FreeVisualGearsModule();
        CloseRecordingScreen();
        HeadlessMode = true;
        GearWorldTest::TearDown();
    }
    // A "say" bubble; its first step runs, and it gets a 20 x 10 picture in place of the text
    // that needs fonts.
    PVisualGear Say(uint32_t SpeakerUid, PHedgehog Hog) {
        const PVisualGear b = AddVisualGear(0, 0, vgtSpeechBubble);
        EXPECT_NE(b, nullptr);
        if (!b) return nullptr;
        b->Frame = SpeakerUid;
        b->Hedgehog = Hog;
        b->Text = "hi";
        b->FrameTicks = 1;
        StepVisualGears(1);
        std::vector<uint32_t> pixels(20 * 10, 0xFFFFFFFFu);
        b->Tex = CreateTexture(20, 10, pixels.data());
        return b;
    }
    static bool Alive(uint32_t Uid) { return FindVisualGearByUid(Uid) != nullptr; }
};

TEST_F(SpeechBubbles, AGearSpeakerIsFoundByUidUntilItGoes) {
    const PGear mine = Add(gtMine, 60, 40);
    mine->Radius = 3;
    const PVisualGear b = Say(mine->Uid, nullptr);
    ASSERT_NE(b, nullptr);
    const uint32_t uid = b->Uid;
    EXPECT_EQ(b->AuxValue, 40 - 37 + 3) << "the tail's offset plus the speaker's radius";
    StepVisualGears(10);
    ASSERT_TRUE(Alive(uid));
    EXPECT_DOUBLE_EQ(b->X, 10 - b->AuxValue + 60);
    EXPECT_DOUBLE_EQ(b->Y, 40 - (10 + 3));
    EXPECT_DOUBLE_EQ(b->Rotation, 1.0) << "shown once placed";
    DeleteGear(mine);
    StepVisualGears(10);
    EXPECT_FALSE(Alive(uid)) << "a bubble whose speaker is gone ends";
}

TEST_F(SpeechBubbles, AHedgehogKeepsOneBubbleAndForgetsItWhenDeleted) {
    const PGear hog = AddHog(0, 30, 20);
    THedgehog& h = Team.Hedgehogs[0];
    const PVisualGear first = Say(0, &h);
    ASSERT_NE(first, nullptr);
    const uint32_t firstUid = first->Uid;
    EXPECT_EQ(h.SpeechBubble, first);
    StepVisualGears(10);
    EXPECT_DOUBLE_EQ(first->Y, 20 - (10 + 9));
    const PVisualGear second = Say(0, &h);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(h.SpeechBubble, second);
    StepVisualGears(1);
    EXPECT_FALSE(Alive(firstUid)) << "the older bubble ends when the hedgehog speaks again";
    EXPECT_EQ(h.SpeechBubble, second);
    // A script may delete the bubble itself; the hedgehog must not keep pointing at it.
    DeleteVisualGear(second);
    EXPECT_EQ(h.SpeechBubble, nullptr);
    // A bubble that runs out clears it too.
    const PVisualGear third = Say(0, &h);
    ASSERT_NE(third, nullptr);
    StepVisualGears(5000);
    EXPECT_EQ(h.SpeechBubble, nullptr);
    (void)hog;
}

}  // namespace
