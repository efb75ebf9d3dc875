// Sound effects, voices and voicepacks; volume, dampening and muting.
#include "presentation/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

#include "core/commands.h"
#include "core/data_layer.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/random.h"
#include "core/variables.h"
#include "presentation/music.h"
#include "terrain/theme.h"
#include "world/teams.h"

// Plays effects and voice lines through SDL_mixer and keeps the one volume that effects and music
// share. InitSoundModule clears the state and fills the SoundOutput table through which requests
// reach the static functions here; OpenAudio must come after it, since the reset clears AudioReady
// and the volume. Effects are cached in the default pack and voice lines in their own pack, both
// loaded on first play. Voice lines normally wait in VoiceQueue until PlayQueuedVoice takes one.
// Volume changes, including dampening and muting, go through ChangeVolume.
bool SoundMuted = false;
int32_t SoundVolume = 0;
std::array<TVoicepack, VoicepackSlots> Voicepacks;
// Besides its own voice lines, this pack holds the cached chunks of all effects, which belong to
// no team.
PVoicepack DefaultVoicepack = nullptr;
// The mixer channel each sound was last started on, or -1. It is indexed by sound alone, so the
// same line spoken from two packs shares one entry.
std::array<int32_t, sndCount> LastChannel;
// A slot whose Sound is sndNone is free. Entries are cleared in place and not moved up.
std::array<TVoiceQueueEntry, VoiceQueueSize> VoiceQueue;
// Set by PlayQueuedVoice from the result of PlayChunk; it decides whether an OnlyIfPreviousFailed
// entry is spoken or dropped.
bool LastVoiceFailed = false;

namespace {

constexpr const char* DefaultVoicepackName = "Default_qau";

// The volume to return to, written by both DampenVolume and SwitchMute.
int32_t VolumeBeforeDampen = 0;

PVoicepack FindOrAddVoicepack(std::string_view Name);
bool PlayChunk(TSound Sound, PVoicepack Pack, bool KeepPlaying, bool IgnoreMask, bool AsMusic);
int32_t LoopChunk(TSound Sound, int32_t FadeInMs);
void StopChunk(TSound Sound, bool AsMusic);
void HaltChannel(int32_t Channel);
void FadeOutChannel(int32_t Channel, int32_t FadeMs);
void QueueVoiceLine(TSound Sound, PVoicepack Voicepack, bool IgnoreMask, bool OnlyIfPreviousFailed);
void PlayQueuedVoice();
int32_t CurrentVolumePercent();
int32_t ChangeVolume(int32_t Delta);
int32_t SwitchMute();

bool IsVoiceLine(TSound Sound) {
    return SoundFiles[Sound].Path == dpVoices;
}

// Clears each slot after freeing it, so the next play loads the line again under the pack's
// current name.
void FreeChunks(TVoicepack& Pack) {
    for (Mix_Chunk*& chunk : Pack.Chunks)
        if (chunk != nullptr) {
            Mix_FreeChunk(chunk);
            chunk = nullptr;
        }
}

bool ChannelPlaying(int32_t Channel) {
    // The test for negatives has to come first: Mix_Playing(-1) counts all busy channels, so a
    // sound with no channel would seem to be playing whenever anything else is.
    return Channel >= 0 && AudioReady && Mix_Playing(Channel) != 0;
}

void VoicepackCommand(std::string& Arg) {
    if (ActiveTeam == nullptr) {
        ReportError("Incorrect use \"/voicepack\"", true);
        return;
    }
    std::string name = Arg;
    // Strips one quote from each end, each on its own; the second emptiness check covers an
    // argument that was a single quote.
    if (!name.empty() && name.front() == '"') name.erase(0, 1);
    if (!name.empty() && name.back() == '"') name.pop_back();
    ActiveTeam->Voicepack = FindOrAddVoicepack(name);
}

bool FolderExists(const std::string& Path) {
    return DataFileExists(Path);
}

// Loads the voice line Sound of Pack into its slot. A pack lacking the file plays the line's
// stand-in from the same pack; a pack lacking both plays the default pack's line.
void LoadVoiceChunk(TSound Sound, TVoicepack& Pack) {
    const std::string folder = DataPaths[dpVoices] + "/" + Pack.Name + "/";
    TSound e = Sound;
    std::string p = folder + SoundFiles[Sound].FileName;
    if (!DataFileExists(p)) {
        const TSound fallback = FallbackVoiceSound(Sound);
        if (fallback != sndNone) e = fallback;
        p = folder + SoundFiles[e].FileName;
    }
    ConsoleWrite("Loading " + p + " ... ");
    SDL_RWops* stream = OpenDataRWopsForRead(p);
    // A line neither the pack nor its stand-in has is looked for in the row's second folder,
    // without the pack's name: the poison sounds in the default pack, the others at the data
    // root, where no voice lies, so the pack stays silent rather than speak in another voice.
    if (stream == nullptr) {
        p = DataPaths[SoundFiles[e].AltPath] + "/" + SoundFiles[e].FileName;
        ConsoleWrite("Loading " + p + " ... ");
        stream = OpenDataRWopsForRead(p);
    }
    Pack.Chunks[Sound] = stream != nullptr ? Mix_LoadWAV_RW(stream, 1) : nullptr;
    ConsoleWriteLine(Pack.Chunks[Sound] != nullptr ? "ok" : "failed");
}

// Loads an effect into the default pack's cache; false (after a fatal report) when it is missing.
bool LoadEffectChunk(TSound Sound, bool TryAlternative, const char* Separator) {
    const TSoundFile& row = SoundFiles[Sound];
    std::string p = DataPaths[row.Path] + "/" + row.FileName;
    ConsoleWrite("Loading " + p + Separator);
    SDL_RWops* stream = OpenDataRWopsForRead(p);
    if (stream == nullptr && TryAlternative) {
        p = DataPaths[row.AltPath] + "/" + row.FileName;
        ConsoleWrite("Loading " + p + Separator);
        stream = OpenDataRWopsForRead(p);
    }
    // Sets the SDL error text so that the report below names the file that could not be opened.
    if (stream == nullptr) SDL_SetError("cannot open %s", p.c_str());
    Mix_Chunk* chunk = stream != nullptr ? Mix_LoadWAV_RW(stream, 1) : nullptr;
    // CheckOrReportSDL returns true when the condition did not hold, hence the early exit on true.
    if (CheckOrReportSDL(chunk != nullptr, "Mix_LoadWAV_RW", true)) return false;
    DefaultVoicepack->Chunks[Sound] = chunk;
    ConsoleWriteLine("ok");
    return true;
}

}  // namespace

void InitSoundModule() {
    RegisterCommand("voicepack", VoicepackCommand, false);
    ThemeMusic.clear();
    ThemeSDMusic = "sdmusic.ogg";
    ThemeFallbackMusic.clear();
    ThemeFallbackSDMusic = "sdmusic.ogg";
    Music = nullptr;
    SoundMuted = false;
    KeepSoundEnabled();
    SoundVolume = 0;
    AudioReady = false;
    for (TVoicepack& pack : Voicepacks) {
        pack.Name.clear();
        pack.Chunks = {};
    }
    VoiceQueue.fill(TVoiceQueueEntry{});
    VoiceNowPlaying = sndNone;
    VoiceNowPack = nullptr;
    // Must follow the clearing of the slots: the default pack then takes slot 0, out of reach of
    // the reuse of the last slot.
    DefaultVoicepack = FindOrAddVoicepack(DefaultVoicepackName);
    LastVoiceFailed = false;
    LastChannel.fill(-1);
    // The entries are positional, so their order must match the fields of TSoundOutput.
    SoundOutput = TSoundOutput{
        PlayChunk,         LoopChunk,          StopChunk,       HaltChannel, FadeOutChannel,       QueueVoiceLine,
        PlayQueuedVoice,   FindOrAddVoicepack, ChangeVolume,    SwitchMute,  CurrentVolumePercent, PlayThemeTrack,
        ReleaseThemeTrack, PauseThemeTrack,    ResumeThemeTrack};
}

void FreeSoundModule() {
    if (SoundEnabled || MusicEnabled) ReleaseSounds(true);
    SoundOutput = TSoundOutput{};
}

void OpenAudio() {
    // With both sound and music off no device is opened; AudioReady stays false, which keeps the
    // players from loading or starting anything.
    if (!SoundEnabled && !MusicEnabled) {
        SoundMuted = true;
        InitialVolume = 0;
        return;
    }
    ConsoleWrite("Init sound...");
    bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (ok) {
        ConsoleWriteLine("ok");
        ConsoleWrite("Open audio...");
        // 44.1 kHz, signed 16-bit little-endian stereo, with a buffer of 1024 sample frames.
        ok = Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 1024) == 0;
        if (ok) ConsoleWriteLine("ok");
    }
    if (!ok) {
        ConsoleWriteLine("failed");
        SoundEnabled = false;
        MusicEnabled = false;
        SoundMuted = true;
        InitialVolume = 0;
    }
    ConsoleWrite("Init SDL_mixer... ");
    const int got = Mix_Init(MIX_INIT_OGG | MIX_INIT_OPUS);
    // Opus is optional: without it Ogg alone is tried, and only when that fails too does the
    // function return, with AudioReady still false.
    if ((got & MIX_INIT_OPUS) == 0) {
        ConsoleWrite(std::string("Cannot init OPUS: ") + SDL_GetError());
        if (CheckOrReportSDL(Mix_Init(MIX_INIT_OGG) != 0, "Mix_Init", true)) return;
    }
    ConsoleWriteLine("ok");
    AudioReady = ok;
    if (!AudioReady) return;
    Mix_AllocateChannels(MixerChannels);
    VolumeBeforeDampen = InitialVolume;
    // SoundVolume is still 0 after InitSoundModule, so this delta sets the absolute volume.
    ChangeVolume(InitialVolume);
}

// With Complete false, frees only chunks whose last channel is idle, and they reload on their next
// play. With Complete true, it also stops those still playing, frees the music and shuts the mixer
// down; chunks and music go before the device is closed.
void ReleaseSounds(bool Complete) {
    for (TVoicepack& pack : Voicepacks) {
        if (pack.Name.empty()) continue;
        for (int32_t s = 0; s < sndCount; ++s) {
            Mix_Chunk*& chunk = pack.Chunks[static_cast<size_t>(s)];
            if (chunk == nullptr) continue;
            int32_t& channel = LastChannel[static_cast<size_t>(s)];
            if (!Complete && ChannelPlaying(channel)) continue;
            if (channel >= 0 && AudioReady) Mix_HaltChannel(channel);
            channel = -1;
            Mix_FreeChunk(chunk);
            chunk = nullptr;
        }
    }
    if (!Complete) return;
    if (Music != nullptr) {
        Mix_HaltMusic();
        Mix_FreeMusic(Music);
        Music = nullptr;
    }
    // Mix_Init(0) returns the decoders still loaded, so Mix_Quit is repeated until none remain,
    // with 16 tries as the bound.
    for (int i = 0; i < 16 && Mix_Init(0) != 0; ++i) Mix_Quit();
    if (AudioReady) Mix_CloseAudio();
    AudioReady = false;
}

namespace {

// Returns false when a check refuses the request or an effect cannot be loaded. True does not
// promise sound: a voice line without a file, or a mixer with no free channel, leaves -1 in
// LastChannel and still returns true.
bool PlayChunk(TSound Sound, PVoicepack Pack, bool KeepPlaying, bool IgnoreMask, bool AsMusic) {
    if (Sound >= sndCount) return false;
    // AsMusic lets a sound through when effects are off but music is on.
    if ((!SoundEnabled && !(AsMusic && MusicEnabled)) || SpectateCatchUp) return false;
    if (KeepPlaying && ChannelPlaying(LastChannel[Sound])) return false;
    if (!IgnoreMask && MutedSounds[Sound]) return false;
    Mix_Chunk* chunk = nullptr;
    const TSoundFile& row = SoundFiles[Sound];
    const bool named = row.FileName[0] != '\0';
    if (Pack != nullptr) {
        // A given pack loads only voice lines here; an effect asked for with a pack plays just
        // what its slot already holds.
        if (Pack->Chunks[Sound] == nullptr && IsVoiceLine(Sound) && named && AudioReady) LoadVoiceChunk(Sound, *Pack);
        chunk = Pack->Chunks[Sound];
    } else if (DefaultVoicepack != nullptr) {
        if (DefaultVoicepack->Chunks[Sound] == nullptr && !IsVoiceLine(Sound) && named && AudioReady &&
            !LoadEffectChunk(Sound, true, " ... "))
            return false;
        chunk = DefaultVoicepack->Chunks[Sound];
    }
    // Channel -1 asks for the first free one, 0 means no repeats and the last -1 no time limit.
    LastChannel[Sound] = chunk != nullptr && AudioReady ? Mix_PlayChannelTimed(-1, chunk, 0, -1) : -1;
    return true;
}

// Repeats the chunk until it is stopped. The channel is returned but not entered in LastChannel,
// so StopChunk does not know of it: the caller must keep the number for HaltChannel or
// FadeOutChannel.
int32_t LoopChunk(TSound Sound, int32_t FadeInMs) {
    if (!SoundEnabled || SpectateCatchUp || Sound >= sndCount || !AudioReady || DefaultVoicepack == nullptr) return -1;
    if (DefaultVoicepack->Chunks[Sound] == nullptr && !IsVoiceLine(Sound) && SoundFiles[Sound].FileName[0] != '\0' &&
        !LoadEffectChunk(Sound, false, " "))
        return -1;
    Mix_Chunk* chunk = DefaultVoicepack->Chunks[Sound];
    if (chunk == nullptr) return -1;
    return FadeInMs > 0 ? Mix_FadeInChannelTimed(-1, chunk, -1, FadeInMs, -1) : Mix_PlayChannelTimed(-1, chunk, -1, -1);
}

void StopChunk(TSound Sound, bool AsMusic) {
    if (Sound >= sndCount || (!SoundEnabled && !(AsMusic && MusicEnabled))) return;
    if (ChannelPlaying(LastChannel[Sound])) {
        Mix_HaltChannel(LastChannel[Sound]);
        LastChannel[Sound] = -1;
    }
}

void HaltChannel(int32_t Channel) {
    // ChannelPlaying also filters out -1, which Mix_HaltChannel would take as every channel.
    if (SoundEnabled && ChannelPlaying(Channel)) Mix_HaltChannel(Channel);
}

void FadeOutChannel(int32_t Channel, int32_t FadeMs) {
    if (!SoundEnabled || !ChannelPlaying(Channel)) return;
    // When muted, the channel is freed at once instead of staying busy for FadeMs.
    if (SoundMuted)
        Mix_HaltChannel(Channel);
    else
        Mix_FadeOutChannel(Channel, FadeMs);
}

void QueueVoiceLine(TSound Sound, PVoicepack Voicepack, bool IgnoreMask, bool OnlyIfPreviousFailed) {
    if (Sound >= sndCount || !SoundEnabled || SpectateCatchUp) return;
    // Drops a repeat of the line being spoken by the same pack; the same line from another pack
    // may still queue.
    if (Sound == VoiceNowPlaying && Voicepack == VoiceNowPack) return;
    if (!IgnoreMask && MutedSounds[Sound]) return;
    // A win line silences the rest: all channels fade out over 800 ms and waiting lines are
    // discarded. Clearing VoiceNowPlaying lets PlayQueuedVoice start it without waiting for the
    // fading voice.
    if (Sound == sndVictory || Sound == sndFlawless) {
        if (AudioReady) Mix_FadeOutChannel(-1, 800);
        VoiceQueue.fill(TVoiceQueueEntry{});
        VoiceNowPlaying = sndNone;
    }
    size_t i = 0;
    while (i < VoiceQueue.size() && VoiceQueue[i].Sound != sndNone) ++i;
    // With all 8 slots taken the new line is dropped.
    if (i == VoiceQueue.size()) return;
    if (i > 0 && VoiceQueue[i - 1].Sound == Sound && VoiceQueue[i - 1].Voicepack == Voicepack) return;
    VoiceQueue[i] = TVoiceQueueEntry{Sound, Voicepack, OnlyIfPreviousFailed};
}

// Handles at most one entry per call, and none while the current line still sounds, so it has to
// be called repeatedly to empty the queue.
void PlayQueuedVoice() {
    if (!SoundEnabled || SpectateCatchUp) return;
    if (VoiceNowPlaying != sndNone && VoiceNowPlaying < sndCount &&
        ChannelPlaying(LastChannel[static_cast<size_t>(VoiceNowPlaying)]))
        return;
    // The scan stops at the last slot at the latest, so the index is valid even when the queue is
    // empty.
    size_t i = 0;
    while (i < VoiceQueue.size() - 1 && VoiceQueue[i].Sound == sndNone) ++i;
    TVoiceQueueEntry& entry = VoiceQueue[i];
    if (entry.Sound == sndNone) {
        VoiceNowPlaying = sndNone;
    } else if (entry.OnlyIfPreviousFailed && !LastVoiceFailed) {
        entry = TVoiceQueueEntry{};
        VoiceNowPlaying = sndNone;
    } else {
        const TSound sound = entry.Sound;
        VoiceNowPlaying = sound;
        VoiceNowPack = entry.Voicepack;
        // The slot is cleared before playing, so a line that fails is not tried again.
        entry = TVoiceQueueEntry{};
        LastVoiceFailed = !PlayChunk(sound, VoiceNowPack, false, false, false);
    }
}

// The suffix "_qau" asks for a localized pack. With LOCALE "de_AT", "Default_qau" becomes
// "Default_de_AT" if that folder exists, else "Default_de", else plain "Default". The pointer
// returned is to a fixed slot and stays valid, though the last slot may later hold another pack.
PVoicepack FindOrAddVoicepack(std::string_view Name) {
    std::string n(Name);
    const bool localized = n.size() >= 4 && n.compare(n.size() - 4, 4, "_qau") == 0;
    if (localized) {
        n.erase(n.size() - 4);
        const std::string base = DataPaths[dpVoices] + "/" + n;
        if (LOCALE != "en" && !LOCALE.empty()) {
            if (FolderExists(base + "_" + LOCALE))
                n += "_" + LOCALE;
            else if (LOCALE.size() > 3 && FolderExists(base + "_" + LOCALE.substr(0, 2)))
                n += "_" + LOCALE.substr(0, 2);
        }
    }
    // A name that would leave the voices folder is not a pack.
    const bool safe =
        n.find("..") == std::string::npos && n.find('/') == std::string::npos && n.find('\\') == std::string::npos;
    // The default name skips this test, which ends the recursion even when its folder is missing.
    if (Name != DefaultVoicepackName && (!safe || n.empty() || !FolderExists(DataPaths[dpVoices] + "/" + n)))
        return FindOrAddVoicepack(DefaultVoicepackName);
    for (TVoicepack& pack : Voicepacks)
        if (pack.Name == n) return &pack;
    for (TVoicepack& pack : Voicepacks)
        if (pack.Name.empty()) {
            pack.Name = n;
            return &pack;
        }
    // All slots hold other packs: the last one changes hands and drops its sounds, so the new
    // pack never speaks with the old one's voice.
    TVoicepack& last = Voicepacks[VoicepackSlots - 1];
    FreeChunks(last);
    last.Name = n;
    return &last;
}

}  // namespace

// Names the line to try when a pack lacks Sound, or sndNone. Pairs may point at each other, as the
// two poison sounds do, because LoadVoiceChunk asks only once; a caller that followed the chain
// could loop forever.
TSound FallbackVoiceSound(TSound Sound) {
    switch (Sound) {
        case sndFirePunch2:
        case sndFirePunch3:
        case sndFirePunch4:
        case sndFirePunch5:
        case sndFirePunch6:
            return sndFirePunch1;
        case sndOw2:
        case sndOw3:
        case sndOw4:
        case sndOuch:
            return sndOw1;
        case sndOoff2:
        case sndOoff3:
            return sndOoff1;
        case sndGrenade:
            return CosmeticRandom(2) != 0 ? sndUhOh : sndNooo;
        case sndDrat:
        case sndBugger:
            return sndStupid;
        case sndIllGetYou:
        case sndJustYouWait:
        case sndGonnaGetYou:
        case sndCutItOut:
        case sndLeaveMeAlone:
            return sndRegret;
        case sndSameTeam:
            return sndTraitor;
        case sndMelon:
            return sndCover;
        case sndUhOh:
        case sndWhatThe:
            return sndNooo;
        case sndFlawless:
            return sndVictory;
        case sndPoisonCough:
            return sndPoisonMoan;
        case sndPoisonMoan:
            return sndPoisonCough;
        case sndThisOneIsMine:
            return sndReinforce;
        case sndSoLong:
        case sndOhDear:
            return sndByeBye;
        case sndAmazing:
        case sndBrilliant:
        case sndExcellent:
            return sndEnemyDown;
        case sndRunAway:
            return sndOops;
        case sndHmm:
            return sndHello;
        default:
            return sndNone;
    }
}

namespace {

int32_t CurrentVolumePercent() {
    const int32_t p = SoundVolume * 100 / 128;
    // Volume 1 gives 100 / 128 = 0, so it is raised to 1 and an audible volume does not read as 0
    // percent.
    if (p == 0 && SoundVolume > 0) return 1;
    if (p == 100 && SoundVolume < 128) return 99;
    return p;
}

int32_t ChangeVolume(int32_t Delta) {
    if (!SoundEnabled && !MusicEnabled) return 0;
    // A zero delta is normally a no-op, but when InitialVolume is 0 it must go on, so that
    // OpenAudio's call sets the mixer to silence and marks the sound muted.
    if (Delta == 0 && InitialVolume != 0) return 0;
    SoundVolume += Delta;
    if (SoundVolume < 0) SoundVolume = 0;
    if (AudioReady) {
        Mix_Volume(-1, SoundVolume);
        // Reads the volume back because Mix_Volume caps it at 128; without the mixer the branch
        // below applies the same cap.
        SoundVolume = Mix_Volume(-1, -1);
    } else if (SoundVolume > MIX_MAX_VOLUME) {
        SoundVolume = MIX_MAX_VOLUME;
    }
    // Music runs at half the effects' volume: 128 gives 64.
    if (MusicEnabled && AudioReady) Mix_VolumeMusic(SoundVolume * 4 / 8);
    const int32_t result = VolumePercent();
    if (MusicEnabled) {
        if (SoundVolume == 0)
            PauseThemeMusic();
        else
            ResumeThemeMusic();
    }
    SoundMuted = SoundVolume == 0;
    return result;
}

}  // namespace

void DampenVolume() {
    // While muted the saved volume must survive for SwitchMute, so nothing is stored.
    if (SoundMuted || !VolumeDampening) return;
    VolumeBeforeDampen = SoundVolume;
    // Leaves about two ninths: from 128 the delta is -896 / 9 = -99, giving 29. UndampenVolume
    // then adds 128 - 29 = 99. A second call before that would save 29 as the volume to return to.
    ChangeVolume(SoundVolume * -7 / 9);
}

void UndampenVolume() {
    if (!SoundMuted && VolumeDampening) ChangeVolume(VolumeBeforeDampen - SoundVolume);
}

namespace {

int32_t SwitchMute() {
    if (!SoundEnabled && !MusicEnabled) return 0;
    if (SoundMuted) {
        ResumeThemeMusic();
        // Muted means SoundVolume is 0, so the saved volume works as the delta.
        return ChangeVolume(VolumeBeforeDampen);
    }
    PauseThemeMusic();
    // Saved before the change below brings SoundVolume to 0.
    VolumeBeforeDampen = SoundVolume;
    return ChangeVolume(-SoundVolume);
}

}  // namespace
