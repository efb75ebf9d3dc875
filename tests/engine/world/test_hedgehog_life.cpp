// Crate pickup (weapons, health, decoys, frozen and already taken crates) and the last steps of a
// dying and of a leaving hedgehog.
#include <gtest/gtest.h>

#include <vector>

#include "gear_world_fixture.h"
#include "presentation/captions.h"
#include "presentation/visual_gears.h"
#include "world/ammo.h"
#include "world/game_tick.h"
#include "world/hedgehog.h"
#include "world/hedgehog_life.h"

namespace {

// Checks what opening a crate does to a hedgehog, and how a hedgehog with no health leaves the
// world. The fixture stands one hedgehog on flat ground and lends it an ammo store that starts
// with nothing but the skip entry, so the bazooka counts come from the crates alone. Crate tests
// build a crate gear and pass it straight to OpenCrate, then read the crate's message, the store
// and the hedgehog's state. Death tests let doStepHedgehog choose the next step handler, then call
// that handler directly, one call per step.
class HedgehogLifeTest : public GearWorldTest {
  protected:
    void SetUp() override {
        GearWorldTest::SetUp();
        Fill(0, 50, LandW - 1, LandH - 1, lfBasic);
        ActiveTeam = &Team;
        Clan.TurnsTaken = 1;
        Store = THHAmmo{};
        Store[9][0].AmmoType = amSkip;
        Store[9][0].Count = AMMO_INFINITE;
        // The ground starts at row 50 and the hedgehog's radius is 9, so a centre at row 41 puts
        // its lower edge probe exactly on the ground: 41 + 9 = 50.
        Hog = AddHog(0, 30, 41, true);
        Hog->Health = 100;
        Team.Hedgehogs[0].AmmoSlots = &Store;
    }
    void TearDown() override {
        // Store is a member of the fixture, so the hedgehog's pointer to it is dropped before the
        // base teardown and cannot outlive it.
        Team.Hedgehogs[0].AmmoSlots = nullptr;
        ActiveTeam = nullptr;
        GearWorldTest::TearDown();
    }
    PGear Crate(uint32_t Pos, TAmmoType Kind = amNothing, uint32_t Amount = 0) {
        const PGear C = AddGear(36, 41, gtCase, 0, zb_0, zb_0, 0);
        C->Pos = Pos;
        C->AmmoType = Kind;
        C->ThrowPower = Amount;
        // Set for every kind of crate, but only a health crate hands it out: 100 + 25 gives the
        // 125 expected below.
        C->Health = 25;
        return C;
    }

    THHAmmo Store{};
    PGear Hog = nullptr;
};

TEST_F(HedgehogLifeTest, CratesGiveTheirContentOnce) {
    const PGear Weapons = Crate(CrateAmmo, amBazooka, 3);
    OpenCrate(Hog, Weapons);
    EXPECT_EQ(Weapons->Message, gmDestroy);
    EXPECT_EQ(UsableAmmoCount(Team.Hedgehogs[0], amBazooka), 3u);
    OpenCrate(Hog, Weapons);  // already taken
    EXPECT_EQ(UsableAmmoCount(Team.Hedgehogs[0], amBazooka), 3u);

    const PGear Health = Crate(CrateHealth);
    Team.Hedgehogs[0].Effects[hePoisoned] = 5;
    OpenCrate(Hog, Health);
    EXPECT_EQ(Hog->Health, 125);
    EXPECT_EQ(Team.Hedgehogs[0].Effects[hePoisoned], 0);

    const PGear Frozen = Crate(CrateHealth);
    Frozen->State |= gstFrozen;
    // A frozen crate gives nothing and is not consumed: its message stays 0 and the health stays
    // at 125.
    OpenCrate(Hog, Frozen);
    EXPECT_EQ(Frozen->Message, 0u);
    EXPECT_EQ(Hog->Health, 125);
}

// Captions as a windowed game keeps them: each group's slot holds the text last shown there.
class ShownCaptions {
  public:
    ShownCaptions() {
        HeadlessMode = false;
        InitCaptionsModule();
    }
    ~ShownCaptions() {
        FreeCaptionsModule();
        FreeVisualGearsModule();
        HeadlessMode = true;
    }
};

// The store is not reset between the two passes, so the counts add up: 0 + 2 = 2 under the
// locale's name, then 2 + 2 = 4 under the script's. An empty script name falls back to the
// locale's text.
TEST_F(HedgehogLifeTest, AmmoCaptionsUseTheNameAScriptSet) {
    const TAmmoStrId Id = AmmoProps[amBazooka].NameStrId;
    const std::string Locale = AmmoNameTexts[Id];
    AmmoNameTexts[Id] = "Bazooka";
    Hog->State |= gstHHDriven;
    Team.Hedgehogs[0].CurAmmoType = amBazooka;
    struct TCase {
        const char* Name;
        std::string ScriptName, Shown;
        uint32_t Count;  // after the crate
    };
    for (const TCase& C : {TCase{"the locale's", "", "Bazooka", 2}, TCase{"the script's", "Tube", "Tube", 4}}) {
        SCOPED_TRACE(C.Name);
        ScriptAmmoNames[Id] = C.ScriptName;
        // Lives for one pass, so the second case starts with freshly initialised captions and
        // cannot match text left by the first.
        ShownCaptions Shown;
        // Picked up from a crate, then shown as the selected weapon.
        OpenCrate(Hog, Crate(CrateAmmo, amBazooka, 2));
        EXPECT_EQ(Captions[capgrpAmmoinfo].Text, C.Shown + " (+2)");
        RefreshSelectedWeapon(Team.Hedgehogs[0]);
        EXPECT_EQ(Captions[capgrpAmmoinfo].Text, C.Shown + " (" + std::to_string(C.Count) + ")");
    }
    // Both name tables are global and outlast the test, so they are put back for the tests that
    // follow.
    ScriptAmmoNames[Id].clear();
    AmmoNameTexts[Id] = Locale;
}

TEST_F(HedgehogLifeTest, DecoysExplodePoisonOrDoNothing) {
    struct TCase {
        uint32_t Pos;
        bool Damaged, Poisoned;
    };
    const std::vector<TCase> Cases = {
        {CrateDecoy | CrateExplodes | CratePoisons, true, true},
        {CrateDecoy | CratePoisons, false, true},
        {CrateDecoy, false, false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Pos);
        // The same hedgehog serves all cases, so the marks of the previous decoy are wiped first.
        Hog->Damage = 0;
        Team.Hedgehogs[0].Effects[hePoisoned] = 0;
        const PGear Decoy = Crate(C.Pos);
        OpenCrate(Hog, Decoy);
        EXPECT_EQ(Decoy->Message, gmDestroy);
        EXPECT_EQ(Hog->Damage > 0, C.Damaged);
        EXPECT_EQ(Team.Hedgehogs[0].Effects[hePoisoned] != 0, C.Poisoned);
        // Even the exploding decoy leaves Health alone: OpenCrate records the harm in Damage, and
        // the crate's 25 health is not granted.
        EXPECT_EQ(Hog->Health, 100);
    }
}

TEST_F(HedgehogLifeTest, ADeadHedgehogDiesAndLeavesAGraveWithItsUid) {
    Hog->Health = 0;
    Hog->Awake = true;
    AllGearsIdlePrev = true;
    // Copied before the steps run, because the hedgehog's gear has left the list by the time the
    // grave is compared with it.
    const uint32_t Uid = Hog->Uid;
    doStepHedgehog(Hog);
    EXPECT_NE(Hog->State & gstHHDeath, 0u);
    EXPECT_EQ(Hog->StepHandler, doStepHedgehogDying);
    for (int T = 0; T < 1200; ++T) doStepHedgehogDying(Hog);
    EXPECT_EQ(Hog->Pos, 5u);
    doStepHedgehogDying(Hog);  // Timer 1: the body explodes and the grave appears
    PGear Grave = nullptr;
    for (PGear G = GearListHead; G != nullptr; G = G->Next) {
        EXPECT_NE(G->GearType, gtHedgehog);
        if (G->GearType == gtGrave) Grave = G;
    }
    ASSERT_NE(Grave, nullptr);
    EXPECT_EQ(Grave->Pos, Uid);
    EXPECT_EQ(Grave->Hedgehog, &Team.Hedgehogs[0]);
}

// Same zero health as above, but the gears were not idle, so the step must not start the death
// yet.
TEST_F(HedgehogLifeTest, ADeadHedgehogWaitsForIdleGears) {
    Hog->Health = 0;
    AllGearsIdlePrev = false;
    doStepHedgehog(Hog);
    EXPECT_EQ(Hog->State & gstHHDeath, 0u);
}

TEST_F(HedgehogLifeTest, ALeavingHedgehogVanishes) {
    Hog->Health = 0;
    // This flag makes doStepHedgehog pick the vanishing handler instead of the dying one.
    Hog->State |= gstHHGone;
    AllGearsIdlePrev = true;
    doStepHedgehog(Hog);
    EXPECT_EQ(Hog->StepHandler, doStepHedgehogVanishing);
    int Ticks = 0;
    // Watches the team's pointer rather than Hog, which must not be stepped once its gear is
    // removed. The cap of 2000 turns a handler that never finishes into a failed count instead of
    // an endless loop.
    while (Team.Hedgehogs[0].Gear != nullptr && Ticks < 2000) {
        doStepHedgehogVanishing(Hog);
        ++Ticks;
    }
    // One call starts the countdown of 715, 714 count it down to 1, the last removes the gear.
    EXPECT_EQ(Ticks, 716);
    // An empty list also shows that leaving, unlike dying, puts no grave behind.
    EXPECT_EQ(GearListHead, nullptr);
}

}  // namespace
