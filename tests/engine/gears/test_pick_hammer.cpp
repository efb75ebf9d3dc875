// The pick hammer: sinking through rock with the hedgehog riding above it, unharmed by its own
// blasts, stopping at indestructible land, and its ways of ending.
#include "gear_step_fixture.h"
#include "gears/pick_hammer.h"

namespace {

using gearharness::FindByUid;
using gearharness::Spawn;
using gearharness::Tick;

class PickHammerTest : public GearStepTest {
  protected:
    void SetUp() override {
        GearStepTest::SetUp();
        TurnTimeLeft = 1000000;
    }

    // A driven, current hedgehog standing on the floor at column 128, and its hammer below it.
    PGear Start(int32_t FloorTop) {
        Hog = AddHog(0, 128, FloorTop - 10, true);
        Hog->State |= gstHHDriven | gstAttacking;
        Hog->Health = 100;
        const PGear Hammer = Spawn(gtPickHammer, 128, FloorTop - 1);
        Hammer->Hedgehog = &Team.Hedgehogs[0];
        return Hammer;
    }

    PGear Hog = nullptr;
};

TEST_F(PickHammerTest, SinksThroughRockCarryingAnUnharmedHedgehog) {
    Floor(60);
    const PGear Hammer = Start(60);
    const uint32_t Uid = Hammer->Uid;
    const int32_t StartY = zbFloatRound(Hammer->Y);
    for (int i = 0; i < 1500; ++i) {
        Tick();
        ASSERT_NE(FindByUid(Uid), nullptr) << "tick " << i;
        EXPECT_EQ(Hog->Y, Hammer->Y - zbFloatFromInt(9)) << "tick " << i;
    }
    EXPECT_GT(zbFloatRound(Hammer->Y), StartY + 20) << "it sank through the rock";
    EXPECT_EQ(Hog->Health, 100);
    EXPECT_EQ(Hog->Damage, 0) << "its own blasts never hurt the rider";
    EXPECT_EQ(LandCollision[StartY + 10][128], 0) << "the shaft is open behind it";
}

TEST_F(PickHammerTest, StartCutsTheShaftTopInNineRows) {
    Floor(60);
    const PGear Hammer = Start(60);
    const int32_t x = zbFloatRound(Hammer->X), y = zbFloatRound(Hammer->Y);
    ASSERT_EQ(y, 59);
    Tick();
    // Rows y - 18, y - 16, ..., y - 2, each cut 3 rows up and down: the ninth reaches row y + 1.
    EXPECT_EQ(LandCollision[y + 1][x], 0);
    EXPECT_EQ(LandCollision[y + 2][x], lfBasic | lfDamaged) << "the burnt rim below the cut";
}

TEST_F(PickHammerTest, NeverSinksIntoIndestructibleLandButKeepsCutting) {
    Floor(60);
    gearharness::FillLand(0, 80, LandW - 1, LandH - 1, lfBasic | lfIndestructible);
    const PGear Hammer = Start(60);
    const uint32_t Uid = Hammer->Uid;
    for (int i = 0; i < 3000; ++i) {
        Tick();
        ASSERT_NE(FindByUid(Uid), nullptr) << "tick " << i;
        ASSERT_LT(zbFloatRound(Hammer->Y), 80) << "tick " << i;
    }
    EXPECT_NE(LandCollision[80][128], 0) << "the hard layer is still whole";
}

TEST_F(PickHammerTest, EndsOnTheTickAfterAttackOrWaterAndAtOnceWithoutARider) {
    struct Case {
        const char* Name;
        int PrepareTicks;  // ticks run before the trigger
        void (*Trigger)(PGear Hammer, PGear Hog);
        int EndsWithin;  // ticks after the trigger
    };
    const Case Cases[] = {
        {"attack pressed again", 10, [](PGear H, PGear) { H->Message |= gmAttack; }, 1},
        {"sinking below the water line", 2,
         [](PGear H, PGear) {
             gearharness::FillLand(0, 0, LandW - 1, LandH - 1, 0);
             WaterLine = zbFloatRound(H->Y) - 1;
         },
         2},
        {"hedgehog no longer driven", 5, [](PGear, PGear Rider) { Rider->State &= ~gstHHDriven; }, 1},
        {"rider's gear gone", 5, [](PGear H, PGear) { H->Hedgehog = nullptr; }, 1},
        {"destroy requested", 5, [](PGear H, PGear) { H->Message |= gmDestroy; }, 1},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TearDown();
        SetUp();
        Floor(100);
        const PGear Hammer = Start(100);
        const uint32_t Uid = Hammer->Uid;
        for (int i = 0; i < C.PrepareTicks; ++i) Tick();
        ASSERT_NE(FindByUid(Uid), nullptr);
        C.Trigger(Hammer, Hog);
        // One tick sees the trigger; the gear may be gone then or on the next.
        int Ticks = 0;
        while (FindByUid(Uid) != nullptr && Ticks < 10) {
            Tick();
            ++Ticks;
        }
        EXPECT_LE(Ticks, C.EndsWithin + 1);
        EXPECT_EQ(FindByUid(Uid), nullptr);
        EXPECT_EQ(Hog->State & gstAttacking, 0u) << "the attack was concluded";
    }
}

TEST_F(PickHammerTest, AScriptMadeHammerWithoutAHedgehogEndsQuietly) {
    Floor(100);
    const PGear Hammer = Spawn(gtPickHammer, 128, 99);
    const uint32_t Uid = Hammer->Uid;
    Tick();
    EXPECT_EQ(FindByUid(Uid), nullptr);
}

}  // namespace
