// Sound requests: the game's sounds by name, the sound settings the command line sets, and the
// calls through which every layer asks for a sound, a voice line or music. The game only asks;
// the sound module fills SoundOutput at start-up and turns the requests into sound. With no
// output nothing plays and the calls give what a silent run gives.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/records.h"

// Every sound of the game; sndNone plays nothing.
enum TSound : uint8_t {
    sndNone,
    sndGrenadeImpact,
    sndExplosion,
    sndThrowPowerUp,
    sndThrowRelease,
    sndSplash,
    sndShotgunReload,
    sndShotgunFire,
    sndGraveImpact,
    sndMineImpact,
    sndMineTick,
    sndMudballImpact,
    sndPickhammer,
    sndGun,
    sndBee,
    sndJump1,
    sndJump2,
    sndJump3,
    sndYesSir,
    sndLaugh,
    sndIllGetYou,
    sndJustYouWait,
    sndIncoming,
    sndMissed,
    sndStupid,
    sndFirstBlood,
    sndBoring,
    sndByeBye,
    sndSameTeam,
    sndNutter,
    sndReinforce,
    sndTraitor,
    sndRegret,
    sndEnemyDown,
    sndCoward,
    sndHurry,
    sndWatchIt,
    sndKamikaze,
    sndCake,
    sndOw1,
    sndOw2,
    sndOw3,
    sndOw4,
    sndFirePunch1,
    sndFirePunch2,
    sndFirePunch3,
    sndFirePunch4,
    sndFirePunch5,
    sndFirePunch6,
    sndMelon,
    sndHellish,
    sndYoohoo,
    sndRCPlane,
    sndWhipCrack,
    sndRideOfTheValkyries,
    sndDenied,
    sndPlaced,
    sndBaseballBat,
    sndVaporize,
    sndWarp,
    sndSuddenDeath,
    sndMortar,
    sndShutter,
    sndHomerun,
    sndMolotov,
    sndCover,
    sndUhOh,
    sndOops,
    sndNooo,
    sndHello,
    sndRopeShot,
    sndRopeAttach,
    sndRopeRelease,
    sndSwitchHog,
    sndVictory,
    sndFlawless,
    sndSniperReload,
    sndSteps,
    sndLowGravity,
    sndHellishImpact1,
    sndHellishImpact2,
    sndHellishImpact3,
    sndHellishImpact4,
    sndMelonImpact,
    sndDroplet1,
    sndDroplet2,
    sndDroplet3,
    sndEggBreak,
    sndDrillRocket,
    sndPoisonCough,
    sndPoisonMoan,
    sndBirdyLay,
    sndWhistle,
    sndBeeWater,
    sndPiano0,
    sndPiano1,
    sndPiano2,
    sndPiano3,
    sndPiano4,
    sndPiano5,
    sndPiano6,
    sndPiano7,
    sndPiano8,
    sndSkip,
    sndSineGun,
    sndOoff1,
    sndOoff2,
    sndOoff3,
    sndWhack,
    sndComeonthen,
    sndParachute,
    sndBump,
    sndResurrector,
    sndPlane,
    sndTardis,
    sndFrozenHogImpact,
    sndIceBeam,
    sndHogFreeze,
    sndAirMineImpact,
    sndKnifeImpact,
    sndExtraTime,
    sndLaserSight,
    sndInvulnerable,
    sndJetpackLaunch,
    sndJetpackBoost,
    sndPortalShot,
    sndPortalSwitch,
    sndPortalOpen,
    sndBlowTorch,
    sndCountdown1,
    sndCountdown2,
    sndCountdown3,
    sndCountdown4,
    sndCreeperDrop,
    sndCreeperWater,
    sndCreeperDie,
    sndCustom1,
    sndCustom2,
    sndCustom3,
    sndCustom4,
    sndCustom5,
    sndCustom6,
    sndCustom7,
    sndCustom8,
    sndMinigun,
    sndFlamethrower,
    sndIceBeamIdle,
    sndLandGun,
    sndCaseImpact,
    sndExtraDamage,
    sndFirePunchHit,
    sndGrenade,
    sndThisOneIsMine,
    sndWhatThe,
    sndSoLong,
    sndOhDear,
    sndGonnaGetYou,
    sndDrat,
    sndBugger,
    sndAmazing,
    sndBrilliant,
    sndExcellent,
    sndFire,
    sndWatchThis,
    sndRunAway,
    sndRevenge,
    sndCutItOut,
    sndLeaveMeAlone,
    sndOuch,
    sndHmm,
    sndKiss,
    sndFlyAway,
    sndPlaneWater,
    sndCount
};

// Sound settings; the command line sets them before any module starts.
extern bool SoundEnabled;      // sound effects on
extern bool MusicEnabled;      // music on
extern bool VolumeDampening;   // dampen while the window has no focus
extern int32_t InitialVolume;  // percent, applied when the sound starts

// Sound, music and dampening on, volume 100; before the command line is read.
void PreInitSound();
void SetInitialVolume(int32_t Percent);
void SetMusicEnabled(bool Enabled);
// Sets the effects switch and keeps the previous value for RestoreSoundEnabled.
void SetSoundEnabled(bool Enabled);
void RestoreSoundEnabled();
// Makes the current effects switch the one RestoreSoundEnabled returns to.
void KeepSoundEnabled();
void SetVolumeDampening(bool Enabled);

// What the sound module does with the requests; an empty slot does nothing.
struct TSoundOutput {
    bool (*Play)(TSound Sound, PVoicepack Pack, bool KeepPlaying, bool IgnoreMask, bool AsMusic) = nullptr;
    int32_t (*Loop)(TSound Sound, int32_t FadeInMs) = nullptr;
    void (*Stop)(TSound Sound, bool AsMusic) = nullptr;
    void (*StopChannel)(int32_t Channel) = nullptr;
    void (*FadeOutChannel)(int32_t Channel, int32_t FadeMs) = nullptr;
    void (*QueueVoice)(TSound Sound, PVoicepack Pack, bool IgnoreMask, bool OnlyIfPreviousFailed) = nullptr;
    void (*PlayNextQueuedVoice)() = nullptr;
    PVoicepack (*FindVoicepack)(std::string_view Name) = nullptr;
    int32_t (*AdjustVolume)(int32_t Delta) = nullptr;
    int32_t (*ToggleMute)() = nullptr;
    int32_t (*VolumePercent)() = nullptr;
    void (*StartMusic)() = nullptr;
    void (*FreeMusic)() = nullptr;
    void (*PauseMusic)() = nullptr;
    void (*ResumeMusic)() = nullptr;
};
extern TSoundOutput SoundOutput;

// True when the sound was handed on (not when it was refused or no output is set).
bool PlaySoundChunk(TSound Sound, PVoicepack Pack, bool KeepPlaying, bool IgnoreMask, bool AsMusic);
bool PlaySfx(TSound Sound);
bool PlaySfx(TSound Sound, bool KeepPlaying);
bool PlaySfx(TSound Sound, bool KeepPlaying, bool IgnoreMask);
bool PlaySfx(TSound Sound, bool KeepPlaying, bool IgnoreMask, bool AsMusic);
bool PlayVoicepackSound(TSound Sound, PVoicepack Voicepack);
bool PlayVoicepackSound(TSound Sound, PVoicepack Voicepack, bool KeepPlaying);
bool PlayVoicepackSound(TSound Sound, PVoicepack Voicepack, bool KeepPlaying, bool IgnoreMask);
// Music pauses for the sound and comes back when it is stopped.
void PlaySoundPausingMusic(TSound Sound);
void StopSoundResumingMusic(TSound Sound);
// The channel of the looping sound, -1 when none plays.
int32_t LoopSfx(TSound Sound);
int32_t LoopSfx(TSound Sound, int32_t FadeInMs);
void StopSfx(TSound Sound);
void StopSfx(TSound Sound, bool AsMusic);
void StopSfxChannel(int32_t Channel);
void FadeOutSfxChannel(int32_t Channel, int32_t FadeMs);
void QueueVoice(TSound Sound, PVoicepack Voicepack);
void QueueVoice(TSound Sound, PVoicepack Voicepack, bool IgnoreMask, bool OnlyIfPreviousFailed);
void PlayNextQueuedVoice();
// The voicepack of that name (the default one when there is no such pack); nil without output.
PVoicepack FindVoicepack(std::string_view Name);
// The volume in percent after the change; 0 without output.
int32_t AdjustVolume(int32_t Delta);
int32_t ToggleMute();
int32_t VolumePercent();

// Theme music: loads and fades in the theme's track (the sudden-death track once sudden death has
// begun), releases it, pauses and resumes it.
void StartThemeMusic();
void FreeThemeMusic();
void PauseThemeMusic();
void ResumeThemeMusic();
