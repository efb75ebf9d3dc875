// Sound effects, voices and voicepacks over SDL2_mixer, music and volume. Sounds load on their
// first play and stay loaded; voice lines come from each team's voicepack folder.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/records.h"
#include "core/sounds.h"
#include "core/variables.h"
#include "presentation/store.h"

struct Mix_Chunk;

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

extern bool SoundMuted;
extern int32_t SoundVolume;  // 0 to 128
extern std::array<TVoicepack, VoicepackSlots> Voicepacks;
extern PVoicepack DefaultVoicepack;
extern std::array<int32_t, sndCount> LastChannel;
extern std::array<TVoiceQueueEntry, VoiceQueueSize> VoiceQueue;
extern bool LastVoiceFailed;

// Registers "voicepack" and sets the sound output (the requests of core/sounds.h).
void InitSoundModule();
// Clears the sound output and releases every sound.
void FreeSoundModule();
void OpenAudio();
void ReleaseSounds(bool Complete);

TSound FallbackVoiceSound(TSound Sound);
void DampenVolume();
void UndampenVolume();
