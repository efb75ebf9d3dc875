// Sprite frames as stamps of land: the fit test and its play-area edges, the collision words and
// colours a placement writes (flags, behind, tint, half-size colours), flips that never stick to
// the shared image, frame choice and its range check, erasing, and emptying rectangles.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "land_fixture.h"
#include "presentation/store.h"
#include "presentation/textures.h"
#include "terrain/land_sprites.h"

namespace {

constexpr uint32_t Red = 0xFF0000FFu;  // opaque red (red in the low byte)
constexpr uint32_t Green = 0xFF00FF00u;
constexpr uint32_t Clear = 0x00000000u;

// A sprite with frames of FW x FH in one image; Pattern(x, y) gives the image pixels.
class SpriteTest : public LandTest {
  protected:
    void TearDown() override {
        FreeSprites();
        LandTest::TearDown();
    }
    static void FreeSprites() {
        for (TSprite S : {sprAmGirder, sprAmRubber, sprCustom1}) {
            if (SpritesData[S].Surface) SDL_FreeSurface(SpritesData[S].Surface);
            SpritesData[S].Surface = nullptr;
        }
    }
    // A fresh land; the variables' init resets the sprite table, so the test images go first.
    void Reland(uint32_t W, uint32_t H, uint32_t Quality = 0) {
        FreeSprites();
        MakeLand(W, H, Quality);
    }

    template <typename TPattern>
    void SetSprite(TSprite S, int32_t FW, int32_t FH, int32_t ImageW, int32_t ImageH, TPattern&& Pattern) {
        SDL_Surface* Img = MakeSurface(ImageW, ImageH, Pattern).release();
        if (SpritesData[S].Surface) SDL_FreeSurface(SpritesData[S].Surface);
        SpritesData[S].Surface = Img;
        SpritesData[S].Width = FW;
        SpritesData[S].Height = FH;
        SpritesData[S].ImageWidth = ImageW;
        SpritesData[S].ImageHeight = ImageH;
    }
    // A solid square frame of Size with one colour.
    void SetSolid(TSprite S, int32_t Size, uint32_t Color) {
        SetSprite(S, Size, Size, Size, Size, [Color](int32_t, int32_t) { return Color; });
    }
    static std::vector<uint32_t> ImagePixels(TSprite S) {
        const SDL_Surface* Img = SpritesData[S].Surface;
        const auto* P = static_cast<const uint32_t*>(Img->pixels);
        return std::vector<uint32_t>(P, P + Img->w * Img->h);
    }
    static bool Place(int32_t X, int32_t Y, uint16_t Flags, bool Behind = false, uint32_t Tint = 0xFFFFFFFFu) {
        return TryPlaceOnLand(X, Y, sprCustom1, 0, true, false, false, Behind, false, false, Flags, Tint);
    }
};

TEST_F(SpriteTest, FrameMustLieStrictlyInsideThePlayArea) {
    LeftX = 10;
    RightX = 200;
    TopY = 20;
    // One opaque pixel at the frame's (1, 1).
    SetSprite(sprCustom1, 4, 4, 4, 4, [](int32_t X, int32_t Y) { return X == 1 && Y == 1 ? Red : Clear; });
    struct {
        int32_t X, Y;
        bool Fits;
    } Cases[] = {
        {LeftX - 1, 50, false},  // the pixel on column LeftX
        {LeftX, 50, true},
        {RightX - 1, 50, false},  // on column RightX
        {RightX - 2, 50, true},
        {50, TopY - 1, false},  // on row TopY
        {50, TopY, true},
        {50, LAND_HEIGHT - 1, false},  // below the land
        {50, LAND_HEIGHT - 2, true},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.X << "," << C.Y);
        EXPECT_EQ(TryPlaceOnLand(C.X, C.Y, sprCustom1, 0, false, false, false, false, false, false, 0, 0xFFFFFFFFu),
                  C.Fits);
    }
    // EraseLand refuses the same edge cell; the collision image shows it free.
    W(LeftX, 50) = lfObject;
    EraseLand(LeftX - 1, 49, sprCustom1, 0, 0, false, false, false, false);
    EXPECT_EQ(W(LeftX, 50), lfObject);
    SDL_Surface* Image = PlaceCollisionImage(LeftX - 1, 49, sprCustom1, 0);
    ASSERT_NE(Image, nullptr);
    EXPECT_EQ(Image->w, 4);
    SDL_FreeSurface(Image);
}

TEST_F(SpriteTest, OutOfMapTestsTheWholeArrayAndNeverDraws) {
    SetSolid(sprCustom1, 8, Red);
    EXPECT_TRUE(TryPlaceOnLand(-100, -100, sprCustom1, 0, true, true, false, false, false, false, 0, 0xFFFFFFFFu));
    // Partly outside: only the cells inside the array are tested.
    EXPECT_TRUE(TryPlaceOnLand(-4, 10, sprCustom1, 0, true, true, false, false, false, false, 0, 0xFFFFFFFFu));
    EXPECT_EQ(CountWords(0), LAND_WIDTH * LAND_HEIGHT);
    // Positions at the ends of the integer range are simply outside.
    for (int32_t Far : {INT32_MAX - 2, INT32_MIN + 1}) {
        EXPECT_TRUE(TryPlaceOnLand(Far, Far, sprCustom1, 0, true, true, false, false, false, false, 0, 0xFFFFFFFFu));
        EXPECT_FALSE(TryPlaceOnLand(Far, 10, sprCustom1, 0, true, false, true, false, false, false, 0, 0xFFFFFFFFu));
        EraseLand(10, Far, sprCustom1, 0, 0, false, false, false, false);
    }
    W(2, 12) = lfBasic;
    EXPECT_FALSE(TryPlaceOnLand(-4, 10, sprCustom1, 0, true, true, false, false, false, false, 0, 0xFFFFFFFFu));
    EXPECT_TRUE(TryPlaceOnLand(-4, 10, sprCustom1, 0, true, true, true, false, false, false, 0, 0xFFFFFFFFu));
}

TEST_F(SpriteTest, PlacedWordsFollowTheFlagsAndTheColourUnderneath) {
    SetSolid(sprCustom1, 2, Red);
    struct {
        uint16_t Flags;
        uint32_t ColourBefore;
        uint16_t Word;
    } Cases[] = {
        {0, 0, lfObject},            // empty, transparent
        {0, 0xFF123456u, lfBasic},   // opaque colour already there
        {0, 0x80123456u, lfObject},  // alpha 0x80 is not above 0x80
        {lfIce, 0, lfIce},           // ice alone
        {lfIce, 0xFF000000u, lfIce},
        {lfObject, 0xFF000000u, lfObject},
        {lfBasic, 0, lfBasic},
        {lfIndestructible, 0, lfIndestructible | lfObject},
        {lfIndestructible, 0xFF000000u, lfIndestructible | lfBasic},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << std::hex << Case.Flags << " " << Case.ColourBefore);
        Reland(256, 256);
        SetSolid(sprCustom1, 2, Red);
        Fill(50, 50, 51, 51, 0, Case.ColourBefore);
        ASSERT_TRUE(ForcePlaceOnLand(50, 50, sprCustom1, 0, Case.Flags, 0xFFFFFFFFu, false, false, false));
        EXPECT_EQ(W(50, 50), Case.Word);
        EXPECT_EQ(C(51, 51), Red);
    }
}

TEST_F(SpriteTest, ExistingLandBlocksUnlessForcedAndStampsAreReplaced) {
    SetSolid(sprCustom1, 4, Red);
    W(61, 61) = 0x0001;  // a hedgehog stamp counts as occupied
    EXPECT_FALSE(Place(60, 60, 0));
    EXPECT_EQ(C(60, 60), 0u);
    EXPECT_TRUE(ForcePlaceOnLand(60, 60, sprCustom1, 0, 0, 0xFFFFFFFFu, false, false, false));
    EXPECT_EQ(W(61, 61), lfObject);  // the whole word, stamps included
}

TEST_F(SpriteTest, BehindDrawsOnlyWhereNothingIs) {
    SetSolid(sprCustom1, 2, Red);
    Fill(30, 30, 30, 30, lfBasic, Green);       // land and colour
    Fill(31, 30, 31, 30, 0, Green);             // colour only
    Fill(30, 31, 30, 31, lfIndestructible, 0);  // land only
    ASSERT_TRUE(ForcePlaceOnLand(30, 30, sprCustom1, 0, 0, 0xFFFFFFFFu, true, false, false));
    EXPECT_EQ(W(30, 30), lfBasic);
    EXPECT_EQ(C(30, 30), Green);
    EXPECT_EQ(W(31, 30), lfBasic);  // no land bit: the word is written (opaque colour there)
    EXPECT_EQ(C(31, 30), Green);
    EXPECT_EQ(W(30, 31), lfIndestructible);
    EXPECT_EQ(C(30, 31), Red);  // no colour: the colour is written
    EXPECT_EQ(W(31, 31), lfObject);
    EXPECT_EQ(C(31, 31), Red);
}

TEST_F(SpriteTest, TintScalesEveryChannelRoundingUp) {
    SetSolid(sprCustom1, 1, 0xFF204080u);  // red 0x80, green 0x40, blue 0x20, alpha 0xFF
    struct {
        uint32_t Tint, Colour;
    } Cases[] = {
        {0xFFFFFF80u, 0x80204080u},  // alpha 255 -> 128, colours kept
        {0x80FFFFFFu, 0xFF204041u},  // red 128 * 128 / 255 = 64.25 -> 65
        {0x00000000u, 0x00000000u},
    };
    int32_t X = 40;
    for (const auto& Case : Cases) {
        ASSERT_TRUE(Place(X, 40, 0, false, Case.Tint));
        EXPECT_EQ(C(X, 40), Case.Colour) << std::hex << Case.Tint;
        X += 2;
    }
}

TEST_F(SpriteTest, FramesAreReadDownTheColumns) {
    // An image of 2 columns x 3 rows of 2 x 2 frames; frame F is filled with colour F + 1.
    SetSprite(sprCustom1, 2, 2, 4, 6, [](int32_t X, int32_t Y) {
        const uint32_t F = uint32_t((X / 2) * 3 + Y / 2);
        return 0xFF000000u | (F + 1);
    });
    EXPECT_EQ(SpriteFrameCount(sprCustom1), 6);
    for (int32_t F = 0; F < 6; ++F) {
        ASSERT_TRUE(
            TryPlaceOnLand(10 + F * 3, 10, sprCustom1, F, true, false, false, false, false, false, 0, 0xFFFFFFFFu));
        EXPECT_EQ(C(10 + F * 3, 10) & 0xFF, uint32_t(F + 1)) << F;
    }
    // Frames outside the image are refused without touching the land.
    for (int32_t F : {-1, 6, 1000000}) {
        EXPECT_FALSE(TryPlaceOnLand(100, 100, sprCustom1, F, true, false, false, false, false, false, 0, 0xFFFFFFFFu));
        EraseLand(10, 10, sprCustom1, F, 0, false, false, false, false);
        EXPECT_EQ(PlaceCollisionImage(100, 100, sprCustom1, F), nullptr);
    }
    EXPECT_EQ(W(10, 10), lfObject);
    EXPECT_EQ(CountWords(0), LAND_WIDTH * LAND_HEIGHT - 6 * 4);
    // A frame size the image cannot hold gives no frames.
    SpritesData[sprCustom1].Height = 0;
    EXPECT_EQ(SpriteFrameCount(sprCustom1), 0);
    EXPECT_FALSE(TryPlaceOnLand(100, 100, sprCustom1, 0, true, false, false, false, false, false, 0, 0xFFFFFFFFu));
}

TEST_F(SpriteTest, FlipsMirrorThePlacementAndNeverStick) {
    // 3 x 2: red at the top left, green elsewhere.
    SetSprite(sprCustom1, 3, 2, 3, 2, [](int32_t X, int32_t Y) { return X == 0 && Y == 0 ? Red : Green; });
    const std::vector<uint32_t> Before = ImagePixels(sprCustom1);
    ASSERT_TRUE(ForcePlaceOnLand(20, 20, sprCustom1, 0, 0, 0xFFFFFFFFu, false, true, true));
    EXPECT_EQ(C(22, 21), Red);  // mirrored both ways
    EXPECT_EQ(C(20, 20), Green);
    EXPECT_EQ(ImagePixels(sprCustom1), Before);

    // A placement that does not fit and an erase leave the image as it was too.
    W(101, 101) = lfBasic;
    EXPECT_FALSE(TryPlaceOnLand(100, 100, sprCustom1, 0, true, false, false, false, true, false, 0, 0xFFFFFFFFu));
    EXPECT_EQ(ImagePixels(sprCustom1), Before);
    EraseLand(20, 20, sprCustom1, 0, 0, false, false, true, false);
    EXPECT_EQ(ImagePixels(sprCustom1), Before);
}

TEST_F(SpriteTest, EraseRemovesLandByFlagMatch) {
    SetSolid(sprCustom1, 2, Red);
    Fill(70, 70, 70, 71, lfObject, Green);
    Fill(71, 70, 71, 71, lfBasic | lfIce, Green);
    EraseLand(70, 70, sprCustom1, 0, lfObject, true, false, false, false);
    EXPECT_EQ(W(70, 70), 0);
    EXPECT_EQ(C(70, 71), 0u);
    EXPECT_EQ(W(71, 70), lfBasic | lfIce);
    EXPECT_EQ(C(71, 70), Green);
    // Only the flag bits, colours kept.
    EraseLand(70, 70, sprCustom1, 0, lfIce, false, true, false, false);
    EXPECT_EQ(W(71, 71), lfBasic);
    EXPECT_EQ(C(71, 71), Green);
    // Everything under the frame.
    EraseLand(70, 70, sprCustom1, 0, 0, false, false, false, false);
    EXPECT_EQ(W(71, 71), 0);
    EXPECT_EQ(C(71, 71), 0u);
}

TEST_F(SpriteTest, HalfSizeColoursAndTextureMarks) {
    Reland(256, 256, 0x2);
    HeadlessMode = false;
    InitLandTiles();
    SetSolid(sprCustom1, 2, Red);
    ASSERT_TRUE(Place(40, 40, 0));
    EXPECT_EQ(LandColors[20][20], Red);
    EXPECT_EQ(W(40, 40), lfObject);
    // The four cells share one colour cell, which the first pixel made opaque.
    EXPECT_EQ(W(41, 41), lfBasic);
    EXPECT_TRUE(LandTileAt(0, 0).NeedsUpload);
}

TEST_F(SpriteTest, ClearLandRectEmptiesOnlyTheLand) {
    Fill(0, 0, LAND_WIDTH - 1, LAND_HEIGHT - 1, lfBasic, Green);
    ClearLandRect(LAND_WIDTH - 4, LAND_HEIGHT - 4, 10, 10);  // reaches past the land: clipped
    ClearLandRect(-3, -3, 5, 5);
    EXPECT_EQ(CountWords(0), 16 + 4);
    EXPECT_EQ(W(LAND_WIDTH - 1, LAND_HEIGHT - 1), 0);
    EXPECT_EQ(C(1, 1), 0u);
    EXPECT_EQ(W(2, 2), lfBasic);
}

TEST_F(SpriteTest, ClearLandRectOnHalfColoursEmptiesEveryColourCellItTouches) {
    Reland(256, 256, 0x2);
    for (int32_t Y = 0; Y < LAND_HEIGHT; ++Y)
        for (int32_t X = 0; X < LAND_WIDTH; ++X) {
            LandCollision[Y][X] = lfBasic;
            LandColorAt(X, Y) = Green;
        }
    // Cells 11 .. 13 by 21 .. 22: colour cells 5 .. 6 by 10 .. 11, halves of them included.
    ClearLandRect(11, 21, 3, 2);
    EXPECT_EQ(CountWords(0), 6);
    for (int32_t Y = 9; Y <= 12; ++Y)
        for (int32_t X = 4; X <= 7; ++X)
            EXPECT_EQ(LandColors[Y][X], (Y >= 10 && Y <= 11 && X >= 5 && X <= 6) ? 0u : Green) << X << "," << Y;
}

using SpriteDeathTest = SpriteTest;

TEST_F(SpriteDeathTest, MissingImageIsFatal) {
    SpritesData[sprCustom2].Surface = nullptr;
    EXPECT_EXIT(TryPlaceOnLand(5, 5, sprCustom2, 0, true, false), zbtest::FatalExit,
                "Assert SpritesData\\[Obj\\].Surface failed");
}

}  // namespace
