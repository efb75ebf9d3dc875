// The generated data set holds the images whose sizes or pixels reach game state: the flake a
// snow gear stamps into the land (each theme's own, one frame at the sprite table's size), the
// graves, and the sprites whose table size sets how deep a sinking gear goes.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "presentation/store.h"

namespace {

namespace fs = std::filesystem;
using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

SurfacePtr Load(const std::string& Relative) {
    return SurfacePtr(IMG_Load((std::string(ZB_TEST_DATA_DIR "/") + Relative).c_str()), &SDL_FreeSurface);
}

class DataSetSprites : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(ZB_TEST_DATA_DIR "/Graphics/Bomb.png")) GTEST_SKIP() << "no generated sprite images";
    }
};

TEST_F(DataSetSprites, EachThemeStampsAOneFrameFlakeAtTheTableSize) {
    const TSpriteInfo& Row = SpritesDataDefault[sprSnow];
    for (const char* Theme : {"Nature", "Desert", "Snow"}) {
        SCOPED_TRACE(Theme);
        const SurfacePtr Img = Load(std::string("Themes/") + Theme + "/Snow.png");
        ASSERT_NE(Img, nullptr) << IMG_GetError();
        EXPECT_EQ(Img->w, Row.Width);
        EXPECT_EQ(Img->h, Row.Height);
        // A flake without a single opaque pixel would leave no colour where it lands.
        const SurfacePtr Rgba(SDL_ConvertSurfaceFormat(Img.get(), SDL_PIXELFORMAT_RGBA32, 0), &SDL_FreeSurface);
        ASSERT_NE(Rgba, nullptr);
        int Opaque = 0;
        for (int y = 0; y < Rgba->h; ++y)
            for (int x = 0; x < Rgba->w; ++x)
                Opaque += static_cast<const uint8_t*>(Rgba->pixels)[y * Rgba->pitch + x * 4 + 3] == 255 ? 1 : 0;
        EXPECT_GT(Opaque, 0);
        EXPECT_LT(Opaque, Row.Width * Row.Height) << "a full square has no flake shape";
    }
}

// Sprites read from a theme fall back to the shared folder; the shared image must exist and be
// made of whole frames of the table's size, and a fixed-size sheet must be exactly that size.
TEST_F(DataSetSprites, SinkDepthAndSnowSpritesAreWholeFramesOfTheTableSize) {
    struct TCase {
        TSprite Sprite;
        const char* Path;
    };
    for (const TCase& C : {TCase{sprSnow, "Graphics/Snow.png"}, TCase{sprSnowball, "Graphics/Snowball.png"},
                           TCase{sprPiano, "Graphics/Piano.png"}, TCase{sprKnife, "Graphics/cleaver.png"},
                           TCase{sprDynamite, "Graphics/dynamite.png"}, TCase{sprPlane, "Graphics/RCPlane.png"}}) {
        SCOPED_TRACE(C.Path);
        const TSpriteInfo& Row = SpritesDataDefault[C.Sprite];
        const SurfacePtr Img = Load(C.Path);
        ASSERT_NE(Img, nullptr) << IMG_GetError();
        ASSERT_GT(Row.Width, 0);
        ASSERT_GT(Row.Height, 0);
        EXPECT_EQ(Img->w % Row.Width, 0);
        EXPECT_EQ(Img->h % Row.Height, 0);
        EXPECT_GE(Img->w, Row.Width);
        EXPECT_GE(Img->h, Row.Height);
        if (!Row.ImageSizeFromImage) {
            EXPECT_EQ(Img->w, Row.ImageWidth);
            EXPECT_EQ(Img->h, Row.ImageHeight);
        }
    }
}

TEST_F(DataSetSprites, GravesAreColumnsOfSquareFrames) {
    for (const char* Name : {"Statue", "Stone"}) {
        SCOPED_TRACE(Name);
        const SurfacePtr Img = Load(std::string("Graphics/Graves/") + Name + ".png");
        ASSERT_NE(Img, nullptr) << IMG_GetError();
        EXPECT_EQ(Img->w, 32);
        EXPECT_GE(Img->h, 32);
        EXPECT_EQ(Img->h % 32, 0);
    }
}

}  // namespace
