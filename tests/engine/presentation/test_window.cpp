// The window module without a window: the loading screen's frames on the recording GL table,
// "fullscr" in headless mode, and help-window layout with the real font.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/variables.h"
#include "presentation/fonts.h"
#include "presentation/gl.h"
#include "presentation/render.h"
#include "presentation/textures.h"
#include "presentation/window.h"

namespace {

TEST(HelpWindow, DescriptionLinesSplitIntoShownTextAndLabel) {
    struct Case {
        const char* Line;
        const char* Shown;
        const char* Highlight;
    };
    const Case Cases[] = {
        {"Plain text", "Plain text", ""},
        {"Ends in a colon:", "Ends in a colon", ""},
        {"Timer: 3 seconds", "Timer: 3 seconds", "Timer:"},
        {"Label::and more", "Labeland more", "Label"},
        {"Ratio 1\\:2: wide", "Ratio 1:2: wide", "Ratio 1:2:"},
        {"a: b: c", "a: b: c", "a:"},
    };
    for (const Case& K : Cases) {
        const THelpLine parts = HelpLineParts(K.Line);
        EXPECT_EQ(parts.Shown, K.Shown) << K.Line;
        EXPECT_EQ(parts.Highlight, K.Highlight) << K.Line;
    }
}

class HelpWindowFont : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0);
        Font = TTF_OpenFont(ZB_TEST_DATA_DIR "/Fonts/DejaVuSans-Bold.ttf", 12);
        if (!Font) GTEST_SKIP() << "the data set has no DejaVuSans-Bold.ttf";
        Fonts[fntNormal].Handle = Font;
        HeadlessMode = false;
        GLRecord = TGLRecording{};
        UseRecordingGL();
        InitTextureModule();
    }
    void TearDown() override {
        while (TextureList) {
            PTexture t = TextureList;
            ReleaseTexture(t);
        }
        Fonts[fntNormal].Handle = nullptr;
        if (Font) TTF_CloseFont(Font);
        TTF_Quit();
        UnloadGLEntryPoints();
    }
    TTF_Font* Font = nullptr;
};

TEST_F(HelpWindowFont, SizeFollowsTheWidestTextAndCountsNonEmptyLines) {
    struct Row {
        std::string Text;
        int Margin;  // title and subtitle leave room for the icon
    };
    struct Case {
        std::string Title, Subtitle, Description, Note;
        std::vector<Row> Rows;  // every row of text the window holds
    };
    const std::string longLine = "A description line that is certainly wider than the title";
    const Case Cases[] = {
        {"", "", "", "", {{"???", 44}, {" ", 44}}},
        {"Bazooka",
         "Aim and fire",
         "Short|" + longLine + "||",
         "",
         {{"Bazooka", 44}, {"Aim and fire", 44}, {"Short", 8}, {longLine, 8}}},
        {"Bazooka",
         "Aim",
         "one\\|two|three",
         "Not yet available",
         {{"Bazooka", 44}, {"Aim", 44}, {"one|two", 8}, {"three", 8}, {"Not yet available", 8}}},
    };
    for (const Case& K : Cases) {
        PTexture t =
            RenderHelpWindow(K.Title, K.Subtitle, K.Description, K.Note, 0xFFC77070u, nullptr, SDL_Rect{0, 0, 32, 32});
        ASSERT_NE(t, nullptr) << K.Title;
        int wantW = 0, wantH = 0;
        for (const Row& R : K.Rows) {
            int w = 0, h = 0;
            TTF_SizeUTF8(Font, R.Text.c_str(), &w, &h);
            wantW = std::max(wantW, w + R.Margin);
            wantH += h + 4;
        }
        EXPECT_EQ(t->width, wantW + 8) << K.Description;
        EXPECT_EQ(t->height, wantH + 12) << K.Description;
        ReleaseTexture(t);
    }
}

class LoadingScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        HeadlessMode = false;
        ScreenWidth = 640;
        ScreenHeight = 480;
        GLRecord = TGLRecording{};
        UseRecordingGL();
        gl.EnableClientState(GL_VERTEX_ARRAY);
        gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
        InitTextureModule();
        InitRenderModule();
        WorldScale = 2.0f;
        UpdateViewLimits();
        // A 64 x 256 animation: 32-pixel frames, 8 to a column; the first step has run.
        std::vector<uint32_t> pixels(64 * 256, 0xFFFFFFFFu);
        ProgressTexture = CreateTexture(64, 256, pixels.data());
        LoadingTextTexture = CreateTexture(100, 20, pixels.data());
        ProgressFrameSize = 32;
        ProgressFrameCount = 8;
        LoadingStep = 1;
        GLRecord.Calls.clear();
    }
    void TearDown() override {
        FinishLoadingProgress();
        HeadlessMode = false;
        UnloadGLEntryPoints();
    }
};

TEST_F(LoadingScreen, StepsRunDownTheFirstColumnOnceThenCycleTheSecond) {
    struct Expect {
        int32_t Column, Row;
    };
    // Steps 1 to 17: rows 1..7 of the left column, then the right column from its first row.
    std::vector<Expect> want;
    for (int32_t step = 1; step <= 17; ++step) want.push_back({step < 8 ? 0 : 1, step % 8});
    for (const Expect& E : want) {
        GLRecord.Calls.clear();
        DrawLoadingProgress();
        const auto draws = RecordedCalls("DrawArrays");
        ASSERT_EQ(draws.size(), 2u);
        const auto& frame = *draws[0];
        const float s0 = float(E.Column) * 0.5f, t0 = float(E.Row) / 8.0f;
        EXPECT_FLOAT_EQ(frame.TexCoords[0][0], s0) << "step " << LoadingStep - 1;
        EXPECT_FLOAT_EQ(frame.TexCoords[0][1], t0) << "step " << LoadingStep - 1;
        EXPECT_FLOAT_EQ(frame.TexCoords[2][1], t0 + 0.125f);
        // The frame centred: x from -16, y from (480 - 32) / 2.
        EXPECT_FLOAT_EQ(frame.Vertices[0][0], -16.0f);
        EXPECT_FLOAT_EQ(frame.Vertices[0][1], 224.0f);
        EXPECT_EQ(RecordedCalls("Clear").size(), 1u);
    }
    EXPECT_EQ(LoadingStep, 18);
    // The text centred with its bottom 8 pixels above the frame: (480 - 20) / 2 - 16 - 10 - 8.
    const std::string moves = [] {
        std::string out;
        for (const TGLCall* c : RecordedCalls("Translatef"))
            out += std::to_string(int(c->Args[0])) + "," + std::to_string(int(c->Args[1])) + ";";
        return out;
    }();
    EXPECT_EQ(moves, "-50,196;");
}

TEST_F(LoadingScreen, HeadlessDrawsNothingAndFullscreenOnlySetsTheTextureSize) {
    HeadlessMode = true;
    DrawLoadingProgress();
    EXPECT_TRUE(GLRecord.Calls.empty());
    EXPECT_EQ(LoadingStep, 1);
    MaxTextureSize = 77;
    const bool fullscreen = FullscreenOn;
    std::string arg = "1";
    chFullScr(arg);
    EXPECT_EQ(MaxTextureSize, 1024);
    EXPECT_EQ(MainWindow, nullptr);
    EXPECT_EQ(FullscreenOn, fullscreen);
}

TEST_F(LoadingScreen, FinishingReleasesBothTextures) {
    FinishLoadingProgress();
    EXPECT_EQ(ProgressTexture, nullptr);
    EXPECT_EQ(LoadingTextTexture, nullptr);
    EXPECT_EQ(LoadingStep, 0);
    EXPECT_EQ(TextureList, nullptr);
}

}  // namespace
