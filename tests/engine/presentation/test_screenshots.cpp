// Screenshots: the downscale arithmetic, the collision dump's colours by land kind, conversion
// into the engine pixel format, and captures announced only once their files are written.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/variables.h"
#include "presentation/gl.h"
#include "presentation/screenshots.h"
#include "terrain/land.h"

namespace {

// Pixel arithmetic is checked on buffers in memory, while captures run the whole way to PNG files
// in a temporary folder and are loaded back. A capture is opened with BeginCapture, filled by one
// or more TakeScreenshot calls under the same name and closed with EndCapture. Its outcome appears
// in LastConsoleLine only when the writers are collected, either by FinishScreenshotWriters or by
// polling. The last argument of TakeScreenshot picks the source: 0 the window, 1 the collision
// map, 2 the land colours.
TEST(Downscale, ThreeByThreeBlocksAveragedOpaqueAndLeftoversDropped) {
    // Neither side divides by 3: 1000 = 333 * 3 + 1 and 700 = 233 * 3 + 1, so one column and one
    // row are left over.
    constexpr int32_t W = 1000, H = 700;
    std::vector<uint8_t> Pixels(static_cast<size_t>(W) * H * 4);
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            uint8_t* P = &Pixels[(static_cast<size_t>(y) * W + x) * 4];
            P[0] = static_cast<uint8_t>(x % 3 * 30);  // a block's reds: 0, 30, 60 in each row
            // Only the third row of a block is green, so the mean is 3 * 90 / 9 = 30, the same as
            // red's 3 * (0 + 30 + 60) / 9.
            P[1] = static_cast<uint8_t>(y % 3 == 2 ? 90 : 0);
            // A period of 7 does not line up with blocks of 3, so blue varies between blocks and
            // shows when the wrong one was averaged.
            P[2] = static_cast<uint8_t>((x + y) % 7);
            P[3] = 7;
        }
    // The downscale overwrites its input, so the expected sums need an untouched copy.
    std::vector<uint8_t> Source = Pixels;
    DownscalePixels(Pixels.data(), W, H, 3);
    // 333 x 233 pixels packed from the start.
    for (const auto& [i, j] : std::vector<std::pair<int, int>>{{0, 0}, {1, 5}, {232, 332}, {100, 200}}) {
        SCOPED_TRACE(testing::Message() << i << "," << j);
        // Output rows are 333 pixels apart, no longer 1000; the pair (232, 332) is the last pixel
        // of the result.
        const uint8_t* Out = &Pixels[(static_cast<size_t>(i) * 333 + j) * 4];
        uint32_t Blue = 0;
        for (int y = i * 3; y < i * 3 + 3; ++y)
            for (int x = j * 3; x < j * 3 + 3; ++x) Blue += Source[(static_cast<size_t>(y) * W + x) * 4 + 2];
        EXPECT_EQ(Out[0], 30);
        EXPECT_EQ(Out[1], 30);
        // The mean is rounded down.
        EXPECT_EQ(Out[2], Blue / 9);
        EXPECT_EQ(Out[3], 255);
    }
    std::vector<uint8_t> Same = Source;
    // A factor of 1 changes nothing, not even the alpha of 7.
    DownscalePixels(Same.data(), W, H, 1);
    EXPECT_EQ(Same, Source);
}

TEST(LandDump, FirstKindInTableOrderDecidesTheColour) {
    struct Case {
        uint16_t Word;
        uint32_t Colour;
    };
    // Colours read as alpha, blue, green, red from the high byte down, so 0xFF0000FF is opaque
    // red. The first rows set two kinds at once to pin down which one wins.
    const Case Cases[] = {
        {lfIndestructible | lfIce, 0xFF0000FF},
        {lfIce | lfBouncy, 0xFFFF0000},
        {lfBouncy | lfBasic, 0xFF00FF00},
        {lfObject | lfBasic, 0xFFFFFFFF},
        {lfBasic, 0xFF000000},
        {0, 0},
        {0x00FF, 0},  // neither kind bit: the low bits carry gear marks, not land
    };
    for (const Case& C : Cases) EXPECT_EQ(LandDumpColour(C.Word), C.Colour) << std::hex << C.Word;
}

TEST(PixelFormat, OnlySurfacesNotAlreadyRgbaInMemoryAreConverted) {
    InitPixelFormat();
    SDL_Surface* Rgb = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 24, SDL_PIXELFORMAT_RGB24);
    SDL_Surface* Argb = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* Engine = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_ABGR8888);
    for (SDL_Surface* S : {Rgb, Argb}) {
        SDL_Surface* Out = ToEnginePixelFormat(S);
        ASSERT_NE(Out, nullptr);
        EXPECT_NE(Out, S);
        EXPECT_EQ(Out->format->format, static_cast<uint32_t>(SDL_PIXELFORMAT_ABGR8888));
        SDL_FreeSurface(Out);
    }
    // The same pointer comes back, so the surface is freed just once.
    EXPECT_EQ(ToEnginePixelFormat(Engine), Engine);
    SDL_FreeSurface(Engine);
    FreePixelFormat();
}

class Captures : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        Dir = std::filesystem::temp_directory_path() / ("zb_shots_" + std::to_string(getpid()));
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir);
        UserPrefix = Dir.string();
        InitPixelFormat();
        SetLandSize(64, 32);
        // Cells are zeroed after the size is set, so whatever a test leaves alone is dumped as 0.
        std::fill(LandCollision.Cells.begin(), LandCollision.Cells.end(), uint16_t{0});
        std::fill(LandColors.Cells.begin(), LandColors.Cells.end(), 0u);
        LastConsoleLine.clear();
    }
    void TearDown() override {
        // Writers must be done before the folder goes, or a late one could still be writing into
        // it.
        FinishScreenshotWriters();
        FreePixelFormat();
        std::filesystem::remove_all(Dir);
    }
    std::filesystem::path Dir;
};

TEST_F(Captures, LandDumpIsWrittenTopRowFirstAndAnnouncedAfterwards) {
    // Opposite corners get different colours, so a picture flipped either way would fail.
    LandCollision[LAND_HEIGHT - 1][0] = lfIndestructible;  // bottom left: red
    LandCollision[0][LAND_WIDTH - 1] = lfIce;              // top right: blue
    // Four different bytes make any swap of channels visible.
    LandColorAt(1, 0) = 0x80402010;
    BeginCapture("/Screenshots/mapdump_x1");
    ASSERT_TRUE(TakeScreenshot("/Screenshots/mapdump_x1", 1, 1));
    // The second picture joins the same capture: the two files differ by suffix, but one line
    // announces both.
    ASSERT_TRUE(TakeScreenshot("/Screenshots/mapdump_x1", 1, 2));
    EndCapture(true);
    EXPECT_EQ(LastConsoleLine, "");  // nothing is claimed before the files exist
    FinishScreenshotWriters();
    EXPECT_EQ(LastConsoleLine, "Screenshot saved: /Screenshots/mapdump_x1");

    SDL_Surface* Land = IMG_Load((Dir / "Screenshots/mapdump_x1_land.png").c_str());
    ASSERT_NE(Land, nullptr) << IMG_GetError();
    // The loader picks the surface layout from the file, so it is converted before pixels are
    // compared as 32-bit words.
    SDL_Surface* L = SDL_ConvertSurfaceFormat(Land, SDL_PIXELFORMAT_ABGR8888, 0);
    ASSERT_EQ(L->w, LAND_WIDTH);
    ASSERT_EQ(L->h, LAND_HEIGHT);
    const auto Pixel = [](SDL_Surface* S, int X, int Y) {
        // The pitch is in bytes and may include padding, hence the division by 4 instead of using
        // the width.
        return static_cast<const uint32_t*>(S->pixels)[static_cast<size_t>(Y) * (S->pitch / 4) + X];
    };
    EXPECT_EQ(Pixel(L, 0, LAND_HEIGHT - 1), 0xFF0000FFu);
    EXPECT_EQ(Pixel(L, LAND_WIDTH - 1, 0), 0xFFFF0000u);
    EXPECT_EQ(Pixel(L, 5, 5), 0u);
    SDL_Surface* Colours = IMG_Load((Dir / "Screenshots/mapdump_x1_landpixels.png").c_str());
    ASSERT_NE(Colours, nullptr);
    SDL_Surface* C = SDL_ConvertSurfaceFormat(Colours, SDL_PIXELFORMAT_ABGR8888, 0);
    EXPECT_EQ(Pixel(C, 1, 0), 0x80402010u);
    for (SDL_Surface* S : {Land, L, Colours, C}) SDL_FreeSurface(S);
}

TEST_F(Captures, AFileThatCannotBeWrittenIsAFailure) {
    // A file where the folder should be: the writer cannot create the picture.
    std::ofstream(Dir / "Screenshots") << "x";
    BeginCapture("/Screenshots/mapdump_y");
    // Taking the picture still succeeds; the failure shows up only when the file is written.
    ASSERT_TRUE(TakeScreenshot("/Screenshots/mapdump_y", 1, 1));
    EndCapture(true);
    FinishScreenshotWriters();
    EXPECT_EQ(LastConsoleLine, "Screenshot failed.");
}

TEST_F(Captures, WindowCaptureReadsTheScreenAtItsSize) {
    UseRecordingGL();
    GLRecord = TGLRecording{};
    ScreenWidth = 100;
    ScreenHeight = 60;
    BeginCapture("/Screenshots/zb_w");
    ASSERT_TRUE(TakeScreenshot("/Screenshots/zb_w", 1, 0));
    // The loop that follows waits for a non-empty LastConsoleLine, which works because SetUp
    // cleared it.
    EndCapture(true);
    while (LastConsoleLine.empty()) PollScreenshotWriters();
    EXPECT_EQ(LastConsoleLine, "Screenshot saved: /Screenshots/zb_w");
    SDL_Surface* S = IMG_Load((Dir / "Screenshots/zb_w.png").c_str());
    ASSERT_NE(S, nullptr);
    EXPECT_EQ(S->w, 100);
    EXPECT_EQ(S->h, 60);
    SDL_FreeSurface(S);
    // Without GL there is no window to read.
    gl = TGLTable{};
    EXPECT_FALSE(TakeScreenshot("/Screenshots/zb_none", 1, 0));
}

}  // namespace
