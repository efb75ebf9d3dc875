// Surface routines at their edges (every rectangle cut to both images, wrong sizes refused),
// text boxes and their colours as uploaded, bubble wrapping and line splitting.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/data_layer.h"
#include "core/errors.h"
#include "core/variables.h"
#include "font_fixture.h"
#include "presentation/fonts.h"
#include "presentation/gl.h"
#include "presentation/store.h"
#include "presentation/text.h"
#include "presentation/textures.h"

namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// Each pixel is Base with its column in bits 8 to 15 and its row in bits 0 to 7. With a Base whose
// low 16 bits are zero, a pixel tells where it came from: base 0xFF000000 gives 0xFF000302 at
// column 3, row 2. ABGR8888 keeps red in the lowest byte, so the row is the red channel and the
// column the green.
SurfacePtr Filled(int W, int H, uint32_t Base) {
    SDL_Surface* S = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ABGR8888);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(S->pixels) + y * S->pitch)[x] =
                Base | uint32_t(x) << 8 | uint32_t(y);
    return SurfacePtr(S, &SDL_FreeSurface);
}

// Rows are found by pitch, which counts bytes, so the pointer is stepped as bytes before it is
// read as pixels. There is no range check: x and y must lie inside the surface.
uint32_t At(const SDL_Surface* S, int x, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(S->pixels) + y * S->pitch)[x];
}

// Copies of an opaque 3 x 3 source onto a 4 x 4 destination: every destination pixel changes
// exactly when it lies under the rectangle and its source pixel lies inside the source.
struct TBlendCase {
    const char* Name;
    int32_t SrcX, SrcY, W, H, DstX, DstY;
};

// The expected image is worked out backwards from each destination pixel to its source pixel, so
// it shares no clipping arithmetic with the routine under test.
TEST(BlendSurfaceRect, CutsEveryRectangleToBothImages) {
    const std::vector<TBlendCase> Cases = {
        {"inside", 0, 0, 2, 2, 1, 1},
        {"past the destination's right and bottom", 0, 0, 3, 3, 2, 3},
        {"wider than the source", 1, 1, 9, 9, 0, 0},
        {"left of and above the destination", 0, 0, 3, 3, -2, -1},
        {"source corner left of and above the source", -1, -2, 3, 3, 0, 0},
        {"empty", 0, 0, 0, 3, 0, 0},
        {"negative size", 0, 0, -5, -5, 0, 0},
        {"far away", 0, 0, 3, 3, INT_MAX - 1, INT_MAX - 1},
        {"huge size", 0, 0, INT_MAX, INT_MAX, 1, 1},
        {"destination far left", 0, 0, INT_MAX, 3, INT_MIN + 1, 0},
    };
    for (const TBlendCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // The blue bytes differ (0xAA against 0x11), so a copied pixel can't be mistaken for an
        // untouched one even where column and row agree. Full alpha makes the blend a plain copy,
        // which allows an exact comparison.
        auto Src = Filled(3, 3, 0xFF000000u | 0x00AA0000u);
        auto Dst = Filled(4, 4, 0xFF000000u | 0x00110000u);
        BlendSurfaceRect(Src.get(), Dst.get(), C.SrcX, C.SrcY, C.W, C.H, C.DstX, C.DstY);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                // 64 bits are needed here: with DstX at INT_MIN + 1 the difference for x = 3 is
                // 2147483650, which would overflow an int.
                const int64_t ox = int64_t(x) - C.DstX, oy = int64_t(y) - C.DstY;
                // A negative source corner shifts what lands instead of moving the copy. With SrcX
                // = -1 and SrcY = -2, destination (0, 0) asks for source (-1, -2) and stays as it
                // was, while (1, 2) receives source (0, 0).
                const int64_t sx = C.SrcX + ox, sy = C.SrcY + oy;
                const bool Covered =
                    ox >= 0 && oy >= 0 && ox < C.W && oy < C.H && sx >= 0 && sy >= 0 && sx < 3 && sy < 3;
                // Dst has already been drawn on, so the untouched value comes from a fresh fill
                // with the same base.
                const uint32_t Want =
                    Covered ? At(Src.get(), int(sx), int(sy)) : At(Filled(4, 4, 0xFF110000u).get(), x, y);
                EXPECT_EQ(At(Dst.get(), x, y), Want) << "at " << x << "," << y;
            }
    }
}

// A 3 x 2 source turns into 2 x 3. The sizes tried are the unturned one, one row too few, the
// right pixel count in the wrong shape (1 x 6) and one row too many; each must leave the
// destination exactly as filled.
TEST(RotateSurface, RefusesADestinationOfAnyOtherSize) {
    auto Src = Filled(3, 2, 0xFF000000u);
    for (const auto& [W, H] : std::vector<std::pair<int, int>>{{3, 2}, {2, 2}, {1, 6}, {2, 4}}) {
        auto Dst = Filled(W, H, 0x7F000000u);
        rotateSurface(Src.get(), Dst.get());
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) EXPECT_EQ(At(Dst.get(), x, y), 0x7F000000u | uint32_t(x) << 8 | uint32_t(y));
    }
}

TEST(DrawLineOnSurface, PlotsBothEndsAndSkipsWhatLiesOutside) {
    auto S = Filled(5, 5, 0);
    // Filled writes coordinates into the pixels even for base 0, so the surface is cleared before
    // looking for plotted points.
    SDL_FillRect(S.get(), nullptr, 0);
    DrawLineOnSurface(S.get(), -2, -2, 6, 6, 255, 0, 0);  // the diagonal, entering and leaving
    DrawLineOnSurface(S.get(), 4, 0, 4, 0, 0, 255, 0);    // a single point
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            // The colour arguments are red, green, blue, and the plotted pixel is opaque: 255, 0,
            // 0 is stored as 0xFF0000FF. The single point (4, 0) lies off the diagonal, so the two
            // lines never compete for a pixel.
            const uint32_t Want = x == y ? 0xFF0000FFu : (x == 4 && y == 0) ? 0xFF00FF00u : 0u;
            EXPECT_EQ(At(S.get(), x, y), Want) << x << "," << y;
        }
}

TEST(DrawRoundRect, CutsTheCornersAndStaysInsideTheSurface) {
    auto S = Filled(6, 5, 0xFF000000u);
    DrawRoundRect(SDL_Rect{0, 0, 6, 4}, 0xFFFFFFFF, 0xFF000010, S.get(), true);
    // The box colours are passed with blue in the lowest byte but stored with red there, so the
    // fill 0xFF000010 reads back as 0xFF100000. The cut corners become fully transparent,
    // replacing the opaque pixels that were there.
    const uint32_t C = 0, B = 0xFFFFFFFFu, F = 0xFF100000u;
    const std::vector<std::vector<uint32_t>> Want = {
        {C, B, B, B, B, C}, {B, B, F, F, B, B}, {B, B, F, F, B, B}, {C, B, B, B, B, C}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(At(S.get(), x, y), Want[size_t(y)][size_t(x)]) << x << "," << y;
    EXPECT_EQ(At(S.get(), 3, 4), 0xFF000304u) << "the row below the box is untouched";
    // The box would run to column 52 and row 51. Pixel (5, 4), the last of the surface, is two
    // steps inside its corner at (3, 2) and must be fill: the border belongs to the box's own edge
    // and isn't redrawn where the surface cuts it.
    DrawRoundRect(SDL_Rect{3, 2, 50, 50}, 0xFFFFFFFF, 0xFF000010, S.get(), true);  // cut by the surface
    EXPECT_EQ(At(S.get(), 5, 4), F);
}

TEST(DrawSpriteOnSurface, TakesFramesDownColumnsAndIgnoresFramesPastTheSheet) {
    ResetSpritesData();
    auto Sheet = Filled(4, 6, 0xFF000000u);  // 2 x 2 frames: 2 columns of 3 rows
    TSpriteInfo& R = SpritesData[sprAMCorners];
    R.Surface = Sheet.get();
    R.Width = 2;
    R.Height = 2;
    R.ImageWidth = 4;
    R.ImageHeight = 6;
    auto Dst = Filled(2, 2, 0xFF000000u | 0x00550000u);
    // Frames count down a column first: with 3 rows, frame 4 is column 4 / 3 = 1, row 4 % 3 = 1,
    // so its top left pixel is (2, 2) in the sheet.
    DrawSpriteOnSurface(sprAMCorners, Dst.get(), 0, 0, 4);  // second column, second row
    EXPECT_EQ(At(Dst.get(), 0, 0), At(Sheet.get(), 2, 2));
    EXPECT_EQ(At(Dst.get(), 1, 1), At(Sheet.get(), 3, 3));
    // The sheet holds frames 0 to 5, so 6 is the first one past it. The destination must still
    // show frame 4 from the draw before.
    for (int32_t Frame : {6, 100, -1}) {
        DrawSpriteOnSurface(sprAMCorners, Dst.get(), 0, 0, Frame);
        EXPECT_EQ(At(Dst.get(), 0, 0), At(Sheet.get(), 2, 2)) << Frame;
    }
    // The sprite table is global and only borrows the sheet, which is freed at the end of this
    // test, so the pointer is dropped first.
    R.Surface = nullptr;
}

TEST(NextWrappedLine, DropsLeadingBlanksAndTheLastBlank) {
    // The break character is added separately because a hex escape takes in every hex digit after
    // it: "\x01cd" in one literal would be read as a single escape.
    const std::string Text = std::string("  ab") + '\x01' + "cd ";
    int32_t Pos = 1;
    std::string Line;
    EXPECT_TRUE(NextWrappedLine(Text, '\x01', Pos, Line));
    EXPECT_EQ(Line, "ab");
    // Pos counts from 1 and is left on the first character after the break, ready for the next
    // call.
    EXPECT_EQ(Text[size_t(Pos - 1)], 'c');
    EXPECT_TRUE(NextWrappedLine(Text, '\x01', Pos, Line));
    EXPECT_EQ(Line, "cd");
    EXPECT_FALSE(NextWrappedLine(Text, '\x01', Pos, Line));
    // A position before the start is taken as the start. With no break in the text, the whole of
    // it is one line and its inner blank stays.
    Pos = -4;
    EXPECT_TRUE(NextWrappedLine("x y", '\x01', Pos, Line));
    EXPECT_EQ(Line, "x y");
}

TEST(WrapBubbleText, BreaksAfterTheFirstBlankAtTheWrapWidthOutsideQuotes) {
    // The hyphen case has 23 characters, so it wraps at round(2 * sqrt(23)) = 10: the hyphen at 8
    // is too early and the one at 14 takes the break. In the quoted case the width is 11, but the
    // blanks inside the quotes are passed over until the one at 27. An existing break restarts the
    // count, so "split text " reaches 11 by itself. Literals are cut after \x01 where a hex digit
    // would follow.
    const struct {
        std::string In, Out;
    } Cases[] = {
        // 21 characters wrap at round(2 * sqrt(21)) = 9: after the first blank at or past it.
        {"aaaa bbbb cccc dddd e",
         "aaaa bbbb \x01"
         "cccc dddd \x01"
         "e"},
        {"one-two-three-four-five",
         "one-two-thr"
         "ee-\x01"
         "four-five"},
        {"say \"a quoted phrase here\" ok now",
         "say \"a quoted phrase here\" \x01"
         "ok now"},
        {"already\x01split text that is long",
         "already\x01"
         "split text \x01"
         "that is long"},
    };
    for (const auto& C : Cases) EXPECT_EQ(WrapBubbleText(C.In), C.Out) << C.In;
}

// Text needs the fonts and a mode with textures; uploads go to the recording GL table.
class TextRender : public FontBench {
  protected:
    void SetUp() override {
        FontBench::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before the fonts are used.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(Fonts[fntNormal].Handle);
        UseRecordingGL();
    }
    // GoogleTest calls TearDown even when SetUp skipped or failed, hence the early return.
    void TearDown() override {
        if (User.empty()) return;
        FreeStoreGraphics();
        FreeSpriteImages();
        FontBench::TearDown();
        HeadlessMode = false;
    }
    // Pixel (x, y) of the last upload, whose rows are the padded texture width apart.
    static uint32_t Uploaded(int x, int y) {
        // Only the newest upload is looked at, so pixels must be read before another texture is
        // rendered. Args[3] is the width argument of glTexImage2D.
        const auto Uploads = RecordedCalls("TexImage2D");
        const TGLCall& Last = *Uploads.back();
        const int Width = int(Last.Args[3]);
        return Last.Pixels[size_t(y * Width + x)];
    }
};

TEST_F(TextRender, BoxIsTheTextPlusItsMarginAndCutAtTheLimit) {
    PTexture Space = RenderString("", 0xFFFFFF, fntNormal);
    ASSERT_TRUE(Space);
    // An empty string is rendered as a single blank. The extra 8 is the margin, 4 pixels on each
    // side.
    EXPECT_EQ(Space->width, TextWidth(" ") + 8);
    const std::string Long = "A rather long line of text";
    ASSERT_GT(TextWidth(Long), 50);
    PTexture Cut = RenderString(Long, 0xFFFFFF, fntNormal, 50);
    PTexture Whole = RenderString(Long, 0xFFFFFF, fntNormal, 0);
    // The limit applies to the text alone and the margin is added afterwards: 50 + 8 = 58. A limit
    // of 0 means none.
    EXPECT_EQ(Cut->width, 58);
    EXPECT_EQ(Whole->width, TextWidth(Long) + 8);
    ReleaseTexture(Space);
    ReleaseTexture(Cut);
    ReleaseTexture(Whole);
}

TEST_F(TextRender, DarkTextGetsALightBox) {
    // One channel at 0x40 is enough for the text to count as light, as 0x3F3F40 shows. The top
    // byte plays no part: 0xFF000000 is treated as black.
    const struct {
        uint32_t Color, Border, Fill;
    } Cases[] = {{0x303030, 0xFF100000u, 0xFFFFFFFFu},
                 {0x404040, 0xFFFFFFFFu, 0xFF100000u},
                 {0x3F3F40, 0xFFFFFFFFu, 0xFF100000u},
                 {0xFF000000, 0xFF100000u, 0xFFFFFFFFu}};
    for (const auto& C : Cases) {
        PTexture T = RenderString("Hi", C.Color, fntNormal);
        ASSERT_TRUE(T);
        EXPECT_EQ(Uploaded(0, 0) >> 24, 0u) << "cut corner";
        EXPECT_EQ(Uploaded(1, 1), C.Border) << std::hex << C.Color;
        EXPECT_EQ(Uploaded(2, 1), C.Fill) << std::hex << C.Color;
        ReleaseTexture(T);
    }
}

TEST_F(TextRender, BubbleKindsAndSharedPiecesComeBackUnchanged) {
    ResetSpritesData();
    // The loop relies on the speech, thought and shout pieces standing next to each other in the
    // sprite enumeration.
    for (size_t S = sprSpeechCorner; S <= sprShoutTail; ++S) {
        TSpriteInfo& R = SpritesData[S];
        R.Surface = LoadDataImage(R.Path, R.FileName, 0x1 | ilColorKey);
        ASSERT_TRUE(R.Surface) << R.FileName;
    }
    EXPECT_EQ(RenderSpeechBubble("hello", 4, fntNormal), nullptr);
    EXPECT_EQ(RenderSpeechBubble("hello", 0, fntNormal), nullptr);
    for (uint32_t Kind = 1; Kind <= 3; ++Kind) {
        const TSprite Corner = Kind == 1 ? sprSpeechCorner : Kind == 2 ? sprThoughtCorner : sprShoutCorner;
        // The corner and the sprite after it are shared by every bubble of the kind, so a change
        // left behind by one rendering would spoil the next. Copying w * h pixels in one run
        // relies on rows without padding.
        std::vector<std::vector<uint32_t>> Before;
        for (int p = 0; p < 2; ++p) {
            SDL_Surface* S = SpritesData[Corner + p].Surface;
            Before.emplace_back(static_cast<uint32_t*>(S->pixels), static_cast<uint32_t*>(S->pixels) + S->w * S->h);
        }
        for (const std::string& Text :
             std::vector<std::string>{"", "Hi", "a somewhat longer sentence to wrap", std::string(25, ' ')}) {
            PTexture T = RenderSpeechBubble(Text, Kind, fntNormal);
            ASSERT_TRUE(T) << Kind << " '" << Text << "'";
            EXPECT_GE(T->height, SpritesData[Corner].Height * 2) << Kind;
            ReleaseTexture(T);
        }
        for (int p = 0; p < 2; ++p) {
            SDL_Surface* S = SpritesData[Corner + p].Surface;
            EXPECT_EQ(std::vector<uint32_t>(static_cast<uint32_t*>(S->pixels),
                                            static_cast<uint32_t*>(S->pixels) + S->w * S->h),
                      Before[size_t(p)])
                << "piece " << p << " of kind " << Kind;
        }
    }
}

TEST_F(TextRender, WrittenTextLiesInsideTheBoxItReturns) {
    auto S = Filled(200, 40, 0);
    SDL_FillRect(S.get(), nullptr, 0);
    // Impossible values, so that a box left unset fails the checks.
    SDL_Rect Box{-1, -1, -1, -1};
    WriteTextToSurface(Box, S.get(), 10, 5, 0xFFFFFF, fntNormal, "Hi");
    int W = 0, H = 0;
    TTF_SizeUTF8(Fonts[fntNormal].Handle, "Hi", &W, &H);
    EXPECT_EQ(Box.x, 10);
    EXPECT_EQ(Box.y, 5);
    EXPECT_EQ(Box.w, W + 8);
    EXPECT_EQ(Box.h, H + 4);
    int Inked = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x) {
            if (At(S.get(), x, y) == 0) continue;
            ++Inked;
            // The text starts half the extra size into the box: 10 + 4 = 14 across and 5 + 2 = 7
            // down.
            EXPECT_TRUE(x >= 14 && x < 14 + W && y >= 7 && y < 7 + H) << "ink outside the text at " << x << "," << y;
        }
    // Without this, a call that drew nothing would pass the loop above.
    EXPECT_GT(Inked, 0);
}

// A bubble of plain pieces (corner red, edge green, tail blue), so the upload shows where each
// went: the sizes follow the text's width and line count in whole edge steps, the right-hand
// corners and the side edge stop one pixel short of the right border, the tail sits on the
// bottom edge and the inside is white.
TEST_F(TextRender, BubbleSizesAndPiecePlacesFollowTheText) {
    ResetSpritesData();
    const struct {
        TSprite Sprite;
        int W, H;
        uint32_t Color;
    } Pieces[] = {
        {sprSpeechCorner, 6, 5, 0xFF0000FFu}, {sprSpeechEdge, 4, 3, 0xFF00FF00u}, {sprSpeechTail, 5, 7, 0xFFFF0000u}};
    // Kept owns the pieces and the sprite table only points at them. They are freed when the test
    // body ends, before TearDown frees the sprite images, so the table entries are cleared at the
    // end.
    std::vector<SurfacePtr> Kept;
    for (const auto& P : Pieces) {
        Kept.push_back(Filled(P.W, P.H, 0));
        SDL_FillRect(Kept.back().get(), nullptr, P.Color);
        SpritesData[P.Sprite].Surface = Kept.back().get();
        SpritesData[P.Sprite].Width = P.W;
        SpritesData[P.Sprite].Height = P.H;
    }
    const int cw = 6, ch = 5, ew = 4, eh = 3, th = 7;
    int lh = 0, Unused = 0;
    TTF_SizeUTF8(Fonts[fntNormal].Handle, "x", &Unused, &lh);
    const auto Widest = [](std::initializer_list<const char*> Lines) {
        int w = 0;
        for (const char* L : Lines) w = std::max(w, TextWidth(L));
        return w;
    };
    const struct {
        std::string Text;
        int TextWidth, Lines;
    } Cases[] = {
        {"Hi", std::max(TextWidth("Hi"), 8), 1},
        {"", std::max(TextWidth("..."), 8), 1},
        // 21 characters wrap at round(2 x sqrt(21)) = 9: after the first blank from the ninth, which
        // stays on its line.
        {"aaaa bbbbbbb cccc ddd", Widest({"aaaa bbbbbbb ", "cccc ddd"}), 2},
        // Only blanks leave no line: the bubble says "..." at the width of no line at all.
        {std::string(25, ' '), 0, 1},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE("'" + C.Text + "'");
        // The inner width grows in whole edge steps of 4. A text 30 wide gives 4 * ((30 - 4) / 4)
        // + 4 = 28 and a bubble 40 wide; a width of 0 gives 4 * (-4 / 4) + 4 = 0, leaving just the
        // two corners, 12 wide.
        const int iw = ew * ((C.TextWidth - 2 * (cw - ew)) / ew) + ew;
        // With a line height of 20, one line gives 4 * ((20 + 2 - 2) / 4) = 20 and a total height
        // of 10 + 20 - 3 + 7 = 34. The inner height never falls below one step.
        const int ih = std::max(ew, ew * ((C.Lines * lh + 2 - 2 * (ch - ew)) / ew));
        const int W = 2 * cw + iw, H = 2 * ch + ih - eh + th;
        PTexture T = RenderSpeechBubble(C.Text, 1, fntNormal);
        ASSERT_TRUE(T);
        EXPECT_EQ(T->width, W);
        EXPECT_EQ(T->height, H);
        const uint32_t Red = 0xFF0000FFu, Green = 0xFF00FF00u, Blue = 0xFFFF0000u, WhiteInside = 0xFFFFFFFFu;
        EXPECT_EQ(Uploaded(0, 0), Red);
        EXPECT_EQ(Uploaded(0, ih + 2 * ch - 2), Red) << "the lower left corner's last row";
        EXPECT_EQ(Uploaded(W - 2, 0), Red);
        EXPECT_EQ(Uploaded(W - 1, 0) >> 24, 0u) << "the right-hand corners end a pixel short";
        EXPECT_EQ(Uploaded(W - 2, ch), Green) << "right side";
        EXPECT_EQ(Uploaded(W - 1, ch) >> 24, 0u) << "the right side ends a pixel short";
        EXPECT_EQ(Uploaded(0, ch), Green) << "left side";
        // A narrower bubble, such as the one for blanks with an inner width of 0, has no room
        // between its corners for these two probes.
        if (iw >= 8) {
            EXPECT_EQ(Uploaded(cw, 0), Green) << "top edge";
            EXPECT_EQ(Uploaded(W - cw - 2, 2 * ch + ih - 3), Green) << "bottom edge";
        }
        EXPECT_EQ(Uploaded(cw, H - 2), Blue) << "tail";
        EXPECT_EQ(Uploaded(cw + 5, H - 2) >> 24, 0u) << "right of the tail";
        // This point lies within the 6 x 5 corner piece yet must be white: the inside is painted
        // over the corners from the edge's thickness inwards.
        EXPECT_EQ(Uploaded(eh, eh), WhiteInside);
        ReleaseTexture(T);
    }
    for (const auto& P : Pieces) SpritesData[P.Sprite].Surface = nullptr;
}

}  // namespace
