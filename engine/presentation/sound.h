// Sound and music: the switches the command line sets, the module's init and free routines and
// the effect and voice calls the game uses. Minimal until the module lands: the switches are
// kept, nothing is played.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/records.h"

// Every sound of the game; sndNone plays nothing.
enum TSound : uint8_t {
    sndNone, sndGrenadeImpact, sndExplosion, sndThrowPowerUp, sndThrowRelease, sndSplash, sndShotgunReload,
    sndShotgunFire, sndGraveImpact, sndMineImpact, sndMineTick, sndMudballImpact, sndPickhammer, sndGun,
    sndBee, sndJump1, sndJump2, sndJump3, sndYesSir, sndLaugh, sndIllGetYou, sndJustYouWait, sndIncoming,
    sndMissed, sndStupid, sndFirstBlood, sndBoring, sndByeBye, sndSameTeam, sndNutter, sndReinforce,
    sndTraitor, sndRegret, sndEnemyDown, sndCoward, sndHurry, sndWatchIt, sndKamikaze, sndCake, sndOw1, sndOw2,
    sndOw3, sndOw4, sndFirePunch1, sndFirePunch2, sndFirePunch3, sndFirePunch4, sndFirePunch5, sndFirePunch6,
    sndMelon, sndHellish, sndYoohoo, sndRCPlane, sndWhipCrack, sndRideOfTheValkyries, sndDenied, sndPlaced,
    sndBaseballBat, sndVaporize, sndWarp, sndSuddenDeath, sndMortar, sndShutter, sndHomerun, sndMolotov,
    sndCover, sndUhOh, sndOops, sndNooo, sndHello, sndRopeShot, sndRopeAttach, sndRopeRelease, sndSwitchHog,
    sndVictory, sndFlawless, sndSniperReload, sndSteps, sndLowGravity, sndHellishImpact1, sndHellishImpact2,
    sndHellishImpact3, sndHellishImpact4, sndMelonImpact, sndDroplet1, sndDroplet2, sndDroplet3, sndEggBreak,
    sndDrillRocket, sndPoisonCough, sndPoisonMoan, sndBirdyLay, sndWhistle, sndBeeWater, sndPiano0, sndPiano1,
    sndPiano2, sndPiano3, sndPiano4, sndPiano5, sndPiano6, sndPiano7, sndPiano8, sndSkip, sndSineGun, sndOoff1,
    sndOoff2, sndOoff3, sndWhack, sndComeonthen, sndParachute, sndBump, sndResurrector, sndPlane, sndTardis,
    sndFrozenHogImpact, sndIceBeam, sndHogFreeze, sndAirMineImpact, sndKnifeImpact, sndExtraTime,
    sndLaserSight, sndInvulnerable, sndJetpackLaunch, sndJetpackBoost, sndPortalShot, sndPortalSwitch,
    sndPortalOpen, sndBlowTorch, sndCountdown1, sndCountdown2, sndCountdown3, sndCountdown4, sndCreeperDrop,
    sndCreeperWater, sndCreeperDie, sndCustom1, sndCustom2, sndCustom3, sndCustom4, sndCustom5, sndCustom6,
    sndCustom7, sndCustom8, sndMinigun, sndFlamethrower, sndIceBeamIdle, sndLandGun, sndCaseImpact,
    sndExtraDamage, sndFirePunchHit, sndGrenade, sndThisOneIsMine, sndWhatThe, sndSoLong, sndOhDear,
    sndGonnaGetYou, sndDrat, sndBugger, sndAmazing, sndBrilliant, sndExcellent, sndFire, sndWatchThis,
    sndRunAway, sndRevenge, sndCutItOut, sndLeaveMeAlone, sndOuch, sndHmm, sndKiss, sndFlyAway, sndPlaneWater, sndCount
};

extern bool SoundEnabled;       // sound effects on
extern bool MusicEnabled;       // music on
extern bool VolumeDampening;    // dampen while the window has no focus
extern int32_t InitialVolume;   // percent, applied when the sound starts

// Sound, music and dampening on, volume 100; before the command line is read.
void PreInitSound();
void SetInitialVolume(int32_t Percent);
void SetMusicEnabled(bool Enabled);
// Sets the effects switch and keeps the previous value for RestoreSoundEnabled.
void SetSoundEnabled(bool Enabled);
void RestoreSoundEnabled();
void SetVolumeDampening(bool Enabled);

// Registers "voicepack".
void InitSoundModule();
void FreeSoundModule();
void OpenAudio();

void PlaySfx(TSound Sound);
void PlaySfx(TSound Sound, bool KeepPlaying);
int32_t LoopSfx(TSound Sound);
void StopSfx(TSound Sound);
void StopSfxChannel(int32_t Channel);
void FadeOutSfxChannel(int32_t Channel, int32_t FadeMs);
void PlayVoicepackSound(TSound Sound, PVoicepack Voicepack);
void QueueVoice(TSound Sound, PVoicepack Voicepack);
void QueueVoice(TSound Sound, PVoicepack Voicepack, bool IgnoreMask, bool Flag);
void PlayNextQueuedVoice();
PVoicepack FindVoicepack(std::string_view Name);
int32_t AdjustVolume(int32_t Delta);
void ToggleMute();
int32_t VolumePercent();
