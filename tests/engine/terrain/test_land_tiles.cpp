// Land texture tiles: marking rectangles, the fatal checks of a rectangle outside the land, tile
// sizes in reduced quality, the sampled emptiness test, uploads limited to the view, and release.
#include <string>
#include <utility>
#include <vector>

#include "core/entry.h"
#include "land_fixture.h"
#include "presentation/gl.h"
#include "presentation/land_draw.h"
#include "presentation/render.h"
#include "presentation/world_frame.h"

namespace {

// Records what the upload hook was given.
std::vector<std::pair<TTexture*, uint32_t>> Uploads;  // texture, first pixel
void RecordUpload(TTexture* Tex, const uint32_t* Pixels) {
    Uploads.emplace_back(Tex, Pixels[0]);
}

class TilesTest : public LandTest {
  protected:
    void SetUp() override {
        LandTest::SetUp();
        HeadlessMode = false;
        InitLandTiles();
        FreeLandTileTextures();  // the drawing keeps them apart from the land's tile records
        Uploads.clear();
        LandTileUploadHook = RecordUpload;
        UseRecordingGL();  // tiles are drawn as they are uploaded
    }
    void TearDown() override {
        UnloadGLEntryPoints();
        LandTileUploadHook = nullptr;
        LandTest::TearDown();
    }
    // Makes the whole view visible with no offset.
    static void ViewAll() {
        VisibleLeftX = 0;
        VisibleRightX = LAND_WIDTH - 1;
        VisibleBottomY = 0;
        VisibleTopY = LAND_HEIGHT - 1;
    }
};

TEST_F(TilesTest, MarksEachTileOnceAndKeepsTheLastAddedFlag) {
    UpdateLandTexture(0, 1, 0, 1, true);
    EXPECT_EQ(LandTileCount, 1);
    EXPECT_TRUE(LandTileAt(0, 0).NeedsUpload);
    EXPECT_TRUE(LandTileAt(0, 0).OnlyAdded);
    UpdateLandTexture(0, 1, 0, 1, false);
    EXPECT_EQ(LandTileCount, 1);
    EXPECT_FALSE(LandTileAt(0, 0).OnlyAdded);
    // A rectangle across a tile seam marks the tiles on both sides, in its tile row only.
    UpdateLandTexture(127, 2, 200, 10, true);
    EXPECT_EQ(LandTileCount, 3);
    EXPECT_TRUE(LandTileAt(0, 1).NeedsUpload && LandTileAt(1, 1).NeedsUpload);
    EXPECT_FALSE(LandTileAt(1, 0).NeedsUpload);
}

TEST_F(TilesTest, EmptyRectanglesAndHeadlessRunsMarkNothing) {
    UpdateLandTexture(10, 0, 10, 5, false);
    UpdateLandTexture(10, 5, 10, -1, false);
    HeadlessMode = true;
    UpdateLandTexture(0, 256, 0, 256, false);
    EXPECT_EQ(LandTileCount, 0);
    EXPECT_TRUE(NoFatalError);
}

using TilesDeathTest = TilesTest;

TEST_F(TilesDeathTest, RectangleOutsideTheLandEndsTheRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        int32_t X, Width, Y, Height;
        const char* Message;
    };
    const Case Cases[] = {
        {-1, 1, 0, 1, "UpdateLandTexture: wrong X parameter"},
        {256, 1, 0, 1, "UpdateLandTexture: wrong X parameter"},
        {255, 2, 0, 1, "UpdateLandTexture: wrong Width parameter"},
        {0, 1, -5, 1, "UpdateLandTexture: wrong Y parameter"},
        {0, 1, 255, 2, "UpdateLandTexture: wrong Height parameter"},
        // Sizes so large that a 32-bit end would wrap round to a small number.
        {100, INT32_MAX, 0, 1, "UpdateLandTexture: wrong Width parameter"},
        {0, 1, 100, INT32_MAX, "UpdateLandTexture: wrong Height parameter"},
    };
    for (const Case& K : Cases)
        EXPECT_EXIT(UpdateLandTexture(K.X, K.Width, K.Y, K.Height, false), zbtest::FatalExit, K.Message);
}

TEST_F(TilesTest, ReducedQualityTilesCoverTwiceTheLand) {
    MakeLand(4096, 2048, 2);
    HeadlessMode = false;
    InitLandTiles();
    EXPECT_EQ(LandTileSize(), 256);
    EXPECT_EQ(LandTilesX, 16);
    EXPECT_EQ(LandTilesY, 8);
    UpdateLandTexture(256, 1, 511, 1, false);
    EXPECT_EQ(LandTileCount, 1);
    EXPECT_TRUE(LandTileAt(1, 1).NeedsUpload);
    // A tile is 128 x 128 colour cells: land (256, 0) is colour (128, 0), the tile's first cell.
    LandColorAt(256, 0) = 0xFF0000AA;
    LandColorAt(511, 255) = 0xFF0000BB;
    const uint32_t* Tile = CopyLandTile(1, 0);
    EXPECT_EQ(Tile[0], 0xFF0000AAu);
    EXPECT_EQ(Tile[127 * 128 + 127], 0xFF0000BBu);
}

TEST_F(TilesTest, EmptinessIsJudgedFromTheSampledCells) {
    struct Case {
        int32_t Col, Row;
        bool LooksEmpty;
    };
    const Case Cases[] = {
        {1, 2, true},                         // between the samples
        {2, 1, true},      {0, 64, false},    // left column
        {127, 5, false},   {64, 127, false},  // bottom row
        {2, 2, false},                        // even checkerboard
        {126, 126, false}, {1, 1, false},     // odd checkerboard
        {125, 125, false}, {126, 125, true},
    };
    for (const Case& K : Cases) {
        SetUp();
        C(128 + K.Col, 128 + K.Row) = 0x01000000;  // alpha 1 is enough
        EXPECT_EQ(LandTileLooksEmpty(1, 1), K.LooksEmpty) << K.Col << "," << K.Row;
    }
}

TEST_F(TilesTest, UploadCreatesReleasesOrKeepsTextures) {
    ViewAll();
    C(0, 0) = 0xFF112233;        // tile (0, 0) has colour
    C(128 + 1, 2) = 0xFF445566;  // tile (1, 0): only an unsampled cell
    C(1, 128 + 2) = 0xFF778899;  // tile (0, 1): the same, but its last change only added land
    UpdateLandTexture(0, 256, 0, 128, false);
    UpdateLandTexture(0, 1, 128, 1, true);
    DrawLandTiles(0, 0);
    EXPECT_EQ(LandTileCount, 0);
    ASSERT_NE(LandTileTexture(0, 0), nullptr);
    EXPECT_EQ(LandTileTexture(1, 0), nullptr);
    ASSERT_NE(LandTileTexture(0, 1), nullptr);
    EXPECT_FALSE(LandTileAt(0, 1).OnlyAdded);
    ASSERT_EQ(Uploads.size(), 2u);
    EXPECT_EQ(Uploads[0], std::make_pair(LandTileTexture(0, 0), 0xFF112233u));

    // The coloured tile empties: its texture goes back.
    C(0, 0) = 0;
    UpdateLandTexture(0, 1, 0, 1, false);
    DrawLandTiles(0, 0);
    EXPECT_EQ(LandTileTexture(0, 0), nullptr);
    EXPECT_NE(LandTileTexture(0, 1), nullptr);  // not marked, not judged again
}

// A crater in a tile that already has a texture must reach the texture: the changed tile's
// pixels are uploaded into it, without a hook and without making a second texture.
TEST_F(TilesTest, AChangedTileWithATextureTakesItsNewPixels) {
    ViewAll();
    LandTileUploadHook = nullptr;
    C(0, 0) = C(5, 5) = 0xFF112233u;
    UpdateLandTexture(0, 1, 0, 1, false);
    DrawLandTiles(0, 0);
    const PTexture Made = LandTileTexture(0, 0);
    ASSERT_NE(Made, nullptr);
    C(5, 5) = 0;
    UpdateLandTexture(0, 1, 0, 1, false);
    GLRecord.Calls.clear();
    DrawLandTiles(0, 0);
    EXPECT_EQ(LandTileTexture(0, 0), Made);
    double Bound = -1;
    int Uploaded = 0;
    for (const TGLCall& Call : GLRecord.Calls) {
        if (Call.Name == "BindTexture") Bound = Call.Args[1];
        if (Call.Name != "TexImage2D") continue;
        ++Uploaded;
        EXPECT_EQ(Bound, Made->texId);
        ASSERT_EQ(Call.Pixels.size(), 128u * 128u);
        EXPECT_EQ(Call.Pixels[0], 0xFF112233u);
        EXPECT_EQ(Call.Pixels[5 * 128 + 5], 0u) << "the crater's cell";
    }
    EXPECT_EQ(Uploaded, 1);
    EXPECT_FALSE(Made->opaque);
}

// A tile without a translucent cell, under an opaque tint, replaces what is below it: blending
// goes off for runs of such tiles and back on after them. A tile changed since is not trusted.
TEST_F(TilesTest, OnlyOpaqueTilesAreDrawnWithoutBlending) {
    ViewAll();
    LandTileUploadHook = nullptr;
    for (int32_t Y = 0; Y < 256; ++Y)
        for (int32_t X = 0; X < 256; ++X) C(X, Y) = X < 128 || Y < 128 ? 0xFF336699u : 0u;
    C(5, 128 + 7) = 0xFE336699u;  // tile (0, 1) has one cell a step short of opaque
    UpdateLandTexture(0, 256, 0, 256, false);
    const auto Trace = [] {
        std::string Out;
        for (const TGLCall& Call : GLRecord.Calls)
            if ((Call.Name == "Enable" || Call.Name == "Disable") && Call.Args[0] == GL_BLEND)
                Out += std::string(Call.Name) + ";";
            else if (Call.Name == "DrawArrays")
                Out += "Draw;";
        return Out;
    };
    // Tiles (0, 0), (0, 1) and (1, 0) in that order; (1, 1) is empty.
    LastTint = 0xFFFFFFFFu;
    DrawLandTiles(0, 0);
    EXPECT_EQ(Trace(), "Disable;Draw;Enable;Draw;Disable;Draw;Enable;");
    LastTint = 0xFFFFFF80u;
    GLRecord.Calls.clear();
    DrawLandTiles(0, 0);
    EXPECT_EQ(Trace(), "Draw;Draw;Draw;") << "under a translucent tint";
    LastTint = 0xFFFFFFFFu;
    LandTileUploadHook = RecordUpload;
    UpdateLandTexture(0, 1, 0, 1, false);
    GLRecord.Calls.clear();
    DrawLandTiles(0, 0);
    EXPECT_EQ(Trace(), "Draw;Draw;Disable;Draw;Enable;") << "tile (0, 0) uploaded again";
}

TEST_F(TilesTest, OnlyVisibleTilesAreUploaded) {
    C(0, 0) = C(200, 200) = 0xFF000001;
    UpdateLandTexture(0, 256, 0, 256, false);
    VisibleLeftX = 0;
    VisibleRightX = 100;
    VisibleBottomY = 0;
    VisibleTopY = 100;
    DrawLandTiles(0, 0);
    EXPECT_NE(LandTileTexture(0, 0), nullptr);
    EXPECT_TRUE(LandTileAt(1, 1).NeedsUpload);
    EXPECT_EQ(LandTileCount, 3);
    // Shifted by the camera, the view now sees tile (1, 1) only.
    DrawLandTiles(-150, -150);
    EXPECT_NE(LandTileTexture(1, 1), nullptr);
    EXPECT_EQ(LandTileCount, 2);
    // A view entirely left of the land draws and uploads nothing.
    DrawLandTiles(1000, 0);
    EXPECT_EQ(LandTileCount, 2);
}

TEST_F(TilesTest, HeadlessUploadsNothing) {
    UpdateLandTexture(0, 256, 0, 256, false);
    HeadlessMode = true;
    C(0, 0) = 0xFF000001;
    UploadDirtyLandTiles(0, 1, 0, 1);
    EXPECT_EQ(LandTileCount, 4);
    EXPECT_EQ(LandTileTexture(0, 0), nullptr);
}

TEST_F(TilesTest, FreeReleasesTexturesAndTheBackgroundSurface) {
    ViewAll();
    C(0, 0) = 0xFF000001;
    UpdateLandTexture(0, 1, 0, 1, false);
    DrawLandTiles(0, 0);
    ASSERT_NE(LandTileTexture(0, 0), nullptr);
    LandBackSurface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    FreeModules({modLandTiles});
    EXPECT_EQ(LandBackSurface, nullptr);
    EXPECT_TRUE(LandTiles.empty());
    EXPECT_EQ(LandTilesX, 0);
    // Marking after the grid is gone is harmless.
    UpdateLandTexture(0, 1, 0, 1, false);
    EXPECT_TRUE(NoFatalError);
}

TEST_F(TilesTest, CollisionTileShowsWordsAsOpaquePixels) {
    W(130, 3) = lfBasic | 0x12;
    const uint32_t* Tile = CopyCollisionTile(1, 0);
    EXPECT_EQ(Tile[3 * 128 + 2], 0xFF008012u);
    EXPECT_EQ(Tile[0], 0xFF000000u);
}

}  // namespace
