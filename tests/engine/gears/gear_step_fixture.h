// A gear-step test: the harness world on a 256 x 128 land, and a team whose first hedgehog can be
// put on the field and made current.
#pragma once

#include <gtest/gtest.h>

#include "../../support/gear_harness.h"

class GearStepTest : public ::testing::Test {
  protected:
    static constexpr int32_t LandW = 256, LandH = 128;
    static constexpr uint16_t Rock = lfBasic;

    void SetUp() override {
        gearharness::MakeWorld(LandW, LandH);
        Clan.Teams[0] = &Team;
        Clan.TeamCount = 1;
        Team.Clan = &Clan;
        for (THedgehog& Hog : Team.Hedgehogs) Hog.Team = &Team;
    }

    void TearDown() override {
        for (THedgehog& Hog : Team.Hedgehogs) {
            Hog.Gear = nullptr;
            delete Hog.HiddenGear;
            Hog.HiddenGear = nullptr;
        }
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
        if (MakeCurrent) CurrentHedgehog = &Team.Hedgehogs[I];
        return G;
    }

    // A floor of solid land from row Top to the bottom.
    static void Floor(int32_t Top, uint16_t Word = Rock) { gearharness::FillLand(0, Top, LandW - 1, LandH - 1, Word); }

    TClan Clan;
    TTeam Team;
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
