// The sine gun: the recoil, how far the energy carries the wave in air and in water, burning and
// stopping at land (and at solid land at once), the border, the world edges, and a shot without
// a direction.
#include "core/cmd_settings.h"
#include "core/random.h"
#include "core/utils.h"
#include "gear_step_fixture.h"
#include "gears/sine_gun.h"

namespace {

using namespace gearharness;

class SineGunTest : public GearStepTest {
  protected:
    static constexpr int32_t WideW = 1024, WideH = 512, LineY = 256;

    // A land wide and tall enough for the whole wave (it swings up to 128 pixels off its line).
    static void WideWorld() {
        gearharness::FreeWorld();
        gearharness::MakeWorld(WideW, WideH);
    }

    // A full-height wall one column wide.
    static void Wall(int32_t X, uint16_t Word = Rock) { FillLand(X, 0, X, WideH - 1, Word); }

    static bool WallBurnt(int32_t X) {
        for (int32_t y = 0; y < WideH; ++y)
            if (LandCollision[y][X] == 0) return true;
        return false;
    }

    // Fires a shot rightwards along LineY from X and lets it run its one tick of flight.
    static void FireRight(int32_t X) {
        const uint32_t Uid = Spawn(gtSineGunShot, X, LineY, zb_0_5, zb_0)->Uid;
        EXPECT_EQ(RunUntilGone(Uid, 3), 2) << "one start tick, one tick of flight";
    }
};

TEST_F(SineGunTest, TheWaveSwingsAcrossItsLineWiderAsTheEnergyRunsOut) {
    // In the open air every wave step costs 1 energy, so a shot of energy H0 ends after H0 steps
    // of half a pixel along its line; the log line of its deletion shows where the last step
    // took it and by how much it moved.
    struct Case {
        const char* Name;
        zbFloat dX, dY;
        int32_t H0;
    };
    const Case Cases[] = {
        // The second and last step swings (1 - (1/2)^2) x 128 = 96 pixels across.
        {"a rightward shot swings up and down", zb_1, zb_0, 2},
        {"a downward shot swings left and right", zb_0, zb_1, 2},
        // The phase moves on by the energy div 313: 1 after the first step, 1 after the second.
        {"the phase steps with the energy", zb_1, zb_0, 314},
    };
    const zbFloat MinusOne = zbFloatRaw(zb_1.Magnitude, true);
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        WideWorld();
        SeedRandom("sine wave", false);
        uint32_t Phase = RandomBelow(4096);
        for (int32_t Health = C.H0; Health > 1; --Health) Phase += static_cast<uint32_t>(Health / 313);
        // The offset across the line at a step with the given energy.
        const auto Across = [&](int32_t Health) {
            const zbFloat r = zbFloatDivInt(zbFloatFromInt(Health), C.H0);
            const zbFloat Amp = zbFloatMulInt(zb_1 - zbFloatSquare(r), 128);
            return zbFloatRaw(zbFloatMul(Amp, TableSine(static_cast<int32_t>(Phase % 4096 % 2048))).Magnitude,
                              Phase % 4096 < 2048);
        };
        // The across vector: (0, -1) for a rightward shot, (1, -0) for a downward one.
        const bool Right = !zbFloatIsZero(C.dX);
        const zbFloat PX = Right ? zb_0 : zb_1, PY = Right ? MinusOne : zbFloatRaw(0, true);
        const zbFloat Along = zbFloatFromInt(C.H0) * zb_0_5, Before = zbFloatFromInt(C.H0 - 1) * zb_0_5;
        const zbFloat BaseX = zbFloatFromInt(512) + (Right ? Along : zb_0),
                      BaseY = zbFloatFromInt(LineY) + (Right ? zb_0 : Along);
        const zbFloat PrevX = zbFloatFromInt(512) + (Right ? Before : zb_0),
                      PrevY = zbFloatFromInt(LineY) + (Right ? zb_0 : Before);
        const zbFloat X = BaseX + zbFloatMul(Across(1), PX), Y = BaseY + zbFloatMul(Across(1), PY);
        const zbFloat OldX = PrevX + zbFloatMul(Across(2), PX), OldY = PrevY + zbFloatMul(Across(2), PY);
        const std::string Expected = "(" + IntToText(zbFloatRound(X)) + "," + IntToText(zbFloatRound(Y)) + "), d(" +
                                     zbFloatDebugText(X - OldX) + "," + zbFloatDebugText(Y - OldY) + ")";

        const PGear Shot = Spawn(gtSineGunShot, 512, LineY, C.dX, C.dY);
        Shot->Hedgehog = nullptr;
        Shot->Health = C.H0;
        Shot->StepHandler = doStepSineGunShotWork;
        const uint32_t Uid = Shot->Uid;
        SeedRandom("sine wave", false);
        testing::internal::CaptureStdout();
        gearharness::Tick();
        const std::string Log = testing::internal::GetCapturedStdout();
        EXPECT_NE(Log.find("Delete: #" + std::to_string(Uid) + " " + Expected), std::string::npos) << Expected << "\n"
                                                                                                   << Log;
    }
}

TEST_F(SineGunTest, WaterStepsCostSixSoTheWaveEndsSoonerThere) {
    struct Row {
        int32_t SeaUntil;  // LeftX of a sea edge (0: no sea)
        int32_t WallX;
        bool Reached;
    };
    // From x = 20 the shot walks half a pixel per step: through the sea to 500 at 6 energy a
    // step leaves about 240 steps (120 pixels) of air.
    for (const Row& R : {Row{500, 560, true}, Row{500, 700, false}, Row{0, 700, true}}) {
        SCOPED_TRACE(testing::Message() << R.SeaUntil << " " << R.WallX);
        WideWorld();
        if (R.SeaUntil > 0) {
            WorldEdge = weSea;
            LeftX = R.SeaUntil;
        }
        Wall(R.WallX);
        FireRight(20);
        EXPECT_EQ(WallBurnt(R.WallX), R.Reached) << "a one-pixel wall is burnt through";
    }
}

TEST_F(SineGunTest, SecondContactInARowStopsItWithABurstAndSolidLandStopsItAtOnce) {
    struct Row {
        const char* Name;
        uint16_t Word;
        bool SolidFlag, Border;
        size_t MinFlames, MaxFlames;
    };
    // Land a hole cannot open is met again on the next step; solid land under the solid-land rule
    // stops the shot on the first; a border ends it without a burst when it leaves the land.
    for (const Row& R : {Row{"unburnable", lfIndestructible, false, false, 8, 9},
                         Row{"solid rule", Rock, true, false, 8, 8}, Row{"border", 0, false, true, 0, 0}}) {
        SCOPED_TRACE(R.Name);
        WideWorld();
        if (R.SolidFlag) GameFlags |= gfSolidLand;
        LandBorderActive = R.Border;
        if (R.Word != 0) Wall(300, R.Word);
        FireRight(100);
        if (R.Word != 0) {
            EXPECT_FALSE(WallBurnt(300)) << "nothing burnt";
        }
        const auto Flames = GearsOfKind(gtFlame);
        EXPECT_GE(Flames.size(), R.MinFlames);
        EXPECT_LE(Flames.size(), R.MaxFlames);
        for (const PGear F : Flames) EXPECT_LT(zbFloatRound(F->X), 300) << "the burst backs away from the wall";
    }
}

TEST_F(SineGunTest, WorldEdgesWrapTheLandTestsOrMirrorTheLine) {
    struct Row {
        TWorldEdge Edge;
        int32_t WallX;
        bool Burnt;
    };
    for (const Row& R : {Row{weWrap, 100, true}, Row{weBounce, 300, true}, Row{weNone, 100, false}}) {
        SCOPED_TRACE(R.Edge);
        WideWorld();
        WorldEdge = R.Edge;
        if (R.Edge != weNone) {
            RightX = 511;
            playWidth = 512;
        }
        Wall(R.WallX);
        FireRight(400);
        EXPECT_EQ(WallBurnt(R.WallX), R.Burnt);
    }
}

TEST_F(SineGunTest, RecoilThrowsTheHedgehogBackAgainstTheLineOfFire) {
    Floor(100);
    const PGear Hog = AddHog(0, 60, 80, true);
    const PGear Shot = Spawn(gtSineGunShot, 70, 80, zb_0_5, Neg(zb_0_25));
    Shot->Hedgehog = &Team.Hedgehogs[0];
    doStepSineGunShot(Shot);
    EXPECT_EQ(Shot->dX, zb_0_5) << "the shot keeps its own speed";
    EXPECT_EQ(Shot->dY, Neg(zb_0_25));
    EXPECT_EQ(Hog->dX, Neg(zb_0_5));
    EXPECT_EQ(Hog->dY, zb_0_25);
    EXPECT_EQ(Shot->StepHandler, doStepSineGunShotWork);
}

TEST_F(SineGunTest, AShotWithoutADirectionEndsWhereItIs) {
    // The smallest speed a script can give still has a direction; none at all has not.
    for (const zbFloat Speed : {zb_0, zbFloatRaw(1, true)}) {
        const uint32_t Uid = Spawn(gtSineGunShot, 100, 50, Speed, zb_0)->Uid;
        EXPECT_EQ(RunUntilGone(Uid, 3), 2);
    }
}

TEST_F(SineGunTest, AScriptsBoundlessEnergyBetweenBouncingEdgesStillEndsTheFlight) {
    WorldEdge = weBounce;
    LeftX = 20;
    RightX = 200;
    const PGear Shot = Spawn(gtSineGunShot, 100, 64, zb_0_5, zb_0);
    Shot->Health = INT32_MAX;
    EXPECT_EQ(RunUntilGone(Shot->Uid, 3), 2);
}

}  // namespace
