// Sound effects, voices and voicepacks over SDL2_mixer, music and volume. Sounds load on their
// first play and stay loaded; voice lines come from each team's voicepack folder.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/records.h"
#include "core/variables.h"
#include "presentation/store.h"

struct Mix_Chunk;
struct TVoicepack;
using PVoicepack = TVoicepack*;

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

struct TSoundFile {
    const char* FileName;  // inside the folder; empty for sndNone
    TDataPath Path;        // searched first; dpVoices marks a voice line
    TDataPath AltPath;     // searched when the file cannot be opened in Path
};

inline constexpr std::array<TSoundFile, sndCount> SoundFiles = {{
    {"", dpNone, dpNone},                             // sndNone
    {"grenadeimpact.ogg", dpSounds, dpNone},          // sndGrenadeImpact
    {"explosion.ogg", dpSounds, dpNone},              // sndExplosion
    {"throwpowerup.ogg", dpSounds, dpNone},           // sndThrowPowerUp
    {"throwrelease.ogg", dpSounds, dpNone},           // sndThrowRelease
    {"splash.ogg", dpTheme, dpSounds},                // sndSplash
    {"shotgunreload.ogg", dpSounds, dpNone},          // sndShotgunReload
    {"shotgunfire.ogg", dpSounds, dpNone},            // sndShotgunFire
    {"graveimpact.ogg", dpSounds, dpNone},            // sndGraveImpact
    {"mineimpact.ogg", dpSounds, dpNone},             // sndMineImpact
    {"minetick.ogg", dpSounds, dpNone},               // sndMineTick
    {"Droplet1.ogg", dpSounds, dpNone},               // sndMudballImpact
    {"pickhammer.ogg", dpSounds, dpNone},             // sndPickhammer
    {"gun.ogg", dpSounds, dpNone},                    // sndGun
    {"bee.ogg", dpSounds, dpNone},                    // sndBee
    {"Jump1.ogg", dpVoices, dpNone},                  // sndJump1
    {"Jump2.ogg", dpVoices, dpNone},                  // sndJump2
    {"Jump3.ogg", dpVoices, dpNone},                  // sndJump3
    {"Yessir.ogg", dpVoices, dpNone},                 // sndYesSir
    {"Laugh.ogg", dpVoices, dpNone},                  // sndLaugh
    {"Illgetyou.ogg", dpVoices, dpNone},              // sndIllGetYou
    {"Justyouwait.ogg", dpVoices, dpNone},            // sndJustYouWait
    {"Incoming.ogg", dpVoices, dpNone},               // sndIncoming
    {"Missed.ogg", dpVoices, dpNone},                 // sndMissed
    {"Stupid.ogg", dpVoices, dpNone},                 // sndStupid
    {"Firstblood.ogg", dpVoices, dpNone},             // sndFirstBlood
    {"Boring.ogg", dpVoices, dpNone},                 // sndBoring
    {"Byebye.ogg", dpVoices, dpNone},                 // sndByeBye
    {"Sameteam.ogg", dpVoices, dpNone},               // sndSameTeam
    {"Nutter.ogg", dpVoices, dpNone},                 // sndNutter
    {"Reinforcements.ogg", dpVoices, dpNone},         // sndReinforce
    {"Traitor.ogg", dpVoices, dpNone},                // sndTraitor
    {"Youllregretthat.ogg", dpVoices, dpNone},        // sndRegret
    {"Enemydown.ogg", dpVoices, dpNone},              // sndEnemyDown
    {"Coward.ogg", dpVoices, dpNone},                 // sndCoward
    {"Hurry.ogg", dpVoices, dpNone},                  // sndHurry
    {"Watchit.ogg", dpVoices, dpNone},                // sndWatchIt
    {"Kamikaze.ogg", dpVoices, dpNone},               // sndKamikaze
    {"cake2.ogg", dpSounds, dpNone},                  // sndCake
    {"Ow1.ogg", dpVoices, dpNone},                    // sndOw1
    {"Ow2.ogg", dpVoices, dpNone},                    // sndOw2
    {"Ow3.ogg", dpVoices, dpNone},                    // sndOw3
    {"Ow4.ogg", dpVoices, dpNone},                    // sndOw4
    {"Firepunch1.ogg", dpVoices, dpNone},             // sndFirePunch1
    {"Firepunch2.ogg", dpVoices, dpNone},             // sndFirePunch2
    {"Firepunch3.ogg", dpVoices, dpNone},             // sndFirePunch3
    {"Firepunch4.ogg", dpVoices, dpNone},             // sndFirePunch4
    {"Firepunch5.ogg", dpVoices, dpNone},             // sndFirePunch5
    {"Firepunch6.ogg", dpVoices, dpNone},             // sndFirePunch6
    {"Melon.ogg", dpVoices, dpNone},                  // sndMelon
    {"Hellish.ogg", dpSounds, dpNone},                // sndHellish
    {"Yoohoo.ogg", dpSounds, dpNone},                 // sndYoohoo
    {"rcplane.ogg", dpSounds, dpNone},                // sndRCPlane
    {"whipcrack.ogg", dpSounds, dpNone},              // sndWhipCrack
    {"ride_of_the_valkyries.ogg", dpSounds, dpNone},  // sndRideOfTheValkyries
    {"denied.ogg", dpSounds, dpNone},                 // sndDenied
    {"placed.ogg", dpSounds, dpNone},                 // sndPlaced
    {"baseballbat.ogg", dpSounds, dpNone},            // sndBaseballBat
    {"steam.ogg", dpSounds, dpNone},                  // sndVaporize
    {"warp.ogg", dpSounds, dpNone},                   // sndWarp
    {"suddendeath.ogg", dpSounds, dpNone},            // sndSuddenDeath
    {"mortar.ogg", dpSounds, dpNone},                 // sndMortar
    {"shutterclick.ogg", dpSounds, dpNone},           // sndShutter
    {"homerun.ogg", dpSounds, dpNone},                // sndHomerun
    {"molotov.ogg", dpSounds, dpNone},                // sndMolotov
    {"Takecover.ogg", dpVoices, dpNone},              // sndCover
    {"Uh-oh.ogg", dpVoices, dpNone},                  // sndUhOh
    {"Oops.ogg", dpVoices, dpNone},                   // sndOops
    {"Nooo.ogg", dpVoices, dpNone},                   // sndNooo
    {"Hello.ogg", dpVoices, dpNone},                  // sndHello
    {"ropeshot.ogg", dpSounds, dpNone},               // sndRopeShot
    {"ropeattach.ogg", dpSounds, dpNone},             // sndRopeAttach
    {"roperelease.ogg", dpSounds, dpNone},            // sndRopeRelease
    {"switchhog.ogg", dpSounds, dpNone},              // sndSwitchHog
    {"Victory.ogg", dpVoices, dpNone},                // sndVictory
    {"Flawless.ogg", dpVoices, dpNone},               // sndFlawless
    {"sniperreload.ogg", dpSounds, dpNone},           // sndSniperReload
    {"steps.ogg", dpSounds, dpNone},                  // sndSteps
    {"lowgravity.ogg", dpSounds, dpNone},             // sndLowGravity
    {"hell_growl.ogg", dpSounds, dpNone},             // sndHellishImpact1
    {"hell_ooff.ogg", dpSounds, dpNone},              // sndHellishImpact2
    {"hell_ow.ogg", dpSounds, dpNone},                // sndHellishImpact3
    {"hell_ugh.ogg", dpSounds, dpNone},               // sndHellishImpact4
    {"melonimpact.ogg", dpSounds, dpNone},            // sndMelonImpact
    {"Droplet1.ogg", dpTheme, dpSounds},              // sndDroplet1
    {"Droplet2.ogg", dpTheme, dpSounds},              // sndDroplet2
    {"Droplet3.ogg", dpTheme, dpSounds},              // sndDroplet3
    {"egg.ogg", dpSounds, dpNone},                    // sndEggBreak
    {"drillgun.ogg", dpSounds, dpNone},               // sndDrillRocket
    {"PoisonCough.ogg", dpVoices, dpDefaultVoice},    // sndPoisonCough
    {"PoisonMoan.ogg", dpVoices, dpDefaultVoice},     // sndPoisonMoan
    {"BirdyLay.ogg", dpSounds, dpNone},               // sndBirdyLay
    {"Whistle.ogg", dpSounds, dpNone},                // sndWhistle
    {"beewater.ogg", dpSounds, dpNone},               // sndBeeWater
    {"1C.ogg", dpSounds, dpNone},                     // sndPiano0
    {"2D.ogg", dpSounds, dpNone},                     // sndPiano1
    {"3E.ogg", dpSounds, dpNone},                     // sndPiano2
    {"4F.ogg", dpSounds, dpNone},                     // sndPiano3
    {"5G.ogg", dpSounds, dpNone},                     // sndPiano4
    {"6A.ogg", dpSounds, dpNone},                     // sndPiano5
    {"7B.ogg", dpSounds, dpNone},                     // sndPiano6
    {"8C.ogg", dpSounds, dpNone},                     // sndPiano7
    {"9D.ogg", dpSounds, dpNone},                     // sndPiano8
    {"skip.ogg", dpTheme, dpSounds},                  // sndSkip
    {"sinegun.ogg", dpSounds, dpNone},                // sndSineGun
    {"Ooff1.ogg", dpVoices, dpNone},                  // sndOoff1
    {"Ooff2.ogg", dpVoices, dpNone},                  // sndOoff2
    {"Ooff3.ogg", dpVoices, dpNone},                  // sndOoff3
    {"hammer.ogg", dpSounds, dpNone},                 // sndWhack
    {"Comeonthen.ogg", dpVoices, dpNone},             // sndComeonthen
    {"parachute.ogg", dpSounds, dpNone},              // sndParachute
    {"bump.ogg", dpSounds, dpNone},                   // sndBump
    {"hogchant3.ogg", dpSounds, dpNone},              // sndResurrector
    {"plane.ogg", dpSounds, dpNone},                  // sndPlane
    {"TARDIS.ogg", dpSounds, dpNone},                 // sndTardis
    {"frozen_hog_impact.ogg", dpSounds, dpNone},      // sndFrozenHogImpact
    {"ice_beam.ogg", dpSounds, dpNone},               // sndIceBeam
    {"hog_freeze.ogg", dpSounds, dpNone},             // sndHogFreeze
    {"airmine_impact.ogg", dpSounds, dpNone},         // sndAirMineImpact
    {"knife_impact.ogg", dpSounds, dpNone},           // sndKnifeImpact
    {"extratime.ogg", dpSounds, dpNone},              // sndExtraTime
    {"lasersight.ogg", dpSounds, dpNone},             // sndLaserSight
    {"invulnerable.ogg", dpSounds, dpNone},           // sndInvulnerable
    {"ufo.ogg", dpSounds, dpNone},                    // sndJetpackLaunch
    {"jetpackboost.ogg", dpSounds, dpNone},           // sndJetpackBoost
    {"portalshot.ogg", dpSounds, dpNone},             // sndPortalShot
    {"portalswitch.ogg", dpSounds, dpNone},           // sndPortalSwitch
    {"portalopen.ogg", dpSounds, dpNone},             // sndPortalOpen
    {"blowtorch.ogg", dpSounds, dpNone},              // sndBlowTorch
    {"countdown1.ogg", dpSounds, dpNone},             // sndCountdown1
    {"countdown2.ogg", dpSounds, dpNone},             // sndCountdown2
    {"countdown3.ogg", dpSounds, dpNone},             // sndCountdown3
    {"countdown4.ogg", dpSounds, dpNone},             // sndCountdown4
    {"rubberduck_drop.ogg", dpSounds, dpNone},        // sndCreeperDrop
    {"rubberduck_water.ogg", dpSounds, dpNone},       // sndCreeperWater
    {"rubberduck_die.ogg", dpSounds, dpNone},         // sndCreeperDie
    {"custom1.ogg", dpSounds, dpNone},                // sndCustom1
    {"custom2.ogg", dpSounds, dpNone},                // sndCustom2
    {"custom3.ogg", dpSounds, dpNone},                // sndCustom3
    {"custom4.ogg", dpSounds, dpNone},                // sndCustom4
    {"custom5.ogg", dpSounds, dpNone},                // sndCustom5
    {"custom6.ogg", dpSounds, dpNone},                // sndCustom6
    {"custom7.ogg", dpSounds, dpNone},                // sndCustom7
    {"custom8.ogg", dpSounds, dpNone},                // sndCustom8
    {"minigun.ogg", dpSounds, dpNone},                // sndMinigun
    {"flamethrower.ogg", dpSounds, dpNone},           // sndFlamethrower
    {"ice_beam_idle.ogg", dpSounds, dpNone},          // sndIceBeamIdle
    {"landgun.ogg", dpSounds, dpNone},                // sndLandGun
    {"graveimpact.ogg", dpSounds, dpNone},            // sndCaseImpact
    {"hell_ugh.ogg", dpSounds, dpNone},               // sndExtraDamage
    {"firepunch_hit.ogg", dpSounds, dpNone},          // sndFirePunchHit
    {"Grenade.ogg", dpVoices, dpNone},                // sndGrenade
    {"Thisoneismine.ogg", dpVoices, dpNone},          // sndThisOneIsMine
    {"Whatthe.ogg", dpVoices, dpNone},                // sndWhatThe
    {"Solong.ogg", dpVoices, dpNone},                 // sndSoLong
    {"Ohdear.ogg", dpVoices, dpNone},                 // sndOhDear
    {"Gonnagetyou.ogg", dpVoices, dpNone},            // sndGonnaGetYou
    {"Drat.ogg", dpVoices, dpNone},                   // sndDrat
    {"Bugger.ogg", dpVoices, dpNone},                 // sndBugger
    {"Amazing.ogg", dpVoices, dpNone},                // sndAmazing
    {"Brilliant.ogg", dpVoices, dpNone},              // sndBrilliant
    {"Excellent.ogg", dpVoices, dpNone},              // sndExcellent
    {"Fire.ogg", dpVoices, dpNone},                   // sndFire
    {"Watchthis.ogg", dpVoices, dpNone},              // sndWatchThis
    {"Runaway.ogg", dpVoices, dpNone},                // sndRunAway
    {"Revenge.ogg", dpVoices, dpNone},                // sndRevenge
    {"Cutitout.ogg", dpVoices, dpNone},               // sndCutItOut
    {"Leavemealone.ogg", dpVoices, dpNone},           // sndLeaveMeAlone
    {"Ouch.ogg", dpVoices, dpNone},                   // sndOuch
    {"Hmm.ogg", dpVoices, dpNone},                    // sndHmm
    {"Kiss.ogg", dpSounds, dpNone},                   // sndKiss
    {"Flyaway.ogg", dpVoices, dpNone},                // sndFlyAway
    {"planewater.ogg", dpSounds, dpNone},             // sndPlaneWater
}};

inline constexpr int32_t VoicepackSlots = 9;
inline constexpr int32_t VoiceQueueSize = 8;
inline constexpr int32_t MixerChannels = 33;

struct TVoicepack {
    std::string Name;  // folder under the voices folder; empty = free slot
    std::array<Mix_Chunk*, sndCount> Chunks{};
};

struct TVoiceQueueEntry {
    TSound Sound = sndNone;
    PVoicepack Voicepack = nullptr;
    bool OnlyIfPreviousFailed = false;
};

extern bool SoundEnabled;      // sound effects on
extern bool MusicEnabled;      // music on
extern bool VolumeDampening;   // dampen while the window has no focus
extern int32_t InitialVolume;  // percent, applied when the sound starts
extern bool SoundMuted;
extern int32_t SoundVolume;  // 0 to 128
extern std::array<TVoicepack, VoicepackSlots> Voicepacks;
extern PVoicepack DefaultVoicepack;
extern std::array<int32_t, sndCount> LastChannel;
extern std::array<TVoiceQueueEntry, VoiceQueueSize> VoiceQueue;
extern bool LastVoiceFailed;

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
void ReleaseSounds(bool Complete);

bool PlaySoundChunk(TSound Sound, PVoicepack Pack, bool KeepPlaying, bool IgnoreMask, bool AsMusic);
bool PlaySfx(TSound Sound);
bool PlaySfx(TSound Sound, bool KeepPlaying);
bool PlaySfx(TSound Sound, bool KeepPlaying, bool IgnoreMask);
bool PlaySfx(TSound Sound, bool KeepPlaying, bool IgnoreMask, bool AsMusic);
void PlaySoundPausingMusic(TSound Sound);
void StopSoundResumingMusic(TSound Sound);
int32_t LoopSfx(TSound Sound);
int32_t LoopSfx(TSound Sound, int32_t FadeInMs);
void StopSfx(TSound Sound);
void StopSfx(TSound Sound, bool AsMusic);
void StopSfxChannel(int32_t Channel);
void FadeOutSfxChannel(int32_t Channel, int32_t FadeMs);
bool PlayVoicepackSound(TSound Sound, PVoicepack Voicepack);
bool PlayVoicepackSound(TSound Sound, PVoicepack Voicepack, bool KeepPlaying);
bool PlayVoicepackSound(TSound Sound, PVoicepack Voicepack, bool KeepPlaying, bool IgnoreMask);
void QueueVoice(TSound Sound, PVoicepack Voicepack);
void QueueVoice(TSound Sound, PVoicepack Voicepack, bool IgnoreMask, bool OnlyIfPreviousFailed);
void PlayNextQueuedVoice();
PVoicepack FindVoicepack(std::string_view Name);
TSound FallbackVoiceSound(TSound Sound);
int32_t AdjustVolume(int32_t Delta);
int32_t ToggleMute();
int32_t VolumePercent();
void DampenVolume();
void UndampenVolume();
