// The freezer: how long its fuel lasts firing and aiming, the beam finding its target, land
// freezing after 1000 ms and water after 500 ms of steady aim, hedgehogs near the target freezing
// step by step, mines and barrels frozen with the land, and its ways of ending.
#include "gear_step_fixture.h"
#include "gears/freezer.h"
#include "world/collisions.h"
#include "world/teams.h"

namespace {

using namespace gearharness;

class FreezerTest : public GearStepTest {
  protected:
    // A driven, current hedgehog standing at (X, 90) on a floor at 100, aimed at Aim and facing
    // right, and its freezer.
    PGear Start(int32_t X, uint32_t Aim, bool WithFloor = true) {
        TurnTimeLeft = 1000000;
        if (WithFloor) Floor(100);
        Hog = AddHog(0, X, 90, true);
        Hog->State |= gstHHDriven | gstAttacking;
        Hog->AimAngle = Aim;
        Hog->Health = 100;
        const PGear G = Spawn(gtIceGun, X, 90);
        G->Hedgehog = &Team.Hedgehogs[0];
        return G;
    }

    // Ticks until the beam holds a target; false when it never does.
    static bool UntilTarget(PGear G, int Limit = 200) {
        for (int i = 0; i < Limit; ++i) {
            if (G->Target.X != AimNone) return true;
            Tick();
        }
        return G->Target.X != AimNone;
    }

    // Ticks until the freezing mode is set; the game time it was set at.
    static uint32_t UntilMode(PGear G, uint32_t Mode) {
        for (int i = 0; i < 400 && G->Timer != Mode; ++i) Tick();
        EXPECT_EQ(G->Timer, Mode);
        return G->ThrowPower;
    }

    PGear Hog = nullptr;
};

TEST_F(FreezerTest, FuelLastsTenSecondsFiringOrFortyAiming) {
    struct Row {
        uint32_t Message;
        int64_t Ticks;
    };
    // One unit every 10 (40) ticks of game time from 0: the last of 1000 at 9990 (39960); the
    // tick after that finds the supply empty.
    for (const Row& R : {Row{0, 9992}, Row{gmUp, 39962}}) {
        SCOPED_TRACE(R.Message);
        const PGear G = Start(60, 0);
        G->Message = R.Message;
        const uint32_t Uid = G->Uid;
        EXPECT_EQ(RunUntilGone(Uid, 50000), R.Ticks);
        gearharness::FreeWorld();
        for (THedgehog& H : Team.Hedgehogs) H.Gear = nullptr;
        gearharness::MakeWorld(LandW, LandH);
    }
}

TEST_F(FreezerTest, LandFreezesAfterASecondOfSteadyAimWithTheMinesAndBarrelsNearIt) {
    FillLand(150, 0, LandW - 1, 99, Rock);
    const PGear G = Start(30, 1024);
    const PGear Barrel = Spawn(gtExplosives, 120, 84);
    const PGear Mine = Spawn(gtMine, 130, 97);
    for (int i = 0; i < 20; ++i) Tick();  // both settle
    const int32_t BarrelHealth = Barrel->Health;
    ASSERT_TRUE(UntilTarget(G));
    const int32_t TX = G->Target.X;
    EXPECT_GT(TX, 60);
    const uint32_t Since = UntilMode(G, 1);
    // The mode was set in the tick at game time Since; the tick at Since + 1001 freezes.
    while (GameTime - Since <= 1001) {
        ASSERT_EQ(LandCollision[100][TX] & lfIce, 0) << "no ice before a full second";
        ASSERT_EQ(Barrel->State & gstFrozen, 0u);
        Tick();
    }
    EXPECT_NE(LandCollision[100][TX] & lfIce, 0);
    EXPECT_NE(Barrel->State & gstFrozen, 0u);
    EXPECT_EQ(Barrel->Health, BarrelHealth + 60);
    EXPECT_NE(Mine->State & gstFrozen, 0u);
    EXPECT_EQ(Mine->Health, 0) << "a dud";
    EXPECT_EQ(G->Timer, 0u) << "each freeze starts the count again";
}

TEST_F(FreezerTest, WaterFreezesAfterHalfASecond) {
    struct Row {
        const char* Name;
        int32_t LedgeFrom, LedgeTo, HogX;
        uint32_t Aim;
        int32_t Water;
    };
    // Across to water far off, and straight down from a ledge.
    for (const Row& R : {Row{"across", 59, 60, 60, 1200, 110}, Row{"down", 30, 51, 59, 2040, 125}}) {
        SCOPED_TRACE(R.Name);
        FillLand(R.LedgeFrom, 100, R.LedgeTo, LandH - 1, Rock);
        WaterLine = R.Water;
        const PGear G = Start(R.HogX, R.Aim, false);
        AddCollisionCircle(Hog);  // the resting hedgehog's stamp, which the head starts inside
        ASSERT_TRUE(UntilTarget(G));
        EXPECT_GT(G->Target.Y, WaterLine);
        const uint32_t Since = UntilMode(G, 5);
        const auto IceAtWater = [&] {
            // Ice grows from the surface up to 40 rows above it.
            for (int32_t y = WaterLine - 40; y <= std::min(WaterLine, LandH - 1); ++y)
                for (int32_t x = R.LedgeTo + 1; x < LandW; ++x)
                    if ((LandCollision[y][x] & lfIce) != 0) return true;
            return false;
        };
        while (GameTime - Since <= 501) {
            ASSERT_FALSE(IceAtWater()) << "no ice before half a second";
            Tick();
        }
        EXPECT_TRUE(IceAtWater());
        gearharness::FreeWorld();
        for (THedgehog& H : Team.Hedgehogs) H.Gear = nullptr;
        gearharness::MakeWorld(LandW, LandH);
    }
}

TEST_F(FreezerTest, HedgehogNearTheTargetFreezesOneStepEveryFiveTicks) {
    // The beam goes down into the floor beside the other hedgehog, not through it.
    const PGear G = Start(30, 1300);
    const PGear Other = AddHog(1, 60, 90, false);
    // Its own step thaws it a step every 10 ticks; left out here, the freezer's count shows alone.
    Other->StepHandler = [](PGear) {};
    int32_t& Frozen = Team.Hedgehogs[1].Effects[heFrozen];
    ASSERT_TRUE(UntilTarget(G));
    for (int i = 0; i < 100 && Frozen == 0; ++i) Tick();
    ASSERT_EQ(Frozen, 1);
    int Ticks = 0;
    while (Frozen < 256 && Ticks < 5000) {
        Tick();
        ++Ticks;
    }
    EXPECT_EQ(Ticks, 255 * 5);
    for (int i = 0; i < 4; ++i) Tick();
    EXPECT_EQ(Frozen, 256);
    Tick();
    EXPECT_EQ(Frozen, 199999) << "frozen solid";
    EXPECT_TRUE(Other->Awake);
    EXPECT_EQ(Team.Hedgehogs[0].Effects[heFrozen], 0) << "never its own hedgehog";
}

TEST_F(FreezerTest, AnAirMineFrozenNearTheBorderFallsInsteadOfSettingIntoTheLand) {
    const PGear G = Start(60, 1024);
    Hog->dX = zbFloatRaw(0, true);  // facing left, standing still
    const PGear Mine = Spawn(gtAirMine, 10, 80, zb_0, zb_0, 0, gstNoGravity);
    Mine->StepHandler = [](PGear) {};  // held in place: only the freezer acts on it here
    ASSERT_TRUE(UntilTarget(G));
    EXPECT_LT(G->Target.X, 60);
    // A hedgehog at the target, which the beam freezes a step on every fifth tick it holds it.
    const PGear Other = AddHog(1, G->Target.X, G->Target.Y, false);
    Other->StepHandler = [](PGear) {};
    const int32_t& Frozen = Team.Hedgehogs[1].Effects[heFrozen];
    UntilMode(G, 1);
    // The mine freezes on the tick at game time Since + 1001: put that on a fifth tick.
    const uint32_t FreezeAt = (GameTime + 20) / 5 * 5;
    G->ThrowPower = FreezeAt - 1001;
    while (GameTime < FreezeAt) Tick();
    const int32_t Before = Frozen;
    EXPECT_GT(Before, 0);
    Tick();
    EXPECT_NE(Mine->State & gstFrozen, 0u);
    EXPECT_EQ(Mine->State & (gstNoGravity | gstInvisible), 0u) << "it falls";
    EXPECT_EQ(Mine->Damage, 0);
    EXPECT_EQ(G->Target.X, AimNone) << "the beam starts again";
    EXPECT_EQ(Frozen, Before) << "and holds no target any more, so nothing freezes on that tick";
}

TEST_F(FreezerTest, AimingKeysRestartTheBeamSoNothingFreezes) {
    FillLand(150, 0, LandW - 1, 99, Rock);
    const PGear G = Start(30, 1024);
    G->Message = gmDown;
    for (int i = 0; i < 2000; ++i) {
        Tick();
        ASSERT_EQ(G->Target.X, AimNone);
        ASSERT_EQ(G->X, Hog->X) << "the head is sent out again from the hedgehog every tick";
    }
    for (int32_t y = 0; y < 100; ++y) ASSERT_EQ(LandCollision[y][150] & lfIce, 0);
}

TEST_F(FreezerTest, EndsOnAttackOrWhenTheHedgehogMovesOrIsGone) {
    struct Row {
        const char* Name;
        uint32_t Message;
        zbFloat HogDX;
        bool Driven, Ends;
    };
    for (const Row& R : {Row{"attack", gmAttack, zb_0, true, true}, Row{"sideways", 0, zb_0_01, true, true},
                         Row{"creeping", 0, zb_0_001, true, false}, Row{"not driven", 0, zb_0, false, true}}) {
        SCOPED_TRACE(R.Name);
        const PGear G = Start(60, 1024);
        const uint32_t Uid = G->Uid;
        G->Message = R.Message;
        Hog->dX = R.HogDX;
        if (!R.Driven) Hog->State &= ~gstHHDriven;
        doStepIceGun(G);
        EXPECT_EQ(FindByUid(Uid) == nullptr, R.Ends);
        gearharness::FreeWorld();
        for (THedgehog& H : Team.Hedgehogs) H.Gear = nullptr;
        gearharness::MakeWorld(LandW, LandH);
    }
    const uint32_t Lone = Spawn(gtIceGun, 100, 50)->Uid;
    EXPECT_EQ(RunUntilGone(Lone, 3), 1) << "a freezer without a hedgehog ends at once";
}

}  // namespace
