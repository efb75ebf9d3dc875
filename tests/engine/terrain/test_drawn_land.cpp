// Hand-drawn maps: the "draw" records, their scaling onto the play area, strokes and erasers,
// and the emptying of everything outside the play area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/commands.h"
#include "core/entry.h"
#include "core/log.h"
#include "land_fixture.h"
#include "terrain/drawn_land.h"
#include "terrain/land_gen.h"

namespace {

struct TRecord {
    int32_t X, Y;
    uint8_t Flags;
};

std::string Records(const std::vector<TRecord>& Points) {
    std::string S;
    for (const TRecord& P : Points) {
        const auto X = static_cast<uint16_t>(P.X), Y = static_cast<uint16_t>(P.Y);
        S += static_cast<char>(X >> 8);
        S += static_cast<char>(X & 0xFF);
        S += static_cast<char>(Y >> 8);
        S += static_cast<char>(Y & 0xFF);
        S += static_cast<char>(P.Flags);
    }
    return S;
}

std::vector<TRecord> StoredPoints() {
    std::vector<TRecord> Out;
    for (PDrawnPoint P = DrawnPointsHead; P; P = P->Next) Out.push_back({P->X, P->Y, P->Flags});
    return Out;
}

bool operator==(const TRecord& A, const TRecord& B) {
    return A.X == B.X && A.Y == B.Y && A.Flags == B.Flags;
}

class DrawnLandTest : public LandTest {
  protected:
    void SetUp() override {
        LandTest::SetUp();
        InitModules({modCommands, modDrawnLand});
    }
    void TearDown() override {
        FreeModules({modCommands, modDrawnLand});
        LandTest::TearDown();
    }
    // A drawn map of feature size Fs with the given points.
    void Render(int32_t Fs, const std::vector<TRecord>& Points) {
        AppendDrawnPoints(Records(Points));
        cFeatureSize = Fs;
        MapGen = mgDrawn;
        GenerateDrawnLand();
    }
};

TEST_F(DrawnLandTest, RecordsAreReadBigEndianClampedAndKeptInOrder) {
    // Bytes 0x80 0x00 0x00 0x64 0x85: X -32768 clamps to -318, a stroke of width code 5.
    ExecuteCommand(std::string("draw ") + std::string("\x80\x00\x00\x64\x85", 5), true);
    AppendDrawnPoints(Records({{5000, -5000, 0x40}, {4414, 2366, 0x3F}, {-318, -318, 0}}));
    // A record cut short at the end of the data is not part of it.
    AppendDrawnPoints(Records({{7, 8, 0x80}}) + std::string("\x01\x02\x03", 3));
    const std::vector<TRecord> Expected = {
        {-318, 100, 0x85}, {4414, -318, 0x40}, {4414, 2366, 0x3F}, {-318, -318, 0}, {7, 8, 0x80}};
    EXPECT_EQ(StoredPoints(), Expected);
    EXPECT_EQ(DrawnPointCount, Expected.size());
}

// The land and the drawn land start side by side in every run; a command registered by both
// would stand twice in the registry.
TEST_F(DrawnLandTest, LandAndDrawnLandRegisterEachCommandOnce) {
    InitModules({modCommands, modLand, modDrawnLand});
    for (const char* Name : {"landcheck", "sendlanddigest", "draw"}) {
        int Count = 0;
        for (PCommandEntry E = CommandList; E; E = E->Next) Count += E->Name == Name ? 1 : 0;
        EXPECT_EQ(Count, 1) << Name;
    }
}

TEST_F(DrawnLandTest, DrawIsRefusedFromAnUntrustedSource) {
    ExecuteCommand("draw " + Records({{10, 10, 0x80}}), false);
    EXPECT_EQ(DrawnPointsHead, nullptr);
}

TEST_F(DrawnLandTest, ThePointListIsBounded) {
    // Far more data than a map can hold must stop growing the list with a message.
    const std::string Block = Records(std::vector<TRecord>(4096, {1, 1, 0x80}));
    for (uint32_t I = 0; I <= MaxDrawnPoints / 4096; ++I) AppendDrawnPoints(Block);
    EXPECT_EQ(DrawnPointCount, MaxDrawnPoints);
    EXPECT_EQ(LastConsoleLine, "Too many points in the drawn map");
    uint32_t Walked = 0;
    for (PDrawnPoint P = DrawnPointsHead; P; P = P->Next) ++Walked;
    EXPECT_EQ(Walked, MaxDrawnPoints);
}

TEST(DrawnStrokeRadius, ScalesWithThePlayWidth) {
    struct {
        uint8_t Code;
        int32_t PlayWidth;
        int32_t Radius;
    } const Cases[] = {{0, 4096, 3}, {63, 4096, 318}, {0, 1024, 0}, {63, 1024, 79}, {5 | 0x80 | 0x40, 4096, 28}};
    for (const auto& C : Cases) EXPECT_EQ(DrawnStrokeRadius(C.Code, C.PlayWidth), C.Radius) << int(C.Code);
}

TEST_F(DrawnLandTest, PointsAreScaledOntoThePlayAreaAndStrokesFillIt) {
    // Feature size 1: a 1024 x 512 play area on a land of the same size.
    Render(1, {{0, 1024, 0x80 | 20}, {4096, 1024, 20}});
    ASSERT_EQ(LAND_WIDTH, 1024);
    const std::vector<TRecord> Scaled = {{0, 256, 0x80 | 20}, {1024, 256, 20}};
    EXPECT_EQ(StoredPoints(), Scaled);
    // Radius (20 * 5 + 3) * 1024 / 4096 = 25 along the whole row 256.
    for (int32_t X : {0, 300, 1023}) {
        EXPECT_EQ(W(X, 256), lfBasic) << X;
        EXPECT_EQ(W(X, 256 + 25), lfBasic) << X;
        EXPECT_EQ(W(X, 256 + 27), 0) << X;
    }
}

TEST_F(DrawnLandTest, AnEraserRemovesLandButNotIndestructibleLand) {
    Render(1, {{2048, 1024, 0x80 | 40}, {2048, 1024, 0x80 | 0x40 | 10}});
    EXPECT_EQ(W(512, 256), 0);
    EXPECT_EQ(W(512, 256 + 20), lfBasic);  // outside the eraser's radius 13
    // Erasing over land marked indestructible leaves it.
    FreeModules({modDrawnLand});
    MakeLand(1024, 512);
    Fill(500, 250, 520, 260, lfIndestructible, 0xFF0000FF);
    Render(1, {{2048, 1024, 0x80 | 0x40 | 10}});
    EXPECT_EQ(W(510, 255), lfIndestructible);
}

TEST_F(DrawnLandTest, SpecialPointsBeforeTheFirstStrokeAreNotDrawnNorScaled) {
    Render(1, {{100, 200, 3}, {300, 400, 0x3F}, {2048, 1024, 0x80}});
    const std::vector<TRecord> Stored = StoredPoints();
    ASSERT_EQ(Stored.size(), 3u);
    EXPECT_EQ(Stored[0], (TRecord{100, 200, 3}));
    EXPECT_EQ(Stored[1], (TRecord{300, 400, 0x3F}));
    EXPECT_EQ(Stored[2], (TRecord{512, 256, 0x80}));
    EXPECT_EQ(CountWords(lfBasic), 1);  // radius 0: one cell
}

TEST_F(DrawnLandTest, LandOutsideThePlayAreaIsEmptied) {
    // Feature size 11: 3753 x 1874 on a 4096 x 2048 land, left 171, top 174.
    Render(11, {{-318, 1024, 0x80 | 63}, {4414, 1024, 63}, {2048, -318, 0x80 | 63}, {2048, 2366, 63}});
    ASSERT_EQ(LeftX, 171);
    ASSERT_EQ(TopY, 174);
    ASSERT_EQ(RightX, 171 + 3753 - 1);
    for (int32_t Y = 0; Y < LAND_HEIGHT; ++Y) {
        ASSERT_EQ(W(LeftX - 1, Y), 0) << Y;
        ASSERT_EQ(W(RightX + 1, Y), 0) << Y;
    }
    for (int32_t X = 0; X < LAND_WIDTH; ++X) ASSERT_EQ(W(X, TopY - 1), 0) << X;
    EXPECT_EQ(W(LeftX, 1200), lfBasic);
    EXPECT_EQ(W(RightX, 1200), lfBasic);
    EXPECT_EQ(W(2100, TopY), lfBasic);
}

}  // namespace
