// Sound: voicepack slots and their folders, the voice queue, volume steps, dampening and muting,
// and, on the dummy audio device, the generated sound set, pack fallbacks and a missing effect.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/commands.h"
#include "core/data_layer.h"
#include "core/variables.h"
#include "presentation/music.h"
#include "presentation/sound.h"
#include "terrain/theme.h"
#include "world/placement.h"
#include "world/teams.h"

namespace {

namespace fs = std::filesystem;

// A fatal report ends the process with the code for a run with or without a front-end link.
bool EndedByFatalError(int Status) {
    // The exit status has meaning only after a normal exit, so WIFEXITED is tested first; a
    // process killed by a signal does not count as a fatal report.
    return WIFEXITED(Status) && (WEXITSTATUS(Status) == 52 || WEXITSTATUS(Status) == 54);
}

// A data folder of its own with the voice folders a test names; voice files are copied from the
// generated set so they decode.
class SoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // array and not a string literal.
        char Template[] = "/tmp/zb_sound_XXXXXX";
        Root = mkdtemp(Template);
        fs::create_directories(Root / "data/Sounds/voices/Default");
        fs::create_directories(Root / "user");
        // SDL reads this variable when its audio subsystem starts, so it has to be set before any
        // test opens the device. The fixture itself stops at InitSoundModule and does not call
        // OpenAudio.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        PreInitVariables();
        InitVariables();
        DataLayerInit((Root / "data").c_str(), (Root / "user").c_str());
        InitCommandModule();
        PreInitSound();
        InitSoundModule();
    }
    void TearDown() override {
        FreeSoundModule();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // A test may have pointed this at a TTeam on its own stack, which is gone by the time
        // TearDown runs, so the pointer is cleared before the later modules are freed.
        ActiveTeam = nullptr;
        FreeCommandModule();
        DataLayerFree();
        FreeVariables();
        fs::remove_all(Root);
    }
    // Tests call this after SetUp has mounted the data folder, so a pack lookup has to see folders
    // that appear after DataLayerInit.
    void Folder(const std::string& Rel) { fs::create_directories(Root / "data" / Rel); }
    bool CopyGenerated(const std::string& From, const std::string& To) {
        if (!fs::exists(fs::path(ZB_TEST_DATA_DIR) / From)) return false;
        fs::create_directories((Root / "data" / To).parent_path());
        fs::copy_file(fs::path(ZB_TEST_DATA_DIR) / From, Root / "data" / To, fs::copy_options::overwrite_existing);
        return true;
    }
    fs::path Root;
};

// A name ending in "_qau" is resolved through the locale. "Pirate_qau" with "pt_BR" uses the
// language part and finds Pirate_pt; with "es_ES" there is no Pirate_es, so the plain Pirate
// folder is taken. "Robot" has no such ending and ignores the locale. Names that lead to no pack
// folder end at Default.
TEST_F(SoundTest, VoicepackNamesFindTheirFoldersOrTheDefault) {
    Folder("Sounds/voices/Default_de");
    Folder("Sounds/voices/Pirate_pt");
    Folder("Sounds/voices/Pirate");
    Folder("Sounds/voices/Robot");
    struct Case {
        const char* Locale;
        const char* Name;
        const char* Folder;
    };
    const Case Cases[] = {
        {"en", "Default_qau", "Default"},  {"de", "Default_qau", "Default_de"},
        {"fr", "Default_qau", "Default"},  {"pt_BR", "Pirate_qau", "Pirate_pt"},
        {"pt", "Pirate_qau", "Pirate_pt"}, {"es_ES", "Pirate_qau", "Pirate"},
        {"de", "Robot", "Robot"},          {"en", "Nobody", "Default"},
        {"en", "../Sounds", "Default"},    {"en", "", "Default"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::string(C.Locale) + " " + C.Name);
        // FindVoicepack takes no locale argument; it reads this global, so the locale must be in
        // place before each lookup.
        LOCALE = C.Locale;
        const PVoicepack Pack = FindVoicepack(C.Name);
        ASSERT_NE(Pack, nullptr);
        EXPECT_EQ(Pack->Name, C.Folder);
        // A repeated lookup must not use up another slot, since the table is small and other code
        // compares pack pointers to tell packs apart.
        EXPECT_EQ(FindVoicepack(C.Name), Pack) << "found again: same slot";
    }
    LOCALE = "en";
}

TEST_F(SoundTest, VoicepackCommandNeedsATeamAndTakesQuotedNames) {
    Folder("Sounds/voices/Robot");
    TTeam Team;
    // The command takes no team argument; it writes to whatever ActiveTeam points at, which is why
    // a null pointer is the failing case further down.
    ActiveTeam = &Team;
    ExecuteCommand("voicepack \"Robot\"", true);
    ASSERT_NE(Team.Voicepack, nullptr);
    // Comparing pointers is enough here: had the quotes stayed part of the name, the command would
    // have ended at the Default slot instead of Robot's.
    EXPECT_EQ(Team.Voicepack, FindVoicepack("Robot"));
    // EXPECT_EXIT runs the block in a child process, so setting ActiveTeam to null there leaves
    // this process's pointer alone.
    EXPECT_EXIT(
        {
            ActiveTeam = nullptr;
            ExecuteCommand("voicepack Robot", true);
        },
        EndedByFatalError, "Incorrect use \"/voicepack\"");
}

// The queue is a fixed array in which sndNone marks a free entry. Entries are not shifted when one
// is taken, so the order of play follows the index and not the time of queueing.
TEST_F(SoundTest, VoiceQueueTakesLowestFreeEntriesAndDropsRepeatsAndOverflow) {
    const PVoicepack A = FindVoicepack("Default_qau");
    QueueVoice(sndHello, A);
    QueueVoice(sndHello, A);  // same as the line before: dropped
    QueueVoice(sndOops, A);
    QueueVoice(sndHello, A);  // after a different line: queued again
    EXPECT_EQ(VoiceQueue[0].Sound, sndHello);
    EXPECT_EQ(VoiceQueue[1].Sound, sndOops);
    EXPECT_EQ(VoiceQueue[2].Sound, sndHello);
    EXPECT_EQ(VoiceQueue[3].Sound, sndNone);

    PlayNextQueuedVoice();  // takes entry 0
    // VoiceNowPlaying is set although this fixture has no open device, which lets the queue's
    // bookkeeping be tested without sound. It also means that the next call can move on at once.
    EXPECT_EQ(VoiceNowPlaying, sndHello);
    QueueVoice(sndLaugh, A);  // takes the freed entry 0 and so plays next
    EXPECT_EQ(VoiceQueue[0].Sound, sndLaugh);
    // Entry 1 still holds sndOops from before, yet the newer sndLaugh plays first because it sits
    // at the lower index.
    PlayNextQueuedVoice();
    EXPECT_EQ(VoiceNowPlaying, sndLaugh);

    // Entries 1 and 2 are still taken at this point. Both the array and the current line are reset
    // so that the nine lines below start from entry 0.
    VoiceQueue.fill(TVoiceQueueEntry{});
    VoiceNowPlaying = sndNone;
    // All nine differ, so none is dropped as a repeat. They fill entries 0 to 7, from sndOw1 to
    // sndLaugh, and sndStupid finds no free entry.
    const TSound Lines[] = {sndOw1, sndOw2, sndOw3, sndOw4, sndOops, sndNooo, sndHello, sndLaugh, sndStupid};
    for (TSound S : Lines) QueueVoice(S, A);
    EXPECT_EQ(VoiceQueue[7].Sound, sndLaugh) << "the ninth line is dropped";

    QueueVoice(sndVictory, A);  // empties the queue first
    EXPECT_EQ(VoiceQueue[0].Sound, sndVictory);
    EXPECT_EQ(VoiceQueue[1].Sound, sndNone);

    MutedSounds[sndOops] = true;
    QueueVoice(sndOops, A);
    EXPECT_EQ(VoiceQueue[1].Sound, sndNone) << "muted by a script";
    // The third argument lets a line into the queue despite MutedSounds. It lands in entry 1
    // because sndVictory still holds entry 0.
    QueueVoice(sndOops, A, true, false);
    EXPECT_EQ(VoiceQueue[1].Sound, sndOops) << "the mask ignored";
}

TEST_F(SoundTest, StandInLineOnlyPlaysWhenTheLineBeforeItWasRefused) {
    const PVoicepack A = FindVoicepack("Default_qau");
    struct Case {
        const char* Name;
        bool FirstMasked;
        TSound Expected;
    };
    // Queued with the mask ignored, a masked line is still refused when it plays.
    const Case Cases[] = {{"first refused", true, sndOops}, {"first played", false, sndNone}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        VoiceNowPlaying = sndNone;
        // Written in both cases, so the second one also clears the mask that the first one set.
        MutedSounds[sndHello] = C.FirstMasked;
        QueueVoice(sndHello, A, true, false);
        QueueVoice(sndOops, A, false, true);
        PlayNextQueuedVoice();
        EXPECT_EQ(LastVoiceFailed, C.FirstMasked);
        PlayNextQueuedVoice();
        EXPECT_EQ(VoiceNowPlaying, C.Expected);
        EXPECT_EQ(VoiceQueue[1].Sound, sndNone);
    }
}

TEST_F(SoundTest, VolumeStepsPercentDampeningAndMute) {
    struct Case {
        int32_t Start, Delta, Volume, Percent;
    };
    // The volume is held within 0 to 128, the mixer's full scale, and the result is a rounded
    // percentage: 127 of 128 is 99.2 and gives 99, while 1 of 128 is 0.78 and gives 1, which
    // truncation would turn into 0.
    const Case Cases[] = {{100, -120, 0, 0}, {100, 50, 128, 100}, {10, 117, 127, 99}, {0, 1, 1, 1}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Start);
        SoundVolume = C.Start;
        EXPECT_EQ(AdjustVolume(C.Delta), C.Percent);
        EXPECT_EQ(SoundVolume, C.Volume);
        // The muted flag follows the volume: a step down to 0 sets it and a step up from 0 clears
        // it.
        EXPECT_EQ(SoundMuted, C.Volume == 0);
    }
    SoundVolume = 100;
    SoundMuted = false;
    EXPECT_EQ(AdjustVolume(0), 0) << "a zero step is applied only for a zero start volume";
    DampenVolume();
    EXPECT_EQ(SoundVolume, 23);
    // The result has to be the exact level from before the dampening, so that repeated turns do
    // not let the volume drift.
    UndampenVolume();
    EXPECT_EQ(SoundVolume, 100);
    // While muted, SoundVolume itself is 0, so the 100 has to be kept elsewhere for the second
    // call to bring it back.
    ToggleMute();
    EXPECT_EQ(SoundVolume, 0);
    EXPECT_TRUE(SoundMuted);
    ToggleMute();
    EXPECT_EQ(SoundVolume, 100);

    // With both sound and music off, volume calls report 0 and change nothing: the step of 10 must
    // not leave 110 behind.
    SetSoundEnabled(false);
    SetMusicEnabled(false);
    EXPECT_EQ(AdjustVolume(10), 0);
    EXPECT_EQ(ToggleMute(), 0);
    EXPECT_EQ(SoundVolume, 100);
}

TEST_F(SoundTest, NothingPlaysWithoutAnOpenDevice) {
    // Playing sndNone reports success but takes no channel; -1 is the value for "no channel" here
    // and in LoopSfx.
    EXPECT_TRUE(PlaySfx(sndNone));
    EXPECT_EQ(LastChannel[sndNone], -1);
    EXPECT_TRUE(PlaySfx(sndExplosion)) << "no device: tried, nothing loaded";
    EXPECT_EQ(DefaultVoicepack->Chunks[sndExplosion], nullptr);
    // Disabled sound differs from a missing device: PlaySfx now returns false, where it returned
    // true for an effect it had tried.
    SetSoundEnabled(false);
    EXPECT_FALSE(PlaySfx(sndExplosion));
    EXPECT_EQ(LoopSfx(sndExplosion), -1);
    RestoreSoundEnabled();
    EXPECT_TRUE(SoundEnabled);
}

// The generated sound set on the dummy device: every effect and every default voice line loads.
class GeneratedSoundSet : public ::testing::Test {
  protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp before User is set. TearDown still runs after a skip and
        // uses the empty User to tell that there is nothing to free.
        if (!fs::exists(ZB_TEST_DATA_DIR "/Sounds/explosion.ogg")) GTEST_SKIP() << "no generated sounds";
        char Template[] = "/tmp/zb_sound_user_XXXXXX";
        User = mkdtemp(Template);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        PreInitVariables();
        InitVariables();
        DataLayerInit(ZB_TEST_DATA_DIR, User.c_str());
        InitCommandModule();
        PreInitSound();
        InitSoundModule();
        OpenAudio();
        ASSERT_TRUE(AudioReady);
    }
    void TearDown() override {
        if (User.empty()) return;
        FreeSoundModule();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        FreeCommandModule();
        DataLayerFree();
        FreeVariables();
        fs::remove_all(User);
    }
    std::string User;
};

TEST_F(GeneratedSoundSet, EveryEffectAndDefaultVoiceLineLoads) {
    // Index 0 is sndNone, which has no file, so the walk starts at 1.
    for (int i = 1; i < sndCount; ++i) {
        const TSound S = static_cast<TSound>(i);
        SCOPED_TRACE(SoundFiles[S].FileName);
        if (SoundFiles[S].Path == dpVoices) {
            EXPECT_TRUE(PlayVoicepackSound(S, DefaultVoicepack));
        } else {
            EXPECT_TRUE(PlaySfx(S));
        }
        // Plain effects are kept in the default pack's chunks too, so one check serves both
        // branches.
        EXPECT_NE(DefaultVoicepack->Chunks[S], nullptr);
        // Halting frees the channel for the sounds that follow. The test for a negative value
        // matters because Mix_HaltChannel(-1) stops all channels.
        if (LastChannel[S] >= 0) Mix_HaltChannel(LastChannel[S]);
    }
    // An argument of -1 asks for the number of channels without changing it.
    EXPECT_EQ(Mix_AllocateChannels(-1), MixerChannels);
}

// What the generated files hold, decoded by the mixer (44100 Hz, 16-bit stereo): none is silent,
// an explosion is long and dies away, a tick is short, and the piano keys rise in pitch
// from middle C.
struct TDecoded {
    // The zeros are also what Decode returns for a file that does not load, so a missing file
    // fails the peak check instead of passing unnoticed.
    double Seconds = 0, Peak = 0, EarlyRms = 0, LateRms = 0, CrossingsPerSecond = 0, PitchHz = 0;
};

// Mix_LoadWAV converts to the format of the open device, so the sample layout assumed below holds
// only while OpenAudio asks for 44100 Hz, 16-bit stereo.
TDecoded Decode(const std::string& Rel) {
    TDecoded D;
    Mix_Chunk* Chunk = Mix_LoadWAV((std::string(ZB_TEST_DATA_DIR) + Rel).c_str());
    if (Chunk == nullptr) return D;
    const auto* Samples = reinterpret_cast<const int16_t*>(Chunk->abuf);
    // One frame is two channels of two bytes, and index 2 * i below picks the left channel alone.
    const size_t Frames = Chunk->alen / 4;
    D.Seconds = static_cast<double>(Frames) / 44100.0;
    double Early = 0, Late = 0;
    size_t Crossings = 0;
    const size_t Third = Frames / 3;
    for (size_t i = 0; i < Frames; ++i) {
        const double V = Samples[2 * i] / 32768.0;
        D.Peak = std::max(D.Peak, std::abs(V));
        if (i < Third) Early += V * V;
        if (i >= Frames - Third) Late += V * V;
        // A crossing is a change of sign between neighbouring left samples, so a pure tone of 100
        // Hz gives about 200 per second. The check on i keeps the unsigned index 2 * i - 2 from
        // wrapping at the first frame.
        if (i > 0 && (Samples[2 * i - 2] < 0) != (Samples[2 * i] < 0)) ++Crossings;
    }
    // Third is 0 for a sound shorter than three frames, where the division would have no meaning.
    D.EarlyRms = Third ? std::sqrt(Early / static_cast<double>(Third)) : 0;
    D.LateRms = Third ? std::sqrt(Late / static_cast<double>(Third)) : 0;
    D.CrossingsPerSecond = static_cast<double>(Crossings) / std::max(D.Seconds, 1e-9);
    // Pitch: the lag between 100 and 1000 Hz with the strongest autocorrelation over 0.1 s.
    const size_t Window = std::min<size_t>(Frames / 2, 4410);
    // Starting at 0 leaves PitchHz at 0 for silence, since no sum is then greater.
    double Best = 0;
    // Lag 44 is about 1002 Hz and lag 441 is 100 Hz. The second condition keeps i + Lag inside the
    // buffer for short sounds.
    for (size_t Lag = 44; Lag <= 441 && Lag + Window < Frames; ++Lag) {
        double Sum = 0;
        // The products are summed as doubles because 4410 products of 16-bit samples can exceed a
        // 32-bit integer.
        for (size_t i = 0; i < Window; ++i) Sum += double(Samples[2 * i]) * double(Samples[2 * (i + Lag)]);
        // The strict comparison keeps the shorter lag on a tie, so an equal match at two periods
        // does not halve the pitch.
        if (Sum > Best) {
            Best = Sum;
            D.PitchHz = 44100.0 / static_cast<double>(Lag);
        }
    }
    Mix_FreeChunk(Chunk);
    return D;
}

TEST_F(GeneratedSoundSet, SoundsFitTheirNames) {
    for (int i = 1; i < sndCount; ++i) {
        const TSoundFile& Row = SoundFiles[static_cast<size_t>(i)];
        const std::string Rel =
            std::string(Row.Path == dpVoices ? "/Sounds/voices/Default/" : "/Sounds/") + Row.FileName;
        EXPECT_GT(Decode(Rel).Peak, 0.3) << Rel;
    }
    const TDecoded Boom = Decode("/Sounds/explosion.ogg");
    EXPECT_GT(Boom.Seconds, 0.8);
    EXPECT_GT(Boom.EarlyRms, 4 * Boom.LateRms) << "an explosion dies away";
    EXPECT_LT(Boom.CrossingsPerSecond, 2000) << "and rumbles low";
    EXPECT_LT(Decode("/Sounds/minetick.ogg").Seconds, 0.1);
    // Lags are whole samples, so the pitch comes in steps: lag 169 gives 260.9 Hz and lag 168
    // gives 262.5 Hz. The tolerance of 5 Hz covers that.
    EXPECT_NEAR(Decode("/Sounds/1C.ogg").PitchHz, 261.6, 5.0);
    double Previous = 0;
    for (const char* Key : {"1C", "2D", "3E", "4F", "5G", "6A", "7B", "8C", "9D"}) {
        const double Pitch = Decode(std::string("/Sounds/") + Key + ".ogg").PitchHz;
        // A half tone is a ratio of about 1.059. The limit of 1.04 lies below it to leave room for
        // the whole-sample lag, yet still rejects two keys of equal pitch.
        EXPECT_GT(Pitch, Previous * 1.04) << Key << ": a whole or half tone above the key before";
        Previous = Pitch;
    }
    EXPECT_GT(Decode("/Music/nature.ogg").Seconds, 4.0);
    EXPECT_GT(Decode("/Music/sdmusic.ogg").Peak, 0.3);
}

TEST_F(GeneratedSoundSet, KeepPlayingDoesNotRestartASoundStillPlaying) {
    EXPECT_TRUE(PlaySfx(sndExplosion, true));
    ASSERT_GE(LastChannel[sndExplosion], 0);
    // This relies on the explosion still sounding when the second call comes. With the second
    // argument true, false means "left running", not a failure.
    EXPECT_FALSE(PlaySfx(sndExplosion, true));
    StopSfx(sndExplosion);
    // StopSfx must forget the channel as well as halt it, or the next call could take the sound
    // for one still playing.
    EXPECT_EQ(LastChannel[sndExplosion], -1);
    EXPECT_TRUE(PlaySfx(sndExplosion, true));
    const int32_t Loop = LoopSfx(sndBee);
    EXPECT_GE(Loop, 0);
    EXPECT_NE(Loop, LastChannel[sndExplosion]);
    // A loop is stopped by the channel that LoopSfx returned, so the explosion on its own channel
    // is not touched.
    StopSfxChannel(Loop);
    EXPECT_EQ(Mix_Playing(Loop), 0);
}

// The data set's second pack speaks every line in its own voice, some through their stand-ins.
TEST_F(GeneratedSoundSet, TheSecondPackSpeaksEveryLine) {
    const PVoicepack Gruff = FindVoicepack("Gruff");
    // An unknown pack resolves to Default, and the loop below would then pass on the wrong voice,
    // so the name is settled first.
    ASSERT_EQ(Gruff->Name, "Gruff");
    for (int i = 1; i < sndCount; ++i) {
        const TSound S = static_cast<TSound>(i);
        if (SoundFiles[S].Path != dpVoices) continue;
        SCOPED_TRACE(SoundFiles[S].FileName);
        EXPECT_TRUE(PlayVoicepackSound(S, Gruff));
        EXPECT_NE(Gruff->Chunks[S], nullptr);
        if (LastChannel[S] >= 0) Mix_HaltChannel(LastChannel[S]);
    }
}

// A pack speaks only with its own voice: a line it lacks is read from its stand-in line of the
// same pack, and a pack with neither stays silent, except the poison sounds, which the default
// pack gives.
TEST_F(GeneratedSoundSet, APackLackingALineSpeaksItsStandInOrStaysSilent) {
    const fs::path Thin = fs::path(User) / "Data/Sounds/voices/Thin";
    fs::create_directories(Thin);
    fs::copy_file(ZB_TEST_DATA_DIR "/Sounds/voices/Gruff/Hello.ogg", Thin / "Hello.ogg");
    // The data layer is started again so that it can mount the user's Data folder, which did not
    // exist when SetUp started it.
    DataLayerFree();
    DataLayerInit(ZB_TEST_DATA_DIR, User.c_str());
    if (!DataFileExists("/Sounds/voices/Thin/Hello.ogg")) GTEST_SKIP() << "the user folder is not mounted as data";
    struct Case {
        const char* Pack;
        TSound Sound;
        bool Loaded;
        const char* Console;
    };
    const Case Cases[] = {
        {"Gruff", sndHello, true, "Loading /Sounds/voices/Gruff/Hello.ogg ... ok\n"},
        {"Gruff", sndOw3, true, "Loading /Sounds/voices/Gruff/Ow1.ogg ... ok\n"},
        {"Gruff", sndHmm, true, "Loading /Sounds/voices/Gruff/Hello.ogg ... ok\n"},
        {"Thin", sndOw3, false, "Loading /Sounds/voices/Thin/Ow1.ogg ... Loading /Ow1.ogg ... failed\n"},
        {"Thin", sndHello, true, "Loading /Sounds/voices/Thin/Hello.ogg ... ok\n"},
        {"Thin", sndPoisonCough, true,
         "Loading /Sounds/voices/Thin/PoisonMoan.ogg ... Loading /Sounds/voices/Default/PoisonMoan.ogg ... ok\n"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::string(C.Pack) + " " + SoundFiles[C.Sound].FileName);
        const PVoicepack Pack = FindVoicepack(C.Pack);
        ASSERT_EQ(Pack->Name, C.Pack);
        // The loading report goes to stderr, and its text shows which files were tried and in what
        // order, which the loaded chunk alone could not tell.
        testing::internal::CaptureStderr();
        EXPECT_TRUE(PlayVoicepackSound(C.Sound, Pack)) << "tried, whether or not it speaks";
        EXPECT_EQ(testing::internal::GetCapturedStderr(), C.Console);
        EXPECT_EQ(Pack->Chunks[C.Sound] != nullptr, C.Loaded);
    }
    EXPECT_EQ(FindVoicepack("Gruff")->Chunks[sndOw1], nullptr) << "a stand-in is kept under the line asked for";
    // The cough was read from the default pack's PoisonMoan file, but that fills only the cough's
    // entry in Thin, not the moan's.
    EXPECT_EQ(FindVoicepack("Thin")->Chunks[sndPoisonMoan], nullptr);
}

TEST_F(GeneratedSoundSet, ThemeMusicFallsBackOnlyToTheTrackForTheGamePhase) {
    struct Case {
        const char* Name;
        bool SuddenDeath;
        const char *Music, *SDMusic, *Fallback, *FallbackSD;
        bool Loaded;
        const char* Console;
    };
    // In the last case snow.ogg is set as the fallback for ordinary play; sudden death does not
    // borrow it and stays without music.
    const Case Cases[] = {
        {"plain", false, "nature.ogg", "sdmusic.ogg", "", "", true, "Loading /Music/nature.ogg ok\n"},
        {"sudden death", true, "nature.ogg", "sdmusic.ogg", "", "", true, "Loading /Music/sdmusic.ogg ok\n"},
        {"fallback", false, "gone.ogg", "sdmusic.ogg", "snow.ogg", "", true,
         "Music not found. Trying fallback music.\nLoading /Music/snow.ogg \nok\n"},
        {"no sudden-death fallback", true, "nature.ogg", "gone.ogg", "snow.ogg", "", false,
         "Music not found. Trying fallback music.\nNo fallback music configured!\n"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        SuddenDeathStarted = C.SuddenDeath;
        ThemeMusic = C.Music;
        ThemeSDMusic = C.SDMusic;
        ThemeFallbackMusic = C.Fallback;
        ThemeFallbackSDMusic = C.FallbackSD;
        testing::internal::CaptureStderr();
        StartThemeMusic();
        const std::string Console = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Music != nullptr, C.Loaded);
        EXPECT_NE(Console.find(C.Console), std::string::npos) << Console;
        if (C.Loaded) {
            EXPECT_EQ(Mix_PlayingMusic(), 1);
        }
        // Each case has to begin without a track, otherwise Music left over from the case before
        // would hide a failed load.
        FreeThemeMusic();
        EXPECT_EQ(Music, nullptr);
    }
    SuddenDeathStarted = false;
    ThemeMusic.clear();
}

TEST_F(GeneratedSoundSet, ZeroStartVolumeMutesAndPausesTheMusic) {
    // The fixture has already started the module with its own start volume, so it is taken down
    // and begun again, with SetInitialVolume placed between PreInitSound and InitSoundModule.
    FreeSoundModule();
    PreInitSound();
    SetInitialVolume(0);
    InitSoundModule();
    OpenAudio();
    ASSERT_TRUE(AudioReady);
    EXPECT_TRUE(SoundMuted);
    EXPECT_EQ(SoundVolume, 0);
    // A volume of -1 only queries, and channel -1 asks for the average, so 0 means that all
    // channels are silent.
    EXPECT_EQ(Mix_Volume(-1, -1), 0);
    EXPECT_EQ(ToggleMute(), 0) << "unmuting restores the start volume, which is 0";
}

// A mounted user folder can bring more packs; a tenth pack takes over the last slot without the
// sounds its former pack had loaded.
TEST_F(GeneratedSoundSet, ATenthVoicepackNeverSpeaksWithAnotherPacksVoice) {
    const fs::path Voices = fs::path(User) / "Data/Sounds/voices";
    for (int i = 1; i <= 9; ++i) fs::create_directories(Voices / ("P" + std::to_string(i)));
    fs::copy_file(ZB_TEST_DATA_DIR "/Sounds/voices/Gruff/Hello.ogg", Voices / "P9/Hello.ogg");
    DataLayerFree();
    DataLayerInit(ZB_TEST_DATA_DIR, User.c_str());
    if (!DataFileExists("/Sounds/voices/P9/Hello.ogg")) GTEST_SKIP() << "the user folder is not mounted as data";
    // These lookups fill slots 1 to 8 in order; the test depends on no other pack having been
    // looked up before.
    for (int i = 1; i <= 8; ++i) ASSERT_EQ(FindVoicepack("P" + std::to_string(i))->Name, "P" + std::to_string(i));
    // Slot 0 holds the default pack, so P9 is the last slot.
    const PVoicepack Last = FindVoicepack("P9");
    EXPECT_EQ(Last, &Voicepacks[VoicepackSlots - 1]);
    // A sound has to be loaded in the slot first, otherwise the null check at the end would prove
    // nothing about the takeover.
    ASSERT_TRUE(PlayVoicepackSound(sndHello, Last));
    ASSERT_NE(Last->Chunks[sndHello], nullptr);
    fs::create_directories(Voices / "P10");
    const PVoicepack Tenth = FindVoicepack("P10");
    // The takeover reuses the slot in place, so a pointer kept from the earlier lookup now names
    // P10. Code that holds a PVoicepack cannot assume that it still means the same pack.
    EXPECT_EQ(Tenth, Last);
    EXPECT_EQ(Tenth->Name, "P10");
    EXPECT_EQ(Tenth->Chunks[sndHello], nullptr);
}

// An effect that cannot be loaded ends the run with the mixer's report.
TEST(SoundMissingEffect, EndsTheRun) {
    char Template[] = "/tmp/zb_sound_empty_XXXXXX";
    const std::string Root = mkdtemp(Template);
    // The child process does the whole start-up itself, so nothing is left to free here. Its final
    // exit with 0 makes the test fail if PlaySfx returns, since 0 is not one of the accepted
    // codes.
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            PreInitVariables();
            InitVariables();
            DataLayerInit(Root.c_str(), Root.c_str());
            InitCommandModule();
            PreInitSound();
            InitSoundModule();
            OpenAudio();
            PlaySfx(sndExplosion);
            std::exit(0);
        },
        EndedByFatalError, "Loading /Sounds/explosion.ogg ... Loading /explosion.ogg ... Mix_LoadWAV_RW: ");
    fs::remove_all(Root);
}

}  // namespace
