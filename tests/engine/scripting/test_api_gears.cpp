// Script changes that must keep the world whole: a new radius or position moves a gear's stamp,
// a gear without a spot is only marked while the tick loop walks the list, and a hedgehog hidden
// and restored within one tick is not linked into the list twice.
#include <lua.hpp>
#include <string>

#include "../world/gear_world_fixture.h"
#include "gears/fall_bounce.h"
#include "scripting/api_hedgehogs.h"
#include "scripting/lua_host.h"
#include "world/placement.h"

namespace {

class ApiGearsTest : public GearWorldTest {
  protected:
    void SetUp() override {
        GearWorldTest::SetUp();
        InitScripting();
        ASSERT_NE(LuaState, nullptr);
    }
    void TearDown() override {
        SteppingGear = nullptr;
        FreeScripting();
        GearWorldTest::TearDown();
    }

    // Runs Code as a script's main chunk.
    void Run(const std::string& Code) {
        if (luaL_loadbuffer(LuaState, Code.data(), Code.size(), "//unit.lua") != 0 ||
            lua_pcall(LuaState, 0, 0, 0) != 0) {
            ADD_FAILURE() << lua_tostring(LuaState, -1);
            lua_pop(LuaState, 1);
        }
    }

    static std::string Uid(PGear G) { return std::to_string(G->Uid); }

    static bool Listed(PGear Gear) {
        for (PGear G = GearListHead; G != nullptr; G = G->Next)
            if (G == Gear) return true;
        return false;
    }
};

TEST_F(ApiGearsTest, RadiusAndPositionMoveTheStamp) {
    const PGear Hog = AddHog(0, 40, 20);
    AddCollisionCircle(Hog);
    ASSERT_NE(W(40 + Hog->Radius - 1, 20), 0);

    Run("SetGearValues(" + Uid(Hog) + ", nil, nil, nil, 4)");
    EXPECT_EQ(Hog->Radius, 4);
    ASSERT_GE(Hog->CollisionIndex, 0);
    EXPECT_EQ(CollisionCircles[static_cast<size_t>(Hog->CollisionIndex)].Radius, 4);
    EXPECT_NE(W(40 + 3, 20), 0);
    EXPECT_EQ(W(40 + 4, 20), 0) << "the old, larger disc is gone";

    Run("SetGearPosition(" + Uid(Hog) + ", 90, 30)");
    EXPECT_EQ(W(40, 20), 0);
    EXPECT_NE(W(90, 30), 0);

    // A gear outside the table gets no stamp from a new radius.
    const PGear Mine = Add(gtMine, 60, 40);
    Run("SetGearValues(" + Uid(Mine) + ", nil, nil, nil, 6)");
    EXPECT_EQ(Mine->CollisionIndex, -1);
    EXPECT_EQ(W(60, 40), 0);
}

TEST_F(ApiGearsTest, AGearWithoutASpotIsOnlyMarkedDuringTheWalk) {
    Fill(0, 0, LandW - 1, LandH - 1, lfLandMask);  // solid land: no spot anywhere
    const PGear Walker = Add(gtMine, 10, 10);
    const PGear Marked = Add(gtGrenade, 30, 10);
    SteppingGear = Walker;
    Run("r1 = FindPlace(" + Uid(Marked) + ", false, 0, 100)");
    EXPECT_TRUE(Listed(Marked));
    EXPECT_NE(Marked->Message & gmDelete, 0u);
    EXPECT_EQ(GetLuaGlobalString("r1"), "");

    SteppingGear = nullptr;
    const PGear Freed = Add(gtGrenade, 50, 10);
    const uint32_t FreedUid = Freed->Uid;
    Run("r2 = FindPlace(" + std::to_string(FreedUid) + ", false, 0, 100)");
    EXPECT_EQ(LookUpGearByUid(FreedUid), nullptr) << "outside the walk a main chunk frees it at once";
    ExpectListConsistent();
}

TEST_F(ApiGearsTest, HiddenAndRestoredInOneTickStaysLinkedOnce) {
    const PGear Hog = AddHog(0, 40, 20);
    Add(gtMine, 60, 20);
    const size_t Before = ListOrder().size();
    HideHedgehog(&Team.Hedgehogs[0]);
    ASSERT_EQ(Team.Hedgehogs[0].HiddenGear, Hog);
    ASSERT_TRUE(Listed(Hog)) << "the list lets go of it only in the tick loop";

    RestoreHiddenHog(Team.Hedgehogs[0]);
    EXPECT_EQ(Team.Hedgehogs[0].Gear, Hog);
    EXPECT_EQ(Team.Hedgehogs[0].HiddenGear, nullptr);
    EXPECT_EQ(ListOrder().size(), Before);
    EXPECT_EQ(Hog->Message & (gmRemoveFromList | gmAddToList), gmRemoveFromList | gmAddToList);
    ExpectListConsistent();
}

// What a misused call hands back: the count of results and their text, as Lua prints them.
TEST_F(ApiGearsTest, MisusedCallsGiveTheirOwnResults) {
    const PGear Mine = Add(gtMine, 60, 40);
    const std::string M = Uid(Mine);
    const struct {
        std::string Call;
        int Count;
        std::string First;
    } Cases[] = {
        {"GetGearValues()", 13, "nil"},
        {"GetGearValues(999)", 13, "nil"},
        {"Explode(1, 2)", 1, "false"},
        {"Explode(1, 2, 3)", 1, "false"},  // no hedgehog is current
        {"AddTeam('a')", 2, "nil"},
        {"AddMissionTeam()", 2, "nil"},
        {"SetTeamLabel()", 1, "false"},
        {"SetTeamPassive('nobody', true)", 1, "false"},
        {"GetCurAmmoType(1)", 1, "0"},
        {"GetEffect(" + M + ", 6)", 1, "0"},
        {"GetEffect(" + M + ", heFrozen)", 1, "0"},
        {"SetHogTeamName(" + M + ", 'x')", 1, "nil"},
        {"IsHogAlive(" + M + ")", 1, "false"},
        {"HideHog(" + M + ")", 1, "false"},
        {"GetAmmoCount(" + M + ", amBazooka)", 1, "0"},
        // "Returns nil" is one nil, so that it can be passed on or printed.
        {"GetGearType(" + M + ", 1)", 1, "nil"},
        {"GetGearType(999)", 1, "nil"},
        {"AddGear(1, 2, nil, 0, 0, 0, 0)", 1, "nil"},
        {"GetGearPosition(999)", 2, "nil"},
        {"GetHogName(" + M + ")", 1, "nil"},
        {"DeleteGear(999)", 0, "nil"},
        {"GetAmmo(60)", 0, "nil"},
    };
    for (const auto& C : Cases) {
        Run("local r = {" + C.Call + "} n = select('#', " + C.Call + ") first = tostring(r[1])");
        EXPECT_EQ(GetLuaGlobalInteger("n"), C.Count) << C.Call;
        EXPECT_EQ(GetLuaGlobalString("first"), C.First) << C.Call;
    }
}

}  // namespace
