// Damage scaling and health gains: the modifiers in their order, and the health limit.
#include <gtest/gtest.h>

#include "config_fixture.h"
#include "world/explosions.h"

namespace {

// Links a victim hedgehog and its gear in both directions, since ScaleDamage is given the gear and
// AddHogHealth the hedgehog. No land or gear list is needed.
class DamageTest : public ConfigTest {
  protected:
    void SetUp() override {
        ConfigTest::SetUp();
        Gear.GearType = gtHedgehog;
        Gear.Hedgehog = &Victim;
        Victim.Gear = &Gear;
    }
    void TearDown() override {
        // It may still point at Attacker, a member that dies with the fixture.
        CurrentHedgehog = nullptr;
        ConfigTest::TearDown();
    }
    TGear Gear;
    THedgehog Victim, Attacker;
};

TEST_F(DamageTest, ScaledDamageFollowsTheModifiers) {
    struct Case {
        const char* Name;
        int32_t Damage, Percent;
        zbFloat Factor;
        bool KingAttacks, KingVictim, FrozenVictim;
        TGearType Kind;
        int32_t Expected;
    };
    // Fractions are dropped at the end: 7 halved for a frozen hedgehog is 3.5 and gives 3, and 33
    // at 50 percent is 16.5 and gives 16.
    const Case Cases[] = {
        // 1000 x 0.01 lands just above 10 (0.01 is stored a little high), not just below it.
        {"plain", 10, 100, zb_1, false, false, false, gtHedgehog, 10},
        {"extra damage", 10, 100, zb_1_5, false, false, false, gtHedgehog, 15},
        {"king attacks", 10, 100, zb_1, true, false, false, gtHedgehog, 15},
        {"king victim", 10, 100, zb_1, false, true, false, gtHedgehog, 5},
        {"frozen victim", 7, 100, zb_1, false, false, true, gtHedgehog, 3},
        {"frozen barrel is no hedgehog", 7, 100, zb_1, false, false, true, gtExplosives, 7},
        {"half damage scheme", 33, 50, zb_1, false, false, false, gtHedgehog, 16},
        {"one point", 1, 100, zb_1, false, false, false, gtMine, 1},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        DamagePercent = C.Percent;
        DamageFactor = C.Factor;
        Attacker.IsKing = C.KingAttacks;
        CurrentHedgehog = &Attacker;
        Victim.IsKing = C.KingVictim;
        // Written on every row, so a frozen row does not carry over. The barrel row keeps this
        // effect and changes only the gear type, which leaves its 7 points whole.
        Victim.Effects[heFrozen] = C.FrozenVictim ? 256 : 0;
        Gear.GearType = C.Kind;
        EXPECT_EQ(ScaleDamage(C.Damage, &Gear), C.Expected);
    }
}

TEST_F(DamageTest, HealthGainsStopAtTheLimit) {
    struct Case {
        int32_t Health, Amount, Gained, After;
    };
    // The return value is the health really gained: from 0x0FFFFFF0 only 15 of 100 points fit
    // under 0x0FFFFFFF. Zero and negative amounts change nothing. In the last row the plain sum
    // would overflow int32_t, yet the gain must be 0.
    for (const Case& C :
         {Case{0x0FFFFFF0, 100, 15, 0x0FFFFFFF}, Case{50, 25, 25, 75}, Case{50, 0, 0, 50}, Case{50, -5, 0, 50},
          Case{-10, 5, 0x0FFFFFFF + 10, 0x0FFFFFFF}, Case{0x0FFFFFFF, 0x7FFFFFFF, 0, 0x0FFFFFFF}}) {
        SCOPED_TRACE(std::to_string(C.Health) + " + " + std::to_string(C.Amount));
        Gear.Health = C.Health;
        EXPECT_EQ(AddHogHealth(&Victim, C.Amount), C.Gained);
        EXPECT_EQ(Gear.Health, C.After);
    }
}

}  // namespace
