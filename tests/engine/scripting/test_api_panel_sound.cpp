// Sounds, voices and stored variables from scripts: the sound mask, voices queued for a
// hedgehog's team past the mask, and variable requests that are refused whole rather than sent
// garbled, or answered at once when no front end could ever answer.
#include <gtest/gtest.h>

#include "api3_fixture.h"
#include "core/entry.h"
#include "core/link.h"
#include "presentation/camera.h"
#include "presentation/sound.h"
#include "presentation/world_frame.h"

namespace {

using namespace gearharness;

// Turns sound on with the real sound module, and keeps the voice queue empty before and after each
// test. SoundEnabled is a global that outlives the fixture, so its old value is kept and put back.
class Api3SoundTest : public Api3Test {
  protected:
    void SetUp() override {
        Api3Test::SetUp();
        SavedSoundEnabled = SoundEnabled;
        SoundEnabled = true;
        InitModules({modSound});  // the sound output that takes the script's requests
        // An empty queue lets the tests name slots by index: the first voice queued lands in slot
        // 0.
        VoiceQueue.fill(TVoiceQueueEntry{});
    }
    void TearDown() override {
        // Queue entries hold plain pointers to voicepacks, and a test's pack is a local that is
        // gone by now, so the entries are cleared before the module is freed.
        VoiceQueue.fill(TVoiceQueueEntry{});
        FreeModules({modSound});
        SoundEnabled = SavedSoundEnabled;
        Api3Test::TearDown();
    }
    bool SavedSoundEnabled = false;
};

// Masking sndNone leaves its entry clear. The mask argument follows Lua's idea of truth, in which
// 0 is true, so passing 0 mutes the sound where false would not.
TEST_F(Api3SoundTest, SoundMaskSkipsSilenceAndInvalidIds) {
    Run("SetSoundMask(sndBoring, true) SetSoundMask(sndNone, true) SetSoundMask(sndOops, 0)");
    EXPECT_TRUE(MutedSounds[sndBoring]);
    EXPECT_FALSE(MutedSounds[sndNone]) << "silence is never masked";
    EXPECT_TRUE(MutedSounds[sndOops]) << "0 is true";
    Run("SetSoundMask(sndBoring, false)");
    EXPECT_FALSE(MutedSounds[sndBoring]);
    // The cases cover both kinds of refusal. A nil id counts as an argument, so it is reported as
    // an invalid id and not as a wrong count. The count message has a wording for an exact number,
    // for a range and for two allowed numbers.
    const struct {
        const char* Code;
        const char* Line;
    } Errors[] = {
        {"SetSoundMask(173, true)", "SetSoundMask: Invalid soundId!"},
        {"SetSoundMask(nil, true)", "SetSoundMask: Invalid soundId!"},
        {"PlaySound(-1)", "PlaySound: Invalid soundId!"},
        {"PlayMusicSound(500)", "PlayMusicSound: Invalid soundId!"},
        {"StopMusicSound()", "StopMusicSound: Wrong number of parameters! (is: 0, should be: exactly 1)"},
        {"PlaySound(1, 2, 3, 4)",
         "PlaySound: Wrong number of parameters! (is: 4, should be: at least 1, but at most 3)"},
        {"ShowMission('a', 'b', 'c', 1)", "ShowMission: Wrong number of parameters! (is: 4, should be: either 5 or 6)"},
    };
    for (const auto& E : Errors) EXPECT_EQ(FirstError(E.Code), ErrorLine(E.Line)) << E.Code;
}

// The voicepack is reached from the gear through its hedgehog and that hedgehog's team, so the
// whole chain is built here by hand. The sound is masked beforehand, which makes a queued entry
// proof that the mask was not asked.
TEST_F(Api3SoundTest, VoicesAreQueuedForHedgehogsOnlyAndIgnoreTheMask) {
    TTeam Team;
    TVoicepack Pack;
    Team.Voicepack = &Pack;
    THedgehog Hog;
    Hog.Team = &Team;
    const PGear HogGear = Spawn(gtHedgehog, 100, 100);
    HogGear->Hedgehog = &Hog;
    const PGear Mine = Spawn(gtMine, 200, 100);
    MutedSounds[sndBoring] = true;

    Run("PlaySound(sndBoring, " + std::to_string(Mine->Uid) + ")");
    Run("PlaySound(sndBoring, 999)");
    // One look at slot 0 covers both calls, since either of them would have filled it.
    EXPECT_EQ(VoiceQueue[0].Sound, sndNone) << "no voice for a mine or a missing gear";

    Run("PlaySound(sndBoring, " + std::to_string(HogGear->Uid) + ")");
    EXPECT_EQ(VoiceQueue[0].Sound, sndBoring) << "queued although masked";
    EXPECT_EQ(VoiceQueue[0].Voicepack, &Pack);
    EXPECT_FALSE(VoiceQueue[0].OnlyIfPreviousFailed);
    // The third argument asks for the voice at once. Slot 0 is still taken by the voice before, so
    // a queued one would show up in slot 1.
    Run("PlaySound(sndOops, " + std::to_string(HogGear->Uid) + ", true)");
    EXPECT_EQ(VoiceQueue[1].Sound, sndNone) << "an instant voice is not queued";
}

// The panel counts as gone when its timer is 0. The world module is set up and freed within the
// test because the fixture is not the one with a module of its own.
TEST_F(Api3Test, HideMissionTakesThePanelDown) {
    InitModules({modWorld});
    MissionPanelTimer = 4000;
    Run("HideMission(1, 2)");  // no count check
    EXPECT_EQ(MissionPanelTimer, 0);
    FreeModules({modWorld});
}

// The doubled backslash leaves the escape to Lua, so the chunk stays plain text and the zero byte
// first exists in the Lua string. The 250 characters are too long both as a value beside a
// one-letter name and as a name alone.
TEST_F(Api3Test, StoredVariablesAreRefusedRatherThanGarbled) {
    const std::string Long(250, 'x');
    const struct {
        std::string Code;
        std::string Line;
    } Cases[] = {
        {"SaveCampaignVar('two words', 1)", "SaveCampaignVar: Variable name must not contain a blank or a zero byte!"},
        {"SaveMissionVar('a\\0b', 1)", "SaveMissionVar: Variable name must not contain a blank or a zero byte!"},
        {"SaveMissionVar('a', 'x\\0y')", "SaveMissionVar: Variable value must not contain a zero byte!"},
        {"SaveCampaignVar('a', '" + Long + "')", "SaveCampaignVar: Variable name and value are too long!"},
        {"GetCampaignVar('a b')", "GetCampaignVar: Variable name must not contain a blank or a zero byte!"},
        {"GetMissionVar('" + Long + "')", "GetMissionVar: Variable name and value are too long!"},
    };
    // The text of the error is compared in full, so it also shows which of the calls refused and
    // whether the name or the value was at fault.
    for (const auto& C : Cases) EXPECT_EQ(FirstError(C.Code), ErrorLine(C.Line)) << C.Code;
    // A value with blanks is fine: the name ends at the first one.
    EXPECT_TRUE(Run("SaveCampaignVar('Progress', 'a b c')").empty());
}

// With no socket there is nobody to wait for, so a query returns the stored reply immediately. The
// two kinds of variable keep separate replies, and the different texts show that neither getter
// reads the other's.
TEST_F(Api3Test, VariableQueriesWithoutAFrontEndAnswerAtOnce) {
    ASSERT_EQ(IpcSocket, nullptr);
    CampaignVarReply = "old";
    MissionVarReply = "older";
    EXPECT_EQ(Eval("GetCampaignVar('Progress'), GetMissionVar('Progress')"), "old older")
        << "the value received last, as when the front end answers without a value";
    EXPECT_EQ(Eval("GetMissionVar()"), "older") << "a misused call gives the value received last";
    EXPECT_EQ(Eval("GetCampaignVar('a b')"), "old") << "so does a refused name";
}

}  // namespace
