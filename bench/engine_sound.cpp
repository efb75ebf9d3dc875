// The sound work of one game frame on the dummy audio device with 0 or 16 looping sounds being
// mixed: the voice queue step and a keep-playing request for each sound, as the gear steps make
// them. The mixing runs on the audio thread; the two figures show what it costs the game loop.
#include <SDL.h>
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include "core/commands.h"
#include "core/data_layer.h"
#include "core/variables.h"
#include "presentation/sound.h"

namespace {

constexpr std::array<TSound, 16> Playing = {
    sndExplosion, sndBee,        sndRCPlane, sndPlane,     sndBlowTorch, sndFlamethrower, sndDrillRocket, sndMinigun,
    sndIceBeam,   sndPickhammer, sndSteps,   sndParachute, sndLandGun,   sndJetpackBoost, sndWhistle,     sndMineTick};

void BM_SoundFrame(benchmark::State& State) {
    char Template[] = "/tmp/zb_bench_sound_XXXXXX";
    const std::string User = mkdtemp(Template);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    PreInitVariables();
    InitVariables();
    DataLayerInit(ZB_DATA_DIR, User.c_str());
    InitCommandModule();
    PreInitSound();
    InitSoundModule();
    OpenAudio();
    if (!AudioReady) {
        State.SkipWithError("no audio device");
        return;
    }
    // Every chunk loaded before timing; the frame's own requests are masked (as a script may),
    // so both variants do the same main-thread work and differ only in what the mixer plays.
    for (TSound S : Playing) PlaySfx(S);
    Mix_HaltChannel(-1);
    for (TSound S : Playing) MutedSounds[S] = true;
    const auto Count = static_cast<size_t>(State.range(0));
    for (size_t i = 0; i < Count; ++i) LastChannel[Playing[i]] = LoopSfx(Playing[i]);
    for (auto _ : State) {
        PlayNextQueuedVoice();
        for (TSound S : Playing) benchmark::DoNotOptimize(PlaySfx(S, true));
    }
    State.counters["playing"] = static_cast<double>(Mix_Playing(-1));
    FreeSoundModule();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    FreeCommandModule();
    DataLayerFree();
    std::filesystem::remove_all(User);
}
BENCHMARK(BM_SoundFrame)->Arg(0)->Arg(16)->MinTime(1.0);

}  // namespace
