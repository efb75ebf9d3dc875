// Land changed and tested by scripts: girders, rubber bands and sprites stamped and erased with
// the real images of the data set give the same land as the engine's own stamps, and the
// obstacle test sees hedgehogs unless asked for land only.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "api3_fixture.h"
#include "core/data_layer.h"
#include "core/entry.h"
#include "presentation/store.h"
#include "terrain/land_preview.h"
#include "terrain/land_sprites.h"

namespace {

using namespace gearharness;

class Api3LandTest : public Api3Test {
  protected:
    void SetUp() override {
        Api3Test::SetUp();
        User = std::filesystem::temp_directory_path() / ("zb_api3_land_user_" + std::to_string(getpid()));
        std::filesystem::create_directories(User);
        DataPrefix = ZB_TEST_DATA_DIR;
        UserPrefix = User.string();
        InitModules({modDataLayer});
        for (size_t I = 0; I < DataPaths.size(); ++I) DataPaths[I] = std::string(DataPathsDefault[I]);
        DataPaths[dpTheme] = "/Themes/Nature";
    }
    void TearDown() override {
        for (TSprite S : {sprAmGirder, sprAmRubber}) {
            if (SpritesData[S].Surface) SDL_FreeSurface(SpritesData[S].Surface);
            SpritesData[S].Surface = nullptr;
        }
        FreeModules({modDataLayer});
        std::filesystem::remove_all(User);
        Api3Test::TearDown();
    }
    // The sprite's image as the store keeps it.
    static bool LoadSprite(TSprite S) {
        SDL_Surface* Image = LoadDataImageAltPath(SpritesData[S].Path, SpritesData[S].AltPath, SpritesData[S].FileName,
                                                  SpriteLoadFlags(S));
        if (Image == nullptr) return false;
        SpritesData[S].Surface = Image;
        SpritesData[S].ImageWidth = Image->w;
        SpritesData[S].ImageHeight = Image->h;
        return true;
    }
    // Hills of basic land in the lower half with a few indestructible cells. The colours go too:
    // a stamp's land word depends on the colour it lands on.
    static void Ground() {
        ClearLandRect(0, 0, LAND_WIDTH, LAND_HEIGHT);
        for (int32_t X = 0; X < LAND_WIDTH; ++X)
            for (int32_t Y = 320 + (X / 7) % 40; Y < LAND_HEIGHT; ++Y)
                LandCollision[Y][X] = (X + Y) % 97 == 0 ? lfIndestructible : lfBasic;
    }
    std::filesystem::path User;
};

TEST_F(Api3LandTest, ScriptedStampsChangeTheLandAsTheEnginesOwn) {
    if (!std::filesystem::exists(ZB_TEST_DATA_DIR "/Graphics")) GTEST_SKIP() << "the data set is not generated yet";
    ASSERT_TRUE(LoadSprite(sprAmGirder));
    ASSERT_TRUE(LoadSprite(sprAmRubber));
    const int32_t GW = SpritesData[sprAmGirder].Width, GH = SpritesData[sprAmGirder].Height;
    const int32_t RW = SpritesData[sprAmRubber].Width, RH = SpritesData[sprAmRubber].Height;

    Ground();
    const uint32_t Untouched = LandCollisionDigest();
    Run("placed = {PlaceGirder(200, 150, 0), PlaceGirder(450, 120, 5), PlaceRubber(700, 150, 2),"
        "  PlaceGirder(500, 420, 1),"  // into the ground: refused
        "  PlaceSprite(850, 200, sprAmGirder, 3, nil, true, true, false, lfIce, lfBouncy),"
        "  PlaceSprite(-10, 100, sprAmGirder, 0)}"  // reaches out of the play area
        "EraseSprite(300, 400, sprAmGirder, 4, false, false, false, true)"
        "EraseSprite(600, 400, sprAmRubber, 0, true, false, false, false, lfIndestructible)");
    EXPECT_EQ(Eval("unpack(placed)"), "true true true false true false");
    const uint32_t Scripted = LandCollisionDigest();
    EXPECT_NE(Scripted, Untouched);

    Ground();
    EXPECT_TRUE(TryPlaceOnLand(200 - GW / 2, 150 - GH / 2, sprAmGirder, 0, true, false, false, false, false, false, 0,
                               0xFFFFFFFFu));
    EXPECT_TRUE(TryPlaceOnLand(450 - GW / 2, 120 - GH / 2, sprAmGirder, 5, true, false, false, false, false, false, 0,
                               0xFFFFFFFFu));
    EXPECT_TRUE(TryPlaceOnLand(700 - RW / 2, 150 - RH / 2, sprAmRubber, 2, true, false, false, false, false, false,
                               lfBouncy, 0xFFFFFFFFu));
    EXPECT_TRUE(TryPlaceOnLand(850 - GW / 2, 200 - GH / 2, sprAmGirder, 3, true, false, true, true, true, false,
                               lfIce | lfBouncy, 0xFFFFFFFFu));
    EraseLand(300 - GW / 2, 400 - GH / 2, sprAmGirder, 4, 0, false, false, false, true);
    EraseLand(600 - RW / 2, 400 - RH / 2, sprAmRubber, 0, lfIndestructible, true, false, false, false);
    EXPECT_EQ(LandCollisionDigest(), Scripted);
}

TEST_F(Api3LandTest, ObstaclesAreLandOrAnythingStamped) {
    FillLand(0, 0, LAND_WIDTH - 1, LAND_HEIGHT - 1, 0);
    FillLand(500, 400, 600, 450, lfBasic);
    const PGear Hog = Spawn(gtHedgehog, 200, 200);
    Hog->Radius = 9;
    AddCollisionCircle(Hog);
    EXPECT_EQ(Eval("TestRectForObstacle(190, 190, 210, 210, false), TestRectForObstacle(190, 190, 210, 210, true)"),
              "true false");
    EXPECT_EQ(Eval("TestRectForObstacle(600, 420, 520, 410, true), TestRectForObstacle(10, 10, 40, 40, false)"),
              "true false")
        << "corners in any order";
    // Any rectangle a script passes is taken; outside the land only the border counts.
    EXPECT_EQ(Eval("TestRectForObstacle(-2^31, -2^31, 2^31 - 1, -1, false)"), "false");
    LandBorderActive = true;
    EXPECT_EQ(Eval("TestRectForObstacle(-5, 10, 5, 20, false)"), "true");
    EXPECT_EQ(Eval("TestRectForObstacle(1, 2, 3, 4)"), "nil");
}

}  // namespace
