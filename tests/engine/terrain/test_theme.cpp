// The theme description reader: every key and its value rules, the object, anchor, overlay and
// spray lines with their limits and exact messages, greyscale colours, and whole files read
// through the data layer with fake and with real images.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/data_layer.h"
#include "core/entry.h"
#include "core/variables.h"
#include "presentation/store.h"
#include "terrain/theme.h"
#include "theme_fixture.h"

using namespace theme_test;

namespace {

using ThemeLines = ThemeFolderTest;

// One row of the key table: a theme line, optional preparation, and the checks that follow it. The
// lambdas capture nothing and work on the engine's global variables, so a row is only meaningful
// after the reset in the loop below. A nullptr Before becomes an empty std::function, which the
// loop tests before calling.
struct TKeyCase {
    const char* Line;
    std::function<void()> Before;  // state to set up first (may be empty)
    std::function<void()> Check;
};

// Takes the expected channels as int, so rows can write plain numbers. A failure is reported at
// these lines, not at the caller's, so the SCOPED_TRACE with the theme line is what tells the rows
// apart.
void ExpectRgba(const TRGBA& C, int R, int G, int B, int A) {
    EXPECT_EQ(C.r, R);
    EXPECT_EQ(C.g, G);
    EXPECT_EQ(C.b, B);
    EXPECT_EQ(C.a, A);
}

// Drives ApplyThemeLine directly, without a file. Rows are independent of their order, because the
// loop restores the defaults before each one. Comments, unknown keys and malformed numbers must
// also return an empty message: they are ignored or replaced, not reported.
TEST_F(ThemeLines, EveryKeySetsItsVariables) {
    const TKeyCase Cases[] = {
        {"sky = 10, 20, 30", nullptr,
         [] {
             // The sky key writes two sets of variables, the sky colour and the clear colour; a
             // three-field colour gets alpha 255.
             ExpectRgba(SkyColor, 10, 20, 30, 255);
             EXPECT_EQ(ClearColorRed, 10);
             EXPECT_EQ(ClearColorGreen, 20);
             EXPECT_EQ(ClearColorBlue, 30);
         }},
        // A field asked for when no separator is left is empty; the last field reads the rest.
        {"sky = 10, 20", nullptr, [] { ExpectRgba(SkyColor, 10, 0, 20, 255); }},
        // Colour fields keep their low byte.
        {"sky=266,$FF,-1", nullptr, [] { ExpectRgba(SkyColor, 10, 255, 255, 255); }},
        {"sd-tint = 1, 2, 3, 4", nullptr, [] { ExpectRgba(SDTint, 1, 2, 3, 4); }},
        {"border = 16, 32, 64", nullptr,
         [] {
             EXPECT_EQ(BorderRed, 16);
             EXPECT_EQ(BorderGreen, 32);
             EXPECT_EQ(BorderBlue, 64);
             // Red is the low byte: 16 is 0x10, 32 is 0x20 and 64 is 0x40, which gives 0x402010.
             // The opaque form has the same three bytes with 0xFF on top.
             EXPECT_EQ(BorderColor, 0x402010u);
             EXPECT_EQ(BorderColorOpaque, 0xFF402010u);
         }},
        {"water-top = 1, 2, 3", nullptr,
         [] {
             // Odd entries hold the top colour and even ones the bottom colour. Entry 0 is checked
             // against its default to show that the key leaves the other half alone.
             for (int I = 1; I < 8; I += 2) ExpectRgba(WaterVertexColors[I], 1, 2, 3, 255);
             ExpectRgba(WaterVertexColors[0], 52, 60, 125, 255);
         }},
        {"water-bottom = 4, 5, 6", nullptr,
         [] {
             for (int I = 0; I < 8; I += 2) ExpectRgba(WaterVertexColors[I], 4, 5, 6, 255);
             // 84, 92, 157 is the default top colour, untouched by the bottom key.
             ExpectRgba(WaterVertexColors[1], 84, 92, 157, 255);
         }},
        {"water-opacity = 200", nullptr,
         [] {
             // The plain key sets the SD value as well, while sd-water-opacity below changes the
             // SD value alone and leaves the other at its default of 128.
             EXPECT_EQ(WaterOpacity, 200);
             EXPECT_EQ(SDWaterOpacity, 200);
         }},
        {"sd-water-top = 7, 8, 9", nullptr, [] { ExpectRgba(SDWaterVertexColors[7], 7, 8, 9, 255); }},
        {"sd-water-bottom = 7, 8, 9", nullptr, [] { ExpectRgba(SDWaterVertexColors[6], 7, 8, 9, 255); }},
        {"sd-water-opacity = 99", nullptr,
         [] {
             EXPECT_EQ(SDWaterOpacity, 99);
             EXPECT_EQ(WaterOpacity, 128);
         }},
        {"music =  forest.ogg  ", nullptr, [] { EXPECT_EQ(ThemeMusic, "forest.ogg"); }},
        {"sd-music = storm.ogg", nullptr, [] { EXPECT_EQ(ThemeSDMusic, "storm.ogg"); }},
        {"fallback-music = a.ogg", nullptr, [] { EXPECT_EQ(ThemeFallbackMusic, "a.ogg"); }},
        {"fallback-sd-music = b.ogg", nullptr, [] { EXPECT_EQ(ThemeFallbackSDMusic, "b.ogg"); }},
        {"clouds = 9", [] { SkySpanWidth = 4096; },
         [] {
             // The count is for a sky 4096 wide and grows with SkySpanWidth: 9 stays 9 at 4096 and
             // becomes 18 at 8192. Like the opacity, the plain key also fills the SD count.
             EXPECT_EQ(CloudCount, 9);
             EXPECT_EQ(SDCloudCount, 9);
         }},
        {"clouds = 9", [] { SkySpanWidth = 8192; }, [] { EXPECT_EQ(CloudCount, 18); }},
        // Only the low 16 bits of the count take part.
        {"clouds = $10009", [] { SkySpanWidth = 4096; }, [] { EXPECT_EQ(CloudCount, 9); }},
        {"sd-clouds = 4", [] { SkySpanWidth = 8192; },
         [] {
             EXPECT_EQ(SDCloudCount, 8);
             // Shows that the SD key does not write the plain count; this works as long as the
             // default CloudCount is not 8 itself.
             EXPECT_NE(CloudCount, 8);
         }},
        {"water-animation = 4, 50, 120", nullptr,
         [] {
             EXPECT_EQ(WaterAnimFrames, 4);
             EXPECT_EQ(WaterAnimFrameTicks, 50);
             EXPECT_EQ(WaterAnimSpeed, 120);
         }},
        {"sd-water-animation = 2, 30, 90", nullptr,
         [] {
             EXPECT_EQ(SDWaterAnimFrames, 2);
             EXPECT_EQ(SDWaterAnimFrameTicks, 30);
             EXPECT_EQ(SDWaterAnimSpeed, 90);
         }},
        {"flakes = 20, 3, 100, 45, 80", nullptr,
         [] {
             // The five fields are, in order, count, frames, ticks per frame, rotation and fall
             // speed.
             EXPECT_EQ(FlakeCount, 20);
             EXPECT_EQ(FlakeFrames, 3);
             EXPECT_EQ(FlakeFrameTicks, 100);
             EXPECT_EQ(FlakeRotation, 45);
             EXPECT_EQ(FlakeFallSpeed, 80);
         }},
        // A count of 0 leaves the other flake values alone.
        {"flakes = 0, 5, 5, 5, 5", [] { FlakeFrames = 1, FlakeRotation = 10, FlakeFallSpeed = 100; },
         [] {
             EXPECT_EQ(FlakeCount, 0);
             // The values set up beforehand (1, 10, 100) all differ from the 5s in the line, so a
             // stray write would show.
             EXPECT_EQ(FlakeFrames, 1);
             EXPECT_EQ(FlakeRotation, 10);
             EXPECT_EQ(FlakeFallSpeed, 100);
         }},
        {"flakes = 12", nullptr, [] { EXPECT_EQ(FlakeCount, 12); }},
        {"sd-flakes = 7, 2, 3, 4, 5", nullptr,
         [] {
             EXPECT_EQ(SDFlakeCount, 7);
             EXPECT_EQ(SDFlakeFrames, 2);
             EXPECT_EQ(SDFlakeFallSpeed, 5);
         }},
        {"flatten-flakes", nullptr, [] { EXPECT_FALSE(FlattenFlakes); }},  // no "=": no key
        {"flatten-flakes =", nullptr, [] { EXPECT_TRUE(FlattenFlakes); }},
        {"flatten-clouds = whatever", nullptr, [] { EXPECT_TRUE(FlattenClouds); }},
        {"ice = 1", nullptr, [] { EXPECT_TRUE(ThemeIce); }},
        {"snow = 1", nullptr, [] { EXPECT_TRUE(ThemeSnow); }},
        {"rope-step = 7", nullptr, [] { EXPECT_EQ(RopeStep, 7); }},
        {"rope-step = 0", nullptr, [] { EXPECT_EQ(RopeStep, 1); }},
        // Read untrimmed: a trailing blank makes the number malformed.
        {"rope-step = 7 ", nullptr, [] { EXPECT_EQ(RopeStep, 1); }},
        {"rope-layers = 40", nullptr, [] { EXPECT_EQ(RopeLayers, 16); }},
        {"rope-layers = -3", nullptr, [] { EXPECT_EQ(RopeLayers, 1); }},
        {"rope-layers = 5", nullptr, [] { EXPECT_EQ(RopeLayers, 5); }},
        {"rq-sky = 1, 2, 3", nullptr,
         [] {
             // Without bit 0x4 in QualityFlags the key changes neither the RQ colour nor the clear
             // colour; the next row sets the bit and expects both to change. The zeros come from
             // the reset in the loop.
             EXPECT_EQ(RQSkyColorRed, 0);
             EXPECT_EQ(ClearColorRed, 0);
         }},
        {"rq-sky = 1, 2, 3", [] { QualityFlags = 0x4; },
         [] {
             EXPECT_EQ(RQSkyColorRed, 1);
             EXPECT_EQ(RQSkyColorBlue, 3);
             EXPECT_EQ(ClearColorGreen, 2);
         }},
        // Comments, unknown keys, case and a leading blank before ";".
        {";sky = 1, 1, 1", nullptr, [] { ExpectRgba(SkyColor, 0, 0, 0, 255); }},
        {" ;sky = 1, 1, 1", nullptr, [] { ExpectRgba(SkyColor, 0, 0, 0, 255); }},
        {"Sky = 1, 1, 1", nullptr, [] { ExpectRgba(SkyColor, 0, 0, 0, 255); }},
        {"  sky\t= 5, 6, 7", nullptr, [] { ExpectRgba(SkyColor, 5, 6, 7, 255); }},
    };
    for (const TKeyCase& C : Cases) {
        SCOPED_TRACE(C.Line);
        // Brings the engine variables back to their defaults, which several rows compare against
        // (water colours, opacity 128, rope values), and keeps one row's settings from reaching
        // the next.
        PreInitVariables();
        InitModules({modVariables});
        // The ignored lines above expect exactly this black with alpha 255, so the starting colour
        // is set here explicitly.
        SkyColor = TRGBA{0, 0, 0, 255};
        ClearColorRed = ClearColorGreen = ClearColorBlue = 0;
        RQSkyColorRed = RQSkyColorGreen = RQSkyColorBlue = 0;
        ThemeMusic.clear();
        QualityFlags = 0;
        // Must come after the resets: run earlier, a row's QualityFlags = 0x4 would be wiped by
        // the line above.
        if (C.Before) C.Before();
        EXPECT_EQ(ApplyThemeLine(C.Line, Objects, Sprays), "");
        C.Check();
    }
}

// Checks the grey formula first, then that the colour keys go through it.
TEST_F(ThemeLines, GreyscaleTurnsEveryThemeColourGrey) {
    // The three parts add up before the fraction is dropped: 54.23 + 182.37 + 18.40 is 255, while
    // the separately shortened 54 + 182 + 18 would make white 254.
    EXPECT_EQ(ThemeGrey(255, 255, 255), 255);
    EXPECT_EQ(ThemeGrey(255, 0, 0), 54);   // 54.23
    EXPECT_EQ(ThemeGrey(0, 255, 0), 182);  // 182.37
    EXPECT_EQ(ThemeGrey(0, 0, 255), 18);   // 18.40
    EXPECT_EQ(ThemeGrey(0, 0, 0), 0);

    // Set before the lines are applied, since the variables are expected to hold grey values as
    // soon as Apply returns.
    GrayscaleMode = true;
    EXPECT_EQ(Apply({"sky = 255, 0, 0", "sd-tint = 0, 255, 0, 77", "border = 0, 0, 255", "water-top = 255, 0, 0"}), "");
    ExpectRgba(SkyColor, 54, 54, 54, 255);
    ExpectRgba(SDTint, 182, 182, 182, 77);  // alpha kept
    // Pure blue gives grey 18, which is 0x12, repeated in all three bytes.
    EXPECT_EQ(BorderColor, 0x121212u);
    ExpectRgba(WaterVertexColors[1], 54, 54, 54, 255);
}

// An object line may leave out its inland count, which then is 1. After the max count, a line
// without it has 5 + 4k fields (nine in the first line: a rectangle, the outland count 1, a
// rectangle) and one with it has 2 + 4k (six in the second), so the length alone tells the forms
// apart.
TEST_F(ThemeLines, ObjectLinesCountTheirSeparators) {
    FakeImages()["tree"] = {40, 60, 0xFF00FF00};
    // Eight separators after the max count: the inland count is omitted and is 1.
    ASSERT_EQ(Apply({"object = tree, 2, 10, 20, 30, 40, 1, 0, 0, 5, 5"}), "");
    // Seven: the inland count is given.
    ASSERT_EQ(Apply({"object = tree, 3, 1, 10, 20, 30, 40, 0"}), "");
    // Both lines name the same image and still take an entry each: a repeated object name is
    // allowed, unlike repeated anchors or overlays for one object.
    ASSERT_EQ(Objects.Count, 2);

    const TThemeObject& A = Objects.Objects[0];
    EXPECT_EQ(A.Name, "tree");
    // The size comes from the loaded image, not from the line.
    EXPECT_EQ(A.Width, 40);
    EXPECT_EQ(A.Height, 60);
    EXPECT_EQ(A.MaxCount, 2);
    EXPECT_EQ(A.InlandCount, 1);
    EXPECT_EQ(A.InlandRects[0].X, 10);
    EXPECT_EQ(A.InlandRects[0].H, 40);
    EXPECT_EQ(A.OutlandCount, 1);
    EXPECT_EQ(A.OutlandRects[0].W, 5);
    EXPECT_EQ(A.OutlandRects[0].H, 5);

    const TThemeObject& B = Objects.Objects[1];
    EXPECT_EQ(B.MaxCount, 3);
    EXPECT_EQ(B.InlandCount, 1);
    EXPECT_EQ(B.InlandRects[0].Y, 20);
    EXPECT_EQ(B.OutlandCount, 0);

    // Without a mask the object image is loaded critical with its alpha in the digest; the
    // mask is tried first, never critical.
    ASSERT_GE(ImageRequests().size(), 2u);
    // The requests are recorded in call order, so the first two belong to the first object line.
    EXPECT_EQ(ImageRequests()[0].Name, "tree_mask");
    EXPECT_EQ(ImageRequests()[0].Flags, 0x2C);
    EXPECT_EQ(ImageRequests()[1].Name, "tree");
    EXPECT_EQ(ImageRequests()[1].Flags, 0x1E);
}

TEST_F(ThemeLines, ObjectWithMaskAnchorsAndOverlays) {
    FakeImages()["rock"] = {32, 16, 0xFF808080};
    FakeImages()["rock_mask"] = {32, 16, 0xFFFFFFFF};
    FakeImages()["moss"] = {8, 4, 0xFF00FF00};
    // The object line has to come first, because anchors and overlays attach to an object already
    // in the table. An overlays entry is x, y and an image name; an anchors entry is a plain
    // rectangle.
    ASSERT_EQ(Apply({"object = rock, 1, 0, 0, 32, 16, 0", "anchors = rock, 2, 0, 0, 4, 4, 28, 0, 4, 4",
                     "overlays = rock, 2, 3, -4, moss, 10, 0, moss", "anchors = nothing, 1, 0, 0, 1, 1"}),
              "");
    const TThemeObject& O = Objects.Objects[0];
    ASSERT_NE(O.Mask, nullptr);
    // Request 0 was the mask, found this time. The image's flags differ from the unmasked 0x1E by
    // the one bit 0x10.
    EXPECT_EQ(ImageRequests()[1].Flags, 0x0E);  // the image of a masked object
    EXPECT_EQ(O.AnchorCount, 2);
    EXPECT_EQ(O.AnchorRects[1].X, 28);
    EXPECT_EQ(O.OverlayCount, 2);
    EXPECT_EQ(O.Overlays[0].X, 3);
    EXPECT_EQ(O.Overlays[0].Y, -4);
    EXPECT_EQ(O.Overlays[0].Width, 8);
    EXPECT_EQ(O.Overlays[1].Height, 4);
    // The last request is the second moss overlay, loaded with the same flags as an unmasked
    // object image; the anchors line after it loads nothing.
    EXPECT_EQ(ImageRequests().back().Flags, 0x1E);
    EXPECT_EQ(Objects.Count, 1);  // the unknown object's anchors are ignored
}

TEST_F(ThemeLines, SprayLines) {
    FakeImages()["flower"] = {12, 10, 0xFF0000FF};
    ASSERT_EQ(Apply({"spray = flower, 7", "spray = missing, 3"}), "");
    // The spray with the missing image still counts, so later code has to expect entries whose
    // Surf is null.
    ASSERT_EQ(Sprays.Count, 2);
    EXPECT_EQ(Sprays.Sprays[0].Width, 12);
    EXPECT_EQ(Sprays.Sprays[0].Height, 10);
    EXPECT_EQ(Sprays.Sprays[0].MaxCount, 7);
    EXPECT_EQ(ImageRequests()[0].Flags, 0x09);
    // A missing spray image is not an error: the slot has no image.
    EXPECT_EQ(Sprays.Sprays[1].Surf, nullptr);
    EXPECT_EQ(Sprays.Sprays[1].MaxCount, 3);
}

// ApplyThemeLine returns its message instead of ending the run, so many broken lines can be
// checked in one process. Limits are tested one step outside: 0 and 33 for the max count, 17 for
// the lists of 16.
TEST_F(ThemeLines, BrokenLinesGiveTheirExactMessages) {
    FakeImages()["t"] = {8, 8, 0xFFFFFFFF};
    // Sixteen rectangles of four fields, starting with a separator so that the text can be
    // appended directly to a count.
    const std::string Rect16 = [] {
        std::string S;
        for (int I = 0; I < 16; ++I) S += ", 0, 0, 1, 1";
        return S;
    }();
    // Lines run in order up to the first message. Those before the last one only prepare the
    // state, for example the object that anchors refer to.
    struct TCase {
        std::vector<std::string> Lines;
        std::string Message;
    } Cases[] = {
        {{"object = t, 0, 0, 0, 1, 1, 0"}, "Broken theme. Object's max. count should be between 1 and 32 (it was 0)."},
        {{"object = t, 33, 0, 0, 1, 1, 0"},
         "Broken theme. Object's max. count should be between 1 and 32 (it was 33)."},
        {{"object = t, -1, 0, 0, 1, 1, 0"},
         "Broken theme. Object's max. count should be between 1 and 32 (it was -1)."},
        {{"object = t, 1, 17, 0, 0, 1, 1, 0"},
         "Broken theme. Object's inland rectangle count should be no more than 16 (it was 17)."},
        {{"object = t, 1, 0, 0, 1, 1, 17"},
         "Broken theme. Object's outland rectangle count should be no more than 16 (it was 17)."},
        {{"object = t, 1, 0, 0, 1, 1, 0", "anchors = t, 17, 0, 0, 1, 1"},
         "Broken theme. Object's anchor rectangle count should be no more than 16 (it was 17)."},
        {{"object = t, 1, 0, 0, 1, 1, 0", "anchors = t, 1, 0, 0, 1, 1", "anchors = t, 1, 0, 0, 1, 1"},
         "Broken theme. Duplicate anchors declaration for object t"},
        {{"object = t, 1, 0, 0, 1, 1, 0", "overlays = t, 17, 0, 0, t"},
         "Broken theme. Object's overlay count should be no more than 16 (it was 17)."},
        {{"object = t, 1, 0, 0, 1, 1, 0", "overlays = t, 1, 0, 0, t", "overlays = t, 1, 0, 0, t"},
         "Broken theme. Duplicate overlays declaration for object t"},
        // Names from the file stay inside the theme folder.
        {{"object = ../../Graphics/Bomb, 1, 0, 0, 1, 1, 0"},
         "Broken theme. Image name must be a plain name inside the theme folder: ../../Graphics/Bomb"},
        {{"spray = /etc/x, 1"}, "Broken theme. Image name must be a plain name inside the theme folder: /etc/x"},
        {{"object = t, 1, 0, 0, 1, 1, 0", "overlays = t, 1, 0, 0, a/../../b"},
         "Broken theme. Image name must be a plain name inside the theme folder: a/../../b"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Message);
        // Empties the tables between cases, so that anchors and overlays meet a fresh t rather
        // than one already declared by an earlier case.
        FreeTables();
        Objects.Count = 0;
        Sprays.Count = 0;
        std::string Error;
        // Stops at the first message. If a preparing line fails unexpectedly, its message is the
        // one compared and the case fails.
        for (const std::string& L : C.Lines)
            if (Error.empty()) Error = ApplyThemeLine(L, Objects, Sprays);
        EXPECT_EQ(Error, C.Message);
    }
    // Sixteen rectangles are still fine.
    FreeTables();
    Objects.Count = 0;
    // The limit of 16 is inclusive for both lists at once: 2 counts and 32 rectangles make 130
    // fields after the max count.
    EXPECT_EQ(ApplyThemeLine("object = t, 1, 16" + Rect16 + ", 16" + Rect16, Objects, Sprays), "");
    EXPECT_EQ(Objects.Objects[0].OutlandCount, 16);
    EXPECT_EQ(Objects.Objects[0].OutlandRects[15].W, 1);
}

// Unlike the max count, rectangle counts are checked only against their upper limit. A negative
// one is stored as it is, so loops over the rectangles must take it as none; had a rectangle been
// read, its width would be 5.
TEST_F(ThemeLines, NegativeCountsReadNoRectangles) {
    FakeImages()["t"] = {8, 8, 0xFFFFFFFF};
    ASSERT_EQ(Apply({"object = t, 1, -2, 5, 5, 5, 5, -1"}), "");
    EXPECT_EQ(Objects.Objects[0].InlandCount, -2);
    EXPECT_EQ(Objects.Objects[0].InlandRects[0].W, 0);
}

TEST_F(ThemeLines, TablesHoldThirtyTwoEntriesAndRefuseMore) {
    FakeImages()["t"] = {8, 8, 0xFFFFFFFF};
    // Apply adds to the tables it finds, so the calls fill them up to the last slot.
    for (int I = 0; I < MaxThemeObjects; ++I) ASSERT_EQ(Apply({"object = t, 1, 0, 0, 1, 1, 0"}), "") << I;
    for (int I = 0; I < MaxThemeSprays; ++I) ASSERT_EQ(Apply({"spray = t, 1"}), "") << I;
    EXPECT_EQ(Apply({"object = t, 1, 0, 0, 1, 1, 0"}),
              "Broken theme. Theme object count should be no more than 32 (it was 33).");
    EXPECT_EQ(Apply({"spray = t, 1"}), "Broken theme. Spray count should be no more than 32 (it was 33).");
    // The message counts the refused entry (33), but the table's count stays at 32, so no index
    // past the end is left behind.
    EXPECT_EQ(Objects.Count, MaxThemeObjects);
    EXPECT_EQ(Sprays.Count, MaxThemeSprays);
}

using ThemeFile = ThemeFolderTest;

// Covers what only the file reader deals with: CRLF line ends, a blank line, a last line without
// an end, and the clearing of both tables.
TEST_F(ThemeFile, ReadsTheWholeFileAndStartsTheTablesAfresh) {
    FakeImages()["bush"] = {20, 10, 0xFF00FF00};
    FakeImages()["dot"] = {4, 4, 0xFF0000FF};
    WriteThemeFile("theme.cfg",
                   "; a comment\r\n"
                   "sky = 1, 2, 3\r\n"
                   "\r\n"
                   "object = bush, 2, 0, 0, 20, 5, 0\r\n"
                   "spray = dot, 4\r\n"
                   "sky = 4, 5, 6");  // no line end at the end of the file
    // The reader has to drop these counts. If it kept them, bush would go into slot 5 and the
    // count would become 6 instead of 1.
    Objects.Count = 5;                // left from an earlier reading
    Sprays.Count = 7;
    ReadThemeConfig(Objects, Sprays);
    EXPECT_TRUE(NoFatalError);
    ExpectRgba(SkyColor, 4, 5, 6, 255);  // later lines override
    EXPECT_EQ(Objects.Count, 1);
    EXPECT_EQ(Objects.Objects[0].Name, "bush");
    EXPECT_EQ(Sprays.Count, 1);
    EXPECT_EQ(Sprays.Sprays[0].MaxCount, 4);
}

TEST_F(ThemeFile, GreyscaleAlsoTurnsTheDefaultWaterGrey) {
    // The file names no water colour, so the grey values below can only come from converting the
    // defaults.
    WriteThemeFile("theme.cfg", "sky = 0, 0, 0\n");
    GrayscaleMode = true;
    ReadThemeConfig(Objects, Sprays);
    // The expected grey is computed with ThemeGrey from the default colour; the function itself is
    // checked against fixed numbers in the greyscale line test.
    const uint8_t G = ThemeGrey(52, 60, 125);
    ExpectRgba(WaterVertexColors[0], G, G, G, 255);
    const uint8_t SG = ThemeGrey(182, 144, 201);
    ExpectRgba(SDWaterVertexColors[1], SG, SG, SG, 255);
}

TEST_F(ThemeFile, RealImagesGiveSizesAndMasks) {
    // Swaps the loader pointer to the data layer's own, so the images are read from the PNG files
    // written below instead of the FakeImages table.
    ThemeImageLoader = &LoadDataImage;
    SDL_Surface* Img = NewSurface(24, 18, 0xFF336699);
    SDL_Surface* Mask = NewSurface(24, 18, 0xFFFFFFFF);
    ASSERT_EQ(IMG_SavePNG(Img, (Root / "data/Themes/Test/stone.png").c_str()), 0);
    ASSERT_EQ(IMG_SavePNG(Mask, (Root / "data/Themes/Test/stone_mask.png").c_str()), 0);
    ASSERT_EQ(IMG_SavePNG(Img, (Root / "data/Themes/Test/leaf.png").c_str()), 0);
    // The files are complete at this point and the reader decodes them anew, so the surfaces are
    // no longer needed.
    SDL_FreeSurface(Img);
    SDL_FreeSurface(Mask);
    WriteThemeFile("theme.cfg", "object = stone, 1, 0, 0, 24, 18, 0\nspray = leaf, 2\n");
    // Taken before the reading, because loading the images is what moves the digest.
    const uint32_t DigestBefore = ImageDigest;
    ReadThemeConfig(Objects, Sprays);
    ASSERT_TRUE(NoFatalError);
    const TThemeObject& O = Objects.Objects[0];
    // Asserted, not just expected: the pixel check below dereferences this surface.
    ASSERT_NE(O.Surf, nullptr);
    ASSERT_NE(O.Mask, nullptr);
    EXPECT_EQ(O.Width, 24);
    EXPECT_EQ(O.Height, 18);
    // Pixels arrive in the engine's format: red in the low byte.
    EXPECT_EQ(static_cast<uint32_t*>(O.Surf->pixels)[0], 0xFF336699u);
    EXPECT_EQ(Sprays.Sprays[0].Width, 24);
    // The mask's pixels enter the image digest.
    EXPECT_NE(ImageDigest, DigestBefore);
}

using ThemeFileDeathTest = ThemeFolderTest;

// The file reader turns a line's message into a fatal exit. EXPECT_EXIT runs the statement in a
// child process, so the failed readings leave this process's tables and paths unchanged and
// several can follow each other.
TEST_F(ThemeFileDeathTest, FailuresAreFatal) {
    DataPaths[dpTheme] = "/Themes/Missing";
    EXPECT_EXIT(ReadThemeConfig(Objects, Sprays), FatalExit,
                "Error loading theme. File could not be opened: /Themes/Missing/theme.cfg");
    // Back to the folder where the theme file is written, so that the next failures come from its
    // contents and not from a missing file.
    DataPaths[dpTheme] = "/Themes/Test";
    FakeImages()["t"] = {8, 8, 0xFFFFFFFF};
    WriteThemeFile("theme.cfg", "object = t, 40, 0, 0, 1, 1, 0\n");
    EXPECT_EXIT(ReadThemeConfig(Objects, Sprays), FatalExit,
                "Broken theme. Object's max. count should be between 1 and 32 \\(it was 40\\)\\.");
    // A missing object image is fatal through the critical image flag.
    ThemeImageLoader = &LoadDataImage;
    WriteThemeFile("theme.cfg", "object = ghost, 1, 0, 0, 1, 1, 0\n");
    // 30 is 0x1E, the flags of an object image without a mask. The absent ghost_mask is passed
    // over silently; the image itself ends the run.
    EXPECT_EXIT(ReadThemeConfig(Objects, Sprays), FatalExit, "Loading /Themes/Test/ghost.png \\[flags: 30\\] failed");
}

// The function returns nothing: a fitting rectangle is shown by the process going on.
TEST(ThemeRectDeathTest, RectangleOutsideItsImage) {
    // 2 + 8 and 3 + 7 both equal 10, and reaching the size exactly is allowed. One more column (2
    // + 9 = 11) or row (3 + 8 = 11) is fatal, with the axis named in the message.
    CheckRectInsideImage(10, 10, 2, 3, 8, 7);  // exactly fits
    EXPECT_EXIT(CheckRectInsideImage(10, 10, 2, 3, 9, 7), FatalExit,
                "Broken theme. Object's rectangle exceeds image: x \\+ w \\(2 \\+ 9\\) > Width \\(10\\)");
    EXPECT_EXIT(CheckRectInsideImage(10, 10, 2, 3, 8, 8), FatalExit,
                "Broken theme. Object's rectangle exceeds image: y \\+ h \\(3 \\+ 8\\) > Height \\(10\\)");
}

}  // namespace
