// Ammo schemes and stores: building a store from the four scheme strings, the checks on what
// the front end sends, packing into slots, count arithmetic, delays and the selected weapon.
#include <gtest/gtest.h>

#include "config_fixture.h"
#include "core/cmd_settings.h"
#include "core/utils.h"

namespace {

// Follows ammo from the scheme commands to the selected weapon. A typical test sends four scheme
// strings and ammstore through StoreScheme, where an empty result means no fatal report, attaches
// store 0 to a hedgehog with HogWithStore, and compares its counts with the shared AmmoProps table
// and StoreInitialCounts. The store has to be built before it is attached, since looking up an
// unknown number is fatal. Game flags and turn time must be set earlier still, because they change
// what gets built.
class AmmoTest : public ConfigTest {
  protected:
    // A hedgehog with a gear, attached to store Index.
    THedgehog& HogWithStore(uint32_t Index = 0) {
        // UsableAmmoCount judges delays by the clan's turns and RefreshSelectedWeapon changes the
        // gear, though both are given just the hedgehog, so the whole chain is linked here.
        Hog.Gear = &Gear;
        Gear.Hedgehog = &Hog;
        Hog.Team = &Team;
        Team.Clan = &Clan;
        Hog.AmmoSlots = AmmoStoreByIndex(static_cast<int32_t>(Index));
        return Hog;
    }
    // The kind's count in the store, whatever its delay.
    uint32_t CountOf(TAmmoType Kind) {
        // A missing entry and an entry of another kind both give 0. Hog.AmmoSlots has to point at
        // a store before this is called.
        const TAmmo* Entry = LookUpAmmoEntry(Hog, Kind);
        return Entry != nullptr && Entry->AmmoType == Kind ? Entry->Count : 0;
    }

    TGear Gear;
    THedgehog Hog;
    TTeam Team;
    TClan Clan;
};

TEST_F(AmmoTest, FullArsenalPacksEverySlotInKindOrder) {
    ASSERT_EQ(StoreScheme(std::string(SchemeLength, '1')), "");
    ASSERT_EQ(AmmoStoreCount, 1u);
    const THHAmmo& Store = *AmmoStores[0];
    int Entries = 0;
    for (int Slot = 0; Slot < AmmoSlotCount; ++Slot) {
        // amNothing marks that no filled entry has been seen in this slot yet. Without the reset,
        // the last kind of one slot would be compared with the first kind of the next.
        TAmmoType Previous = amNothing;
        for (const TAmmo& Entry : Store[static_cast<size_t>(Slot)]) {
            if (Entry.Count == 0) continue;
            ++Entries;
            EXPECT_EQ(AmmoProps[Entry.AmmoType].Slot, Slot) << AmmoTypeName(Entry.AmmoType);
            if (Previous != amNothing) {
                EXPECT_LT(Previous, Entry.AmmoType) << "kind order within slot " << Slot;
            }
            Previous = Entry.AmmoType;
        }
    }
    // Every kind but the creeper (never in a store) and amNothing (slot 10, count 100).
    EXPECT_EQ(Entries, 59);
    EXPECT_EQ(Store[10][0].AmmoType, amNothing);
    EXPECT_EQ(Store[10][0].Count, AMMO_INFINITE);
    EXPECT_EQ(Store[1][0].AmmoType, amGrenade);
    EXPECT_EQ(Store[1][0].Timer, 3000u);
    EXPECT_EQ(Store[1][0].BounceStrength, 1000u);
}

// The four characters go to Kind's place in the four strings, and the last four fields are what
// must come out. In PlainDigits '3', '4', '2' and '5' give count 3, probability 100, delay 2 and 5
// per crate.
struct SchemeCase {
    const char* Name;
    char Loadout, Probability, Delay, Reinforcement;
    uint32_t GameFlags, TurnTime;
    TAmmoType Kind;
    uint32_t Count, ProbabilityOut, SkipTurns, NumberInCrate;
};

// GoogleTest finds this overload by argument lookup and prints the name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const SchemeCase& C, std::ostream* Out) {
    *Out << C.Name;
}

// AmmoTest already derives from ::testing::Test, so just the parameter interface is added;
// TestWithParam would bring in a second copy of that base.
class SchemeDigits : public AmmoTest, public ::testing::WithParamInterface<SchemeCase> {};

TEST_P(SchemeDigits, BuildTheKindsEntryAndProperties) {
    const SchemeCase& C = GetParam();
    // Both take effect while the store is built: under gfPlaceHog a mine delay of '3' comes out as
    // 10003, and a turn time of 1000000 turns two extra times into none.
    GameFlags = C.GameFlags;
    TurnTime = C.TurnTime;
    ASSERT_EQ(StoreScheme(SchemeWith('0', {{C.Kind, C.Loadout}}), SchemeWith('0', {{C.Kind, C.Probability}}),
                          SchemeWith('0', {{C.Kind, C.Delay}}), SchemeWith('0', {{C.Kind, C.Reinforcement}})),
              "");
    HogWithStore();
    EXPECT_EQ(CountOf(C.Kind), C.Count);
    EXPECT_EQ(AmmoProps[C.Kind].Probability, C.ProbabilityOut);
    EXPECT_EQ(AmmoProps[C.Kind].SkipTurns, C.SkipTurns);
    EXPECT_EQ(AmmoProps[C.Kind].NumberInCrate, C.NumberInCrate);
}

// Outside the probability string a character counts as its code minus 48: 'z' is 122 - 48 = 74,
// and '/' gives -1, which ends as 0. '\xC8' must be read as unsigned, 200 - 48 = 152, to stop at
// 100, the unlimited mark. Probability characters select a value instead, so '4' becomes 100 and
// '9' becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, SchemeDigits,
    ::testing::Values(
        SchemeCase{"PlainDigits", '3', '4', '2', '5', 0, 45000, amMortar, 3, 100, 2, 5},
        SchemeCase{"NineIsUnlimitedAndNeverInCrates", '9', '8', '0', '1', 0, 45000, amGrenade, 100, 0, 0, 1},
        SchemeCase{"NothingPerCrateMeansNoCrates", '1', '5', '0', '0', 0, 45000, amBazooka, 1, 0, 0, 0},
        SchemeCase{"ProbabilityNineIsZero", '1', '9', '0', '1', 0, 45000, amBee, 1, 0, 0, 1},
        SchemeCase{"CreeperNeverStocked", '5', '4', '0', '1', 0, 45000, amCreeper, 0, 0, 0, 1},
        SchemeCase{"LowGravityUnderItsRule", '2', '4', '0', '1', gfLowGravity, 45000, amLowGravity, 0, 0, 0, 1},
        SchemeCase{"ExtraTimeWithEndlessTurns", '2', '4', '0', '1', 0, 1000000, amExtraTime, 0, 0, 0, 1},
        SchemeCase{"PlacementDelaysWeapons", '2', '4', '3', '1', gfPlaceHog, 45000, amMine, 2, 100, 10003, 1},
        SchemeCase{"PlacementLeavesSkip", '9', '0', '0', '1', gfKing, 45000, amSkip, 100, 0, 0, 1},
        SchemeCase{"AnyCharacterIsItsCodeMinus48", 'z', '4', 'A', 'd', 0, 45000, amMortar, 74, 100, 17, 52},
        SchemeCase{"BelowZeroIsNone", '/', '4', '\x01', '!', 0, 45000, amMortar, 0, 0, 0, 0},
        SchemeCase{"CountsStopAtUnlimited", '\xC8', '4', '0', '1', 0, 45000, amMortar, 100, 100, 0, 1},
        SchemeCase{"PlacementTeleportsFreely", '1', '4', '0', '1', gfPlaceHog, 45000, amTeleport, 100, 100, 0, 1}));

TEST_F(AmmoTest, PlacementTeleportsReturnToTheSchemeCountOnReload) {
    GameFlags = gfPlaceHog;
    ASSERT_EQ(StoreScheme(SchemeWith('0', {{amTeleport, '2'}, {amMine, '1'}}), "", SchemeWith('0', {{amMine, '3'}})),
              "");
    HogWithStore();
    EXPECT_EQ(CountOf(amTeleport), 100u);
    EXPECT_EQ(StoreInitialCounts[0][amTeleport], 2);
    EXPECT_EQ(AmmoProps[amMine].SkipTurns, 10003u);
    // GameFlags still holds gfPlaceHog here, so the reload itself ends the placement rules:
    // teleports fall from 100 to the 2 kept in StoreInitialCounts, and the mine's delay from 10003
    // to 3.
    ReloadAllAmmoStores();
    EXPECT_EQ(CountOf(amTeleport), 2u);
    EXPECT_EQ(CountOf(amMine), 1u);
    EXPECT_EQ(CountOf(amNothing), AMMO_INFINITE) << "the store keeps its empty weapon across reloads";
    EXPECT_EQ(AmmoProps[amMine].SkipTurns, 3u);
}

TEST_F(AmmoTest, BadSchemesAreFatalAndBuildNothing) {
    struct Case {
        const char* Name;
        std::vector<std::string> Lines;
        std::string Text;
    };
    const std::string Ok(SchemeLength, '1');
    const std::string Short(SchemeLength - 1, '1');
    // Probability characters are checked more strictly than the others: 'A' is refused here, while
    // SchemeDigits takes it as a delay of 17. An ammdelay without argument leaves that string
    // empty, which fails like a short one.
    const std::vector<Case> Cases = {
        {"58 characters",
         {"ammloadt " + Short, "ammprob " + Ok, "ammdelay " + Ok, "ammreinf " + Ok, "ammstore"},
         "Incomplete or missing ammo scheme set (incompatible frontend or demo/save?)"},
        {"one string missing",
         {"ammloadt " + Ok, "ammprob " + Ok, "ammreinf " + Ok, "ammdelay", "ammstore"},
         "Incomplete or missing ammo scheme set (incompatible frontend or demo/save?)"},
        {"probability letter",
         {"ammloadt " + Ok, "ammprob " + SchemeWith('1', {{amBee, 'A'}}), "ammdelay " + Ok, "ammreinf " + Ok,
          "ammstore"},
         "Invalid ammo scheme character A at position 4 of the probability string"},
        {"probability below zero",
         {"ammloadt " + Ok, "ammprob " + SchemeWith('1', {{amMinigun, '/'}}), "ammdelay " + Ok, "ammreinf " + Ok,
          "ammstore"},
         "Invalid ammo scheme character / at position 59 of the probability string"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Stores and properties start afresh, so nothing left by the case before can be mistaken
        // for something this one built.
        InitAmmoModule();
        ResetAmmoProps();
        EXPECT_EQ(Run(C.Lines), C.Text);
        EXPECT_EQ(AmmoStoreCount, 0u);
        // In the last case the bee's own '1' is valid and comes well before the bad character, so
        // a build that wrote entries while still checking could show up here.
        EXPECT_EQ(AmmoProps[amBee].Probability, AmmoPropsDefault[amBee].Probability) << "no half-built table";
    }
}

// No scheme strings are sent, so the limit on stores is what stops the last call. The refused
// store must not raise the count.
TEST_F(AmmoTest, SixtyFifthStoreOverflows) {
    for (int i = 0; i < MaxAmmoStores; ++i) ASSERT_EQ(RunLine("ammstore"), "") << "store " << i;
    EXPECT_EQ(RunLine("ammstore"), "Ammo stores overflow");
    EXPECT_EQ(AmmoStoreCount, 64u);
}

// The slot is changed before the scheme is stored, because packing places kinds by the slot in
// AmmoProps.
TEST_F(AmmoTest, SeventhKindInOneSlotOverflows) {
    AmmoProps[amSkip].Slot = 0;  // slot 0 already takes six kinds
    EXPECT_EQ(StoreScheme(std::string(SchemeLength, '1')), "Ammo slot overflow");
}

TEST_F(AmmoTest, StoreNumbersAreChecked) {
    ASSERT_EQ(StoreScheme(""), "");
    EXPECT_NE(AmmoStoreByIndex(0), nullptr);
    // With one store built, 1 is the first number past the end. The lookup is called directly and
    // not through Run, so the unwound fatal has to be caught here.
    for (int32_t Index : {1, -1}) {
        try {
            AmmoStoreByIndex(Index);
            ADD_FAILURE() << Index << " was taken";
        } catch (const TFatalUnwound& E) {
            EXPECT_EQ(E.Text, "Invalid ammo store number");
        }
    }
}

TEST_F(AmmoTest, CountsAddUpToNinetyNineOrBecomeUnlimited) {
    struct Case {
        uint32_t Start, Amount, Expected;
    };
    // Finite sums stop one short of the unlimited mark: 97 + 5 = 102 becomes 99 instead of turning
    // endless. Adding 100, or adding to 100, gives 100.
    for (const Case& C :
         {Case{97, 5, 99}, Case{3, 100, 100}, Case{0, 2, 2}, Case{100, 1, 100}, Case{98, 1, 99}, Case{4, 0, 4}}) {
        SCOPED_TRACE(std::to_string(C.Start) + " + " + std::to_string(C.Amount));
        // Starts the store list over, so that store 0, which HogWithStore attaches, is the one
        // built for this case.
        InitAmmoModule();
        ASSERT_EQ(StoreScheme(SchemeWith('0', {})), "");
        HogWithStore();
        StoreAmmoCount(Hog, amMortar, C.Start);
        ASSERT_EQ(CountOf(amMortar), C.Start);
        AddAmmoCount(Hog, amMortar, C.Amount);
        EXPECT_EQ(CountOf(amMortar), C.Expected);
    }
}

// The loadout holds none, so the 3 can come from the reinforcement string alone.
TEST_F(AmmoTest, CrateAmmoUsesTheSchemesReinforcement) {
    ASSERT_EQ(StoreScheme(SchemeWith('0', {}), "", "", SchemeWith('1', {{amDynamite, '3'}})), "");
    HogWithStore();
    AddCrateAmmo(Hog, amDynamite);
    EXPECT_EQ(CountOf(amDynamite), 3u);
    EXPECT_EQ(AmmoStores[0]->at(4)[0].AmmoType, amDynamite);
}

// Mine and dynamite share slot 4 with the mine in front, so using up the single mine moves the
// dynamite to index 0. The unlimited grenade is neither counted down nor deselected.
TEST_F(AmmoTest, UsingTheLastOneEmptiesTheSlotAndSelectsNothing) {
    ASSERT_EQ(StoreScheme(SchemeWith('0', {{amMine, '1'}, {amDynamite, '2'}, {amGrenade, '9'}})), "");
    HogWithStore();
    Hog.CurAmmoType = amMine;
    Hog.ShotsThisTurn = 2;
    ConsumeCurrentAmmo(Hog);
    EXPECT_EQ(Hog.CurAmmoType, amNothing);
    EXPECT_EQ(Hog.ShotsThisTurn, 0u);
    EXPECT_EQ(AmmoStores[0]->at(4)[0].AmmoType, amDynamite) << "slot compacted";
    EXPECT_EQ(AmmoStores[0]->at(4)[0].Count, 2u);
    Hog.CurAmmoType = amGrenade;
    ConsumeCurrentAmmo(Hog);
    EXPECT_EQ(CountOf(amGrenade), AMMO_INFINITE);
    EXPECT_EQ(Hog.CurAmmoType, amGrenade);
}

TEST_F(AmmoTest, DelayedAmmoIsUsableOnlyAfterItsClansTurns) {
    ASSERT_EQ(StoreScheme(SchemeWith('0', {{amCake, '1'}}), "", SchemeWith('0', {{amCake, '2'}})), "");
    HogWithStore();
    for (uint32_t Turns : {0u, 2u, 3u}) {
        // The turns taken must exceed the delay, not just reach it: with a delay of 2, two turns
        // still give 0 and three give 1.
        Clan.TurnsTaken = Turns;
        EXPECT_EQ(UsableAmmoCount(Hog, amCake), Turns > 2 ? 1u : 0u) << Turns << " turns";
    }
    EXPECT_EQ(UsableAmmoCount(Hog, amBee), 0u) << "not in the store";
}

TEST_F(AmmoTest, BorderRemovesSkyWeaponsFromEveryStore) {
    ASSERT_EQ(StoreScheme(std::string(SchemeLength, '1')), "");
    ASSERT_EQ(StoreScheme(std::string(SchemeLength, '2')), "");
    // Three things must be cleared for a kind to stay away: its count in the store, the initial
    // count that a reload would bring back, and its crate probability.
    RemoveWeaponsUnusableWithBorder();
    for (uint32_t s = 0; s < 2; ++s) {
        Hog.AmmoSlots = AmmoStores[s];
        for (TAmmoType Kind : {amAirAttack, amMineStrike, amNapalm, amPiano, amDrillStrike}) {
            EXPECT_EQ(CountOf(Kind), 0u) << AmmoTypeName(Kind);
            EXPECT_EQ(StoreInitialCounts[s][Kind], 0);
            EXPECT_EQ(AmmoProps[Kind].Probability, 0u);
        }
        EXPECT_EQ(AmmoStores[s]->at(5)[0].AmmoType, amAirMine) << "the air mine moves to the front of slot 5";
    }
}

TEST_F(AmmoTest, RefreshedSelectionFollowsTheStoreAndTheWeapon) {
    ASSERT_EQ(StoreScheme(SchemeWith('0', {{amMinigun, '1'}, {amBee, '1'}})), "");
    HogWithStore();
    Gear.State = gstHHDriven;
    Gear.AimAngle = 2000;
    // The scheme's delays default to 0 and availability needs more turns than the delay, so one
    // turn is enough.
    Clan.TurnsTaken = 1;
    ActiveTeam = &Team;

    Hog.CurAmmoType = amMinigun;
    RefreshSelectedWeapon(Hog);
    EXPECT_EQ(Gear.AimAngle, 1706u) << "clamped into the minigun's aim range";
    EXPECT_EQ(AimAngleMin, 341u);
    EXPECT_EQ(Gear.State & gstChooseTarget, 0u);

    Hog.CurAmmoType = amBee;
    RefreshSelectedWeapon(Hog);
    EXPECT_EQ(Hog.WeaponChangeAnim, 0u) << "the weapon was chosen before the refresh";
    EXPECT_NE(Gear.State & gstChooseTarget, 0u) << "the bee needs a target";
    EXPECT_TRUE(TargetCursorShown);

    // Writing into the entry bypasses StoreAmmoCount, which would deselect the bee at once, and so
    // leaves the switch to the refresh.
    LookUpAmmoEntry(Hog, amBee)->Count = 0;
    RefreshSelectedWeapon(Hog);
    EXPECT_EQ(Hog.CurAmmoType, amMinigun) << "an emptied weapon gives way to the first usable one";
    EXPECT_EQ(Hog.WeaponChangeAnim, 10u);
    EXPECT_FALSE(TargetCursorShown);
    Hog.CurAmmoType = amBee;
    LookUpAmmoEntry(Hog, amBee)->Count = 1;

    // Here no refresh is involved: StoreAmmoCount drops the emptied weapon itself and goes to
    // amNothing, not to the next usable weapon.
    StoreAmmoCount(Hog, amBee, 0);
    EXPECT_EQ(Hog.CurAmmoType, amNothing) << "its weapon ran out";

    Gear.State = 0;
    Hog.CurAmmoType = amMinigun;
    RefreshSelectedWeapon(Hog);
    EXPECT_EQ(Hog.CurAmmoType, amNothing) << "a hedgehog not on turn holds nothing";
    // Team is a member of this fixture, so the global pointer must not outlive the test.
    ActiveTeam = nullptr;
}

}  // namespace
