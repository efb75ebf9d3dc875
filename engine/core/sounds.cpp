// Sound requests and the sound settings; every request goes to the output the sound module set.
#include "core/sounds.h"

// Requests pass from the short overloads to the fullest form, which checks one slot of SoundOutput
// and calls through it; an empty slot turns the request into false, -1, 0, null or nothing. The
// settings are plain globals that are stored here but not consulted before forwarding, so a
// request still goes out while SoundEnabled is false. The effects switch alone has a saved copy,
// which lets a temporary change be taken back.
bool SoundEnabled = true;
bool MusicEnabled = true;
bool VolumeDampening = true;
int32_t InitialVolume = 100;
TSoundOutput SoundOutput;

namespace {

bool SavedSoundEnabled = true;

}  // namespace

// Resets the saved switch too, so RestoreSoundEnabled gives true if it runs before any
// SetSoundEnabled. SoundOutput keeps its slots.
void PreInitSound() {
    MusicEnabled = true;
    SoundEnabled = true;
    SavedSoundEnabled = true;
    VolumeDampening = true;
    InitialVolume = 100;
}

// Only records the number; a change to sound that is already running goes through AdjustVolume.
void SetInitialVolume(int32_t Percent) {
    InitialVolume = Percent;
}
void SetMusicEnabled(bool Enabled) {
    MusicEnabled = Enabled;
}
// The old value must be saved before it is overwritten. Only one is kept: starting from true, two
// calls with false save true and then false, after which a restore leaves effects off.
void SetSoundEnabled(bool Enabled) {
    SavedSoundEnabled = SoundEnabled;
    SoundEnabled = Enabled;
}
void RestoreSoundEnabled() {
    SoundEnabled = SavedSoundEnabled;
}
// Saved and current values are equal afterwards, so a restore changes nothing until the switch is
// set again.
void KeepSoundEnabled() {
    SavedSoundEnabled = SoundEnabled;
}
void SetVolumeDampening(bool Enabled) {
    VolumeDampening = Enabled;
}

bool PlaySoundChunk(TSound Sound, PVoicepack Pack, bool KeepPlaying, bool IgnoreMask, bool AsMusic) {
    return SoundOutput.Play != nullptr && SoundOutput.Play(Sound, Pack, KeepPlaying, IgnoreMask, AsMusic);
}
bool PlaySfx(TSound Sound) {
    return PlaySoundChunk(Sound, nullptr, false, false, false);
}
bool PlaySfx(TSound Sound, bool KeepPlaying) {
    return PlaySoundChunk(Sound, nullptr, KeepPlaying, false, false);
}
bool PlaySfx(TSound Sound, bool KeepPlaying, bool IgnoreMask) {
    return PlaySoundChunk(Sound, nullptr, KeepPlaying, IgnoreMask, false);
}
bool PlaySfx(TSound Sound, bool KeepPlaying, bool IgnoreMask, bool AsMusic) {
    return PlaySoundChunk(Sound, nullptr, KeepPlaying, IgnoreMask, AsMusic);
}
bool PlayVoicepackSound(TSound Sound, PVoicepack Voicepack) {
    return PlaySoundChunk(Sound, Voicepack, false, false, false);
}
bool PlayVoicepackSound(TSound Sound, PVoicepack Voicepack, bool KeepPlaying) {
    return PlaySoundChunk(Sound, Voicepack, KeepPlaying, false, false);
}
bool PlayVoicepackSound(TSound Sound, PVoicepack Voicepack, bool KeepPlaying, bool IgnoreMask) {
    return PlaySoundChunk(Sound, Voicepack, KeepPlaying, IgnoreMask, false);
}

// The last argument is AsMusic. The play result is dropped, so the music stays paused even when
// the sound was refused, until something resumes it.
void PlaySoundPausingMusic(TSound Sound) {
    PauseThemeMusic();
    PlaySfx(Sound, false, false, true);
}

// AsMusic is true to match how PlaySoundPausingMusic started the sound.
void StopSoundResumingMusic(TSound Sound) {
    StopSfx(Sound, true);
    ResumeThemeMusic();
}

int32_t LoopSfx(TSound Sound) {
    return LoopSfx(Sound, 0);
}
int32_t LoopSfx(TSound Sound, int32_t FadeInMs) {
    return SoundOutput.Loop != nullptr ? SoundOutput.Loop(Sound, FadeInMs) : -1;
}

void StopSfx(TSound Sound) {
    StopSfx(Sound, false);
}
void StopSfx(TSound Sound, bool AsMusic) {
    if (SoundOutput.Stop != nullptr) SoundOutput.Stop(Sound, AsMusic);
}
void StopSfxChannel(int32_t Channel) {
    if (SoundOutput.StopChannel != nullptr) SoundOutput.StopChannel(Channel);
}
void FadeOutSfxChannel(int32_t Channel, int32_t FadeMs) {
    if (SoundOutput.FadeOutChannel != nullptr) SoundOutput.FadeOutChannel(Channel, FadeMs);
}

void QueueVoice(TSound Sound, PVoicepack Voicepack) {
    QueueVoice(Sound, Voicepack, false, false);
}
void QueueVoice(TSound Sound, PVoicepack Voicepack, bool IgnoreMask, bool OnlyIfPreviousFailed) {
    if (SoundOutput.QueueVoice != nullptr) SoundOutput.QueueVoice(Sound, Voicepack, IgnoreMask, OnlyIfPreviousFailed);
}
void PlayNextQueuedVoice() {
    if (SoundOutput.PlayNextQueuedVoice != nullptr) SoundOutput.PlayNextQueuedVoice();
}
PVoicepack FindVoicepack(std::string_view Name) {
    return SoundOutput.FindVoicepack != nullptr ? SoundOutput.FindVoicepack(Name) : nullptr;
}

int32_t AdjustVolume(int32_t Delta) {
    return SoundOutput.AdjustVolume != nullptr ? SoundOutput.AdjustVolume(Delta) : 0;
}
int32_t ToggleMute() {
    return SoundOutput.ToggleMute != nullptr ? SoundOutput.ToggleMute() : 0;
}
// Muted sound and a missing output both read as 0, so this number alone cannot tell them apart.
int32_t VolumePercent() {
    return SoundOutput.VolumePercent != nullptr ? SoundOutput.VolumePercent() : 0;
}

void StartThemeMusic() {
    if (SoundOutput.StartMusic != nullptr) SoundOutput.StartMusic();
}
void FreeThemeMusic() {
    if (SoundOutput.FreeMusic != nullptr) SoundOutput.FreeMusic();
}
void PauseThemeMusic() {
    if (SoundOutput.PauseMusic != nullptr) SoundOutput.PauseMusic();
}
void ResumeThemeMusic() {
    if (SoundOutput.ResumeMusic != nullptr) SoundOutput.ResumeMusic();
}
