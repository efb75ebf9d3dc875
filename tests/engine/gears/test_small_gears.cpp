// Snowball, grave, add-ammo mixing and the generic fallers.
#include <utility>
#include <vector>

#include "core/random.h"
#include "gear_step_fixture.h"
#include "gears/add_ammo.h"

namespace {

using gearharness::GearsOfKind;
using gearharness::Spawn;

TEST_F(GearStepTest, SnowballPushesWhatItTouchesWhenItHitsLand) {
    Floor(100);
    // A barrel beside the impact, asleep until pushed.
    const PGear Barrel = Spawn(gtExplosives, 140, 84);
    AddCollisionCircle(Barrel);
    Barrel->Awake = false;
    // Only the push is under test here: a resting barrel's own step cancels a slow sideways push
    // in the same tick, so the barrel does not run its step.
    Barrel->StepHandler = [](PGear) {};
    const PGear Ball = Spawn(gtSnowball, 128, 100 - 4, zb_0_3, zb_0_4);
    const uint32_t Uid = Ball->Uid;
    gearharness::Tick();
    EXPECT_EQ(gearharness::FindByUid(Uid), nullptr);
    EXPECT_TRUE(Barrel->Awake);
    EXPECT_FALSE(Barrel->dX.IsNeg);
    EXPECT_NE(Barrel->dX.Magnitude, 0u);
    // No damage from a snowball.
    EXPECT_EQ(Barrel->Damage, 0);
    // A snowball that meets nothing keeps flying.
    const PGear Free = Spawn(gtSnowball, 60, 20, zb_0_3, zb_0);
    gearharness::Run(5);
    EXPECT_NE(gearharness::FindByUid(Free->Uid), nullptr);
}

TEST_F(GearStepTest, GraveDropsBouncesAndSleeps) {
    Floor(100);
    const PGear Grave = Spawn(gtGrave, 128, 60);
    bool SawBounce = false;
    for (int i = 0; i < 2000 && Grave->Awake; ++i) {
        const zbFloat Before = Grave->dY;
        gearharness::Tick();
        if (!Before.IsNeg && Grave->dY.IsNeg && !SawBounce) {
            SawBounce = true;
            // The bounce keeps 0.6 of the speed (then gravity acts within the same tick).
            EXPECT_EQ(Grave->dY, -Before * Grave->Elasticity + Gravity);
        }
        EXPECT_EQ(Grave->X, zbFloatFromInt(128));
    }
    EXPECT_TRUE(SawBounce);
    EXPECT_FALSE(Grave->Awake);
    EXPECT_EQ(zbFloatRound(Grave->Y), 100 - 10 - 1 + 1);
    // A destroy request removes it once it is stepped.
    Grave->Awake = true;
    Grave->Message |= gmDestroy;
    gearharness::Tick();
    EXPECT_TRUE(GearsOfKind(gtGrave).empty());
}

// The mix: GameTime, then eight words of every gear's raw magnitudes, in list order.
uint32_t ExpectedMix(uint32_t Start, uint32_t Time, const std::vector<PGear>& Gears) {
    uint32_t C = Start ^ Time;
    for (const PGear G : Gears)
        for (const zbFloat V : {G->X, G->dX, G->Y, G->dY})
            C ^= static_cast<uint32_t>(V.Magnitude >> 32) ^ static_cast<uint32_t>(V.Magnitude);
    return C;
}

TEST_F(GearStepTest, AddAmmoMixesTheWorldIntoTheChecksum) {
    const PGear A = Spawn(gtGrenade, 30, 20, zbFloatRaw(0x123456789, true), zb_0_25, 0, gstNoGravity);
    A->Awake = false;
    const PGear Faller = Spawn(gtGenericFaller, 200, 20, zb_0, zb_0, 0xFFFFFFFF, gsttmpFlag | gstInvisible);
    Faller->Tag = 1;
    Faller->Awake = false;
    const PGear Add = Spawn(gtAddAmmo, 100, 50, zb_0, zb_0, 0, gstInvisible);
    Add->Hedgehog = nullptr;
    DesyncChecksum = 0xABCDEF;
    const uint32_t Start = DesyncChecksum;
    const std::vector<PGear> Order = {A, Faller, Add};
    const uint32_t Expected = ExpectedMix(Start, GameTime, Order);
    gearharness::Tick();
    EXPECT_EQ(DesyncChecksum, Expected);
    EXPECT_TRUE(GearsOfKind(gtAddAmmo).empty());
    EXPECT_EQ(Faller->State & gsttmpFlag, 0u);

    // The sign flags take no part; a flipped sign gives the same checksum.
    const PGear Add2 = Spawn(gtAddAmmo, 100, 50, zb_0, zb_0, 0, gstInvisible);
    A->dX.IsNeg = !A->dX.IsNeg;
    const uint32_t Expected2 = ExpectedMix(DesyncChecksum, GameTime, {A, Faller, Add2});
    gearharness::Tick();
    EXPECT_EQ(DesyncChecksum, Expected2);
}

TEST_F(GearStepTest, AddAmmoFeedsTheGeneratorGearByGearInListOrder) {
    // The same three gears, in one list order or the other: the checksum they leave is the same,
    // but the generator takes it after every gear, so what it draws next differs.
    const auto DrawAfterMix = [this](bool Swapped) {
        TearDown();
        SetUp();
        const PGear A = Spawn(gtGrenade, 30, 20, zbFloatRaw(0x123456789, true), zb_0_25, 0, gstNoGravity);
        const PGear B = Spawn(gtGrenade, 90, 40, zb_0, zbFloatRaw(0x9876543), 0, gstNoGravity);
        A->Awake = B->Awake = false;
        // A before B, or after it.
        A->ZOrder = Swapped ? 402 : 400;
        B->ZOrder = 401;
        for (const PGear G : {A, B}) {
            UnlinkGear(G);
            InsertGearByZ(G);
        }
        const PGear Add = Spawn(gtAddAmmo, 100, 50, zb_0, zb_0, 0, gstInvisible);
        Add->Hedgehog = nullptr;
        DesyncChecksum = 0;
        SeedRandom("add ammo order", false);
        gearharness::Tick();
        // The generator's next 64 numbers, which read every cell the mix wrote.
        std::vector<uint32_t> Draws;
        for (int i = 0; i < 64; ++i) Draws.push_back(RandomBelow(0x40000000));
        return std::pair{DesyncChecksum, Draws};
    };
    const auto Plain = DrawAfterMix(false), Again = DrawAfterMix(false), Swapped = DrawAfterMix(true);
    EXPECT_EQ(Again, Plain);
    EXPECT_EQ(Swapped.first, Plain.first);
    EXPECT_NE(Swapped.second, Plain.second);
}

TEST_F(GearStepTest, AddAmmoWaitsItsDelay) {
    const PGear Add = Spawn(gtAddAmmo, 100, 50, zb_0, zb_0, 30, gstInvisible);
    EXPECT_EQ(gearharness::RunUntilGone(Add->Uid, 100), 31);
}

TEST_F(GearStepTest, GenericFallersAreThrownBackIntoThePlayArea) {
    const struct {
        int32_t X, Y;
        int32_t Tag;
        uint32_t Time;
        bool Respawns;
    } Cases[] = {
        {LandW + 5, 50, 0, 1, true},  // right of the play area, any tick
        {100, -5, 0, 1, true},        // above the top
        {-5, 50, 1, 256, true},       // left, on a 256th tick, for a crate faller
        {-5, 50, 1, 255, false},      // left, on another tick
        {-5, 50, 0, 256, false},      // left, not a crate faller
    };
    for (const auto& C : Cases) {
        const PGear F = Spawn(gtGenericFaller, 0, 0, zb_0, zb_0, 0xFFFFFFFF, gsttmpFlag | gstNoGravity);
        F->X = zbFloatFromInt(C.X);
        F->Y = zbFloatFromInt(C.Y);
        F->Tag = C.Tag;
        GameTime = C.Time;
        doStepGenericFaller(F);
        const int32_t x = zbFloatRound(F->X), y = zbFloatRound(F->Y);
        const bool Inside = x >= LeftX && x < RightX && y >= TopY && y < LAND_HEIGHT;
        EXPECT_EQ(Inside, C.Respawns) << C.X << "," << C.Y << " tick " << C.Time;
        if (C.Respawns) {
            EXPECT_LE(zbFloatAbs(F->dX), zb_90);
            EXPECT_LE(zbFloatAbs(F->dY), zb_90);
        }
        FreeGears();
    }
    // A faller with a life runs out.
    const PGear F = Spawn(gtGenericFaller, 50, 50, zb_0, zb_0, 3, gsttmpFlag);
    EXPECT_EQ(gearharness::RunUntilGone(F->Uid, 10), 4);
}

}  // namespace
