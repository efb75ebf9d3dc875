// Sound and music: minimal until the module lands (switches kept, nothing played).
#include "presentation/sound.h"

#include <string>

#include "core/commands.h"

bool SoundEnabled = true;
bool MusicEnabled = true;
bool VolumeDampening = true;
int32_t InitialVolume = 100;

namespace {
bool SavedSoundEnabled = true;
int32_t Volume = 100;
bool Muted = false;
int32_t VolumeBeforeMute = 100;

void VoicepackStandIn(std::string&) {}
}  // namespace

void PreInitSound() {
    SoundEnabled = true;
    SavedSoundEnabled = true;
    MusicEnabled = true;
    VolumeDampening = true;
    InitialVolume = 100;
}

void SetInitialVolume(int32_t Percent) { InitialVolume = Percent; }
void SetMusicEnabled(bool Enabled) { MusicEnabled = Enabled; }
void SetSoundEnabled(bool Enabled) {
    SavedSoundEnabled = SoundEnabled;
    SoundEnabled = Enabled;
}
void RestoreSoundEnabled() { SoundEnabled = SavedSoundEnabled; }
void SetVolumeDampening(bool Enabled) { VolumeDampening = Enabled; }

void InitSoundModule() {
    RegisterCommand("voicepack", VoicepackStandIn, false);
    Volume = InitialVolume < 0 ? 0 : (InitialVolume > 100 ? 100 : InitialVolume);
    Muted = false;
}
void FreeSoundModule() {}
void OpenAudio() {}

void PlaySfx(TSound) {}
void PlaySfx(TSound, bool) {}
int32_t LoopSfx(TSound) { return -1; }
void StopSfx(TSound) {}
void StopSfxChannel(int32_t) {}
void FadeOutSfxChannel(int32_t, int32_t) {}
void PlayVoicepackSound(TSound, PVoicepack) {}
void QueueVoice(TSound, PVoicepack) {}
void QueueVoice(TSound, PVoicepack, bool, bool) {}
void PlayNextQueuedVoice() {}
PVoicepack FindVoicepack(std::string_view) { return nullptr; }

int32_t AdjustVolume(int32_t Delta) {
    if (!SoundEnabled && !MusicEnabled) return 0;
    Volume += Delta;
    if (Volume < 0) Volume = 0;
    if (Volume > 100) Volume = 100;
    Muted = Volume == 0;
    return Volume;
}

void ToggleMute() {
    if (Muted) {
        Volume = VolumeBeforeMute;
        Muted = false;
    } else {
        VolumeBeforeMute = Volume;
        Volume = 0;
        Muted = true;
    }
}

int32_t VolumePercent() { return Volume; }
