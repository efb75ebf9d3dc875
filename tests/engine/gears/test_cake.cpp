// The cake: its walk along flat land, walls and corners, losing the land, the world edges, the
// sit-down and fuse after an attack press, and the pure walking step checked against the live one.
#include "core/random.h"
#include "gear_step_fixture.h"
#include "gears/cake.h"
#include "presentation/visual_gears.h"

namespace {

using namespace gearharness;

// Each test lets the live cake run tick by tick and reads StepHandler to tell which stage it is
// in: falling and standing up, walking, folding, then burning its fuse. In the walk, a Tag of 6
// means the next tick takes a one-pixel step, and AimAngle holds the heading (0 up, 1 right, 3
// left). Land, world edges and the gear list are globals, so a test sets up its land and edges
// before WalkingCake starts the ticks, and the looping tests rebuild the world between passes. The
// last group calls StepCakeAlongLand directly on a record outside the gear list, to check it
// against the live walk and to show that it leaves the globals alone.
class CakeTest : public GearStepTest {
  protected:
    // No test here runs anywhere near a million ticks, so the turn time cannot run out in the
    // middle of a walk or a fuse.
    void SetUp() override {
        GearStepTest::SetUp();
        TurnTimeLeft = 1000000;
    }

    // A cake set down on the floor at column X, facing right (or left), stepped until it walks.
    PGear WalkingCake(int32_t X, int32_t FloorTop, bool Left = false) {
        // The centre goes 7 rows above the first solid row, which is the cake's radius. The speed
        // is the smallest raw value there is, so in effect it carries only the sign that picks the
        // heading.
        const PGear Cake = Spawn(gtCake, X, FloorTop - 7, zbFloatRaw(1, Left), zb_0);
        // Standing up takes 702 ticks on a flat floor, so the limit of 2000 only keeps a cake that
        // never walks from hanging the test; the check after the loop then reports it.
        for (int i = 0; i < 2000 && Cake->StepHandler != doStepCakeWalk; ++i) Tick();
        EXPECT_EQ(Cake->StepHandler, doStepCakeWalk);
        return Cake;
    }

    // Ticks until the next tick is one in which the walking cake takes a step.
    static void UntilStepDue(PGear Cake) {
        while (Cake->Tag != 6) Tick();
    }
};

TEST_F(CakeTest, StandsUpInSevenPhasesThenWalksOnePixelPerSevenTicks) {
    for (const bool Left : {false, true}) {
        SCOPED_TRACE(Left ? "left" : "right");
        Floor(100);
        const PGear Cake = Spawn(gtCake, 128, 93, zbFloatRaw(1, Left), zb_0);
        EXPECT_EQ(Cake->AimAngle, Left ? 3u : 1u);
        int Ticks = 0;
        while (Cake->StepHandler != doStepCakeWalk && Ticks < 2000) {
            Tick();
            ++Ticks;
        }
        // One set-down tick, one falling tick that finds the floor, then 7 phases of 100.
        EXPECT_EQ(Ticks, 2 + 700);
        // The phases count Pos from 0 to 6, so 6 is the fully risen cake; folding later brings it
        // back to 0.
        EXPECT_EQ(Cake->Pos, 6u);
        const int32_t X0 = zbFloatRound(Cake->X);
        const int32_t Health0 = Cake->Health;
        // 70 ticks at seven per step make ten steps, and each step moves the cake one column and
        // costs one health.
        for (int i = 0; i < 70; ++i) Tick();
        EXPECT_EQ(zbFloatRound(Cake->X), X0 + (Left ? -10 : 10));
        EXPECT_EQ(zbFloatRound(Cake->Y), 93);
        EXPECT_EQ(Cake->Health, Health0 - 10);
        EXPECT_EQ(Cake->Timer, static_cast<uint32_t>(Cake->Health) * 10);
        // The left-facing pass must start on fresh land and without the first cake, so the gear
        // goes before its world is freed and made again.
        DeleteGear(Cake);
        gearharness::FreeWorld();
        gearharness::MakeWorld(LandW, LandH);
    }
}

TEST_F(CakeTest, ClimbsAWallAndWalksOnOverItsTop) {
    Floor(100);
    FillLand(120, 80, LandW - 1, 99, Rock);
    const PGear Cake = WalkingCake(90, 100);
    bool Climbed = false;
    // 100 steps. With its edge against column 120 the centre is at 113, so 23 steps reach the wall
    // and 20 more climb from row 93 to row 73. The rest is ample for the corners and for passing
    // column 130 on top.
    for (int i = 0; i < 7 * 100; ++i) {
        Tick();
        ASSERT_EQ(Cake->StepHandler, doStepCakeWalk) << "never loses the land, tick " << i;
        if (Cake->AimAngle == 0) Climbed = true;
        // Never inside the rock.
        ASSERT_FALSE(zbFloatRound(Cake->X) + 7 > 120 && zbFloatRound(Cake->Y) + 7 > 80);
    }
    EXPECT_TRUE(Climbed) << "walked up the wall";
    // The step's top row is 80, and the centre rides 7 above it.
    EXPECT_EQ(zbFloatRound(Cake->Y), 73) << "on top of the step";
    EXPECT_GT(zbFloatRound(Cake->X), 130);
    EXPECT_EQ(Cake->AimAngle, 1u) << "walking right again";
}

TEST_F(CakeTest, LosingTheLandMakesItFallAgain) {
    Floor(100);
    const PGear Cake = WalkingCake(128, 100);
    // Clears the whole land, floor included, so that no side of the cake has anything to cling to.
    FillLand(0, 0, LandW - 1, LandH - 1, 0);
    int Steps = 0;
    // Each pass plays exactly one walking step. The cake turns a corner on every step that finds
    // no land, and the fourth such turn in a row makes it give up.
    while (Cake->StepHandler == doStepCakeWalk && Steps < 100) {
        UntilStepDue(Cake);
        Tick();
        ++Steps;
    }
    EXPECT_EQ(Steps, 4) << "four turns without land";
    EXPECT_EQ(Cake->StepHandler, doStepCakeFall);
}

TEST_F(CakeTest, AttackPressSitsItDownAndExplodes2943TicksLater) {
    Floor(100);
    PGear Me = AddHog(0, 220, 90, true);
    PGear Near = AddHog(1, 60, 90, false);
    PGear Far = AddHog(2, 250, 90, false);
    Me->Health = Near->Health = Far->Health = 100;
    const PGear Cake = WalkingCake(40, 100);
    Cake->Hedgehog = &Team.Hedgehogs[0];
    // The press has to arrive just before a step is due for the very next tick to see it;
    // otherwise the tick counts below would be off by up to six.
    UntilStepDue(Cake);
    const uint32_t Uid = Cake->Uid;
    Cake->Message |= gmAttack;
    Tick();  // the press is seen
    EXPECT_EQ(Cake->StepHandler, doStepCakeFold);
    EXPECT_EQ(CameraTargetGear, Cake);
    // Together with the tick that saw the press this makes 693 ticks, and the cake is still
    // folding, now at phase 0. The next tick, 693 after the press, lights the fuse.
    for (int i = 1; i < 693; ++i) Tick();
    EXPECT_EQ(Cake->StepHandler, doStepCakeFold);
    EXPECT_EQ(Cake->Pos, 0u);
    Tick();
    EXPECT_EQ(Cake->StepHandler, doStepCakeFuse);
    EXPECT_NE(Near->State & gstWinner, 0u);
    EXPECT_EQ(Far->State & (gstWinner | gstLoser), 0u) << "out of reach";
    EXPECT_EQ(Me->State & gstLoser, 0u) << "out of reach";
    // The column is read while the cake still exists, because the pointer must not be used once
    // the gear is gone.
    const int32_t BlastX = zbFloatRound(Cake->X);
    // The fuse starts 693 ticks after the press, which leaves 2943 - 693 = 2250 ticks until the
    // blast.
    EXPECT_EQ(RunUntilGone(Uid, 5000), 2943 - 693);
    // The hurt may still be waiting in Damage or already be taken off Health, so the sum finds it
    // in either place.
    EXPECT_GT(Near->Damage + (100 - Near->Health), 0) << "the blast hurt the hedgehog in reach";
    EXPECT_EQ(LandCollision[100][BlastX], 0) << "the blast made a hole";
}

// The hedgehog on turn stands 18 columns from where the cake is set down and is marked gstLoser,
// while the other one in reach gets gstWinner.
TEST_F(CakeTest, CurrentHedgehogInReachIsMarkedLoserUntilTheBlast) {
    Floor(100);
    PGear Me = AddHog(0, 110, 90, true);
    PGear Other = AddHog(1, 150, 90, false);
    const PGear Cake = WalkingCake(128, 100);
    Cake->Hedgehog = &Team.Hedgehogs[0];
    Cake->Message |= gmAttack;
    while (Cake->StepHandler != doStepCakeFuse) Tick();
    EXPECT_NE(Me->State & gstLoser, 0u);
    EXPECT_EQ(Me->State & gstWinner, 0u);
    EXPECT_NE(Other->State & gstWinner, 0u);
    EXPECT_FALSE(GearCinematicMode) << "the current hedgehog cancels the show";
    const uint32_t Uid = Cake->Uid;
    while (FindByUid(Uid) != nullptr) Tick();
    // Goes through whichever hedgehogs are left in the list rather than reading Me, which might no
    // longer point to a living gear after the blast.
    for (PGear G = GearListHead; G != nullptr; G = G->Next) {
        if (G->GearType != gtHedgehog) continue;
        EXPECT_EQ(G->State & gstLoser, 0u);
    }
}

TEST_F(CakeTest, SevenHedgehogsInReachOnLevelGroundStartTheShowUntilTheBlast) {
    Floor(100);
    int I = 0;
    // None of the seven is made current, because a current hedgehog in reach would cancel the
    // show.
    for (const int32_t X : {20, 40, 60, 80, 180, 200, 220}) AddHog(I++, X, 90, false);
    const PGear Cake = WalkingCake(128, 100);
    Cake->Message |= gmAttack;
    while (Cake->StepHandler != doStepCakeFuse) Tick();
    EXPECT_TRUE(GearCinematicMode);
    const uint32_t Uid = Cake->Uid;
    while (FindByUid(Uid) != nullptr) Tick();
    EXPECT_FALSE(GearCinematicMode);
}

TEST_F(CakeTest, BouncingEdgeTurnsItBack) {
    Floor(100);
    WorldEdge = weBounce;
    RightX = 200;
    const PGear Cake = WalkingCake(180, 100);
    int32_t MaxX = 0;
    // 40 steps. The cake needs about 14 to get from column 180 to the edge, which leaves enough to
    // see it walk well back.
    for (int i = 0; i < 7 * 40; ++i) {
        Tick();
        MaxX = std::max(MaxX, zbFloatRound(Cake->X));
    }
    // The centre gets as far as column 194, where 194 + 7 is one past RightX.
    EXPECT_EQ(MaxX + 7, RightX + 1) << "turned at the edge";
    EXPECT_TRUE(Cake->dX.IsNeg);
    EXPECT_EQ(Cake->AimAngle, 3u);
    EXPECT_LT(zbFloatRound(Cake->X), MaxX - 5);
    // A bounce marks AuxValue, as the 2 looked for in the pure step's test below shows; the live
    // walk must not leave that mark standing.
    EXPECT_EQ(Cake->AuxValue, 0);
}

TEST_F(CakeTest, WrappingEdgeMovesItAcrossUnlessLandBlocksTheSpot) {
    for (const bool Blocked : {false, true}) {
        SCOPED_TRACE(Blocked ? "blocked" : "open");
        Floor(100);
        WorldEdge = weWrap;
        LeftX = 20;
        RightX = 230;
        // Fills the columns around LeftX from row 80 to the floor, exactly where the wrapped cake
        // would have to appear.
        if (Blocked) FillLand(0, 80, 30, 99, Rock);
        const PGear Cake = WalkingCake(220, 100);
        int32_t MinX = 1000;
        // 30 steps from column 220 could at best reach 190 on foot, so a column below 30 can only
        // come from the wrap, and one above 200 shows that there was none.
        for (int i = 0; i < 7 * 30; ++i) {
            Tick();
            MinX = std::min(MinX, zbFloatRound(Cake->X));
            ASSERT_EQ(Cake->StepHandler, doStepCakeWalk);
        }
        if (Blocked) {
            EXPECT_GT(MinX, 200) << "stayed on its side";
            EXPECT_EQ(Cake->AimAngle, 3u) << "turned back";
            EXPECT_TRUE(Cake->dX.IsNeg);
        } else {
            EXPECT_LT(MinX, 30) << "appeared at the left edge";
            EXPECT_EQ(Cake->AimAngle, 1u);
            EXPECT_FALSE(Cake->dX.IsNeg);
        }
        DeleteGear(Cake);
        gearharness::FreeWorld();
        gearharness::MakeWorld(LandW, LandH);
    }
}

// ---- The pure walking step ----

TEST_F(CakeTest, PureStepCirclesBackInFreeAirAndGivesUpOnTheFourthTurn) {
    // A plain record that is never put in the gear list, so every field the step needs is filled
    // in by hand.
    TGear C;
    C.GearType = gtCake;
    C.Radius = 7;
    C.CollisionMask = 0xFF7F;
    C.X = zbFloatFromInt(100);
    C.Y = zbFloatFromInt(50);
    C.AimAngle = 1;
    C.Tag = 7;
    const bool Expected[] = {true, true, true, false};
    // One step in each of the four headings closes a one-pixel square, so the position and heading
    // end as they began although the last call reports that the land is lost.
    for (const bool E : Expected) EXPECT_EQ(StepCakeAlongLand(&C), E);
    EXPECT_EQ(C.X, zbFloatFromInt(100));
    EXPECT_EQ(C.Y, zbFloatFromInt(50));
    EXPECT_EQ(C.AuxCounter, 4u);
    EXPECT_EQ(C.AimAngle, 1u);
    EXPECT_EQ(C.Tag, 0);
}

TEST_F(CakeTest, PureStepFollowsTheSamePathAsTheLiveCake) {
    // Floor, a wall to climb, an overhang, a gap.
    Floor(110);
    // The wall holds up a slab that reaches out 30 columns on its near side. The way therefore has
    // inner corners as well as outer ones, after a shallow gap in the floor.
    FillLand(150, 60, 170, 109, Rock);
    FillLand(120, 40, 230, 59, Rock);
    FillLand(60, 110, 70, 115, 0);
    const PGear Cake = WalkingCake(40, 110);
    TGear Copy;
    Copy.GearType = gtCake;
    Copy.Radius = Cake->Radius;
    Copy.CollisionMask = Cake->CollisionMask;
    Copy.X = Cake->X;
    Copy.Y = Cake->Y;
    Copy.dX = Cake->dX;
    Copy.AimAngle = Cake->AimAngle;
    // A copy of the land: the pure form must read it, not the live land.
    TCollisionArray Land = LandCollision;
    int Compared = 0;
    int32_t MinY = LandH;
    for (int i = 0; i < 7 * 400 && Cake->StepHandler == doStepCakeWalk; ++i) {
        // Tag has to be read before the tick, because the step that falls due in it resets Tag.
        const bool StepDue = Cake->Tag >= 6;
        Tick();
        if (!StepDue) continue;
        // The copy goes on from its own last state and is never set back to the live cake's, so a
        // single difference stops the test at the step where it arises.
        Copy.Tag = 7;
        const bool Follows = StepCakeAlongLand(&Copy, Land);
        ++Compared;
        ASSERT_EQ(Copy.X, Cake->X) << "step " << Compared;
        ASSERT_EQ(Copy.Y, Cake->Y) << "step " << Compared;
        ASSERT_EQ(Copy.AimAngle, Cake->AimAngle) << "step " << Compared;
        ASSERT_EQ(Copy.AuxCounter, Cake->AuxCounter) << "step " << Compared;
        ASSERT_EQ(Copy.Tag, Cake->Tag) << "step " << Compared;
        ASSERT_EQ(Follows, Cake->StepHandler == doStepCakeWalk);
        MinY = std::min(MinY, zbFloatRound(Cake->Y));
    }
    // Keeps the test from passing on a handful of steps if the live cake were to stop walking
    // early.
    EXPECT_GT(Compared, 300);
    // The slab's top row is 40, and 40 - 7 = 33 is reached only by walking on top of it.
    EXPECT_EQ(MinY, 33) << "up the wall, along under the overhang and round onto its top";
}

TEST_F(CakeTest, PureStepTouchesNothingButItsRecord) {
    Floor(100);
    WorldEdge = weBounce;
    RightX = 120;
    const PGear Hog = AddHog(0, 60, 90, true);
    const zbFloat HogX = Hog->X;
    // The copy is taken while the floor is still there. Once the live land is emptied, a step that
    // read it by mistake would find nothing to follow.
    TCollisionArray Land = LandCollision;
    FillLand(0, 0, LandW - 1, LandH - 1, 0);  // the live land no longer matters
    TGear C;
    C.GearType = gtCake;
    C.Radius = 7;
    // One bit, 0x80, short of 0xFFFF. The hedgehog stands 40 columns away, so the steps are
    // expected to add that bit.
    C.CollisionMask = 0xFF7F;
    C.Hedgehog = &Team.Hedgehogs[0];
    C.X = zbFloatFromInt(100);
    C.Y = zbFloatFromInt(93);
    C.dX = zb_1;  // fast enough that the live form would show the bounce
    C.AimAngle = 1;
    EdgeImpactTimerA = EdgeImpactTimerB = 0;
    // Seeding here and again after the steps gives the same first number only if no step drew one
    // in between.
    SeedRandom("pure", false);
    bool Bounced = false;
    for (int i = 0; i < 2041; ++i) {
        StepCakeAlongLand(&C, Land);
        if (C.AuxValue == 2) Bounced = true;
        // Cleared after every step, so that a 2 always comes from the step just taken.
        C.AuxValue = 0;
    }
    EXPECT_TRUE(Bounced);
    EXPECT_EQ(EdgeImpactTimerA, 0);
    EXPECT_EQ(EdgeImpactTimerB, 0);
    for (const auto& Layer : VisualGearLayers) EXPECT_EQ(Layer.Head, nullptr);
    const uint32_t Next = RandomBelow(1000000);
    SeedRandom("pure", false);
    EXPECT_EQ(RandomBelow(1000000), Next) << "no draw from the generator";
    EXPECT_EQ(Hog->X, HogX);
    // The hedgehog is still the only gear in the list, so the steps have added nothing to it.
    EXPECT_EQ(GearListHead, Hog);
    EXPECT_EQ(Hog->Next, nullptr);
    EXPECT_EQ(C.CollisionMask, 0xFFFF) << "clear of its owner, it sees every stamp";
}

TEST_F(CakeTest, ScriptMadeCakeWithoutOwnerOrSpeedRunsToItsEnd) {
    Floor(100);
    const PGear Cake = Spawn(gtCake, 128, 50, zb_0, zb_0);
    // Walking costs one health per step, so 30 keeps the walk to about 210 ticks and the whole
    // life well inside the limit of 10000.
    Cake->Health = 30;
    const uint32_t Uid = Cake->Uid;
    EXPECT_GT(RunUntilGone(Uid, 10000), 0);
}

}  // namespace
