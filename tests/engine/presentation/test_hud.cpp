// HUD pieces through the recording GL table: where the turn timer puts its frame and digits and
// which digit sheet it uses, the wind bar's scrolling arrows, and the throw-power dots.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/variables.h"
#include "presentation/gl.h"
#include "presentation/hud.h"
#include "presentation/render.h"
#include "presentation/store.h"
#include "presentation/textures.h"
#include "presentation/vgear_steps.h"
#include "presentation/world_frame.h"
#include "recording_screen.h"

namespace {

// Reads the HUD back from recorded GL calls: SetUp gives the sprites fake textures, a test clears
// the record and draws one piece, and Frames or RecordedCalls turns the record into positions. The
// screen is 800 x 600 with x measured from its middle, so its left edge is at -400.
class Hud : public ::testing::Test {
  protected:
    void SetUp() override {
        OpenRecordingScreen(800, 600);
        TurnTimeLeft = ReadyTimeLeft = 0;
        GamePaused = RetreatTimeRunning = false;
        TurnClockTicking = true;
        WallClockTicks = 0;
        // These sheets are 32 wide and 320 tall, ten frames stacked in one column. SheetOf leads
        // from a texture id back to its sprite; the wind sprites below stay out of it, so Frames
        // skips their draws.
        for (TSprite s : {sprFrame, sprBigDigit, sprBigDigitGray, sprBigDigitGreen, sprBigDigitRed, sprPower}) {
            SetSprite(s, 32, 320, 32, 32);
            SheetOf[SpriteTextures[s]->texId] = s;
        }
        SetSprite(sprWindBar, 160, 24, 160, 24);
        SetSprite(sprWindL, 96, 13, 96, 13);
        SetSprite(sprWindR, 96, 13, 96, 13);
        GLRecord.Calls.clear();
    }
    void TearDown() override { CloseRecordingScreen(); }
    struct Drawn {
        TSprite Sprite;
        int32_t X, Y, Frame;
        bool operator==(const Drawn&) const = default;
    };
    // Each drawn frame of a 32 x 320 sheet: its sprite, top-left corner and frame.
    std::vector<Drawn> Frames() const {
        std::vector<Drawn> out;
        // A draw call does not name its texture, so the last bind is carried along. A piece
        // therefore has to bind its sheet again after the record is cleared to be matched here.
        GLuint bound = 0;
        for (const TGLCall& c : GLRecord.Calls) {
            if (c.Name == "BindTexture") bound = GLuint(c.Args[1]);
            if (c.Name != "DrawArrays") continue;
            const auto it = SheetOf.find(bound);
            if (it == SheetOf.end()) continue;
            const PTexture t = SpriteTextures[it->second];
            // Frame 2 starts at 0.2 x ratioY, which divided by ratioY and multiplied by 10 gives
            // 2. Rounding keeps a float result just below 2 from turning into frame 1.
            const int32_t frame = int32_t(std::lround(c.TexCoords[0][1] / t->ratioY * 10));
            out.push_back({it->second, int32_t(c.Vertices[0][0]), int32_t(c.Vertices[0][1]), frame});
        }
        return out;
    }
    std::map<GLuint, TSprite> SheetOf;
};

TEST_F(Hud, TurnTimerPlacesItsDigitsFromTheRight) {
    struct Case {
        int32_t Turn, Ready;
        std::vector<Drawn> Want;
    };
    const int32_t y = 600 - 48;
    // Pieces come in drawing order, right to left. With n digits the right frame piece sits 64 +
    // 16n from the left edge (80, 96, 112), each digit 32 further left, and the left piece 4 left
    // of the last digit. 20000 ms reads 20, so the 0 comes before the 2. A ready time of 1 ms
    // replaces the turn time and is rounded up to 1.
    const Case cases[] = {
        {20000,
         0,
         {{sprFrame, 96 - 400, y, 1},
          {sprBigDigit, 64 - 400, y, 0},
          {sprBigDigit, 32 - 400, y, 2},
          {sprFrame, 28 - 400, y, 0}}},
        {100000,
         0,
         {{sprFrame, 112 - 400, y, 1},
          {sprBigDigit, 80 - 400, y, 0},
          {sprBigDigit, 48 - 400, y, 0},
          {sprBigDigit, 16 - 400, y, 1},
          {sprFrame, 12 - 400, y, 0}}},
        {20000, 1, {{sprFrame, 80 - 400, y, 1}, {sprBigDigitGreen, 48 - 400, y, 1}, {sprFrame, 44 - 400, y, 0}}},
        {999000, 0, {}},
        {0, 0, {}},
    };
    for (const Case& c : cases) {
        TurnTimeLeft = c.Turn;
        ReadyTimeLeft = c.Ready;
        GLRecord.Calls.clear();
        DrawTurnTimer();
        EXPECT_EQ(Frames(), c.Want) << c.Turn << " " << c.Ready;
    }
    // The digit sheet follows the clock's state.
    TurnTimeLeft = 5000;
    ReadyTimeLeft = 0;
    struct Sheet {
        bool Paused, Ticking, Retreat;
        TSprite Want;
    };
    // Pausing greys the digits even while the clock ticks, and a stopped clock does so without a
    // pause.
    for (const Sheet& s : {Sheet{true, true, false, sprBigDigitGray}, Sheet{false, false, false, sprBigDigitGray},
                           Sheet{false, true, true, sprBigDigitRed}, Sheet{false, true, false, sprBigDigit}}) {
        GamePaused = s.Paused;
        TurnClockTicking = s.Ticking;
        RetreatTimeRunning = s.Retreat;
        GLRecord.Calls.clear();
        DrawTurnTimer();
        const auto f = Frames();
        // 5000 ms is one digit between two frame pieces, so the digit is element 1; the assertion
        // also guards the indexing below.
        ASSERT_EQ(f.size(), 3u);
        EXPECT_EQ(f[1].Sprite, s.Want);
        EXPECT_EQ(f[1].Frame, 5);
    }
}

TEST_F(Hud, WindArrowsScrollAndGrowFromTheMiddle) {
    struct Case {
        int32_t Width;
        float Left, Right;  // the arrow strip's x range
        int32_t SourceX;
    };
    WallClockTicks = 3 * 64;
    // Positive: source x 8 - 3 mod 9; negative: (3 - 10) mod 9 taken on unsigned 32-bit values.
    const Case cases[] = {{10, 400 - 103, 400 - 93, 5}, {-10, 400 - 116, 400 - 106, int32_t((3u - 10u) % 9)}};
    for (const Case& c : cases) {
        WindBarWidth = c.Width;
        GLRecord.Calls.clear();
        DrawWindBar();
        const auto draws = RecordedCalls("DrawArrays");
        ASSERT_EQ(draws.size(), 2u) << c.Width;
        EXPECT_FLOAT_EQ(draws[0]->Vertices[0][0], 400 - 180.0f) << "the bar";
        // The bar is drawn first, so the second draw is the arrow strip. Vertices 0 and 2 are
        // opposite corners and give its two x limits.
        const auto& v = draws[1]->Vertices;
        EXPECT_FLOAT_EQ(v[0][0], c.Left);
        EXPECT_FLOAT_EQ(v[2][0], c.Right);
        EXPECT_FLOAT_EQ(v[0][1], 600 - 28.0f);
        const PTexture t = SpriteTextures[c.Width > 0 ? sprWindR : sprWindL];
        EXPECT_NEAR(draws[1]->TexCoords[0][0], t->ratioX * float(c.SourceX) / 96.0f, 1e-6) << c.Width;
    }
    WindBarWidth = 0;
    GLRecord.Calls.clear();
    DrawWindBar();
    EXPECT_EQ(RecordedCalls("DrawArrays").size(), 1u) << "no arrows without wind";
}

TEST_F(Hud, PowerDotsFollowTheAimAndThePower) {
    struct Case {
        uint32_t Power;
        size_t Dots;
    };
    // The counts fit one dot plus one more per full 62.5 of power: 750 gives 12 + 1 and 1500 gives
    // 24 + 1. By the same rule 63 further down gives two.
    for (const Case& c : {Case{0, 1}, Case{750, 13}, Case{1500, 25}}) {
        GLRecord.Calls.clear();
        DrawPowerMeterDots(100, 200, false, 1024, c.Power);
        EXPECT_EQ(Frames().size(), c.Dots) << c.Power;
    }
    // Aimed straight right: dot i sits 2i + 24 to the right; facing left mirrors it.
    CameraOffsetX = 5;
    CameraOffsetY = -7;
    GLRecord.Calls.clear();
    DrawPowerMeterDots(100, 200, false, 1024, 0);
    // The camera offset is added and half of the 32 pixel sprite taken off, which centres the dot
    // on its point: x is 113 and y is 177.
    EXPECT_EQ(Frames(), (std::vector<Drawn>{{sprPower, 100 + 5 + 24 - 16, 200 - 7 - 16, 0}}));
    GLRecord.Calls.clear();
    DrawPowerMeterDots(100, 200, true, 1024, 63);  // two dots, outermost first
    EXPECT_EQ(Frames(), (std::vector<Drawn>{{sprPower, 100 + 5 - 26 - 16, 200 - 7 - 16, 1},
                                            {sprPower, 100 + 5 - 24 - 16, 200 - 7 - 16, 0}}));
    GLRecord.Calls.clear();
    DrawPowerMeterDots(100, 200, false, 0, 0);  // straight up
    EXPECT_EQ(Frames(), (std::vector<Drawn>{{sprPower, 100 + 5 - 16, 200 - 7 - 24 - 16, 0}}));
}

}  // namespace
