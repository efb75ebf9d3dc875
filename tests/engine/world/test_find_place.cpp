// Place finding on small lands: where a spot lands in a gap, which gaps count, how the passes
// relax their rules, and what happens when no spot exists.
#include <gtest/gtest.h>

#include <string>

#include "gear_world_fixture.h"
#include "world/find_place.h"

namespace {

class FindPlaceTest : public GearWorldTest {
  protected:
    void SetUp() override {
        GearWorldTest::SetUp();
        GameTime = 0;
        WorldEdge = weNone;
    }
    void TearDown() override {
        GameTime = 0;
        WorldEdge = weNone;
        GearWorldTest::TearDown();
    }
    // Solid land from row Top to the bottom, over the whole width.
    static void Floor(int32_t Top, uint16_t Word = lfBasic) { Fill(0, Top, LandW - 1, LandH - 1, Word); }

    // Runs FindPlace with stdout (the log) and stderr captured.
    PGear Place(PGear G, bool Fall, int32_t Left, int32_t Right, bool TryHarder) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        FindPlace(G, Fall, Left, Right, TryHarder);
        Log = testing::internal::GetCapturedStdout();
        Errors = testing::internal::GetCapturedStderr();
        return G;
    }
    std::string Log, Errors;
};

TEST_F(FindPlaceTest, SpotsStandOnTheGroundOrFallFromTheTopOfTheGap) {
    struct Case {
        const char* Name;
        TGearType Kind;
        bool Fall;
        int32_t ExpectedY;
    };
    // The free search starts 2R above the top row and steps by 2, so the first gap's top lies
    // 2R - 2 rows above the land; a falling gear is put R below it.
    const Case Cases[] = {
        {"hog standing", gtHedgehog, false, 40 - 9},
        {"hog falling", gtHedgehog, true, -2 * 9 + 2 + 9},
        {"crate standing", gtCase, false, 40 - 16},
        {"crate falling", gtCase, true, -2 * 16 + 2 + 16},
    };
    Floor(40);
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        const PGear G = Place(Add(C.Kind, 0, 0), C.Fall, 0, LandW, false);
        ASSERT_NE(G, nullptr);
        EXPECT_EQ(G->Y, zbFloatFromInt(C.ExpectedY));
        EXPECT_EQ(G->X.FracPart, 0u);
        EXPECT_GE(zbFloatRound(G->X), 0);
        EXPECT_LE(zbFloatRound(G->X), LandW);
        EXPECT_NE(Log.find("Assigned Gear coordinates (" + std::to_string(zbFloatRound(G->X)) + "," +
                           std::to_string(C.ExpectedY) + ")"),
                  std::string::npos)
            << Log;
        EXPECT_EQ(Errors, "");
        DeleteGear(G);
    }
}

TEST_F(FindPlaceTest, AGapMustBeTallerThanTheGear) {
    // A ceiling down to row 11 puts the free search on row 12 after the ceiling (10 past its top
    // ground row 0, then one step of 2); a floor at 12 + 2R leaves a crate (R = 16) a gap of
    // exactly 2R.
    struct Case {
        int32_t FloorRow;
        bool Found;
    };
    for (const Case& C : {Case{12 + 32, false}, Case{12 + 33, true}}) {
        SCOPED_TRACE(C.FloorRow);
        Fill(0, 0, LandW - 1, LandH - 1, 0);
        Fill(0, 0, LandW - 1, 11, lfBasic);
        Floor(C.FloorRow);
        const PGear G = Place(Add(gtCase, 0, 0), false, 0, LandW, false);
        if (!C.Found) {
            EXPECT_EQ(G, nullptr);
            continue;
        }
        ASSERT_NE(G, nullptr);
        EXPECT_EQ(zbFloatRound(G->Y), C.FloorRow - 16);
        DeleteGear(G);
    }
}

TEST_F(FindPlaceTest, RelaxedPassesIgnoreSpacingThenAcceptStampedGround) {
    struct Case {
        const char* Name;
        bool Crowded;        // a hedgehog stands in the middle: every column fails the spacing
        uint16_t FloorWord;  // lfBasic, or a gear stamp only
        bool TryHarder;
        bool Found;
    };
    const Case Cases[] = {
        {"crowded, no second try", true, lfBasic, false, false},
        {"crowded, spacing dropped", true, lfBasic, true, true},
        {"stamp floor, no second try", false, 0x0001, false, false},
        {"stamp floor, third pass", false, 0x0001, true, true},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Fill(0, 0, LandW - 1, LandH - 1, 0);
        Floor(40, C.FloorWord);
        const PGear Other = C.Crowded ? AddHog(0, LandW / 2, 31) : nullptr;
        const PGear G = Place(Add(gtCase, 0, 0), false, 0, LandW, C.TryHarder);
        if (C.Found) {
            ASSERT_NE(G, nullptr);
            EXPECT_EQ(zbFloatRound(G->Y), 40 - 16);
            EXPECT_EQ(Errors, "");
            DeleteGear(G);
        } else {
            EXPECT_EQ(G, nullptr);
            EXPECT_EQ(Errors, "Can't find place for Gear\n");
            EXPECT_NE(Log.find("Delete: #"), std::string::npos);
        }
        if (Other != nullptr) DeleteGear(Other);
    }
}

TEST_F(FindPlaceTest, NoSpotOnOpaqueLand) {
    Floor(0);
    struct Case {
        const char* Name;
        TGearType Kind;
        uint32_t Time;
        bool Kept;
    };
    // Only a hedgehog at game start gets random tries. The land is 64 rows high, so the row
    // draw's bound (height - 64) is empty: it is read as one choice, row 48, not as an error.
    const Case Cases[] = {
        {"hog at game start", gtHedgehog, 0, true},
        {"hog later", gtHedgehog, 100, false},
        {"mine", gtMine, 0, false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        GameTime = C.Time;
        PGear G = Add(C.Kind, 0, 0);
        THedgehog& Hog = Team.Hedgehogs[1];
        if (C.Kind == gtHedgehog) {
            G->Hedgehog = &Hog;
            Hog.Gear = G;
            Hog.Effects[heResurrectable] = 1;
        }
        G = Place(G, false, 0, LandW, true);
        EXPECT_EQ(Errors, "Can't find place for Gear\n");
        if (!C.Kept) {
            EXPECT_EQ(G, nullptr);
            if (C.Kind == gtHedgehog) {
                EXPECT_EQ(Hog.Effects[heResurrectable], 0);
            }
            continue;
        }
        ASSERT_NE(G, nullptr);
        EXPECT_NE(G->State & gsttmpFlag, 0u);
        const int32_t X = zbFloatRound(G->X), Y = zbFloatRound(G->Y);
        EXPECT_GE(X, 9);
        EXPECT_LT(X, LandW - 9);
        EXPECT_EQ(Y, 48);
        EXPECT_NE(Log.find("Picked a spot for hog at coordinates (" + std::to_string(X) + ",48)"), std::string::npos);
        DeleteGear(G);
    }
    GameTime = 0;
}

TEST_F(FindPlaceTest, ANarrowPlayAreaStillGivesARandomSpot) {
    // Edges narrow the range to the play area less the radius: 10 columns, too few for the
    // random column draw (range - 18), which then has the single choice Left + 9.
    Floor(0);
    WorldEdge = weBounce;
    LeftX = 50;
    RightX = 50 + 9 + 10 + 9;
    PGear G = Add(gtHedgehog, 0, 0);
    G = Place(G, false, 0, LandW, false);
    ASSERT_NE(G, nullptr);
    EXPECT_EQ(zbFloatRound(G->X), 50 + 9 + 9);
    EXPECT_EQ(Errors, "Can't find place for Gear\n");
    DeleteGear(G);
}

TEST_F(FindPlaceTest, SameSeedSameSpot) {
    Fill(0, 50, LandW - 1, LandH - 1, lfBasic);
    Fill(20, 30, 60, 33, lfBasic);  // a shelf gives columns two gaps
    int32_t First[2] = {};
    for (int Run = 0; Run < 2; ++Run) {
        SeedRandom("same spot", false);
        const PGear G = Place(Add(gtHedgehog, 0, 0), false, 0, LandW, false);
        ASSERT_NE(G, nullptr);
        if (Run == 0) {
            First[0] = zbFloatRound(G->X);
            First[1] = zbFloatRound(G->Y);
        } else {
            EXPECT_EQ(zbFloatRound(G->X), First[0]);
            EXPECT_EQ(zbFloatRound(G->Y), First[1]);
        }
        DeleteGear(G);
    }
}

TEST_F(FindPlaceTest, RowRunsAndColumnEdges) {
    // Row 5: solid cells 0..9, ice at 20..22, stamps at 30.
    Fill(0, 5, 9, 5, lfBasic);
    Fill(20, 5, 22, 5, lfIce);
    W(30, 5) = 0x0001;
    struct RunCase {
        const char* Name;
        int32_t X, Y, Half, N;
        uint16_t In, Out;
        uint32_t Expected;
    };
    const RunCase Runs[] = {
        {"clipped at the left edge", 2, 5, 5, 100, 0xFFFF, 0, 8},
        {"stops at N", 5, 5, 5, 3, 0xFFFF, 0, 3},
        {"ice left out", 21, 5, 10, 100, 0xFFFF, lfIce, 1},
        {"land only", 25, 5, 10, 100, lfLandMask, 0, 3},
        {"row above the land", 5, -1, 5, 100, 0xFFFF, 0, 0},
        {"row below the land", 5, LandH, 5, 100, 0xFFFF, 0, 0},
        {"column far outside", 1000, 5, 5, 100, 0xFFFF, 0, 0},
    };
    for (const RunCase& C : Runs) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(CountLandRunInRow(C.X, C.Y, C.Half, C.N, C.In, C.Out), C.Expected);
    }

    // Outer cells of a span of half-width 5 at column 64 of row 10: 59, 60 and 68, 69.
    struct EdgeCase {
        const char* Name;
        std::initializer_list<int32_t> Solid;
        int32_t X, N;
        bool Expected;
    };
    const EdgeCase Edges[] = {
        {"three of four", {59, 60, 69}, 64, 3, true},
        {"two of four", {59, 69}, 64, 3, false},
        {"inner cells do not count", {61, 62, 66, 67}, 64, 3, false},
        {"span past the left edge", {0, 1, 9}, 4, 3, false},
        {"N below 2", {59, 60, 68, 69}, 64, 1, false},
    };
    for (const EdgeCase& C : Edges) {
        SCOPED_TRACE(C.Name);
        Fill(0, 10, LandW - 1, 10, 0);
        for (const int32_t X : C.Solid) W(X, 10) = lfBasic;
        EXPECT_EQ(LandNearColumnEdge(C.X, 10, 5, C.N, 0xFFFF), C.Expected);
    }
}

TEST_F(FindPlaceTest, SpacingEllipseIncludesItsRim) {
    struct Case {
        TGearType Kind;
        int32_t DX, DY;
        bool Clear;
    };
    const Case Cases[] = {
        {gtMine, 20, 0, false},   // on the rim
        {gtMine, 21, 0, true},    // just outside
        {gtMine, 0, 10, false},   // on the short axis's rim
        {gtMine, 0, 11, true},    // just outside it
        {gtGrenade, 0, 0, true},  // only the first six kinds count
        {gtExplosives, 5, 5, false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Kind) + " at " + std::to_string(C.DX) + "," + std::to_string(C.DY));
        const PGear G = Add(C.Kind, 60 + C.DX, 30 + C.DY);
        EXPECT_EQ(SpotClearOfGears(60, 30, 20, 10), C.Clear);
        DeleteGear(G);
    }
}

TEST_F(FindPlaceTest, NoPlaceBeforeTheLandIsMade) {
    // A game driven before its land exists (the sizes are set, the grid is not) finds nothing.
    FreeLand();
    EXPECT_EQ(CountLandRunInRow(5, 5, 5, 100, 0xFFFF, 0), 0u);
    EXPECT_FALSE(LandNearColumnEdge(64, 5, 5, 3, 0xFFFF));
    EXPECT_EQ(Place(Add(gtCase, 0, 0), true, 0, LandW, true), nullptr);
    EXPECT_EQ(Errors, "Can't find place for Gear\n");
}

}  // namespace
