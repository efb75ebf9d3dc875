// Captions: one slot per group, expiry by width and group, renewal without re-rendering, the
// stack drawn top down with the expired ones drawn once more and then gone.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/data_layer.h"
#include "core/errors.h"
#include "core/variables.h"
#include "font_fixture.h"
#include "presentation/captions.h"
#include "presentation/fonts.h"
#include "presentation/gl.h"
#include "presentation/render.h"
#include "presentation/store.h"
#include "presentation/textures.h"

namespace {

// Runs each caption test on real fonts and the recording GL table, with a clock that moves only
// when a test sets it. AddCaption fills a group's slot in Captions, and DrawCaptionStack draws the
// live slots and retires the expired ones. The tests read the slots directly and count recorded GL
// calls to see what was rendered and where it was drawn. A test about positions must clear the
// recorded calls just before the draw it measures.
class CaptionSlots : public FontBench {
  protected:
    void SetUp() override {
        FontBench::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before the fonts are used.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(Fonts[fntBig].Handle);
        GLRecord = TGLRecording{};
        UseRecordingGL();
        gl.EnableClientState(GL_VERTEX_ARRAY);
        gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
        InitRenderModule();
        ScreenWidth = 800;
        ScreenHeight = 600;
        WorldScale = 2.0f;
        UpdateViewLimits();
        // The expected expiry times are worked out from this start value.
        WallClockTicks = 10000;
        InitCaptionsModule();
    }
    void TearDown() override {
        // GoogleTest calls TearDown even after a skipped SetUp, so this must cope with a bench
        // that was never set up.
        if (User.empty()) return;
        FreeCaptionsModule();
        FontBench::TearDown();
        UnloadGLEntryPoints();
    }
    // Rendering a text uploads a texture, so an unchanged count shows that the old one was reused.
    static size_t Uploads() { return RecordedCalls("TexImage2D").size(); }
    // The top edge of every caption drawn since the last clear, in order (each is moved there).
    static std::vector<float> DrawnTops() {
        std::vector<float> out;
        for (const TGLCall* c : RecordedCalls("Translatef")) out.push_back(float(c->Args[1]));
        return out;
    }
};

TEST_F(CaptionSlots, ExpiryByGroupAndWidth) {
    for (TCapGroup g :
         {capgrpGameState, capgrpAmmoinfo, capgrpVolume, capgrpMessage, capgrpMessage2, capgrpAmmostate}) {
        AddCaption("Bazooka", 0xFFFFFF, g);
        const TCaptionStr& slot = Captions[g];
        ASSERT_TRUE(slot.Texture) << int(g);
        // The game state lasts a fixed 2200 ticks, the other groups 1400 plus 3 per pixel of
        // texture width: a caption 100 pixels wide would expire at 11700.
        const uint32_t want =
            g == capgrpGameState ? 10000u + 2200 : 10000u + 1400 + 3 * static_cast<uint32_t>(slot.Texture->width);
        EXPECT_EQ(slot.ExpiresAt, want) << int(g);
    }
}

TEST_F(CaptionSlots, RepostingRenewsAndReplaces) {
    AddCaption("Grenade", 0xFFFFFF, capgrpAmmoinfo);
    const size_t first = Uploads();
    const uint32_t expiry = Captions[capgrpAmmoinfo].ExpiresAt;
    WallClockTicks += 500;
    AddCaption("Grenade", 0xFFFFFF, capgrpAmmoinfo);
    EXPECT_EQ(Uploads(), first) << "the same text and colour are not rendered again";
    EXPECT_EQ(Captions[capgrpAmmoinfo].ExpiresAt, expiry + 500);

    AddCaption("Grenade", 0xFF0000, capgrpAmmoinfo);
    EXPECT_GT(Uploads(), first) << "a new colour is rendered";
    EXPECT_EQ(Captions[capgrpAmmoinfo].Color, 0xFF0000u);

    // Every group is full; one more caption replaces its group's at once.
    for (int g = 0; g < capgrpCount; ++g) AddCaption("slot " + std::to_string(g), 0xFFFFFF, TCapGroup(g));
    AddCaption("seventh", 0x00FF00, capgrpMessage);
    EXPECT_EQ(Captions[capgrpMessage].Text, "seventh");
    for (int g = 0; g < capgrpCount; ++g) {
        if (g == capgrpMessage) continue;
        EXPECT_EQ(Captions[size_t(g)].Text, "slot " + std::to_string(g));
    }

    AddCaption("", 0xFFFFFF, capgrpMessage);
    EXPECT_EQ(Captions[capgrpMessage].Text, "seventh") << "an empty text leaves the slot";

    // The flag is global, so it is put back before the check and later tests do not inherit it.
    HeadlessMode = true;
    AddCaption("headless", 0xFFFFFF, capgrpVolume);
    HeadlessMode = false;
    EXPECT_EQ(Captions[capgrpVolume].Text, "slot 2");
}

TEST_F(CaptionSlots, StackClosesUpAndExpiredOnesGoAfterOneMoreFrame) {
    AddCaption("Game on", 0xFFFFFF, capgrpGameState);
    AddCaption("A message long enough to outlast the game state", 0xFFFFFF, capgrpMessage);
    // Read now, because the texture is gone once the caption has expired.
    const int32_t h = Captions[capgrpGameState].Texture->height;
    GLRecord.Calls.clear();
    DrawCaptionStack();
    EXPECT_EQ(DrawnTops(), (std::vector<float>{8.0f, float(8 + h + 2)}));

    // At the game-state caption's expiry it is drawn once more, then the message moves up.
    WallClockTicks = Captions[capgrpGameState].ExpiresAt;
    // The game state expires at 12200 and the message at 11400 + 3 x width, so the text must be at
    // least 267 pixels wide for the next steps to mean anything.
    ASSERT_LT(WallClockTicks, Captions[capgrpMessage].ExpiresAt);
    GLRecord.Calls.clear();
    DrawCaptionStack();
    EXPECT_EQ(DrawnTops().size(), 2u);
    EXPECT_EQ(Captions[capgrpGameState].Texture, nullptr);
    EXPECT_TRUE(Captions[capgrpGameState].Text.empty());
    GLRecord.Calls.clear();
    DrawCaptionStack();
    EXPECT_EQ(DrawnTops(), (std::vector<float>{8.0f}));

    WallClockTicks += 100000;
    // This draw shows the expired message a last time and empties its slot; only the next one
    // finds nothing to draw.
    DrawCaptionStack();
    GLRecord.Calls.clear();
    DrawCaptionStack();
    EXPECT_TRUE(DrawnTops().empty());
}

TEST_F(CaptionSlots, ReloadRendersHeldTextsAgain) {
    AddCaption("Kept", 0xFFFFFF, capgrpMessage2);
    // True drops the textures but keeps the texts, from which the call with false renders them
    // again; a slot without text stays without a texture.
    ReloadCaptions(true);
    EXPECT_EQ(Captions[capgrpMessage2].Texture, nullptr);
    EXPECT_EQ(Captions[capgrpMessage2].Text, "Kept");
    ReloadCaptions(false);
    EXPECT_NE(Captions[capgrpMessage2].Texture, nullptr);
    EXPECT_EQ(Captions[capgrpGameState].Texture, nullptr);
}

}  // namespace
