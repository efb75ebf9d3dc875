// The start and finish timer gears: the finish fades out, then sends its closing messages to a
// front end listening on loopback and ends the run; the start shows its caption with one draw.
#include <string>
#include <vector>

#include "core/game.h"
#include "core/link.h"
#include "core/locale.h"
#include "core/random.h"
#include "gear_step_fixture.h"
#include "presentation/world_frame.h"
#include "support/loopback_link.h"

namespace {

using gearharness::FindByUid;
using gearharness::Spawn;
using gearharness::Tick;

using Bytes = std::vector<uint8_t>;

// The bytes of one stamped message: length, text, low 16 bits of the game time big-endian.
Bytes Stamped(char Letter, uint32_t Time) {
    return {3, static_cast<uint8_t>(Letter), static_cast<uint8_t>((Time >> 8) & 0xFF),
            static_cast<uint8_t>(Time & 0xFF)};
}

class GameTimerTest : public GearStepTest {
  protected:
    void SetUp() override {
        GearStepTest::SetUp();
        InitIpcModule();
        ASSERT_TRUE(FrontEnd.ConnectThroughLinkModule());
    }
    void TearDown() override {
        FreeIpcModule();
        GearStepTest::TearDown();
    }

    Bytes Received(int WaitMs = 100) { return FrontEnd.ReadBytes(WaitMs); }

    zbtest::LoopbackFrontEnd FrontEnd;
};

TEST_F(GameTimerTest, FinishFadesAtTwoThousandAndEndsTheRunAtThreeThousand) {
    struct Case {
        const char* Name;
        bool LuaUsed;
        std::string Letters;
    };
    for (const Case& C : {Case{"plain game", false, "Nq"}, Case{"after a Lua command", true, "Nmq"}}) {
        SCOPED_TRACE(C.Name);
        LuaCommandUsed = C.LuaUsed;
        EngineState = esRunning;
        FadeEffectKind = 0;
        FadeEffectLevel = 500;
        FadeEffectRate = 0;
        const uint32_t Start = GameTime;
        const uint32_t Uid = Spawn(gtATFinishGame, 0, 0, zb_0, zb_0, 3000)->Uid;
        for (int i = 1; i < 2000; ++i) Tick();
        EXPECT_EQ(FadeEffectKind, 0) << "no fade before tick 2000";
        Tick();
        EXPECT_EQ(FadeEffectKind, 2);
        EXPECT_EQ(FadeEffectLevel, 0);
        EXPECT_EQ(FadeEffectRate, 1);
        for (int i = 2001; i < 3000; ++i) Tick();
        EXPECT_EQ(EngineState, esRunning);
        EXPECT_NE(FindByUid(Uid), nullptr);
        EXPECT_TRUE(Received(30).empty()) << "nothing is sent before the last tick";
        Tick();
        EXPECT_EQ(EngineState, esExit);
        EXPECT_EQ(FindByUid(Uid), nullptr);
        // Every letter is stamped with the tick the timer ran out on and carries nothing else.
        Bytes Expected;
        for (const char L : C.Letters) {
            const Bytes One = Stamped(L, Start + 2999);
            Expected.insert(Expected.end(), One.begin(), One.end());
        }
        EXPECT_EQ(Received(), Expected);
    }
}

// Generator steps taken by a start timer's last tick, with Texts round-start texts in the locale.
int StepsOfCaptionTick(int Texts) {
    EventTextCounts[eidRoundStart] = Texts;
    for (int i = 0; i < Texts; ++i) EventTexts[eidRoundStart][static_cast<size_t>(i)] = "Go " + std::to_string(i);
    const uint32_t Uid = Spawn(gtATStartGame, 0, 0, zb_0, zb_0, 3)->Uid;
    for (int i = 0; i < 2; ++i) {
        Tick();
        EXPECT_FALSE(AllGearsIdle);
        EXPECT_NE(FindByUid(Uid), nullptr);
    }
    const int Before = RandomRingIndex();
    Tick();
    EXPECT_EQ(FindByUid(Uid), nullptr);
    ClearLocaleTables();
    return (RandomRingIndex() - Before + 256) % 256;
}

TEST_F(GameTimerTest, StartTimerBusiesTheTurnAndDrawsOnceForItsCaptionWhenThereIsText) {
    SeedRandom("timers", false);
    const int Base = StepsOfCaptionTick(0);
    // One draw is two steps of the ring, with one text as with several.
    for (const int Texts : {1, 3}) {
        SeedRandom("timers", false);
        EXPECT_EQ(StepsOfCaptionTick(Texts), Base + 2) << Texts << " texts";
    }
    EXPECT_TRUE(Received(30).empty());
}

TEST_F(GameTimerTest, TimerGearsMadeWithZeroActAtOnce) {
    EngineState = esRunning;
    LuaCommandUsed = false;
    const uint32_t Start = Spawn(gtATStartGame, 0, 0)->Uid;
    const uint32_t Finish = Spawn(gtATFinishGame, 0, 0)->Uid;
    Tick();
    EXPECT_EQ(FindByUid(Start), nullptr);
    EXPECT_EQ(FindByUid(Finish), nullptr);
    EXPECT_EQ(EngineState, esExit);
}

}  // namespace
