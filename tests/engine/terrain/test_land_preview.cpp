// Land preview and digest: the reduction of the collision layer to 256 x 128 coverage bytes, the
// box that keeps the picture twice as wide as high, the forts silhouette, the digest text and
// the check that every peer built the same land.

#include <array>
#include <string>
#include <vector>

#include "core/commands.h"
#include "core/entry.h"
#include "core/random.h"
#include "land_fixture.h"
#include "terrain/land_gen.h"
#include "terrain/land_preview.h"

namespace {

class PreviewTest : public LandTest {
  protected:
    void TearDown() override {
        MapGen = mgRandom;
        LandTest::TearDown();
    }
    std::vector<uint8_t> Reduce() {
        std::vector<uint8_t> Buffer(LandPreviewSize, 0xAA);
        ReduceLandToPreview(Buffer.data());
        return Buffer;
    }
    static uint8_t Cell(const std::vector<uint8_t>& B, int32_t C, int32_t R) { return B[R * 256 + C]; }
};

TEST_F(PreviewTest, AStandardLandGivesSixteenPixelCells) {
    MakeLand(4096, 2048);
    Fill(0, 0, 15, 15, lfBasic, 0);             // cell (0, 0) full
    Fill(32, 16, 47, 23, lfIndestructible, 0);  // cell (2, 1): 128 of 256
    Fill(4080, 2032, 4095, 2032, 1, 0);         // cell (255, 127): one row of gear stamps
    const auto B = Reduce();
    EXPECT_EQ(Cell(B, 0, 0), 255);
    EXPECT_EQ(Cell(B, 2, 1), 127);
    EXPECT_EQ(Cell(B, 255, 127), 15);  // 16 * 255 / 256
    EXPECT_EQ(Cell(B, 1, 0), 0);
    int32_t NonZero = 0;
    for (uint8_t V : B) NonZero += V != 0;
    EXPECT_EQ(NonZero, 3);
}

TEST_F(PreviewTest, ALandIsPlacedBottomAlignedAndCentredInTheBox) {
    struct {
        const char* Name;
        uint32_t LandW, LandH;
        TMapGen Gen;
        int32_t CellSize;     // land cells per preview cell side
        int32_t FirstRow;     // first preview row showing land
        int32_t FirstColumn;  // first preview column showing land
    } const Cases[] = {
        {"wide template land", 8192, 2048, mgRandom, 32, 64, 0},
        {"small template land", 2048, 1024, mgRandom, 16, 64, 64},
        {"drawn land fills the picture", 1024, 512, mgDrawn, 4, 0, 0},
        {"tall land", 2048, 4096, mgRandom, 32, 0, 96},
    };
    for (const auto& C : Cases) {
        MakeLand(C.LandW, C.LandH);
        MapGen = C.Gen;
        Fill(0, 0, LAND_WIDTH - 1, LAND_HEIGHT - 1, lfBasic, 0);
        const auto B = Reduce();
        EXPECT_EQ(Cell(B, C.FirstColumn, C.FirstRow), 255) << C.Name;
        if (C.FirstRow > 0) {
            EXPECT_EQ(Cell(B, C.FirstColumn, C.FirstRow - 1), 0) << C.Name;
        }
        if (C.FirstColumn > 0) {
            EXPECT_EQ(Cell(B, C.FirstColumn - 1, 127), 0) << C.Name;
        }
        // One land cell in the first box cell of the land shows as 255 / area.
        MakeLand(C.LandW, C.LandH);
        MapGen = C.Gen;
        W(0, 0) = lfBasic;
        const auto One = Reduce();
        EXPECT_EQ(Cell(One, C.FirstColumn, C.FirstRow), 255 / (C.CellSize * C.CellSize)) << C.Name;
    }
}

TEST_F(PreviewTest, TheBitPictureSetsABitForBlocksWithMoreThanEightCells) {
    MakeLand(4096, 2048);
    Fill(0, 0, 2, 2, lfBasic, 0);    // 9 cells in block 0 of byte 0
    Fill(8, 0, 9, 3, lfBasic, 0);    // 8 cells in block 1: not enough
    Fill(56, 0, 63, 7, lfBasic, 0);  // block 7
    std::array<uint8_t, LandPreviewBitsSize> Bits{};
    GenerateLandPreviewBits(Bits.data());
    EXPECT_EQ(Bits[0], 0x81);
    EXPECT_EQ(Bits[1], 0);
}

TEST_F(PreviewTest, TheFortsSilhouetteIsMirroredWithBattlements) {
    MakeLand(16, 16);
    cFeatureSize = 5;
    GenerateFortsPreviewLand();
    ASSERT_EQ(LAND_WIDTH, 4096);
    // Gap 480, inner edge 1808, outer 1104; second fort 0 .. 624.
    for (int32_t Y = 0; Y < LAND_HEIGHT; ++Y)
        for (int32_t X = 0; X < LAND_WIDTH / 2; ++X) ASSERT_EQ(W(X, Y), W(4095 - X, Y)) << X << "," << Y;
    EXPECT_EQ(W(1105, 2047), lfBasic);
    EXPECT_EQ(W(1108, 2047), 0);             // every fourth column open
    EXPECT_EQ(W(1809, 2047), 0);             // past the inner edge
    EXPECT_EQ(W(1105, 1086), 0);             // above the fort
    EXPECT_EQ(W(1105, 1087), lfBasic);       // first battlement row, merlon
    EXPECT_EQ(W(1105 + 64, 1087), 0);        // gap between merlons
    EXPECT_EQ(W(1105 + 64, 1140), 0);        // last battlement row
    EXPECT_EQ(W(1105 + 64, 1141), lfBasic);  // below the battlements
    // The outer fort is a checkerboard.
    EXPECT_EQ(W(301, 2047), lfBasic);
    EXPECT_EQ(W(300, 2047), 0);
}

TEST_F(PreviewTest, UnknownGeneratorIsFatal) {
    MapGen = static_cast<TMapGen>(5);
    std::vector<uint8_t> Buffer(LandPreviewSize);
    EXPECT_EXIT(GenerateLandPreview(Buffer.data()), FailedExit, "Unknown mapgen");
}

// ---- Digest ----

class DigestTest : public LandTest {
  protected:
    void SetUp() override {
        LandTest::SetUp();
        InitModules({modCommands});
        InitLandDigest();
    }
    void TearDown() override {
        ImageDigest = 1;
        FreeModules({modCommands});
        LandTest::TearDown();
    }
};

TEST_F(DigestTest, AnEmptyStandardLandHasTheAdlerOfItsZeroBytes) {
    MakeLand(4096, 2048);
    // 16777216 zero bytes: a = 1, b = 16777216 mod 65521 = 3840.
    EXPECT_EQ(LandCollisionDigest(), (3840u << 16) | 1u);
    EXPECT_EQ(LandDigestText(), "M1|251658241");
    // Numbers with the top bit set print negative.
    ImageDigest = 0xFFFFFFFE;
    EXPECT_EQ(LandDigestText(), "M-2|251658241");
}

TEST_F(DigestTest, WordsAreSummedLowByteFirstRowByRow) {
    MakeLand(32, 32);
    W(1, 0) = 0x1234;
    const uint8_t Bytes[4] = {0, 0, 0x34, 0x12};
    uint32_t Expected = Adler32Update(1, Bytes, 4);
    const std::vector<uint8_t> Rest(32 * 32 * 2 - 4, 0);
    Expected = Adler32Update(Expected, Rest.data(), static_cast<int32_t>(Rest.size()));
    EXPECT_EQ(LandCollisionDigest(), Expected);
}

TEST_F(DigestTest, TheFirstDigestIsTheReferenceAndLaterOnesMustMatch) {
    MakeLand(64, 64);
    ExecuteCommand("sendlanddigest", true);
    const std::string Own = LandDigestText();
    EXPECT_EQ(StoredLandDigest, Own);
    ExecuteCommand("landcheck " + Own, true);
    CheckLandDigest(Own);
    EXPECT_TRUE(NoFatalError);
    // Neither command runs from an untrusted source.
    ExecuteCommand("landcheck M1|1", false);
    EXPECT_TRUE(NoFatalError);
    EXPECT_EXIT(CheckLandDigest("M1|1"), FailedExit,
                "Loaded map or other critical resource does not match across all players");
}

TEST_F(DigestTest, APeerDigestArrivingFirstBecomesTheReference) {
    MakeLand(64, 64);
    CheckLandDigest("M5|77");
    EXPECT_EQ(StoredLandDigest, "M5|77");
    EXPECT_EXIT(ExecuteCommand("sendlanddigest", true), FailedExit, "does not match across all players");
}

}  // namespace
