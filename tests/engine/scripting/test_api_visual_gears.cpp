// Visual gears from scripts: created in every mode (headless too), found by
// uid with the one remembered entry, read with rounded positions and changed field by field.
#include <gtest/gtest.h>

#include "api3_fixture.h"
#include "presentation/vgear_steps.h"
#include "presentation/visual_gears.h"

namespace {

// Sets a windowed local game with no quality flags, the ground state from which the tests then
// switch to headless or to a saved game. The modes are globals, so SetUp writes them anew for each
// test and TearDown turns headless back on.
class Api3VisualGearTest : public Api3Test {
  protected:
    void SetUp() override {
        Api3Test::SetUp();
        HeadlessMode = false;
        RunMode = rmLocalGame;
        QualityFlags = 0;
        InitVisualGearsModule();
        InitVisualGearStepTable();
    }
    void TearDown() override {
        FreeVisualGearsModule();
        HeadlessMode = true;
        Api3Test::TearDown();
    }
    // Adds an effect through the API and returns it.
    static PVisualGear Add(const std::string& Args) {
        // The uid stays in the Lua global vg, so later expressions can name the effect. A refused
        // effect leaves vg nil, which reads as 0 and finds nothing. The pointer returned is good
        // until the effect is deleted.
        Run("vg = AddVisualGear(" + Args + ")");
        return FindVisualGearByUid(static_cast<uint32_t>(GetLuaGlobalInteger("vg")));
    }
};

TEST_F(Api3VisualGearTest, CreatedEffectsReadBackTheirValues) {
    const PVisualGear G = Add("100, 200, vgtSmoke, 0, false");
    ASSERT_NE(G, nullptr);
    EXPECT_EQ(G->VisualGearType, vgtSmoke);
    EXPECT_EQ(Eval("GetVisualGearType(vg) == vgtSmoke"), "true");
    // The parentheses cut a call to its first result, and select(2, ...) inside them picks the
    // second. The other fields hold the effect's own starting values, which this test does not
    // rely on.
    EXPECT_EQ(Eval("(GetVisualGearValues(vg)), (select(2, GetVisualGearValues(vg)))"), "100 200");
    // The fields are written directly and read back through the API, which pins the order of the
    // eleven results. The fractions are exact in binary, so their printed text is exact too, and
    // the tint 0xFF prints as 255.
    G->dX = 0.5;
    G->dY = -0.25;
    G->Rotation = 45;
    G->Frame = 3;
    G->FrameTicks = 7;
    G->State = 2;
    G->Timer = 70;
    G->Tint = 0xFF;
    G->Scale = 1.5f;
    EXPECT_EQ(Eval("GetVisualGearValues(vg)"), "100 200 0.5 -0.25 45 3 7 2 70 255 1.5");
    // Halves go to the even neighbour.
    const struct {
        double X;
        const char* Read;
    } Rounding[] = {{10.5, "10"}, {11.5, "12"}, {-2.5, "-2"}, {10.4, "10"}};
    for (const auto& R : Rounding) {
        G->X = R.X;
        EXPECT_EQ(Eval("(GetVisualGearValues(vg))"), R.Read) << R.X;
    }
}

// The arguments after the uid follow the order of the getter's results, and nil keeps a field as
// it is. Nine nils therefore lead to the tint in tenth place.
TEST_F(Api3VisualGearTest, ValuesChangeOnlyWhereGiven) {
    const PVisualGear G = Add("10, 20, vgtSmoke, 0, true");
    ASSERT_NE(G, nullptr);
    // A copy of the whole effect, because G points at the live one, which the calls below change.
    const TVisualGear Before = *G;
    Run("SetVisualGearValues(vg, nil, nil, nil, nil, nil, nil, nil, nil, nil, 0x11223344)");
    EXPECT_EQ(G->Tint, 0x11223344u);
    EXPECT_EQ(G->X, Before.X);
    EXPECT_EQ(G->dX, Before.dX);
    EXPECT_EQ(G->Scale, Before.Scale);
    EXPECT_EQ(G->Timer, Before.Timer);
    // Positions are cut toward zero, unlike the getter's rounding: 10.7 becomes 10 and -3.9
    // becomes -3. Infinity and NaN are replaced by 0. Whole-number fields keep their low 32 bits,
    // so 2^32 + 4 gives 4 and -1 gives 0xFFFFFFFF.
    Run("SetVisualGearValues(vg, 10.7, -3.9, 0.25, 1/0, 0/0, 2^32 + 4, 5, 6, -1)");
    EXPECT_EQ(G->X, 10.0);
    EXPECT_EQ(G->Y, -3.0);
    EXPECT_EQ(G->dX, 0.25);
    EXPECT_EQ(G->dY, 0.0) << "no infinite speed";
    EXPECT_EQ(G->Rotation, 0.0) << "no NaN angle";
    EXPECT_EQ(G->Frame, 4u) << "low 32 bits";
    EXPECT_EQ(G->FrameTicks, 5u);
    EXPECT_EQ(G->State, 6u);
    EXPECT_EQ(G->Timer, 0xFFFFFFFFu);
    EXPECT_EQ(G->Tint, 0x11223344u) << "missing trailing values count as nil";
    // The scale is cut to a whole number as well, so 1.5 is stored as 1.
    Run("SetVisualGearValues(vg, nil, nil, nil, nil, nil, nil, nil, nil, nil, nil, 1.5)");
    EXPECT_EQ(G->Scale, 1.0f);
    Run("SetVisualGearValues(12345, 1) SetVisualGearValues()");  // nothing found, nothing done
    EXPECT_EQ(G->X, 10.0);
}

TEST_F(Api3VisualGearTest, DeletionAndLookupByUid) {
    ASSERT_NE(Add("0, 0, vgtSmoke, 0, false"), nullptr);
    // Lua evaluates the calls from left to right: the first deletes the effect, so the second
    // finds nothing to delete and the type query gives nil.
    EXPECT_EQ(Eval("DeleteVisualGear(vg), DeleteVisualGear(vg), GetVisualGearType(vg)"), "true false nil");
    EXPECT_EQ(Eval("DeleteVisualGear(0), DeleteVisualGear()"), "false false");

    // A high layer is found only while its effect is the one remembered.
    const PVisualGear High = Add("0, 0, vgtSmoke, 0, false, 5");
    ASSERT_NE(High, nullptr);
    EXPECT_EQ(High->Layer, 5);
    Run("high = vg");
    EXPECT_EQ(Eval("GetVisualGearType(high) == vgtSmoke"), "true");
    // The new effect takes over the one remembered entry. The effect on layer 5 has not been
    // deleted, but its uid no longer leads to it.
    ASSERT_NE(Add("0, 0, vgtSmoke, 0, false, 2"), nullptr);
    EXPECT_EQ(Eval("GetVisualGearType(high)"), "nil");
}

// A refused creation gives a single nil, and an unknown type prints an error line besides. A
// failed read gives a nil for each of the eleven values, so the count of results is the same as
// for a successful one.
TEST_F(Api3VisualGearTest, RefusedEffectsAndMisuseGiveNothing) {
    EXPECT_EQ(FirstError("AddVisualGear(0, 0, 34, 0, false)"), ErrorLine("AddVisualGear: Invalid visualGearType!"));
    EXPECT_EQ(Eval("AddVisualGear(0, 0, 34, 0, false)"), "nil");
    EXPECT_EQ(Eval("AddVisualGear(0, 0, vgtSmoke, 0, false, 7)"), "nil") << "no such layer";
    EXPECT_EQ(Eval("AddVisualGear(0, 0, vgtSmoke, 0)"), "nil");
    EXPECT_EQ(Eval("GetVisualGearValues()"), "nil nil nil nil nil nil nil nil nil nil nil");
    EXPECT_EQ(Eval("GetVisualGearValues(4242)"), "nil nil nil nil nil nil nil nil nil nil nil");
    // Set last, since this mode refuses even the valid call below; the next test's SetUp puts the
    // local game back.
    RunMode = rmSavedGame;
    EXPECT_EQ(Eval("AddVisualGear(0, 0, vgtSmoke, 0, false)"), "nil") << "a replayed saved game makes none";
}

// Without a window only the drawing is skipped: a script gets its effect and the add and delete
// hooks run, as in a window.
TEST_F(Api3VisualGearTest, HeadlessRunsMakeEffectsAndRunTheirHooks) {
    HeadlessMode = true;
    // Script hooks run while this is set, and it is cleared again at the end because it is a
    // global.
    ScriptActive = true;
    // Both variables start at 0, so a hook that did not run leaves a value that differs from the
    // uid.
    Run("added, deleted = 0, 0\n"
        "function onVisualGearAdd(uid) added = uid end\n"
        "function onVisualGearDelete(uid) deleted = uid end\n"
        "vg = AddVisualGear(100, 200, vgtSmoke, 0, false)");
    EXPECT_EQ(Eval("type(vg), added == vg, (GetVisualGearValues(vg))"), "number true 100");
    // The second expression is evaluated right after the first, so it is true only if the delete
    // hook ran inside DeleteVisualGear itself.
    EXPECT_EQ(Eval("DeleteVisualGear(vg), deleted == vg"), "true true");
    ScriptActive = false;
}

}  // namespace
