// Theme objects, sprays and girders: the image stamps (colours behind land, collision from masks,
// overlays, clipping at the land's edge), the placed-rectangle list and its limit, the outline
// tests, the object and spray searches with their random draws in order, scaling by the map's
// hedgehog limit, and girders across gaps.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "core/cmd_settings.h"
#include "core/data_layer.h"
#include "core/entry.h"
#include "core/random.h"
#include "land_fixture.h"
#include "terrain/land_colour.h"
#include "terrain/land_gen.h"
#include "terrain/theme.h"
#include "terrain/theme_objects.h"
#include "theme_fixture.h"

namespace {

using theme_test::FatalExit;
using theme_test::NewSurface;

using TSurface = zbtest::TSurfaceHolder;
TSurface Surf(int32_t W, int32_t H, uint32_t Fill) {
    return zbtest::FilledSurface(W, H, Fill);
}
void SetPixel(SDL_Surface* S, int32_t X, int32_t Y, uint32_t P) {
    zbtest::SurfacePixel(S, X, Y) = P;
}
uint32_t GetPixel(const SDL_Surface* S, int32_t X, int32_t Y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(S->pixels) + Y * S->pitch)[X];
}

constexpr uint32_t Red = 0xFF0000FFu;
constexpr uint32_t Blue = 0xFFFF0000u;

class ThemeObjectsTest : public LandTest {
  protected:
    void SetUp() override {
        LandTest::SetUp();
        ResetPlacedRects();
        MapHogLimit = 18;
        ThemeIce = false;
    }
    void TearDown() override {
        ResetPlacedRects();
        LandTest::TearDown();
    }
};

TEST_F(ThemeObjectsTest, ImageStaysBehindOpaqueLand) {
    TSurface Img = Surf(4, 1, Red);
    SetPixel(Img.get(), 3, 0, 0x00000000u);      // transparent pixel
    Fill(10, 10, 10, 10, lfBasic, 0xFF00FF00u);  // opaque land
    Fill(11, 10, 11, 10, 0x0003, 0x80FF0000u);   // half-transparent colour, a gear stamp
    Fill(13, 10, 13, 10, lfIndestructible, 0);   // land without colour
    BlitImageToLand(10, 10, 0, Img.get(), lfIce, false);
    EXPECT_EQ(W(10, 10), lfBasic);
    EXPECT_EQ(C(10, 10), 0xFF00FF00u);
    // Land colour T (alpha 128, blue 255) laid over the red pixel.
    EXPECT_EQ(W(11, 10), lfIce | lfObject);
    EXPECT_EQ(C(11, 10), (0xFFu << 24) | (128u << 16) | 127u);
    EXPECT_EQ(W(12, 10), lfIce | lfObject);
    EXPECT_EQ(C(12, 10), Red);
    EXPECT_EQ(W(13, 10), lfIndestructible);  // transparent pixel: nothing
}

TEST_F(ThemeObjectsTest, FrameWidthFlipAndClipping) {
    TSurface Img = Surf(4, 2, Red);
    SetPixel(Img.get(), 0, 0, Blue);
    BlitImageToLand(20, 20, 2, Img.get(), 0, true);  // the two leftmost columns of the mirrored image
    EXPECT_EQ(C(20, 20), Red);
    EXPECT_EQ(W(22, 20), 0);
    BlitImageToLand(30, 30, 0, Img.get(), 0, true);
    EXPECT_EQ(C(33, 30), Blue);
    // Images reaching past every edge of the land are clipped, never written outside.
    TSurface Big = Surf(LAND_WIDTH + 40, 8, Red);
    BlitImageToLand(-20, LAND_HEIGHT - 4, 0, Big.get(), 0, false);
    BlitImageToLandMasked(-20, -4, Big.get(), Big.get());
    BlitOverlayToLand(LAND_WIDTH - 3, -5, Big.get());
    EXPECT_EQ(W(0, LAND_HEIGHT - 1), lfObject);
    EXPECT_EQ(W(LAND_WIDTH - 1, LAND_HEIGHT - 4), lfObject);
    EXPECT_EQ(W(0, 3), lfIndestructible);  // the red mask
    EXPECT_EQ(W(0, 4), 0);
}

TEST_F(ThemeObjectsTest, MaskColoursMakeCollisionWords) {
    struct {
        uint32_t Mask;
        uint16_t Word;
    } Cases[] = {
        {0x00FFFFFFu, 0},                    // transparent
        {0xFFFFFFFFu, lfObject},             // white
        {0xFF000000u, lfBasic},              // black
        {0xFF0000FFu, lfIndestructible},     // red only
        {0xFFFF0000u, lfObject | lfIce},     // blue only
        {0xFF00FF00u, lfObject | lfBouncy},  // green only
        {0xFF00FFFFu, 0x3234},               // a mix: the object land there stays
    };
    TSurface Img = Surf(int32_t(std::size(Cases)), 1, Red);
    TSurface Mask = Surf(int32_t(std::size(Cases)), 1, 0);
    for (size_t I = 0; I < std::size(Cases); ++I) {
        SetPixel(Mask.get(), int32_t(I), 0, Cases[I].Mask);
        W(40 + int32_t(I), 40) = 0x3234;  // object land (with stamps): the mask decides
    }
    NoLandBackground = true;
    BlitImageToLandMasked(40, 40, Img.get(), Mask.get());
    for (size_t I = 0; I < std::size(Cases); ++I) EXPECT_EQ(W(40 + int32_t(I), 40), Cases[I].Word) << I;
    EXPECT_FALSE(NoLandBackground);  // the black pixel
    // Land that is not object land stays as it is.
    Fill(60, 60, 60, 60, lfBasic, 0xFF000000u);
    TSurface White = Surf(1, 1, 0xFFFFFFFFu);
    BlitImageToLandMasked(60, 60, Img.get(), White.get());
    EXPECT_EQ(W(60, 60), lfBasic);
    // A mask smaller than its image leaves the rest of the collision alone.
    TSurface Wide = Surf(3, 1, Red);
    BlitImageToLandMasked(70, 70, Wide.get(), White.get());
    EXPECT_EQ(W(70, 70), lfObject);
    EXPECT_EQ(W(71, 70), 0);
    EXPECT_EQ(C(71, 70), Red);
}

TEST_F(ThemeObjectsTest, OverlaysLieOverTheLand) {
    TSurface Img = Surf(2, 1, 0x80FF0000u);  // half-transparent blue
    SetPixel(Img.get(), 1, 0, Red);
    Fill(80, 80, 81, 80, lfBasic, 0xFF00FF00u);
    BlitOverlayToLand(80, 80, Img.get());
    EXPECT_EQ(C(80, 80), 0xFF000000u | (128u << 16) | (127u << 8));
    EXPECT_EQ(C(81, 80), Red);
    EXPECT_EQ(W(80, 80), lfBasic);
    BlitOverlayToLand(90, 90, Img.get());
    EXPECT_EQ(C(90, 90), 0x80FF0000u);
    EXPECT_EQ(W(90, 90), lfObject);
}

TEST_F(ThemeObjectsTest, PlacedRectanglesOverlap) {
    EXPECT_FALSE(RectOverlapsPlaced(0, 0, 10, 10));
    AddRect(10, 10, 10, 10);
    struct {
        int32_t X, Y, W, H;
        bool Overlaps;
    } Cases[] = {{0, 0, 10, 10, false}, {0, 0, 11, 11, true}, {19, 19, 5, 5, true},
                 {20, 10, 5, 5, false}, {12, 12, 1, 1, true}, {10, 20, 10, 1, false}};
    for (const auto& R : Cases) EXPECT_EQ(RectOverlapsPlaced(R.X, R.Y, R.W, R.H), R.Overlaps) << R.X << "," << R.Y;
    ResetPlacedRects();
    EXPECT_FALSE(RectOverlapsPlaced(12, 12, 1, 1));
}

using ThemeObjectsDeathTest = ThemeObjectsTest;

// 511 rectangles fit; the one that fills the list to 512 ends the run.
TEST_F(ThemeObjectsDeathTest, PlacedRectangleListIsBounded) {
    for (int32_t I = 0; I < MaxPlacedRects - 1; ++I) AddRect(I, 0, 1, 1);
    EXPECT_EQ(PlacedRectCount(), MaxPlacedRects - 1);
    EXPECT_TRUE(RectOverlapsPlaced(MaxPlacedRects - 2, 0, 1, 1));
    EXPECT_EXIT(AddRect(0, 0, 1, 1), FatalExit, "AddRect: overflow");
}

TEST_F(ThemeObjectsTest, RectangleOutlines) {
    Fill(20, 20, 60, 60, lfBasic, 0xFF000000u);
    const TThemeRect R{0, 0, 10, 6};  // outline: columns 30..40, rows 30..36
    EXPECT_TRUE(CheckRectOutline(R, 30, 30, lfBasic));
    W(40, 36) = 0;  // the far corner, one past the rectangle
    EXPECT_FALSE(CheckRectOutline(R, 30, 30, lfBasic));
    W(40, 36) = lfBasic;
    W(35, 30) = 0;  // the middle column of an even width is not tested
    EXPECT_TRUE(CheckRectOutline(R, 30, 30, lfBasic));
    W(34, 30) = 0;
    EXPECT_FALSE(CheckRectOutline(R, 30, 30, lfBasic));
    W(34, 30) = lfBasic;
    W(30, 32) = lfBasic | lfIce;  // exactly the value, not just its bit
    EXPECT_FALSE(CheckRectOutline(R, 30, 30, lfBasic));
    // Outside the land never holds a value, even 0.
    EXPECT_FALSE(CheckRectOutline(TThemeRect{0, 0, 4, 4}, -2, 100, 0));
    EXPECT_FALSE(CheckRectOutline(TThemeRect{0, 0, 4, 4}, LAND_WIDTH - 4, 100, 0));
    EXPECT_TRUE(CheckRectOutline(TThemeRect{0, 0, 4, 4}, LAND_WIDTH - 5, 100, 0));
    EXPECT_TRUE(CheckRectOutline(TThemeRect{0, 0, 0, 0}, -50, -50, lfBasic));  // nothing to test
    // A negative height puts the bottom corners above the land's top: they fail.
    EXPECT_FALSE(CheckRectOutline(TThemeRect{0, 0, 4, -40}, 30, 30, lfBasic));
    EXPECT_FALSE(CheckRectOutline(TThemeRect{0, 0, 4, -40}, 30, 30, 0));
    EXPECT_TRUE(CheckRectOutline(TThemeRect{0, 0, 4, -10}, 30, 50, lfBasic));
    // Huge rectangles from a data file stop at the first cell.
    EXPECT_FALSE(CheckRectOutline(TThemeRect{0, 0, INT32_MAX, INT32_MAX}, 30, 30, lfBasic));

    // Touching: any outline cell sharing a bit.
    const TThemeRect T{0, 0, 5, 5};
    EXPECT_FALSE(RectOutlineTouches(T, 100, 100, lfLandMask));
    W(104, 102) = lfObject;  // right column
    EXPECT_TRUE(RectOutlineTouches(T, 100, 100, lfLandMask));
    EXPECT_FALSE(RectOutlineTouches(T, 100, 100, lfBasic));
    EXPECT_FALSE(RectOutlineTouches(T, LAND_WIDTH - 3, 100, lfLandMask));  // a corner outside
}

TEST_F(ThemeObjectsTest, CountLandInColumnStaysInTheLand) {
    Fill(5, 0, 5, 9, lfBasic, 0);
    W(5, 4) = 0;
    EXPECT_EQ(CountLandInColumn(5, 0, 10), 9);
    EXPECT_EQ(CountLandInColumn(5, -5, 10), 4);
    EXPECT_EQ(CountLandInColumn(5, LAND_HEIGHT - 2, 10), 0);
    EXPECT_EQ(CountLandInColumn(-1, 0, 10), 0);
}

// An object that stands on the bottom of the land: its first inland rectangle is empty.
TThemeObject BottomObject(SDL_Surface* S, int32_t MaxCount) {
    TThemeObject Obj;
    Obj.Name = "post";
    Obj.Surf = S;
    Obj.Width = S->w;
    Obj.Height = S->h;
    Obj.InlandCount = 1;
    Obj.MaxCount = MaxCount;
    return Obj;
}

TEST_F(ThemeObjectsTest, ObjectSearchDrawsColumnStepsThenTheChoice) {
    TSurface Img = Surf(6, 10, Red);
    TThemeObject Obj = BottomObject(Img.get(), 1);
    SeedRandom("theme objects", false);
    ASSERT_TRUE(TryPutThemeObject(Obj));
    EXPECT_EQ(Obj.MaxCount, 0);

    // The same draws by hand: a column step per column scanned, then the candidate.
    SeedRandom("theme objects", false);
    std::vector<int32_t> Columns;
    int32_t X = LeftX;
    do {
        Columns.push_back(X);
        X += int32_t(RandomBelow(6)) + 3;
    } while (X < RightX - Obj.Width);
    const int32_t Chosen = Columns[RandomBelow(uint32_t(Columns.size()))];
    const uint32_t NextByHand = RandomBelow(1000000);

    const int32_t Top = LAND_HEIGHT - 10;
    EXPECT_EQ(W(Chosen, Top), lfObject);
    EXPECT_EQ(W(Chosen + 5, LAND_HEIGHT - 1), lfObject);
    EXPECT_EQ(CountWords(lfObject), 60);
    EXPECT_TRUE(RectOverlapsPlaced(Chosen, Top, 1, 1));
    // The game generator stands where the hand-made draws left it.
    SeedRandom("theme objects", false);
    TThemeObject Again = BottomObject(Img.get(), 1);
    MakeLand(256, 256);
    ResetPlacedRects();
    TryPutThemeObject(Again);
    EXPECT_EQ(RandomBelow(1000000), NextByHand);
}

TEST_F(ThemeObjectsTest, ObjectRulesInlandOutlandAnchorsAndOverlays) {
    // Ground: rows 202.. basic (the search tries every third row from 32). The object is 8 x 8; its inland rectangle is
    // its bottom row inside the ground, its outland rectangle its upper part in the air.
    Fill(0, 202, LAND_WIDTH - 1, LAND_HEIGHT - 1, lfBasic, 0xFF000000u);
    TSurface Img = Surf(8, 8, Red);
    TThemeObject Obj;
    Obj.Surf = Img.get();
    Obj.Width = Obj.Height = 8;
    Obj.InlandCount = 1;
    Obj.InlandRects[0] = TThemeRect{0, 8, 8, 2};
    Obj.OutlandCount = 1;
    Obj.OutlandRects[0] = TThemeRect{0, 0, 8, 6};
    EXPECT_TRUE(CheckCanPlaceObject(40, 194, Obj));
    EXPECT_FALSE(CheckCanPlaceObject(40, 193, Obj));  // the inland rectangle reaches the air
    EXPECT_FALSE(CheckCanPlaceObject(40, 198, Obj));  // the outland rectangle in the ground
    // Anchors: one of them must touch land.
    Obj.AnchorCount = 2;
    Obj.AnchorRects[0] = TThemeRect{0, 0, 2, 2};
    Obj.AnchorRects[1] = TThemeRect{0, 7, 8, 2};
    EXPECT_TRUE(CheckCanPlaceObject(40, 194, Obj));
    Obj.AnchorCount = 1;
    EXPECT_FALSE(CheckCanPlaceObject(40, 194, Obj));
    Obj.AnchorCount = 0;
    // Overlays must lie in the land and not overlap what is placed.
    TSurface Ov = Surf(4, 4, Blue);
    Obj.OverlayCount = 1;
    Obj.Overlays[0] = TThemeOverlay{2, -6, Ov.get(), 4, 4};
    EXPECT_TRUE(CheckCanPlaceObject(40, 194, Obj));
    EXPECT_FALSE(CheckCanPlaceObject(40, 2, Obj));  // overlay above the land's top
    AddRect(42, 188, 1, 1);
    EXPECT_FALSE(CheckCanPlaceObject(40, 194, Obj));
    ResetPlacedRects();
    AddRect(47, 201, 1, 1);  // the object's own rectangle
    EXPECT_FALSE(CheckCanPlaceObject(40, 194, Obj));
    ResetPlacedRects();

    Obj.MaxCount = 1;
    ASSERT_TRUE(TryPutThemeObject(Obj));
    EXPECT_EQ(CountWords(lfObject), 64 + 16);
    // Two rectangles taken, the overlay's of the object's size.
    EXPECT_EQ(PlacedRectCount(), 2);
    Obj.Overlays[0].Surf = nullptr;
}

TEST_F(ThemeObjectsTest, ScatterPlacesOnePerPassAndScalesByTheHogLimit) {
    TSurface Img = Surf(4, 4, Red);
    struct {
        uint32_t HogLimit;
        int32_t Declared, Placed;
    } Cases[] = {{18, 3, 3}, {8, 2, 1}, {1, 3, 1}, {36, 2, 4}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.HogLimit);
        MakeLand(512, 256);
        ResetPlacedRects();
        MapHogLimit = C.HogLimit;
        TThemeObjects Objects;
        Objects.Count = 1;
        Objects.Objects[0] = BottomObject(Img.get(), C.Declared);
        SeedRandom("scatter", false);
        ScatterThemeObjects(Objects);
        EXPECT_EQ(CountWords(lfObject), 16 * C.Placed);
        EXPECT_EQ(Objects.Objects[0].MaxCount, 0);
        Objects.Objects[0].Surf = nullptr;
    }
}

TEST_F(ThemeObjectsTest, ObjectWithoutRoomStopsBeingTried) {
    TSurface Img = Surf(4, 4, Red);
    TThemeObject Obj = BottomObject(Img.get(), 5);
    Obj.InlandRects[0] = TThemeRect{0, 0, 4, 4};  // needs basic land that is not there
    EXPECT_FALSE(TryPutThemeObject(Obj));
    EXPECT_EQ(Obj.MaxCount, 0);
    EXPECT_EQ(CountWords(0), LAND_WIDTH * LAND_HEIGHT);
}

TEST_F(ThemeObjectsTest, SpraysBlendOntoTheSurfaceApartFromEachOther) {
    MakeLand(512, 512);
    Fill(0, 0, LAND_WIDTH - 1, LAND_HEIGHT - 1, lfBasic, 0);
    TSurface Target = Surf(LAND_WIDTH, LAND_HEIGHT, 0xFF404040u);
    TSurface Dot = Surf(6, 5, 0xFF0000FFu);
    TThemeSprays Sprays;
    Sprays.Count = 1;
    Sprays.Sprays[0] = TThemeSpray{Dot.get(), 6, 5, 3};
    SeedRandom("sprays", false);
    ScatterSprayObjects(Target.get(), Sprays);
    EXPECT_EQ(Sprays.Sprays[0].MaxCount, 0);
    EXPECT_EQ(PlacedRectCount(), 3);
    // Three whole sprays of 30 pixels on the surface.
    int32_t RedPixels = 0;
    for (int32_t Y = 0; Y < LAND_HEIGHT; ++Y)
        for (int32_t X = 0; X < LAND_WIDTH; ++X) RedPixels += GetPixel(Target.get(), X, Y) == 0xFF0000FFu;
    EXPECT_EQ(RedPixels, 90);

    // The same seed gives the same surface; another seed another one.
    auto Run = [&](const char* Seed) {
        TSurface S = Surf(LAND_WIDTH, LAND_HEIGHT, 0xFF404040u);
        ThemeSprays.Sprays[0].MaxCount = 3;
        SeedRandom(Seed, false);
        ScatterSprays(S.get());
        std::vector<uint32_t> Px;
        for (int32_t Y = 0; Y < LAND_HEIGHT; ++Y)
            for (int32_t X = 0; X < LAND_WIDTH; ++X) Px.push_back(GetPixel(S.get(), X, Y));
        return Px;
    };
    ThemeSprays.Count = 1;
    ThemeSprays.Sprays[0] = TThemeSpray{Dot.get(), 6, 5, 3};
    const auto A = Run("sprays"), B = Run("sprays"), Other = Run("other sprays");
    EXPECT_EQ(A, B);
    EXPECT_NE(A, Other);
    EXPECT_EQ(PlacedRectCount(), 0);  // the scatter run frees its list
    ThemeSprays.Sprays[0].Surf = nullptr;
    ThemeSprays.Count = 0;
    Sprays.Sprays[0].Surf = nullptr;
}

// The scatter runs its searches on bitmaps of the land, kept in step with each stamp; placing
// the same objects one pass at a time with the plain search must give the same land, the same
// placements and leave the generator in the same state. The land is uneven on purpose, with
// cavities and ledges, and the rectangles have odd, even, zero and negative sizes.
class ScatterAgreesTest : public ThemeObjectsTest {
  protected:
    void MakeHills() {
        MakeLand(640, 300);
        for (int32_t X = 0; X < LAND_WIDTH; ++X) {
            const int32_t Top = 150 + ((X * 7) % 61) - ((X / 40) % 3) * 20;
            Fill(X, Top, X, LAND_HEIGHT - 1, lfBasic, 0xFF204060u);
        }
        Fill(100, 60, 220, 80, lfBasic, 0xFF204060u);  // a ledge in the air
        Fill(400, 200, 470, 230, 0, 0);                // a cavity in the ground
        Fill(300, 240, 330, 260, lfIndestructible, 0xFF101010u);
        // Single cells the other way round, so that outlines fail at any of their cells.
        for (int32_t Y = 0; Y < LAND_HEIGHT; ++Y)
            for (int32_t X = 0; X < LAND_WIDTH; ++X)
                if (((uint32_t(X) * 73856093u) ^ (uint32_t(Y) * 19349663u)) % 89u == 0) {
                    uint16_t& Word = LandCollision[Y][X];
                    Word = Word == lfBasic ? 0 : Word == 0 ? lfBasic : Word;
                }
    }
    // An object of one image with its inland and outland rectangles.
    static TThemeObject Described(SDL_Surface* S, int32_t MaxCount, std::initializer_list<TThemeRect> Inland,
                                  std::initializer_list<TThemeRect> Outland, SDL_Surface* Mask = nullptr) {
        TThemeObject Obj;
        Obj.Surf = S;
        Obj.Mask = Mask;
        Obj.Width = S->w;
        Obj.Height = S->h;
        Obj.MaxCount = MaxCount;
        for (const TThemeRect& R : Inland) Obj.InlandRects[static_cast<size_t>(Obj.InlandCount++)] = R;
        for (const TThemeRect& R : Outland) Obj.OutlandRects[static_cast<size_t>(Obj.OutlandCount++)] = R;
        return Obj;
    }
    TThemeObjects MakeObjects(SDL_Surface* A, SDL_Surface* B, SDL_Surface* Ov) {
        TThemeObjects Objects;
        Objects.Count = 4;
        // Odd sizes, a flat one, even sizes; and an anchor.
        Objects.Objects[0] = Described(A, 3, {{4, 20, 9, 5}, {2, 22, 12, 0}}, {{0, 0, 16, 14}});
        Objects.Objects[0].AnchorCount = 1;
        Objects.Objects[0].AnchorRects[0] = TThemeRect{4, 18, 8, 4};
        // Upwards, and air well beyond the rock; with an overlay.
        Objects.Objects[1] = Described(B, 4, {{1, 8, 10, -3}}, {{0, 0, 1, 2}, {-14, -12, 40, 14}});
        Objects.Objects[1].OverlayCount = 1;
        Objects.Objects[1].Overlays[0] = TThemeOverlay{2, -4, Ov, Ov->w, Ov->h};
        Objects.Objects[2] = BottomObject(A, 2);
        // A stone on the ground: air where it stands, ground under it.
        Objects.Objects[3] = Described(B, 8, {{0, 10, 11, 9}, {1, 11, 8, 6}}, {{0, 0, 12, 9}});
        return Objects;
    }
    // The passes of the scatter, one TryPutThemeObject at a time, without scaling (hog limit 18).
    static int32_t PlaceByHand(TThemeObjects& Objects) {
        int32_t Placed = 0;
        bool Any;
        do {
            const int32_t S = int32_t(RandomBelow(uint32_t(Objects.Count)));
            Any = false;
            for (int32_t J = 0; J < Objects.Count; ++J) {
                TThemeObject& Obj = Objects.Objects[static_cast<size_t>((J + S) % Objects.Count)];
                if (Obj.MaxCount != 0 && !Any) Any = TryPutThemeObject(Obj);
            }
            Placed += Any;
        } while (Any);
        return Placed;
    }
    static void Forget(TThemeObjects& Objects) {
        for (TThemeObject& Obj : Objects.Objects) {
            Obj.Surf = Obj.Mask = nullptr;
            for (TThemeOverlay& O : Obj.Overlays) O.Surf = nullptr;
        }
    }
    static uint64_t Fingerprint() {
        uint64_t H = 0xCBF29CE484222325ull;
        auto Mix = [&H](uint64_t V) { H = (H ^ V) * 0x100000001B3ull; };
        for (uint16_t V : LandCollision.Cells) Mix(V);
        for (uint32_t V : LandColors.Cells) Mix(V);
        Mix(uint64_t(PlacedRectCount()));
        Mix(RandomBelow(0x7FFFFFFF));
        return H;
    }
};

TEST_F(ScatterAgreesTest, ObjectsAsIfPlacedOneAtATime) {
    TSurface A = Surf(16, 24, Red), B = Surf(12, 10, Blue), Ov = Surf(6, 3, 0x80FFFFFFu);
    MakeHills();
    TThemeObjects Objects = MakeObjects(A.get(), B.get(), Ov.get());
    SeedRandom("agree", false);
    ScatterThemeObjects(Objects);
    const uint64_t Scattered = Fingerprint();

    MakeHills();
    ResetPlacedRects();
    TThemeObjects ByHand = MakeObjects(A.get(), B.get(), Ov.get());
    SeedRandom("agree", false);
    EXPECT_GE(PlaceByHand(ByHand), 3);  // the land leaves room for several of them
    EXPECT_EQ(Fingerprint(), Scattered);
    Forget(Objects);
    Forget(ByHand);
}

// A stamp whose mask makes ordinary land: later searches must see the new ground at once. The
// block stands on the ground (row 202); its mask is clear in its top two rows, so its own ground
// starts at row 184, where flags floating four rows above their footing find room too (the
// searches try every third row from row 32).
TEST_F(ScatterAgreesTest, LandMadeByAnObjectCountsForTheNextOnes) {
    TSurface Block = Surf(40, 20, Red), Black = Surf(40, 20, 0xFF000000u), Flag = Surf(4, 4, Blue);
    for (int32_t Y = 0; Y < 2; ++Y)
        for (int32_t X = 0; X < 40; ++X) SetPixel(Black.get(), X, Y, 0);
    auto Make = [&] {
        MakeLand(300, 240);
        Fill(0, 202, LAND_WIDTH - 1, LAND_HEIGHT - 1, lfBasic, 0xFF204060u);
        ResetPlacedRects();
        TThemeObjects Objects;
        Objects.Count = 2;
        Objects.Objects[0] = Described(Block.get(), 1, {{0, 20, 39, 1}}, {{0, 0, 39, 18}}, Black.get());
        Objects.Objects[1] = Described(Flag.get(), 12, {{0, 8, 3, 1}}, {{0, 0, 3, 7}});
        return Objects;
    };
    TThemeObjects Objects = Make();
    SeedRandom("new ground", false);
    ScatterThemeObjects(Objects);
    const uint64_t Scattered = Fingerprint();
    TThemeObjects ByHand = Make();
    SeedRandom("new ground", false);
    EXPECT_EQ(PlaceByHand(ByHand), 13);
    // Some flag stands on the block (rows 176 to 179), none could without the block's ground.
    int32_t OnBlock = 0;
    for (int32_t Y = 176; Y < 180; ++Y)
        for (int32_t X = 0; X < LAND_WIDTH; ++X) OnBlock += W(X, Y) == lfObject;
    EXPECT_GT(OnBlock, 0);
    EXPECT_EQ(Fingerprint(), Scattered);
    Forget(Objects);
    Forget(ByHand);
}

TEST_F(ScatterAgreesTest, SpraysAsIfPlacedOneAtATime) {
    TSurface Flower = Surf(6, 4, Red), Pebble = Surf(9, 5, Blue);
    auto Sprays = [&] {
        TThemeSprays S;
        S.Count = 2;
        S.Sprays[0] = TThemeSpray{Flower.get(), 6, 4, 12};
        S.Sprays[1] = TThemeSpray{Pebble.get(), 9, 5, 7};
        return S;
    };
    auto Run = [&](bool Scatter) {
        MakeHills();
        ResetPlacedRects();
        TSurface Target = Surf(LAND_WIDTH, LAND_HEIGHT, 0xFF336699u);
        TThemeSprays S = Sprays();
        SeedRandom("agree sprays", false);
        if (Scatter) {
            ScatterSprayObjects(Target.get(), S);
        } else {
            bool Any;
            do {
                const int32_t Start = int32_t(RandomBelow(uint32_t(S.Count)));
                Any = false;
                for (int32_t J = 0; J < S.Count; ++J) {
                    TThemeSpray& Spray = S.Sprays[static_cast<size_t>((J + Start) % S.Count)];
                    if (Spray.MaxCount != 0 && !Any) Any = TryPutSpray(Spray, Target.get());
                }
            } while (Any);
        }
        EXPECT_GE(PlacedRectCount(), 10);  // most of the 19 sprays find room
        uint64_t H = Fingerprint();
        for (int32_t Y = 0; Y < LAND_HEIGHT; ++Y)
            for (int32_t X = 0; X < LAND_WIDTH; ++X) H = (H ^ GetPixel(Target.get(), X, Y)) * 0x100000001B3ull;
        return H;
    };
    EXPECT_EQ(Run(true), Run(false));
}

// Solid ground wide enough that a spray search finds more positions than its list holds: the
// full list ends the current column, the scan goes on from the first column with the list
// full, and stops at the next column that has a position; the draws of the column steps and the
// choice must come out the same with the map as with the plain search.
TEST_F(ScatterAgreesTest, SpraysWithAFullCandidateList) {
    TSurface Pebble = Surf(4, 3, Blue);
    auto Run = [&](bool Scatter) {
        MakeLand(2048, 2048);
        Fill(0, 700, LAND_WIDTH - 1, LAND_HEIGHT - 1, lfBasic, 0xFF204060u);
        ResetPlacedRects();
        TSurface Target = Surf(LAND_WIDTH, LAND_HEIGHT, 0xFF336699u);
        TThemeSprays S;
        S.Count = 1;
        S.Sprays[0] = TThemeSpray{Pebble.get(), 4, 3, 3};
        SeedRandom("full list", false);
        if (Scatter) {
            ScatterSprayObjects(Target.get(), S);
        } else {
            bool Placed;
            do {
                RandomBelow(1);  // the pass's start among one spray
                Placed = S.Sprays[0].MaxCount != 0 && TryPutSpray(S.Sprays[0], Target.get());
            } while (Placed);
        }
        EXPECT_EQ(PlacedRectCount(), 3);
        return Fingerprint();
    };
    EXPECT_EQ(Run(true), Run(false));
}

TEST_F(ThemeObjectsTest, SpraysThatCannotBePlacedAreSkipped) {
    TSurface Target = Surf(LAND_WIDTH, LAND_HEIGHT, 0);
    TSurface Huge = Surf(LAND_WIDTH, 8, Red);
    TSurface Dot = Surf(4, 4, Red);
    struct {
        SDL_Surface* Image;
        uint16_t Ground;
    } Cases[] = {{Huge.get(), lfBasic}, {nullptr, lfBasic}, {Dot.get(), 0}};
    for (const auto& C : Cases) {
        Fill(0, 0, LAND_WIDTH - 1, LAND_HEIGHT - 1, C.Ground, 0);
        TThemeSpray Spray{C.Image, C.Image ? C.Image->w : 0, C.Image ? C.Image->h : 0, 4};
        EXPECT_FALSE(TryPutSpray(Spray, Target.get()));
        EXPECT_EQ(Spray.MaxCount, 0);
    }
    EXPECT_EQ(GetPixel(Target.get(), 10, 10), 0u);
}

// Two walls of land with a gap of Gap columns between them, from row 300 down.
void BuildWalls(int32_t Gap) {
    for (int32_t Y = 300; Y < LAND_HEIGHT; ++Y)
        for (int32_t X = 0; X < LAND_WIDTH; ++X)
            if (X < 300 || X >= 300 + Gap) LandCollision[Y][X] = lfBasic;
}

TEST_F(ThemeObjectsTest, GirdersBridgeGapsOfTheRightWidth) {
    struct {
        int32_t Gap;
        bool Ice, Placed;
    } Cases[] = {{400, false, true}, {400, true, true}, {150, false, false}, {950, false, false}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Gap);
        MakeLand(2048, 1024);
        ResetPlacedRects();
        ThemeIce = C.Ice;
        BuildWalls(C.Gap);
        SDL_Surface* Girder = NewSurface(64, 16, 0xFF808080u);
        EXPECT_EQ(TryPlaceGirder(300 + C.Gap / 2, Girder), C.Placed);
        const uint16_t Word = C.Ice ? lfIce | lfObject : lfObject;
        const int32_t Bridged = CountWords(Word);
        if (C.Placed) {
            // The girder spans from the left wall's last column to the right wall.
            EXPECT_EQ(Bridged % 16, 0);
            EXPECT_GE(Bridged / 16, C.Gap);
            EXPECT_EQ(PlacedRectCount(), 1);
        } else {
            EXPECT_EQ(Bridged, 0);
        }
        SDL_FreeSurface(Girder);
    }
    ThemeIce = false;
}

TEST_F(ThemeObjectsTest, PlacementRunHonoursTheFlags) {
    TSurface Img = Surf(4, 4, Red);
    ThemeObjects.Count = 1;
    ThemeObjects.Objects[0] = BottomObject(Img.get(), 2);
    MapHasGirders = false;
    GameFlags = gfDisableLandObjects;
    PlaceGirdersAndObjects();
    EXPECT_EQ(CountWords(lfObject), 0);
    GameFlags = 0;
    PlaceGirdersAndObjects();
    EXPECT_EQ(CountWords(lfObject), 32);
    EXPECT_EQ(PlacedRectCount(), 0);
    ThemeObjects.Objects[0].Surf = nullptr;
    ThemeObjects.Count = 0;
}

TEST_F(ThemeObjectsTest, ReleaseFreesEveryImage) {
    ThemeObjects.Objects[3].Surf = NewSurface(2, 2, Red);
    ThemeObjects.Objects[3].Mask = NewSurface(2, 2, Red);
    ThemeObjects.Objects[3].Overlays[15].Surf = NewSurface(2, 2, Red);
    ThemeSprays.Sprays[31].Surf = NewSurface(2, 2, Red);
    ReleaseThemeObjectImages();
    EXPECT_EQ(ThemeObjects.Objects[3].Surf, nullptr);
    EXPECT_EQ(ThemeObjects.Objects[3].Mask, nullptr);
    EXPECT_EQ(ThemeObjects.Objects[3].Overlays[15].Surf, nullptr);
    EXPECT_EQ(ThemeSprays.Sprays[31].Surf, nullptr);
}

}  // namespace

namespace {

// The themes of the data set on a land of rolling hills with a gap: every theme reads, colours
// the land, and each of its objects finds a place.
class DataSetThemeTest : public LandTest {
  protected:
    void SetUp() override {
        LandTest::SetUp();
        User = std::filesystem::temp_directory_path() / "zb_theme_dataset_user";
        std::filesystem::create_directories(User);
        DataPrefix = ZB_TEST_DATA_DIR;
        UserPrefix = User.string();
        InitModules({modDataLayer});
    }
    void TearDown() override {
        ReleaseThemeObjectImages();
        if (LandBackSurface) SDL_FreeSurface(LandBackSurface);
        LandBackSurface = nullptr;
        FreeModules({modDataLayer});
        LandTest::TearDown();
    }
    void Hills(const char* Theme) {
        if (LandBackSurface) SDL_FreeSurface(LandBackSurface);  // the fixture's land drops it
        LandBackSurface = nullptr;
        MakeLand(2048, 1024);
        for (size_t I = 0; I < DataPaths.size(); ++I) DataPaths[I] = std::string(DataPathsDefault[I]);
        DataPaths[dpTheme] = std::string("/Themes/") + Theme;
        for (int32_t X = 0; X < LAND_WIDTH; ++X) {
            // Gentle hills; a chasm of 400 columns in the middle for a girder.
            const int32_t Top = 600 + (X % 512 < 256 ? X % 256 : 255 - X % 256) / 4;
            if (X >= 900 && X < 1300) continue;
            for (int32_t Y = Top; Y < LAND_HEIGHT; ++Y) LandCollision[Y][X] = lfBasic;
        }
        MapHogLimit = 18;
        MapHasGirders = true;
        GameFlags = 0;
    }
    std::filesystem::path User;
};

TEST_F(DataSetThemeTest, EveryThemeColoursTheLandAndPlacesItsObjects) {
    for (const char* Theme : {"Nature", "Desert", "Snow"}) {
        SCOPED_TRACE(Theme);
        Hills(Theme);
        SeedRandom("data set themes", false);
        LoadCurrentTheme();
        ASSERT_TRUE(NoFatalError);
        ASSERT_GE(ThemeObjects.Count, 2);
        ASSERT_GE(ThemeSprays.Count, 1);
        RenderLandSurface();
        ASSERT_TRUE(NoFatalError);
        EXPECT_NE(LandBackSurface, nullptr);
        EXPECT_EQ(C(100, LAND_HEIGHT - 1) >> 24, 0xFFu);  // textured ground
        EXPECT_EQ(C(100, 10), 0u);                        // air

        // Each object alone finds a place on these hills.
        for (int32_t I = 0; I < ThemeObjects.Count; ++I) {
            TThemeObject Copy = ThemeObjects.Objects[static_cast<size_t>(I)];
            Copy.MaxCount = 1;
            ResetPlacedRects();
            EXPECT_TRUE(TryPutThemeObject(Copy)) << Copy.Name;
        }
        // The placement run bridges the chasm with a girder.
        Hills(Theme);
        LoadCurrentTheme();
        PlaceGirdersAndObjects();
        int32_t Bridge = 0;
        for (int32_t Y = 0; Y < LAND_HEIGHT; ++Y) Bridge += (W(1100, Y) & lfObject) != 0;
        EXPECT_GT(Bridge, 0);
        ReleaseThemeObjectImages();
    }
}

}  // namespace
