// Gear queries and the crate drop: circle queries across a wrapping edge, when crates drop and
// what kind, and the weighted choice of a crate's content.
#include <gtest/gtest.h>

#include "core/cmd_settings.h"
#include "core/locale.h"
#include "gear_world_fixture.h"
#include "presentation/captions.h"
#include "world/gear_queries.h"
#include "world/placement.h"

namespace {

// Gives MaybeDropCrate a known start: frequency 1, a cap of 100 crates and no ammo weights. A test
// then changes just the settings it is about.
class GearQueriesTest : public GearWorldTest {
  protected:
    void SetUp() override {
        GearWorldTest::SetUp();
        WorldEdge = weNone;
        GameFlags = 0;
        HogPlacementPhase = KingPlacementPhase = false;
        CaseFreq = 1;
        MaxCaseDrops = 100;
        HealthCaseProb = 35;
        HealthCaseAmount = 25;
        // With the weights cleared, a weight set by a test is the whole total for its group, so
        // the outcome can be worked out.
        for (TAmmoProperties& P : AmmoProps) P.Probability = 0;
        // Land from row 40 downwards leaves the rows above it free.
        Fill(0, 40, LandW - 1, LandH - 1, lfBasic);
    }
    // These globals outlive a test, so they go back to neutral values before the base class tears
    // down the world.
    void TearDown() override {
        WorldEdge = weNone;
        GameFlags = 0;
        CameraTargetGear = nullptr;
        GearWorldTest::TearDown();
    }
    // Adding a gear prints a log line, so stdout is captured to keep the test output readable. The
    // result is null when no crate was dropped.
    static PGear Drop() {
        testing::internal::CaptureStdout();
        const PGear Crate = MaybeDropCrate();
        testing::internal::GetCapturedStdout();
        return Crate;
    }
};

// A distance equal to the radius still counts: 60 - 50 = 10 is found, 61 - 50 = 11 is not. With a
// wrapping edge, x = 2 also stands at 2 + 127 = 129, which is 4 from a centre at 125.
TEST_F(GearQueriesTest, CircleQueryReachesOverAWrappingEdge) {
    struct Case {
        const char* Name;
        TWorldEdge Edge;
        int32_t MineX, CentreX, Radius;
        bool Found;
    };
    // RightX - LeftX is 127.
    const Case Cases[] = {
        {"on the rim", weNone, 60, 50, 10, true},
        {"just outside", weNone, 61, 50, 10, false},
        {"beyond the opposite edge, no wrap", weNone, 2, 125, 10, false},
        {"beyond the opposite edge, wrapping", weWrap, 2, 125, 10, true},
        {"the other way", weWrap, 125, 2, 10, true},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        WorldEdge = C.Edge;
        const PGear Mine = Add(gtMine, C.MineX, 30);
        const PGear Other = Add(gtCase, C.CentreX, 30);  // another kind at the centre
        // The crate at the centre is inside the circle in each case, so a count of 1 or 0 also
        // shows that the query filters by kind.
        EXPECT_EQ(CollectGearsInCircle(zbFloatFromInt(C.CentreX), zbFloatFromInt(30), gtMine, C.Radius),
                  C.Found ? 1u : 0u);
        if (C.Found) {
            EXPECT_EQ(GearsInCircle[0], Mine);
        }
        // Both gears must go before the next case: the mine at 60 from the first row would
        // otherwise be found in the second, which expects none.
        DeleteGear(Other);
        DeleteGear(Mine);
    }
}

// Each row blocks the drop for one reason. A blocked drop must also leave the random generator
// untouched, or later draws in the game would shift.
TEST_F(GearQueriesTest, NoCrateWithoutFrequencyOrRoom) {
    struct Case {
        const char* Name;
        int32_t Freq;
        uint32_t MaxDrops;
        bool Placement;
        bool Draws;
    };
    const Case Cases[] = {
        {"frequency 0", 0, 100, false, false},
        {"negative frequency", -3, 100, false, false},
        {"placing hedgehogs", 1, 100, true, false},
        {"five crates of five", 1, 5, false, false},
    };
    AmmoProps[amGrenade].Probability = 100;
    PGear Crates[5];
    // Five crates reach the cap of the last row but stay far below the 100 of the others, so those
    // are blocked by their own setting.
    for (PGear& C : Crates) C = Add(gtCase, 10, 10);
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        CaseFreq = C.Freq;
        MaxCaseDrops = C.MaxDrops;
        HogPlacementPhase = C.Placement;
        // The ring index stands in for the generator's state: if it is the same after the call, no
        // number was drawn.
        const uint8_t Ring = RandomRingIndex();
        EXPECT_EQ(Drop(), nullptr);
        EXPECT_EQ(RandomRingIndex() != Ring, C.Draws);
        EXPECT_EQ(CountGearsOfKind(gtCase), 5u);
    }
}

TEST_F(GearQueriesTest, KindOfDroppedCrate) {
    struct Case {
        const char* Name;
        uint32_t Flags;
        int32_t HealthProb;
        uint32_t WeaponWeight, UtilityWeight;
        bool HealthAlways, HealthNever;
    };
    const Case Cases[] = {
        {"no weights: health", 0, 0, 0, 0, true, false},
        {"no weights: health even when invulnerable", gfInvulnerable, 0, 0, 0, true, false},
        {"invulnerable: never health", gfInvulnerable, 100, 100, 100, false, true},
        {"health probability 100", 0, 100, 100, 100, true, false},
        {"health probability 0", 0, 0, 100, 100, false, true},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        GameFlags = C.Flags;
        HealthCaseProb = C.HealthProb;
        AmmoProps[amGrenade].Probability = C.WeaponWeight;
        AmmoProps[amTeleport].Probability = C.UtilityWeight;
        // The kind is drawn at random, so one drop proves little; twenty in a row must agree with
        // the row's flags.
        for (int i = 0; i < 20; ++i) {
            const PGear Crate = Drop();
            ASSERT_NE(Crate, nullptr);
            EXPECT_EQ(Crate->GearType, gtCase);
            EXPECT_EQ(CameraTargetGear, Crate);
            // Pos tells the crate kinds apart. 0x2 is the health crate, which takes its 25 from
            // HealthCaseAmount and has radius 14 instead of the 16 that gtCase gets by default.
            if (Crate->Pos == 0x2) {
                EXPECT_FALSE(C.HealthNever);
                EXPECT_EQ(Crate->Health, 25);
                EXPECT_EQ(Crate->Radius, 14);
            } else {
                EXPECT_FALSE(C.HealthAlways);
                EXPECT_TRUE(Crate->Pos == 0x1 || Crate->Pos == 0x4);
                // The drop settles the kind of crate but not its content, so the ammo kind is
                // still empty here.
                EXPECT_EQ(Crate->AmmoType, amNothing);
            }
            // Deleting also clears CameraTargetGear, so the next round's camera check cannot pass
            // on an old pointer.
            DeleteGear(Crate);
        }
    }
}

// Replays the drop's draws by hand to fix their order: frequency, health, unused number, caption
// text. Dropping the unused draw would shift the numbers that follow it.
TEST_F(GearQueriesTest, AWeaponCrateDrawsItsUnusedNumberBeforeTheCaptionsText) {
    // Three texts for the announcement, a weapon weight only, no health crates.
    const auto Texts = EventTexts[eidNewAmmoPack];
    const int Count = EventTextCounts[eidNewAmmoPack];
    EventTexts[eidNewAmmoPack][0] = "one";
    EventTexts[eidNewAmmoPack][1] = "two";
    EventTexts[eidNewAmmoPack][2] = "three";
    EventTextCounts[eidNewAmmoPack] = 3;
    HealthCaseProb = 0;
    AmmoProps[amGrenade].Probability = 100;
    // A seed for which the caption's draw differs from the one it would give one draw earlier.
    std::string Seed;
    uint32_t Caption = 0;
    // If both draws gave the same text, the seed could not tell the two orders apart, so seeds are
    // tried until they differ.
    for (int i = 0; Seed.empty() && i < 100; ++i) {
        const std::string Try = "crate text " + std::to_string(i);
        SeedRandom(Try, false);
        RandomBelow(1);      // the drop's frequency draw
        RandomBelow(10000);  // health or not
        const uint32_t Early = RandomBelow(3);
        // Seeding again with the same text rewinds the generator, so the second replay differs
        // from the first by just the one extra draw.
        SeedRandom(Try, false);
        RandomBelow(1);
        RandomBelow(10000);
        RandomBelow(100);  // the unused draw below the weapon weights
        const uint32_t Late = RandomBelow(3);
        if (Early != Late) {
            Seed = Try;
            Caption = Late;
        }
    }
    ASSERT_FALSE(Seed.empty());
    SeedRandom(Seed, false);
    // The caption is needed here, so headless mode is off around the drop. The text is copied
    // before the captions module is freed.
    HeadlessMode = false;
    InitCaptionsModule();
    const PGear Crate = Drop();
    const std::string Shown = Captions[capgrpAmmoinfo].Text;
    FreeCaptionsModule();
    HeadlessMode = true;
    // This check waits until headless mode is back on, because a failed ASSERT leaves the test at
    // once.
    ASSERT_NE(Crate, nullptr);
    EXPECT_EQ(Crate->Pos, CrateAmmo);
    EXPECT_EQ(Shown, EventTexts[eidNewAmmoPack][Caption]);
    EventTexts[eidNewAmmoPack] = Texts;
    EventTextCounts[eidNewAmmoPack] = Count;
}

TEST_F(GearQueriesTest, WeightedContent) {
    Team.HedgehogCount = 1;
    THedgehog* Hog = &Team.Hedgehogs[0];
    EXPECT_EQ(PickRandomWeaponKind(Hog), amNothing);
    EXPECT_EQ(PickRandomUtilityKind(Hog), amNothing);

    // Bazooka is the sole weapon with a weight, so it is picked whatever its size. The 1000 of the
    // switch belongs to the utilities and must not leak into the weapon pick.
    AmmoProps[amBazooka].Probability = 5;
    AmmoProps[amSwitch].Probability = 1000;
    AmmoProps[amTeleport].Probability = 1;
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(PickRandomWeaponKind(Hog), amBazooka);
        // A team of one never gets the switch, however heavy its weight.
        EXPECT_EQ(PickRandomUtilityKind(Hog), amTeleport);
    }
    // With a second hedgehog the switch takes part, with 1000 of 1001 shares. Over 40 hits in 50
    // leaves ample room for chance.
    Team.HedgehogCount = 2;
    int Switches = 0;
    for (int i = 0; i < 50; ++i) Switches += PickRandomUtilityKind(Hog) == amSwitch ? 1 : 0;
    EXPECT_GT(Switches, 40);
}

}  // namespace
