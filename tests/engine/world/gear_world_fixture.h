// A small world for the gear, collision and edge tests: fresh game variables, an empty land of
// 128 x 64 with the whole land as play area, an empty gear list and circle table, and a team of
// hedgehogs that tests can make current.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/commands.h"
#include "core/errors.h"
#include "core/random.h"
#include "core/utils.h"
#include "core/variables.h"
#include "gears/step_table.h"
#include "support/gear_harness.h"
#include "terrain/land.h"
#include "terrain/land_gen.h"
#include "world/ammo.h"
#include "world/collisions.h"
#include "world/gears.h"
#include "world/hedgehog.h"
#include "world/teams.h"

class GearWorldTest : public ::testing::Test, protected gearharness::TOneTeam {
  protected:
    static constexpr int32_t LandW = 128, LandH = 64;

    void SetUp() override {
        gearharness::MakeWorld(LandW, LandH, "gear world");
        WaterLine = 100000;
        JoinTeam();
    }

    void TearDown() override {
        LeaveTeam();
        gearharness::FreeWorld();
    }

    // A gear made without any log line or hook, for tests that need many plain records.
    static TGear PlainGear(TGearType Kind, int32_t X, int32_t Y, int32_t Radius, uint32_t Uid = 0) {
        TGear G;
        G.GearType = Kind;
        G.X = zbFloatFromInt(X);
        G.Y = zbFloatFromInt(Y);
        G.Radius = Radius;
        G.Uid = Uid;
        return G;
    }

    // Adds a gear quietly (the log lines go to standard output) and returns it.
    static PGear Add(TGearType Kind, int32_t X, int32_t Y, uint32_t Timer = 0, uint32_t State = 0) {
        return AddGear(X, Y, Kind, State, zb_0, zb_0, Timer);
    }

    // Gives hedgehog I a gear at (X, Y) through AddGear and makes it current when asked.
    PGear AddHog(int I, int32_t X, int32_t Y, bool MakeCurrent = false) {
        ForgetFreedHogGears();
        const PGear G = AddGear(X, Y, gtHedgehog, 0, zb_0, zb_0, 0);
        G->Hedgehog = &Team.Hedgehogs[I];
        Team.Hedgehogs[I].Gear = G;
        if (MakeCurrent) gearharness::MakeCurrentAsATurnDoes(G);
        return G;
    }

    // Cases free the gear list between them while the fixture's team lives on: a hedgehog whose
    // gear is no longer listed must not be read through (AddGear looks at the current one's gear).
    void ForgetFreedHogGears() {
        for (THedgehog& Hog : Team.Hedgehogs) {
            bool Listed = false;
            for (PGear G = GearListHead; G != nullptr && !Listed; G = G->Next) Listed = G == Hog.Gear;
            if (!Listed) Hog.Gear = nullptr;
        }
    }

    // Store packed with endless bazookas and skips, and nothing else.
    static void StockBazookasAndSkips(THHAmmo& Store) {
        std::array<TAmmo, amCount> Ammos{};
        for (TAmmoType A : {amBazooka, amSkip}) {
            Ammos[A].AmmoType = A;
            Ammos[A].Count = AMMO_INFINITE;
        }
        PackAmmoIntoStore(Store, Ammos);
    }

    static std::vector<PGear> ListOrder() {
        std::vector<PGear> Out;
        for (PGear G = GearListHead; G != nullptr; G = G->Next) Out.push_back(G);
        return Out;
    }

    // The list is well linked both ways and sorted by ZOrder.
    static void ExpectListConsistent() {
        PGear Prev = nullptr;
        for (PGear G = GearListHead; G != nullptr; G = G->Next) {
            EXPECT_EQ(G->Prev, Prev);
            if (Prev != nullptr) {
                EXPECT_LE(Prev->ZOrder, G->ZOrder);
            }
            Prev = G;
        }
    }

    static uint16_t& W(int32_t X, int32_t Y) { return LandCollision[Y][X]; }
    static void Fill(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint16_t Word) {
        for (int32_t Y = Y1; Y <= Y2; ++Y)
            for (int32_t X = X1; X <= X2; ++X) LandCollision[Y][X] = Word;
    }
};

// Plain rules on the small world: full damage, no game flags, no vampirism, no world edge; they
// are put back afterwards for the tests that run next in the same process.
class PlainRulesTest : public GearWorldTest {
  protected:
    void SetUp() override {
        GearWorldTest::SetUp();
        UsePlainRules();
    }
    void TearDown() override {
        UsePlainRules();
        GearWorldTest::TearDown();
    }
    static void UsePlainRules() {
        DamagePercent = 100;
        DamageFactor = zb_1;
        GameFlags = 0;
        VampiricOn = false;
        WorldEdge = weNone;
    }
};

// A hedgehog's turn on the small world: a floor from row FloorY down, the test team active in a
// turn that does not run out, and every input allowed.
class HogTurnTest : public GearWorldTest {
  protected:
    static constexpr int32_t FloorY = 50;  // first solid row of the floor

    void SetUp() override {
        GearWorldTest::SetUp();
        InitHedgehogModule();
        Fill(0, FloorY, LandW - 1, LandH - 1, lfBasic);
        ActiveTeam = &Team;
        TurnTimeLeft = 1000000;
        GameTime = 1;
        PlayerInputMask = 0xFFFFFFFF;
    }
    void TearDown() override {
        ActiveTeam = nullptr;
        GearWorldTest::TearDown();
    }
};

inline bool FatalExit(int Status) {
    return WIFEXITED(Status) && WEXITSTATUS(Status) >= 52;
}
