// The sprite table's contracts, the image loader (flags, fallbacks, size limit, digests) on a
// small data folder of its own, and which rows the store loads in which mode.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/commands.h"
#include "core/data_layer.h"
#include "core/errors.h"
#include "core/locale.h"
#include "core/log.h"
#include "core/random.h"
#include "core/variables.h"
#include "font_fixture.h"
#include "presentation/camera.h"
#include "presentation/captions.h"
#include "presentation/chat.h"
#include "presentation/fonts.h"
#include "presentation/gl.h"
#include "presentation/store.h"
#include "presentation/textures.h"
#include "presentation/window.h"
#include "terrain/theme.h"
#include "world/ammo.h"
#include "world/gears.h"
#include "world/placement.h"
#include "world/teams.h"

namespace {

namespace fs = std::filesystem;
using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// Pixel values are 32-bit words with alpha in the top byte, then blue, green and red. The returned
// pointer owns the surface and frees it.
SurfacePtr MakeImage(int W, int H, uint32_t (*Pixel)(int, int)) {
    SDL_Surface* S = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ABGR8888);
    // Each row starts at y * pitch bytes, because SDL may pad rows beyond W * 4 bytes.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(S->pixels) + y * S->pitch)[x] = Pixel(x, y);
    return SurfacePtr(S, &SDL_FreeSurface);
}

// The alpha byte is x * 40 + y, so for the 5 x 3 images used here it runs from 0 to 162 without
// overflow and differs in all 15 pixels. A digest taken in the wrong order would therefore show.
uint32_t Gradient(int x, int y) {
    return uint32_t(x * 40 + y) << 24 | 0x00336699u;
}
uint32_t Solid(int, int) {
    return 0xFF2040FFu;
}

TEST(SpriteTable, RowsKeepTheContractsTheGameRelies) {
    int AlwaysLoaded = 0;
    // An image's place is its two folders and its file name together, so rows may share a file
    // name as long as a folder differs.
    std::set<std::tuple<int, int, std::string_view>> Places;
    for (size_t i = 0; i < sprCount; ++i) {
        const TSpriteInfo& R = SpritesDataDefault[i];
        SCOPED_TRACE(std::string(R.FileName));
        AlwaysLoaded += R.AlwaysLoad;
        EXPECT_FALSE(R.FileName.empty());
        EXPECT_LE(R.FileName.size(), 15u);
        EXPECT_NE(R.Path, dpNone);
        EXPECT_TRUE(Places.insert({R.Path, R.AltPath, R.FileName}).second) << "two rows read the same image";
        // Images that change the game state (collision masks, snow) load headless too, so a
        // record replays the same in every mode.
        EXPECT_TRUE(!R.DigestAlpha || R.AlwaysLoad);
        // A size taken from the image starts empty in the table.
        EXPECT_EQ(R.Width == 0, R.SizeFromImage);
        // Together with the check before it, a row either takes its size from the image and has
        // width 0, or states both a width and a positive height.
        EXPECT_TRUE(R.SizeFromImage || R.Height > 0);
        EXPECT_EQ(R.Surface, nullptr);
    }
    // The count is pinned on purpose: a row that gains or loses AlwaysLoad changes what a headless
    // run reads, and this number has to change with it.
    EXPECT_EQ(AlwaysLoaded, 30);
    // These negative heights are not sizes. By the checks in the loop, such a row must take its
    // size from the image, and the two values keep the two water strips apart.
    EXPECT_EQ(SpritesDataDefault[sprWater].Height, -1);
    EXPECT_EQ(SpritesDataDefault[sprSDWater].Height, -2);
    EXPECT_EQ(SpritesDataDefault[sprGirder].FileName, SpritesDataDefault[sprAmGirder].FileName);
    // For these rows a missing image is acceptable. The comparison below works both ways: a listed
    // row must not be critical, and an unlisted one must be.
    const std::set<size_t> Optional = {sprHorizont, sprHorizontL, sprHorizontR, sprSky,    sprSkyL,    sprSkyR,
                                       sprChunk,    sprFlakeL,    sprSDFlakeL,  sprCloudL, sprSDCloudL};
    for (size_t i = 0; i < sprCount; ++i)
        EXPECT_EQ(SpritesDataDefault[i].Critical, Optional.count(i) == 0) << SpritesDataDefault[i].FileName;
}

TEST(SpriteTable, LoadFlagsFollowTheRow) {
    ResetSpritesData();
    // The flags add up: 1 for all of these rows, 4 for the colour key, 2 for a critical image and
    // 16 for the alpha digest. So sprBomb gives 7, the optional sprChunk gives 5, and sprAmGirder,
    // whose alpha is digested, gives 23.
    const std::vector<std::pair<TSprite, int32_t>> Cases = {{sprBomb, 7},     {sprAmGirder, 23}, {sprHHTelepMask, 23},
                                                            {sprHorizont, 5}, {sprChunk, 5},     {sprCloudL, 5},
                                                            {sprCustom3, 23}, {sprSpeechTail, 7}};
    for (const auto& [Sprite, Flags] : Cases) EXPECT_EQ(SpriteLoadFlags(Sprite), Flags) << int(Sprite);
}

struct TSkipCase {
    // Quality is a set of bits, each of which can switch off a group of sprites; the cases set one
    // bit at a time so that a wrong match can be traced to it.
    uint32_t Quality;
    bool Headless, Snow;
    int32_t Clouds, Flakes;
    TSprite Sprite;
    bool Skipped;
};

// The cases come in pairs that mark where a rule stops. Bit 0x40 drops sprFlake unless the theme
// has snow, but leaves sprFlakeL; a cloud count of 0 drops sprCloud but not sprCloudL; headless
// drops sprBomb but keeps sprAmGirder, which is always loaded.
TEST(SpriteTable, StoreSkipsRowsBySettings) {
    ResetSpritesData();
    const std::vector<TSkipCase> Cases = {
        {0, false, false, 9, 9, sprSky, false},        {0x1, false, false, 9, 9, sprSkyR, true},
        {0x4, false, false, 9, 9, sprHorizont, true},  {0x4, false, false, 9, 9, sprWater, false},
        {0x100, false, false, 9, 9, sprDroplet, true}, {0x100, false, false, 9, 9, sprSDSplash, true},
        {0x40, false, false, 9, 9, sprFlake, true},    {0x40, false, true, 9, 9, sprFlake, false},
        {0x40, false, false, 9, 9, sprFlakeL, false},  {0, false, false, 0, 9, sprCloud, true},
        {0, false, false, 0, 9, sprCloudL, false},     {0, false, false, 9, 0, sprFlake, true},
        {0, false, false, 9, 0, sprSDFlake, false},    {0, true, false, 9, 9, sprBomb, true},
        {0, true, false, 9, 9, sprAmGirder, false},    {0, true, false, 9, 9, sprIceTexture, false},
    };
    for (const TSkipCase& C : Cases) {
        QualityFlags = C.Quality;
        HeadlessMode = C.Headless;
        ThemeSnow = C.Snow;
        CloudCount = C.Clouds;
        FlakeCount = C.Flakes;
        EXPECT_EQ(StoreSkipsSprite(C.Sprite), C.Skipped)
            << SpritesData[C.Sprite].FileName << " quality " << C.Quality << " headless " << C.Headless;
    }
    // These settings are globals shared with the tests that follow, and a leftover headless mode
    // would change which rows they load.
    QualityFlags = 0;
    HeadlessMode = false;
}

// A data folder of its own, with images written as the test needs them.
class ImageLoading : public ::testing::Test {
  protected:
    void SetUp() override {
        char Template[] = "/tmp/zb_store_XXXXXX";
        Root = mkdtemp(Template);
        fs::create_directories(Root / "data/Graphics");
        fs::create_directories(Root / "user");
        PreInitVariables();
        InitVariables();
        DataLayerInit((Root / "data").c_str(), (Root / "user").c_str());
        // The flag starts as true so that a test can check at its end that no fatal error was
        // raised on the way.
        NoFatalError = true;
        // Headless mode lets the store run without a GL context, and it also keeps an oversized
        // required image from ending the run.
        HeadlessMode = true;
        MaxTextureSize = 1024;
    }
    void TearDown() override {
        // The graphics made from the images go first and the kept images after them, while the
        // data layer is still open.
        FreeStoreGraphics();
        FreeSpriteImages();
        DataLayerFree();
        fs::remove_all(Root);
        HeadlessMode = false;
        MaxTextureSize = 1024;
        // The water test changes this global, and its last value there is -3, so the usual single
        // frame is put back.
        WaterAnimFrames = 1;
    }
    // Rel is relative to the data folder and missing parent folders are made. A failed ASSERT here
    // leaves only this helper, so the calling test goes on and fails at its load.
    void Write(const std::string& Rel, const SurfacePtr& Img) {
        fs::create_directories((Root / "data" / Rel).parent_path());
        ASSERT_EQ(IMG_SavePNG(Img.get(), (Root / "data" / Rel).c_str()), 0) << Rel;
    }

    fs::path Root;
};

TEST_F(ImageLoading, ConvertsToTheEnginePixelFormatAndKeysOnRequest) {
    Write("Graphics/g.png", MakeImage(5, 3, Gradient));
    // The name is given without its extension; the loader adds ".png", as the console line below
    // shows.
    SurfacePtr Img(LoadImage("/Graphics/g", 0x1 | ilColorKey), &SDL_FreeSurface);
    ASSERT_TRUE(Img);
    EXPECT_EQ(LastConsoleLine, "Loading /Graphics/g.png [flags: 5] ok (5x3)");
    EXPECT_EQ(Img->format->format, static_cast<uint32_t>(SDL_PIXELFORMAT_ABGR8888));
    // Pixel 1 has alpha 40 and must come back with its colour bytes unchanged, so the loader may
    // not multiply colour by alpha.
    EXPECT_EQ(static_cast<const uint32_t*>(Img->pixels)[1], Gradient(1, 0));
    // The key starts at 1 so that the expected 0 can only come from the call. SDL_GetColorKey
    // returns 0 when a key is set and an error when there is none.
    uint32_t Key = 1;
    EXPECT_EQ(SDL_GetColorKey(Img.get(), &Key), 0);
    EXPECT_EQ(Key, 0u);
}

TEST_F(ImageLoading, TooLargeImageBecomesTwoByTwoTransparentUnlessUnlimited) {
    MaxTextureSize = 2048;
    // Only the width is over the limit of 2048; one side is enough to reject the image.
    Write("Graphics/x.png", MakeImage(4096, 16, Solid));
    // The result is a real surface and not null, so a caller cannot detect the size limit by
    // testing the pointer. The console line is where it shows.
    SurfacePtr Small(LoadImage("/Graphics/x", 0x1), &SDL_FreeSurface);
    ASSERT_TRUE(Small);
    EXPECT_EQ(LastConsoleLine, "Loading /Graphics/x.png [flags: 1] failed due to size");
    ASSERT_EQ(Small->w, 2);
    ASSERT_EQ(Small->h, 2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(static_cast<const uint32_t*>(Small->pixels)[i], 0u);
    // Headless, even a required image that is too large does not end the run.
    SurfacePtr Critical(LoadImage("/Graphics/x", 0x1 | ilCritical), &SDL_FreeSurface);
    EXPECT_TRUE(Critical && NoFatalError);
    // With ilNoSizeLimit the same file comes back whole, which shows that the small image came
    // from the limit and not from a bad file.
    SurfacePtr Whole(LoadImage("/Graphics/x", 0x1 | ilNoSizeLimit), &SDL_FreeSurface);
    ASSERT_TRUE(Whole);
    EXPECT_EQ(Whole->w, 4096);
}

TEST_F(ImageLoading, FallbacksTryTheSecondPlaceOnlyWhenTheFirstIsMissing) {
    // Each file has its own width, 2 to 5, so the width alone tells which place an image came
    // from. The files must exist before the case table, because building that table already loads
    // them.
    Write("Graphics/only.png", MakeImage(2, 2, Solid));
    Write("Graphics/Flags/alt.png", MakeImage(3, 3, Solid));
    Write("Themes/Nature/both.png", MakeImage(4, 4, Solid));
    Write("Graphics/both.png", MakeImage(5, 5, Solid));
    struct TCase {
        SDL_Surface* Got;
        int Width;
    };
    // "only" is missing from the theme and found in Graphics, giving 2, while "both" stops at the
    // theme's copy, giving 4. With dpNone as the second folder, or no second name, there is
    // nothing further to try and the result is null.
    const std::vector<TCase> Cases = {
        {LoadDataImageAltPath(dpTheme, dpGraphics, "only", ilCritical), 2},
        {LoadDataImageAltPath(dpTheme, dpGraphics, "both", ilCritical), 4},
        {LoadDataImageAltPath(dpTheme, dpNone, "only", 0), 0},
        {LoadDataImageAltFile(dpFlags, "nothere", "alt", ilCritical), 3},
        {LoadDataImageAltFile(dpFlags, "alt", "", 0), 3},
        {LoadDataImageAltFile(dpFlags, "nothere", "", 0), 0},
    };
    for (size_t i = 0; i < Cases.size(); ++i) {
        // The table holds raw pointers, and this wrapper takes ownership so that each surface is
        // freed once. A null result counts as width 0.
        SurfacePtr Img(Cases[i].Got, &SDL_FreeSurface);
        EXPECT_EQ(Img ? Img->w : 0, Cases[i].Width) << "case " << i;
    }
    EXPECT_TRUE(NoFatalError) << "a first place that fails is never fatal";
}

TEST_F(ImageLoading, DigestsAddTheAlphaRowsOrWholePixelsInLoadOrder) {
    Write("Graphics/d.png", MakeImage(5, 3, Gradient));
    // Two byte streams are built by hand, row by row: the alpha bytes alone, and all four bytes of
    // each pixel from the lowest to the highest.
    std::vector<uint8_t> Alpha, Bytes;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            const uint32_t P = Gradient(x, y);
            Alpha.push_back(uint8_t(P >> 24));
            for (int s = 0; s < 32; s += 8) Bytes.push_back(uint8_t(P >> s));
        }
    // 1 is the start value of an Adler-32 sum, the same one passed to the expected calculation.
    ImageDigest = 1;
    // The image itself is not needed, so the temporary pointer frees it at once; what counts is
    // the effect on ImageDigest.
    SurfacePtr(LoadImage("/Graphics/d", ilDigestAlpha), &SDL_FreeSurface);
    const uint32_t AlphaOnly = Adler32Update(1, Alpha.data(), int32_t(Alpha.size()));
    EXPECT_EQ(ImageDigest, AlphaOnly);
    EXPECT_EQ(LastConsoleLine, "Loading /Graphics/d.png [flags: 16] ok (5x3) [AD: " + std::to_string(AlphaOnly) + "]");
    SurfacePtr(LoadImage("/Graphics/d", ilDigestAlpha | ilDigestPixels), &SDL_FreeSurface);
    // The sum goes on from AlphaOnly instead of starting again, so the order of loading is part of
    // the result. With both digest flags set, the whole pixels are added and the alpha bytes are
    // not added separately.
    const uint32_t Both = Adler32Update(AlphaOnly, Bytes.data(), int32_t(Bytes.size()));
    EXPECT_EQ(ImageDigest, Both);
    EXPECT_EQ(LastConsoleLine, "Loading /Graphics/d.png [flags: 48] ok (5x3) [CD: " + std::to_string(Both) + "]");
    SurfacePtr(LoadImage("/Graphics/d", 0x1), &SDL_FreeSurface);
    EXPECT_EQ(ImageDigest, Both) << "an image without a digest flag adds nothing";
}

TEST_F(ImageLoading, MissingOrBrokenImageIsNilWithItsMessage) {
    // The stream is a temporary, so the file is closed and complete before the next line loads it.
    std::ofstream(Root / "data/Graphics/broken.png") << "not a png";
    SurfacePtr Missing(LoadImage("/Graphics/none", 0x1), &SDL_FreeSurface);
    EXPECT_FALSE(Missing);
    EXPECT_EQ(LastConsoleLine, "Loading /Graphics/none.png [flags: 1] failed");
    SurfacePtr Broken(LoadImage("/Graphics/broken", 0x1), &SDL_FreeSurface);
    EXPECT_FALSE(Broken);
    // rfind with position 0 tests for a prefix. The text after it is left open because the wording
    // of the error is not fixed here.
    EXPECT_EQ(LastConsoleLine.rfind("LoadImage: Loading /Graphics/broken.png [flags: 1] failed", 0), 0u)
        << LastConsoleLine;
    EXPECT_TRUE(NoFatalError);
}

// The water strip's frame height: the theme's frame count divides the image, on a first load
// and on a reload from the kept image alike; a count below 1 keeps the whole image.
TEST_F(ImageLoading, WaterFrameHeightComesFromTheThemeCount) {
    // The image is 64 pixels high, so 4 frames give 16. Counts of 0 and -3 check that the height
    // is neither divided by zero nor made negative.
    Write("Themes/Nature/BlueWater.png", MakeImage(32, 64, Solid));
    for (const auto& [Frames, Height] : std::vector<std::pair<int32_t, int32_t>>{{4, 16}, {1, 64}, {0, 64}, {-3, 64}}) {
        // The pass before has written its own size into the water row, so the table is brought
        // back before the next count is tried.
        ResetSpritesData();
        // The fixture is headless, where a row without AlwaysLoad is skipped. Clearing the flag
        // everywhere but on the water row means that no other image has to exist in this small
        // folder.
        for (TSpriteInfo& R : SpritesData) R.AlwaysLoad = false;
        SpritesData[sprWater].AlwaysLoad = true;
        WaterAnimFrames = Frames;
        LoadSpriteImages();
        StoreLoad(false);
        ASSERT_TRUE(SpritesData[sprWater].Surface);
        EXPECT_EQ(SpritesData[sprWater].Width, 32);
        EXPECT_EQ(SpritesData[sprWater].Height, Height) << Frames << " frames";
        // The reload has to divide the height of the kept image again. Dividing the row's current
        // height would turn 16 into 4 on this second pass.
        StoreLoad(true);
        EXPECT_EQ(SpritesData[sprWater].Height, Height) << Frames << " frames, kept through a reload";
        FreeStoreGraphics();
        FreeSpriteImages();
        EXPECT_EQ(SpritesData[sprWater].Surface, nullptr);
    }
}

// A headless store on the generated data set keeps exactly the always-loaded images, with their
// sizes, and makes no texture.
TEST(StoreLoadHeadless, KeepsTheAlwaysLoadedImagesOnly) {
    if (!fs::exists(ZB_TEST_DATA_DIR "/Graphics/Bomb.png")) GTEST_SKIP() << "no generated sprite images";
    char Template[] = "/tmp/zb_store_user_XXXXXX";
    const std::string User = mkdtemp(Template);
    PreInitVariables();
    InitVariables();
    DataLayerInit(ZB_TEST_DATA_DIR, User.c_str());
    // Headless is set before the load because it decides which rows are skipped; set later, the
    // store would try to read the others as well.
    HeadlessMode = true;
    NoFatalError = true;
    LoadSpriteImages();
    StoreLoad(false);
    EXPECT_TRUE(NoFatalError);
    for (size_t i = 0; i < sprCount; ++i) {
        const TSpriteInfo& R = SpritesData[i];
        SCOPED_TRACE(std::string(R.FileName));
        // The equality works both ways: an always-loaded row without an image fails, and so does
        // an image kept for a row that is not needed.
        EXPECT_EQ(R.Surface != nullptr, R.AlwaysLoad);
        EXPECT_EQ(SpriteTextures[i], nullptr);
        // Rows without a surface, or with an image size fixed in the table, pass trivially; for
        // the rest the recorded image height must match the surface.
        EXPECT_TRUE(!R.Surface || !R.ImageSizeFromImage || R.ImageHeight == R.Surface->h);
    }
    EXPECT_EQ(SpritesData[sprAmGirder].Width, 160);
    EXPECT_GT(SpritesData[sprCustom1].Width, 0) << "filled from the image";
    FreeStoreGraphics();
    FreeSpriteImages();
    for (const TSpriteInfo& R : SpritesData) EXPECT_EQ(R.Surface, nullptr);
    DataLayerFree();
    fs::remove_all(User);
    HeadlessMode = false;
}

}  // namespace

// A windowed store on the generated data set, with textures made through the GL stand-in: a
// first load makes every texture, a reload after a mode change remakes them from the kept
// images without reading a file, and freeing leaves no texture behind.
namespace {
class StoreLoadWindowed : public FontBench {
  protected:
    void SetUp() override {
        // The check comes before FontBench::SetUp, so a run without the generated images skips
        // without preparing the bench.
        if (!fs::exists(ZB_TEST_DATA_DIR "/Graphics/Bomb.png")) GTEST_SKIP() << "no generated sprite images";
        FontBench::SetUp();
    }
};
}  // namespace

TEST_F(StoreLoadWindowed, ReloadRemakesTexturesFromTheKeptImages) {
    LoadLocale(LocaleFileName);
    UseRecordingGL();
    // Teams left from before are dropped so that the one added next gets index 0, which the
    // TeamGraphics[0] checks rely on.
    FreeTeamsModule();
    PTeam Team = AddTeam(0);
    ASSERT_TRUE(Team);
    Team->TeamName = "Red";

    LoadSpriteImages();
    StoreLoad(false);
    ASSERT_TRUE(NoFatalError);
    std::vector<SDL_Surface*> Kept;
    for (size_t i = 0; i < sprCount; ++i) {
        const TSpriteInfo& R = SpritesData[i];
        SCOPED_TRACE(std::string(R.FileName));
        // Textures are made from surfaces, so the two must exist together; a row with one and not
        // the other was handled halfway.
        EXPECT_EQ(SpriteTextures[i] != nullptr, R.Surface != nullptr);
        // An absent image is allowed in two cases: the row is optional, or the current settings
        // skip it.
        EXPECT_TRUE(R.Surface || !R.Critical || StoreSkipsSprite(static_cast<TSprite>(i)));
        Kept.push_back(R.Surface);
    }
    EXPECT_EQ(SpriteTextures[sprSky]->scaleFactor, 2);
    {
        // Each sprite's texture gets its row's priority while it is bound.
        std::map<uint32_t, double> PriorityOf;
        double Bound = 0;
        // The priority call does not name a texture; it applies to the one bound at that moment.
        // Replaying the calls in order and remembering the last bound id ties each priority to its
        // texture.
        for (const TGLCall& C : GLRecord.Calls) {
            if (C.Name == "BindTexture") Bound = C.Args[1];
            if (C.Name == "TexParameterf" && C.Args[1] == GL_TEXTURE_PRIORITY)
                PriorityOf[static_cast<uint32_t>(Bound)] = C.Args[2];
        }
        for (const TSprite S : {sprBomb, sprCloud, sprFlame, sprShell, sprLag}) {
            const TSpriteInfo& R = SpritesData[S];
            const PTexture T = SpriteTextures[S];
            // The settings in force may skip a sprite, and then there is no texture to check.
            if (!T) continue;
            ASSERT_TRUE(PriorityOf.count(T->texId)) << R.FileName;
            EXPECT_FLOAT_EQ(static_cast<float>(PriorityOf[T->texId]), R.Priority) << R.FileName;
        }
    }
    EXPECT_EQ(SpriteTextures[sprBomb]->scaleFactor, 1);
    for (PTexture T : {CrosshairTexture, HedgehogTexture, ChefHatTexture, ConfirmTexture, HudGlyphTexture,
                       HealthBarTexture, TeamGraphics[0].NameTex, TeamGraphics[0].FlagTex, TeamGraphics[0].GraveTex})
        EXPECT_TRUE(T);
    EXPECT_EQ(TeamGraphics[0].HealthBarY, -25);
    for (const TAmmoProperties& A : AmmoProps) EXPECT_TRUE(A.NameTex) << int(A.Ammo.AmmoType);
    // All live textures hang on one list linked through prev, so its length shows leaks and
    // doubled loads wherever they come from.
    const auto LiveTextures = [] {
        size_t n = 0;
        for (PTexture t = TextureList; t; t = t->prev) ++n;
        return n;
    };
    const size_t Made = LiveTextures();
    // A second load over the first (a mode change before the game starts, then the game's
    // own load) replaces every texture instead of adding to them.
    LoadSpriteImages();
    StoreLoad(false);
    ASSERT_TRUE(NoFatalError);
    EXPECT_EQ(LiveTextures(), Made);
    // The second load may have replaced the surfaces, so the pointers gathered after the first
    // load can no longer be compared or used.
    for (size_t i = 0; i < sprCount; ++i) Kept[i] = SpritesData[i].Surface;

    FreeStoreGraphics();
    for (size_t i = 0; i < sprCount; ++i) {
        EXPECT_EQ(SpriteTextures[i], nullptr);
        // Freeing the graphics drops the textures but must leave the surfaces at the same
        // addresses, since the reload below builds from them.
        EXPECT_EQ(SpritesData[i].Surface, Kept[i]) << "a mode change keeps the images";
    }
    // Sprite folders that no longer exist: a reload that read a sprite file would fail.
    DataPaths[dpAmmoMenu] = "/Gone";
    DataPaths[dpHedgehog] = "/Gone";
    // There is no LoadSpriteImages before this call: with true, the store works from the surfaces
    // it already has.
    StoreLoad(true);
    for (size_t i = 0; i < sprCount; ++i) {
        EXPECT_EQ(SpritesData[i].Surface, Kept[i]);
        EXPECT_EQ(SpriteTextures[i] != nullptr, Kept[i] != nullptr) << SpritesData[i].FileName;
    }
    EXPECT_TRUE(NoFatalError);

    FreeStoreGraphics();
    FreeSpriteImages();
    // This comes before the check that the list is empty, so that nothing of the loading display
    // is counted as a leak.
    FinishLoadingProgress();
    EXPECT_EQ(TextureList, nullptr) << "every texture of the store is released";
    for (const TSpriteInfo& R : SpritesData) EXPECT_EQ(R.Surface, nullptr);
    FreeTeamsModule();
}

// The font table is the store's working copy: every start brings back its built-in rows.
TEST(StoreModule, StartRestoresTheFontTable) {
    InitCommandModule();
    // Both a size and a file name are spoiled, in two different rows, so a start that restored
    // only part of the table would be noticed.
    Fonts[fntBig].Height = 99;
    Fonts[fntSmallCJK].Name = "other.ttf";
    InitStoreModule();
    EXPECT_EQ(Fonts[fntBig].Height, 24);
    EXPECT_EQ(Fonts[fntSmallCJK].Name, "wqy-zenhei.ttc");
    FreeStoreModule();
    FreeCommandModule();
}

// The team graphics show what the team's own commands set: the owner's name, the flag and grave
// the team chose, and each hedgehog's hat.
TEST_F(StoreLoadWindowed, TeamGraphicsShowTheTeamsOwnFlagOwnerGraveAndHat) {
    LoadLocale(LocaleFileName);
    UseRecordingGL();
    InitCommandModule();
    FreeTeamsModule();
    InitTeamsModule();
    const PTeam Team = AddTeam(0);
    ASSERT_TRUE(Team);
    Team->TeamName = "Red";
    // The commands name no team; they act on the one AddTeam has just made. The flag and grave are
    // quoted and the owner is not, so both ways of writing an argument are covered.
    ExecuteCommand("flag \"red\"", true);
    ExecuteCommand("owner Somebody", true);
    ExecuteCommand("grave \"Stone\"", true);
    TGear HogGear;
    // The hedgehog needs a gear to count as present. This one lives on the test's stack, so the
    // pointer is cleared again before the modules are freed.
    Team->Hedgehogs[0].Gear = &HogGear;
    Team->Hedgehogs[0].Hat = "TopHat";
    HolidaySilliness = false;

    // Finding the chosen files in the console text is not enough: the checks also look for the
    // default flag and grave, whose loading would mean that the team's choice came too late or was
    // ignored.
    testing::internal::CaptureStderr();
    LoadSpriteImages();
    StoreLoad(false);
    const std::string Console = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(NoFatalError) << Console;
    EXPECT_NE(Console.find("Loading /Graphics/Flags/red.png"), std::string::npos) << Console;
    EXPECT_EQ(Console.find("Loading /Graphics/Flags/zanbor.png"), std::string::npos) << "the default flag";
    EXPECT_NE(Console.find("Loading /Graphics/Graves/Stone.png"), std::string::npos) << Console;
    EXPECT_EQ(Console.find("Loading /Graphics/Graves/Statue.png"), std::string::npos) << "the default grave";
    EXPECT_NE(Console.find("Loading /Graphics/Hats/TopHat.png"), std::string::npos) << Console;
    EXPECT_TRUE(TeamGraphics[0].OwnerTex) << "the owner's name is shown";
    EXPECT_TRUE(TeamGraphics[0].Hogs[0].HatTex);
    EXPECT_EQ(Team->Flag, "red") << "what the drawing shows leaves the team's record alone";

    Team->Hedgehogs[0].Gear = nullptr;
    FreeStoreGraphics();
    FreeSpriteImages();
    FreeTeamsModule();
    FreeCommandModule();
}

// A video mode change on the recording GL: the world's own textures go with the context, the
// sky keeps the sudden-death darkening, and the captions are rendered anew.
TEST_F(StoreLoadWindowed, AModeChangeKeepsTheSuddenDeathSkyAndRemakesCaptionsAndWorldTextures) {
    LoadLocale(LocaleFileName);
    UseRecordingGL();
    const auto LiveTextures = [] {
        size_t n = 0;
        for (PTexture t = TextureList; t; t = t->prev) ++n;
        return n;
    };
    // The bench may already hold textures of its own, so the final check compares with this count
    // and not with zero.
    const size_t Before = LiveTextures();
    FreeTeamsModule();
    ASSERT_TRUE(AddTeam(0));
    LoadSpriteImages();
    StoreLoad(false);
    ASSERT_TRUE(NoFatalError);
    InitCaptionsModule();
    AddCaption("Sudden Death!", 0xFFFFFF, capgrpGameState);
    ASSERT_TRUE(Captions[capgrpGameState].Texture);
    // The id is saved as a number because the texture object behind it does not outlive the
    // release.
    const uint32_t OldCaption = Captions[capgrpGameState].Texture->texId;
    const std::vector<uint32_t> White(16, 0xFFFFFFFFu);
    // This panel stands for the textures the world makes for itself; the release has to null the
    // pointer, or later drawing would use an id from the old context.
    MissionPanelTexture = CreateTexture(4, 4, White.data());
    ClearColorRed = 200;
    ClearColorGreen = 100;
    ClearColorBlue = 50;
    SDTint = TRGBA{128, 64, 255, 255};
    struct Case {
        bool SuddenDeath;
        float R, G, B;
    };
    // In sudden death each clear colour channel is scaled by the tint: red is 128/255 of 200/255,
    // about 0.39, while blue has a tint of 255 and keeps 50/255. Without it the theme's sky colour
    // is used as it is.
    const Case Cases[] = {{true, 128 / 255.0f * 200 / 255.0f, 64 / 255.0f * 100 / 255.0f, 50 / 255.0f},
                          {false, SkyColor.r / 255.0f, SkyColor.g / 255.0f, SkyColor.b / 255.0f}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.SuddenDeath);
        SuddenDeathLook = C.SuddenDeath;
        ReleaseContextTextures();
        EXPECT_EQ(MissionPanelTexture, nullptr);
        // The record is emptied after the release, so the single ClearColor expected below must
        // come from the restore itself.
        GLRecord.Calls.clear();
        RestoreAfterModeChange();
        ASSERT_TRUE(NoFatalError);
        const auto Clear = RecordedCalls("ClearColor");
        ASSERT_EQ(Clear.size(), 1u);
        EXPECT_FLOAT_EQ(static_cast<float>(Clear[0]->Args[0]), C.R);
        EXPECT_FLOAT_EQ(static_cast<float>(Clear[0]->Args[1]), C.G);
        EXPECT_FLOAT_EQ(static_cast<float>(Clear[0]->Args[2]), C.B);
        ASSERT_TRUE(Captions[capgrpGameState].Texture);
        // Both passes compare with the id from before the first release, so a caption that kept
        // its old texture fails in either one.
        EXPECT_NE(Captions[capgrpGameState].Texture->texId, OldCaption) << "rendered anew";
        // The text has to outlive its texture, because the caption is rendered again from it.
        EXPECT_EQ(Captions[capgrpGameState].Text, "Sudden Death!");
    }
    SuddenDeathLook = false;
    FreeCaptionsModule();
    FreeChatModule();  // the chat lines are rendered anew too
    FreeStoreGraphics();
    FreeSpriteImages();
    FinishLoadingProgress();
    FreeTeamsModule();
    EXPECT_EQ(LiveTextures(), Before) << "every texture made is released";
}
