// Collision circles and touch lists: stamps in the land, the table's limits and swap rule, the
// touch and segment queries, collected gears and hit marks.
#include <vector>

#include "gear_world_fixture.h"

namespace {

using CollisionsTest = GearWorldTest;

TEST_F(CollisionsTest, StampsCountByKindAndComeOffAgain) {
    const PGear Current = AddHog(0, 20, 20, true);
    const PGear Other = AddHog(1, 40, 20);
    TGear Mine = PlainGear(gtMine, 60, 20, 2);
    TGear Crate = PlainGear(gtCase, 80, 30, 16);
    TGear Frozen = PlainGear(gtCase, 110, 30, 16);
    Frozen.State = gstFrozen;
    TGear Tiny = PlainGear(gtGenericFaller, 5, 5, 1);
    for (PGear G : {Current, Other, &Mine, &Crate, &Frozen, &Tiny}) AddCollisionCircle(G);
    EXPECT_EQ(CollisionCircleCount, 6u);
    // Which part of the low byte each gear counts in.
    EXPECT_EQ(W(20, 20), lfCurHogCrate);
    EXPECT_EQ(W(40, 21) & ~lfHHMask, 0);
    EXPECT_NE(W(40, 21) & lfHHMask, 0);
    EXPECT_EQ(W(60, 21) & ~lfNotHHObjMask, 0);
    EXPECT_NE(W(60, 21) & lfNotHHObjMask, 0);
    EXPECT_EQ(W(80, 30), lfCurHogCrate);
    EXPECT_EQ(W(110, 31) & ~lfNotHHObjMask, 0);
    EXPECT_NE(W(110, 31) & lfNotHHObjMask, 0);
    // A gear of radius 1 is stamped with a disc of radius 0: its centre only.
    EXPECT_NE(W(5, 5), 0);
    EXPECT_EQ(W(6, 5), 0);
    EXPECT_EQ(W(5, 6), 0);
    // The disc has radius Radius - 1.
    EXPECT_NE(W(40 + 8, 20), 0);
    EXPECT_EQ(W(40 + 9, 20), 0);

    // Adding twice changes nothing.
    const uint16_t Before = W(40, 21);
    AddCollisionCircle(Other);
    EXPECT_EQ(CollisionCircleCount, 6u);
    EXPECT_EQ(W(40, 21), Before);

    // The turn passes: both hedgehogs out and in again, and the old one counts as a hedgehog.
    RemoveCollisionCircle(Current);
    RemoveCollisionCircle(Other);
    CurrentHedgehog = &Team.Hedgehogs[1];
    AddCollisionCircle(Current);
    AddCollisionCircle(Other);
    EXPECT_EQ(W(20, 21), Before);
    EXPECT_EQ(W(40, 20), lfCurHogCrate);

    for (PGear G : {Current, Other, &Mine, &Crate, &Frozen, &Tiny}) RemoveCollisionCircle(G);
    EXPECT_EQ(CollisionCircleCount, 0u);
    for (uint16_t V : LandCollision.Cells) ASSERT_EQ(V, 0);
    RemoveCollisionCircle(&Mine);  // not stamped: nothing
    EXPECT_EQ(Mine.CollisionIndex, -1);
}

TEST_F(CollisionsTest, RemovalMovesTheLastEntryIntoTheHole) {
    TGear A = PlainGear(gtMine, 10, 10, 2), B = PlainGear(gtMine, 20, 10, 2), C = PlainGear(gtMine, 30, 10, 2);
    for (PGear G : {&A, &B, &C}) AddCollisionCircle(G);
    RemoveCollisionCircle(&A);
    EXPECT_EQ(CollisionCircleCount, 2u);
    EXPECT_EQ(CollisionCircles[0].Gear, &C);
    EXPECT_EQ(CollisionCircles[0].X, 30);
    EXPECT_EQ(C.CollisionIndex, 0);
    EXPECT_EQ(A.CollisionIndex, -1);
    RemoveCollisionCircle(&B);  // the last entry itself
    EXPECT_EQ(B.CollisionIndex, -1);
    EXPECT_EQ(CollisionCircleCount, 1u);
    EXPECT_EQ(C.CollisionIndex, 0);
}

TEST_F(CollisionsTest, TableLimitsKeepRoomForOtherKinds) {
    // Far outside the land: entries without stamps.
    std::vector<TGear> Gears(MaxCollisionCircles + 2, PlainGear(gtGrenade, -1000, -1000, 3));
    for (uint32_t i = 0; i < 824; ++i) AddCollisionCircle(&Gears[i]);
    TGear Mine = PlainGear(gtMine, -1000, -1000, 2), SMine = PlainGear(gtSMine, -1000, -1000, 2),
          Knife = PlainGear(gtKnife, -1000, -1000, 7), Barrel = PlainGear(gtExplosives, -1000, -1000, 16);
    for (PGear G : {&Mine, &SMine, &Knife}) {
        AddCollisionCircle(G);
        EXPECT_EQ(G->CollisionIndex, -1) << GearTypeName(G->GearType);
    }
    AddCollisionCircle(&Barrel);
    EXPECT_EQ(Barrel.CollisionIndex, 824);
    RemoveCollisionCircle(&Barrel);
    RemoveCollisionCircle(&Gears[0]);  // 823 in use: a mine fits again
    AddCollisionCircle(&Mine);
    EXPECT_EQ(Mine.CollisionIndex, 823);
    for (uint32_t i = 824; i < Gears.size(); ++i) AddCollisionCircle(&Gears[i]);
    EXPECT_EQ(CollisionCircleCount, MaxCollisionCircles);
    AddCollisionCircle(&Barrel);
    EXPECT_EQ(Barrel.CollisionIndex, -1);
    InitCollisionModule();
}

TEST_F(CollisionsTest, TouchUsesStampedPositionsAndTheTwoPixelMargin) {
    struct Case {
        int32_t OtherX, OtherY;
        bool Touch;
    };
    // Radii 5 and 3: centres 10 apart just touch.
    const Case Cases[] = {{60, 30, true},  {70, 30, true},  {71, 30, false}, {66, 38, true},
                          {67, 38, false}, {50, 20, false}, {54, 22, true},  {50, 40, false}};
    TGear Querying = PlainGear(gtGrenade, 60, 30, 5);
    for (const Case& C : Cases) {
        InitCollisionModule();
        TGear Other = PlainGear(gtMine, C.OtherX, C.OtherY, 3);
        AddCollisionCircle(&Other);
        AddCollisionCircle(&Querying);  // never lists itself
        Other.X = zbFloatFromInt(60);   // moved after stamping: the stamp counts
        const TGearTouchList* L = GearsTouching(&Querying);
        ASSERT_EQ(L->Count, C.Touch ? 1u : 0u) << C.OtherX << "," << C.OtherY;
        if (L->Count == 1) {
            EXPECT_EQ(L->Gears[0], &Other);
            EXPECT_EQ(L->X[0], 60);
            EXPECT_EQ(L->Y[0], 30);
        }
        RemoveCollisionCircle(&Other);
        RemoveCollisionCircle(&Querying);
    }
    InitCollisionModule();
    EXPECT_EQ(GearsTouching(&Querying)->Count, 0u);
}

TEST_F(CollisionsTest, TouchAnyGearUsesPresentPositionsInListOrder) {
    const PGear Me = Add(gtGrenade, 60, 30);    // radius 5
    const PGear Near = Add(gtMine, 69, 30);     // radius 2: 9 apart, reach 9
    const PGear Far = Add(gtMine, 70, 30);      // 10 apart
    const PGear Hog = Add(gtHedgehog, 60, 46);  // radius 9: 16 apart, reach 16
    const TGearTouchList* L = GearsTouchingAnyGear(Me);
    ASSERT_EQ(L->Count, 2u);
    EXPECT_EQ(L->Gears[0], Near);
    EXPECT_EQ(L->Gears[1], Hog);
    Far->X = zbFloatFromInt(65);
    EXPECT_EQ(GearsTouchingAnyGear(Me)->Count, 3u);
}

TEST_F(CollisionsTest, SegmentMeetsCirclesWhereTheyAre) {
    struct Case {
        const char* What;
        int32_t X1, Y1, X2, Y2;
        bool Hit;
        int32_t HitX, HitY;
    };
    // Target at (50, 30) radius 8, moving gear radius 0: reach 10.
    const Case Cases[] = {
        {"straight through", 20, 30, 80, 30, true, 40, 30},   {"from the other side", 80, 30, 20, 30, true, 60, 30},
        {"starts inside", 45, 31, 100, 31, true, 45, 31},     {"stops short", 20, 30, 39, 30, false, 0, 0},
        {"grazes tangentially", 20, 40, 80, 40, false, 0, 0}, {"passes beside", 20, 41, 80, 41, false, 0, 0},
        {"moves away", 61, 30, 90, 30, false, 0, 0},          {"diagonal", 30, 10, 70, 50, true, 43, 23},
    };
    const PGear Target = Add(gtCase, 50, 30);
    Target->Radius = 8;
    const PGear Mover = Add(gtGenericFaller, 0, 0);
    Mover->Radius = 0;
    for (const Case& C : Cases) {
        const TGearTouchList* L = GearsAlongSegment(Mover, zbFloatFromInt(C.X1), zbFloatFromInt(C.Y1),
                                                    zbFloatFromInt(C.X2), zbFloatFromInt(C.Y2));
        ASSERT_EQ(L->Count, C.Hit ? 1u : 0u) << C.What;
        if (!C.Hit) continue;
        EXPECT_EQ(L->Gears[0], Target) << C.What;
        EXPECT_EQ(L->X[0], C.HitX) << C.What;
        EXPECT_EQ(L->Y[0], C.HitY) << C.What;

        bool Hit = false;
        int32_t HX = 0, HY = 0;
        const zbFloat DX = zbFloatFromInt(C.X2 - C.X1), DY = zbFloatFromInt(C.Y2 - C.Y1);
        SegmentHitsGear(Hit, HX, HY, zbFloatFromInt(C.X1), zbFloatFromInt(C.Y1), DX, DY,
                        zbFloatSquare(DX) + zbFloatSquare(DY), (zbFloatAbs(DX) + zbFloatAbs(DY)) * zb_1_5, 0, Target);
        EXPECT_TRUE(Hit) << C.What;
        EXPECT_EQ(HX, C.HitX) << C.What;
        EXPECT_EQ(HY, C.HitY) << C.What;
    }
    // The circle-table form sees only stamped gears.
    EXPECT_EQ(
        CircleGearsAlongSegment(Mover, zbFloatFromInt(20), zbFloatFromInt(30), zbFloatFromInt(80), zbFloatFromInt(30))
            ->Count,
        0u);
    AddCollisionCircle(Target);
    EXPECT_EQ(
        CircleGearsAlongSegment(Mover, zbFloatFromInt(20), zbFloatFromInt(30), zbFloatFromInt(80), zbFloatFromInt(30))
            ->Count,
        1u);
}

TEST_F(CollisionsTest, CollectedGearsAreKeptAndDropped) {
    const PGear Bat = Add(gtShover, 50, 30);  // radius 20
    const PGear Near = Add(gtMine, 70, 30);   // radius 2; Distance 5: r = 9 (box) then circle
    const PGear Diagonal = Add(gtMine, 56, 36);
    Add(gtMine, 57, 37);  // outside the circle, inside the box
    Add(gtMine, 100, 30);
    Near->X = zbFloatFromInt(59);
    CollectGearsNear(Bat, 5);
    ASSERT_EQ(CollectedGears.Count, 2u);
    EXPECT_EQ(CollectedGears.Gears[0], Diagonal);  // list order: the newest first
    EXPECT_EQ(CollectedGears.Gears[1], Near);
    // Touching is tested at the present positions: reach 20 + 2 + 2.
    Bat->X = zbFloatFromInt(34);
    const TGearTouchList* L = CollectedGearsTouching(Bat);
    ASSERT_EQ(L->Count, 1u);
    EXPECT_EQ(L->Gears[0], Diagonal);
    CollectedGears.Gears[CollectedGears.Count++] = Near;
    DropCollectedGear(Near);
    ASSERT_EQ(CollectedGears.Count, 1u);
    EXPECT_EQ(CollectedGears.Gears[0], Diagonal);
    ClearCollectedGears();
    EXPECT_EQ(CollectedGears.Count, 0u);
}

TEST_F(CollisionsTest, HitMarks) {
    const PGear G = Add(gtHedgehog, 0, 0);
    const PGear H = Add(gtHedgehog, 0, 0);
    EXPECT_TRUE(MarkGearHitBy(G, 7));
    EXPECT_FALSE(MarkGearHitBy(G, 5));
    EXPECT_FALSE(MarkGearHitBy(G, 7));
    EXPECT_TRUE(MarkGearHitBy(G, 9));
    EXPECT_TRUE(MarkGearHitBy(H, 1));

    ClearHitMarks();
    TGear Gears[4] = {PlainGear(gtMine, 0, 0, 2, 101), PlainGear(gtMine, 0, 0, 2, 102), PlainGear(gtMine, 0, 0, 2, 103),
                      PlainGear(gtMine, 0, 0, 2, 104)};
    const int32_t Uids[4] = {3, 8, 2, 9};
    for (int i = 0; i < 4; ++i) MarkGearHitBy(&Gears[i], Uids[i]);
    ForgetHitMarksUpTo(5);
    ASSERT_EQ(HitMarks.Count, 2u);
    EXPECT_EQ(HitMarks.AttackUids[0], 8);
    EXPECT_EQ(HitMarks.AttackUids[1], 9);
    EXPECT_TRUE(MarkGearHitBy(&Gears[0], 4));  // its mark was forgotten

    // A mark belongs to the gear, not to the memory it lived in: a new gear is never taken for a
    // deleted one.
    ClearHitMarks();
    const PGear Old = Add(gtMine, 0, 0);
    EXPECT_TRUE(MarkGearHitBy(Old, 50));
    DeleteGear(Old);
    const PGear New = Add(gtMine, 0, 0);
    EXPECT_TRUE(MarkGearHitBy(New, 10));

    // A full list refuses new gears but still answers for marked ones.
    ClearHitMarks();
    std::vector<TGear> Many(MaxHitMarks, PlainGear(gtMine, 0, 0, 2));
    for (uint32_t i = 0; i < MaxHitMarks; ++i) {
        Many[i].Uid = 1000 + i;
        ASSERT_TRUE(MarkGearHitBy(&Many[i], 1));
    }
    TGear Extra = PlainGear(gtMine, 0, 0, 2, 5000);
    EXPECT_FALSE(MarkGearHitBy(&Extra, 1));
    EXPECT_TRUE(MarkGearHitBy(&Many[3], 2));
}

}  // namespace
