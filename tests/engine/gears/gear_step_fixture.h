// A gear-step test: the harness world on a 256 x 128 land, and a team whose first hedgehog can be
// put on the field and made current.
#pragma once

#include <gtest/gtest.h>

#include "../../support/gear_harness.h"

class GearStepTest : public ::testing::Test, protected gearharness::TOneTeam {
  protected:
    static constexpr int32_t LandW = 256, LandH = 128;
    static constexpr uint16_t Rock = lfBasic;

    void SetUp() override {
        gearharness::MakeWorld(LandW, LandH);
        JoinTeam();
    }

    void TearDown() override {
        LeaveTeam();
        gearharness::FreeWorld();
    }

    // Frees every gear on the field; the test team's hedgehogs forget theirs, as the teams of a
    // game do.
    void FreeGears() {
        FreeGearList();
        for (THedgehog& Hog : Team.Hedgehogs) Hog.Gear = nullptr;
    }

    // Hedgehog I on the field at (X, Y), current when asked.
    PGear AddHog(int I, int32_t X, int32_t Y, bool MakeCurrent) {
        const PGear G = AddGear(X, Y, gtHedgehog, 0, zb_0, zb_0, 0);
        G->Hedgehog = &Team.Hedgehogs[I];
        Team.Hedgehogs[I].Gear = G;
        if (MakeCurrent) gearharness::MakeCurrentAsATurnDoes(G);
        return G;
    }

    // A floor of solid land from row Top to the bottom.
    static void Floor(int32_t Top, uint16_t Word = Rock) { gearharness::FillLand(0, Top, LandW - 1, LandH - 1, Word); }

    // A fresh field on which hedgehog 0 carries a hundred grenades and two of Ride, with Ride
    // selected. The hedgehog reads Store until the test clears its AmmoSlots.
    THedgehog& RestartCarryingGrenadesAnd(TAmmoType Ride, THHAmmo& Store) {
        TearDown();
        SetUp();
        Store = THHAmmo{};
        Store[AmmoProps[amGrenade].Slot][0] = TAmmo{.Count = 100, .AmmoType = amGrenade};
        Store[AmmoProps[Ride].Slot][0] = TAmmo{.Count = 2, .AmmoType = Ride};
        THedgehog& H = Team.Hedgehogs[0];
        H.AmmoSlots = &Store;
        H.CurAmmoType = Ride;
        return H;
    }
};

// Gears that seek hedgehogs (mines, creepers) on a floor at row 100; they find the test team
// through the game's team slots. No turn is running.
class SeekerTest : public GearStepTest {
  protected:
    void SetUp() override {
        GearStepTest::SetUp();
        Floor(100);
        TurnTimeLeft = 0;
        TeamSlots[0] = &Team;
        TeamsCount = 1;
        Team.TotalHealth = 100;
    }
    void TearDown() override {
        TeamSlots[0] = nullptr;
        TeamsCount = 0;
        GearStepTest::TearDown();
    }

    // A fresh field on a world with the given edge, a long turn running.
    void RestartInTurn(TWorldEdge Edge) {
        TearDown();
        SetUp();
        WorldEdge = Edge;
        TurnTime = 10000;
        TurnTimeLeft = 10000;
    }
};

// Where hedgehog 0 stands (on the floor) for a seeker near the left to head for it: the right
// way on a plain world, the shorter way over the left edge on a wrapping one.
struct TShorterWayCase {
    const char* Name;
    TWorldEdge Edge;
    int32_t HogX;
    bool Right;
};
inline constexpr TShorterWayCase ShorterWayCases[] = {
    {"plain world, hedgehog to the right", weNone, 200, true},
    {"wrapping world, shorter over the left edge", weWrap, 240, false},
};

inline zbFloat Neg(zbFloat V) {
    return zbFloatRaw(V.Magnitude, true);
}
inline zbFloat zb_0_05() {
    return zb_0_1 / 2;
}
inline zbFloat zb_0_04() {
    return zb_0_2 / 5;
}
