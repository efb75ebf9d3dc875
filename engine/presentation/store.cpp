// Graphics store: minimal until the module lands (folder and sprite tables, the image loader).
#include "presentation/store.h"

#include <string>

#include <SDL.h>
#include <SDL_image.h>

#include <vector>

#include "core/commands.h"
#include "core/data_layer.h"
#include "core/log.h"
#include "core/random.h"
#include "core/variables.h"
#include "core/errors.h"

const std::array<std::string_view, dpCount> DataPathsDefault = {
    "",  // dpNone
    "//",  // dpData
    "/Graphics",  // dpGraphics
    "/Themes",  // dpThemes
    "/Themes/Nature",  // dpTheme
    "/Config",  // dpConfig
    "/Config/Teams",  // dpTeams
    "/Maps",  // dpMaps
    "",  // dpMap
    "/Demos",  // dpDemos
    "/Sounds",  // dpSounds
    "/Graphics/Graves",  // dpGraves
    "/Fonts",  // dpFonts
    "/Forts",  // dpForts
    "/Locale",  // dpLocale
    "/Graphics/AmmoMenu",  // dpAmmoMenu
    "/Graphics/Hedgehog",  // dpHedgehog
    "/Sounds/voices",  // dpVoices
    "/Graphics/Hats",  // dpHats
    "/Graphics/Flags",  // dpFlags
    "/Missions/Maps",  // dpMissionMaps
    "/Graphics/SuddenDeath",  // dpSuddenDeath
    "/Graphics/Buttons",  // dpButtons
    "/Shaders",  // dpShaders
    "/Sounds/voices/Default",  // dpDefaultVoice
    "/misc",  // dpMisc
};

std::array<std::string, dpCount> DataPaths;

const std::array<TSpriteInfo, sprCount> SpritesDataDefault = {{
    {"BlueWater", dpTheme, dpGraphics, nullptr, nullptr, 0, -1, 0, 0, false, true, false, 0.5f, true, true},  // sprWater
    {"Clouds", dpTheme, dpGraphics, nullptr, nullptr, 256, 128, 0, 0, false, true, false, 0.75f, false, true},  // sprCloud
    {"Bomb", dpGraphics, dpNone, nullptr, nullptr, 8, 8, 0, 0, false, true, false, 0.5f, false, true},  // sprBomb
    {"BigDigits", dpGraphics, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprBigDigit
    {"BigDigitsGray", dpGraphics, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprBigDigitGray
    {"BigDigitsGreen", dpGraphics, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprBigDigitGreen
    {"BigDigitsRed", dpGraphics, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprBigDigitRed
    {"Frame", dpGraphics, dpNone, nullptr, nullptr, 4, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprFrame
    {"Lag", dpGraphics, dpNone, nullptr, nullptr, 65, 65, 0, 0, false, true, false, 0.0f, false, true},  // sprLag
    {"Arrow", dpGraphics, dpNone, nullptr, nullptr, 24, 24, 0, 0, false, true, false, 0.5f, false, true},  // sprArrow
    {"BazookaShell", dpGraphics, dpNone, nullptr, nullptr, 16, 16, 0, 0, false, true, false, 0.5f, false, true},  // sprBazookaShell
    {"Targetp", dpGraphics, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprTargetP
    {"Bee", dpGraphics, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprBee
    {"SmokeTrace", dpGraphics, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 1.0f, false, true},  // sprSmokeTrace
    {"RopeHook", dpGraphics, dpNone, nullptr, nullptr, 16, 16, 0, 0, false, true, false, 0.5f, false, true},  // sprRopeHook
    {"Expl50", dpGraphics, dpNone, nullptr, nullptr, 64, 64, 0, 0, false, true, false, 0.75f, false, true},  // sprExplosion50
    {"MineOff", dpGraphics, dpNone, nullptr, nullptr, 8, 8, 0, 0, false, true, false, 0.5f, false, true},  // sprMineOff
    {"MineOn", dpGraphics, dpNone, nullptr, nullptr, 8, 8, 0, 0, false, true, false, 0.5f, false, true},  // sprMineOn
    {"MineDead", dpGraphics, dpNone, nullptr, nullptr, 8, 8, 0, 0, false, true, false, 0.5f, false, true},  // sprMineDead
    {"Case", dpGraphics, dpNone, nullptr, nullptr, 48, 48, 0, 0, false, true, false, 0.75f, false, true},  // sprCase
    {"FirstAid", dpGraphics, dpNone, nullptr, nullptr, 48, 48, 0, 0, false, true, false, 0.75f, false, true},  // sprFAid
    {"dynamite", dpGraphics, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprDynamite
    {"Power", dpGraphics, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 0.75f, false, true},  // sprPower
    {"ClBomb", dpGraphics, dpNone, nullptr, nullptr, 16, 16, 0, 0, false, true, false, 0.5f, false, true},  // sprClusterBomb
    {"ClParticle", dpGraphics, dpNone, nullptr, nullptr, 16, 16, 0, 0, false, true, false, 0.5f, false, true},  // sprClusterParticle
    {"Flame", dpGraphics, dpNone, nullptr, nullptr, 16, 16, 0, 0, false, true, false, 1.0f, false, true},  // sprFlame
    {"horizont", dpTheme, dpNone, nullptr, nullptr, 0, 0, 0, 0, false, false, false, 0.75f, true, true},  // sprHorizont
    {"horizontL", dpTheme, dpNone, nullptr, nullptr, 0, 0, 0, 0, false, false, false, 0.75f, true, true},  // sprHorizontL
    {"horizontR", dpTheme, dpNone, nullptr, nullptr, 0, 0, 0, 0, false, false, false, 0.75f, true, true},  // sprHorizontR
    {"Sky", dpTheme, dpNone, nullptr, nullptr, 0, 0, 0, 0, false, false, false, 0.75f, true, true},  // sprSky
    {"SkyL", dpTheme, dpNone, nullptr, nullptr, 0, 0, 0, 0, false, false, false, 0.75f, true, true},  // sprSkyL
    {"SkyR", dpTheme, dpNone, nullptr, nullptr, 0, 0, 0, 0, false, false, false, 0.75f, true, true},  // sprSkyR
    {"Slot", dpAmmoMenu, dpNone, nullptr, nullptr, 32, 32, 0, 0, true, true, false, 0.5f, false, true},  // sprAMSlot
    {"Ammos_base", dpAmmoMenu, dpNone, nullptr, nullptr, 32, 32, 0, 0, true, true, false, 0.5f, false, true},  // sprAMAmmos
    {"Ammos_bw_base", dpAmmoMenu, dpNone, nullptr, nullptr, 32, 32, 0, 0, true, true, false, 0.75f, false, true},  // sprAMAmmosBW
    {"SlotKeys", dpAmmoMenu, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprAMSlotKeys
    {"Corners", dpAmmoMenu, dpNone, nullptr, nullptr, 2, 2, 0, 0, true, true, false, 0.5f, false, true},  // sprAMCorners
    {"Finger", dpGraphics, dpNone, nullptr, nullptr, 32, 48, 0, 0, false, true, false, 0.5f, false, true},  // sprFinger
    {"AirBomb", dpGraphics, dpNone, nullptr, nullptr, 16, 16, 0, 0, false, true, false, 0.5f, false, true},  // sprAirBomb
    {"Airplane", dpGraphics, dpNone, nullptr, nullptr, 256, 128, 0, 0, false, true, false, 0.5f, false, true},  // sprAirplane
    {"amAirplane", dpGraphics, dpNone, nullptr, nullptr, 64, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprAmAirplane
    {"amGirder", dpTheme, dpGraphics, nullptr, nullptr, 160, 160, 0, 0, true, true, true, 0.5f, false, true},  // sprAmGirder
    {"hhMask", dpGraphics, dpNone, nullptr, nullptr, 32, 32, 0, 0, true, true, true, 0.5f, false, true},  // sprHHTelepMask
    {"Switch", dpGraphics, dpNone, nullptr, nullptr, 40, 40, 0, 0, false, true, false, 0.5f, false, true},  // sprSwitch
    {"Parachute", dpGraphics, dpNone, nullptr, nullptr, 48, 48, 0, 0, false, true, false, 0.5f, false, true},  // sprParachute
    {"Target", dpGraphics, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprTarget
    {"RopeNode", dpTheme, dpGraphics, nullptr, nullptr, 16, 16, 0, 0, false, true, false, 1.0f, false, true},  // sprRopeNode
    {"thinking", dpGraphics, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 0.0f, false, true},  // sprQuestion
    {"PowerBar", dpGraphics, dpNone, nullptr, nullptr, 256, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprPowerBar
    {"WindBar", dpGraphics, dpNone, nullptr, nullptr, 151, 17, 0, 0, false, true, false, 0.5f, false, true},  // sprWindBar
    {"WindL", dpGraphics, dpNone, nullptr, nullptr, 80, 13, 0, 0, false, true, false, 0.5f, false, true},  // sprWindL
    {"WindR", dpGraphics, dpNone, nullptr, nullptr, 80, 13, 0, 0, false, true, false, 0.5f, false, true},  // sprWindR
    {"Flake", dpTheme, dpNone, nullptr, nullptr, 64, 64, 0, 0, false, true, false, 1.0f, false, true},  // sprFlake
    {"amRope", dpHedgehog, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprHandRope
    {"amBazooka", dpHedgehog, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprHandBazooka
    {"amShotgun", dpHedgehog, dpNone, nullptr, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandShotgun
    {"amDEagle", dpHedgehog, dpNone, nullptr, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandDEagle
    {"amAirAttack", dpHedgehog, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprHandAirAttack
    {"amBaseball", dpHedgehog, dpNone, nullptr, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandBaseball
    {"Hammer", dpGraphics, dpNone, nullptr, nullptr, 32, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprPHammer
    {"amBTorch_i", dpHedgehog, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprHandBlowTorch
    {"amBTorch_w", dpHedgehog, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprBlowTorch
    {"Teleport", dpGraphics, dpNone, nullptr, nullptr, 64, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprTeleport
    {"HHDeath", dpGraphics, dpNone, nullptr, nullptr, 32, 64, 0, 0, false, true, false, 0.0f, false, true},  // sprHHDeath
    {"amShotgun_w", dpHedgehog, dpNone, nullptr, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprShotgun
    {"amDEagle_w", dpHedgehog, dpNone, nullptr, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprDEagle
    {"Idle", dpHedgehog, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 0.75f, false, true},  // sprHHIdle
    {"Mortar", dpGraphics, dpNone, nullptr, nullptr, 16, 16, 0, 0, false, true, false, 0.5f, false, true},  // sprMortar
    {"TurnsLeft", dpAmmoMenu, dpNone, nullptr, nullptr, 16, 16, 0, 0, true, true, false, 0.5f, false, true},  // sprTurnsLeft
    {"amKamikaze", dpHedgehog, dpNone, nullptr, nullptr, 128, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprKamikaze
    {"amWhip", dpHedgehog, dpNone, nullptr, nullptr, 128, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprWhip
    {"Kowtow", dpHedgehog, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 0.0f, false, true},  // sprKowtow
    {"Sad", dpHedgehog, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 0.0f, false, true},  // sprSad
    {"Wave", dpHedgehog, dpNone, nullptr, nullptr, 64, 32, 0, 0, false, true, false, 0.0f, false, true},  // sprWave
    {"Hurrah", dpHedgehog, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 0.0f, false, true},  // sprHurrah
    {"ILoveLemonade", dpHedgehog, dpNone, nullptr, nullptr, 128, 32, 0, 0, false, true, false, 0.0f, false, true},  // sprLemonade
    {"Shrug", dpHedgehog, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 0.0f, false, true},  // sprShrug
    {"Juggle", dpHedgehog, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 0.0f, false, true},  // sprJuggle
    {"ExplPart", dpGraphics, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 0.75f, false, true},  // sprExplPart
    {"ExplPart2", dpGraphics, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 0.75f, false, true},  // sprExplPart2
    {"Cake_walk", dpGraphics, dpNone, nullptr, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprCakeWalk
    {"Cake_down", dpGraphics, dpNone, nullptr, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprCakeDown
    {"Watermelon", dpGraphics, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprWatermelon
    {"EvilTrace", dpGraphics, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 1.0f, false, true},  // sprEvilTrace
    {"HellishBomb", dpGraphics, dpNone, nullptr, nullptr, 16, 16, 0, 0, false, true, false, 0.5f, false, true},  // sprHellishBomb
    {"Seduction", dpGraphics, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprSeduction
    {"HHDress", dpGraphics, dpNone, nullptr, nullptr, 64, 64, 0, 0, false, true, false, 0.0f, false, true},  // sprDress
    {"Censored", dpGraphics, dpNone, nullptr, nullptr, 64, 16, 0, 0, false, true, false, 0.0f, false, true},  // sprCensored
    {"Drill", dpGraphics, dpNone, nullptr, nullptr, 16, 16, 0, 0, false, true, false, 0.5f, false, true},  // sprDrill
    {"amDrill", dpHedgehog, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprHandDrill
    {"amBallgun", dpHedgehog, dpNone, nullptr, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandBallgun
    {"Balls", dpGraphics, dpNone, nullptr, nullptr, 32, 20, 0, 0, false, true, false, 1.0f, false, true},  // sprBalls
    {"RCPlane", dpGraphics, dpNone, nullptr, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprPlane
    {"amRCPlane", dpHedgehog, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprHandPlane
    {"Utility", dpGraphics, dpNone, nullptr, nullptr, 48, 48, 0, 0, false, true, false, 0.75f, false, true},  // sprUtility
    {"Invulnerable", dpHedgehog, dpNone, nullptr, nullptr, 48, 48, 0, 0, false, true, false, 0.75f, false, true},  // sprInvulnerable
    {"Vampiric", dpHedgehog, dpNone, nullptr, nullptr, 48, 48, 0, 0, false, true, false, 0.75f, false, true},  // sprVampiric
    {"amGirder", dpHedgehog, dpNone, nullptr, nullptr, 512, 512, 0, 0, false, true, false, 0.5f, false, true},  // sprGirder
    {"SpeechCorner", dpHedgehog, dpNone, nullptr, nullptr, 12, 9, 0, 0, true, true, false, 0.0f, false, true},  // sprSpeechCorner
    {"SpeechEdge", dpHedgehog, dpNone, nullptr, nullptr, 25, 9, 0, 0, true, true, false, 0.0f, false, true},  // sprSpeechEdge
    {"SpeechTail", dpHedgehog, dpNone, nullptr, nullptr, 25, 26, 0, 0, true, true, false, 0.0f, false, true},  // sprSpeechTail
    {"ThoughtCorner", dpHedgehog, dpNone, nullptr, nullptr, 49, 37, 0, 0, true, true, false, 0.0f, false, true},  // sprThoughtCorner
    {"ThoughtEdge", dpHedgehog, dpNone, nullptr, nullptr, 23, 16, 0, 0, true, true, false, 0.0f, false, true},  // sprThoughtEdge
    {"ThoughtTail", dpHedgehog, dpNone, nullptr, nullptr, 45, 65, 0, 0, true, true, false, 0.0f, false, true},  // sprThoughtTail
    {"ShoutCorner", dpHedgehog, dpNone, nullptr, nullptr, 34, 23, 0, 0, true, true, false, 0.0f, false, true},  // sprShoutCorner
    {"ShoutEdge", dpHedgehog, dpNone, nullptr, nullptr, 30, 20, 0, 0, true, true, false, 0.0f, false, true},  // sprShoutEdge
    {"ShoutTail", dpHedgehog, dpNone, nullptr, nullptr, 30, 37, 0, 0, true, true, false, 0.0f, false, true},  // sprShoutTail
    {"amSniperRifle", dpHedgehog, dpNone, nullptr, nullptr, 128, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprSniperRifle
    {"Bubbles", dpGraphics, dpNone, nullptr, nullptr, 16, 16, 0, 0, false, true, false, 1.0f, false, true},  // sprBubbles
    {"amJetpack", dpHedgehog, dpNone, nullptr, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprJetpack
    {"Health", dpGraphics, dpNone, nullptr, nullptr, 16, 16, 0, 0, false, true, false, 0.75f, false, true},  // sprHealth
    {"amMolotov", dpHedgehog, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprHandMolotov
    {"Molotov", dpGraphics, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprMolotov
    {"Smoke", dpGraphics, dpNone, nullptr, nullptr, 22, 22, 0, 0, false, true, false, 1.0f, false, true},  // sprSmoke
    {"SmokeWhite", dpGraphics, dpNone, nullptr, nullptr, 22, 22, 0, 0, false, true, false, 1.0f, false, true},  // sprSmokeWhite
    {"Shells", dpGraphics, dpNone, nullptr, nullptr, 8, 8, 0, 0, false, true, false, 0.25f, false, true},  // sprShell
    {"Dust", dpTheme, dpGraphics, nullptr, nullptr, 22, 22, 0, 0, false, true, false, 1.0f, false, true},  // sprDust
    {"SnowDust", dpGraphics, dpNone, nullptr, nullptr, 22, 22, 0, 0, false, true, false, 1.0f, false, true},  // sprSnowDust
    {"Explosives", dpGraphics, dpNone, nullptr, nullptr, 48, 48, 0, 0, false, true, false, 0.75f, false, true},  // sprExplosives
    {"ExplosivesRoll", dpGraphics, dpNone, nullptr, nullptr, 48, 48, 0, 0, false, true, false, 0.75f, false, true},  // sprExplosivesRoll
    {"amTeleport", dpGraphics, dpNone, nullptr, nullptr, 64, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprAmTeleport
    {"Splash", dpTheme, dpGraphics, nullptr, nullptr, 80, 50, 0, 0, false, true, false, 0.5f, false, true},  // sprSplash
    {"Droplet", dpTheme, dpGraphics, nullptr, nullptr, 16, 16, 0, 0, false, true, false, 1.0f, false, true},  // sprDroplet
    {"Birdy", dpGraphics, dpNone, nullptr, nullptr, 75, 75, 0, 0, false, true, false, 0.5f, false, true},  // sprBirdy
    {"amCake", dpHedgehog, dpNone, nullptr, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandCake
    {"amConstruction", dpHedgehog, dpNone, nullptr, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandConstruction
    {"amGrenade", dpHedgehog, dpNone, nullptr, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandGrenade
    {"amMelon", dpHedgehog, dpNone, nullptr, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandMelon
    {"amMortar", dpHedgehog, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprHandMortar
    {"amSkip", dpHedgehog, dpNone, nullptr, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandSkip
    {"amCluster", dpHedgehog, dpNone, nullptr, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandCluster
    {"amDynamite", dpHedgehog, dpNone, nullptr, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandDynamite
    {"amHellish", dpHedgehog, dpNone, nullptr, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandHellish
    {"amMine", dpHedgehog, dpNone, nullptr, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandMine
    {"amSeduction", dpHedgehog, dpNone, nullptr, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandSeduction
    {"amVamp", dpHedgehog, dpNone, nullptr, nullptr, 128, 128, 0, 0, false, true, false, 0.5f, false, true},  // sprHandVamp
    {"BigExplosion", dpGraphics, dpNone, nullptr, nullptr, 385, 385, 0, 0, false, true, false, 0.5f, false, true},  // sprBigExplosion
    {"SmokeRing", dpGraphics, dpNone, nullptr, nullptr, 200, 200, 0, 0, false, true, false, 0.5f, false, true},  // sprSmokeRing
    {"BeeTrace", dpGraphics, dpNone, nullptr, nullptr, 16, 16, 0, 0, false, true, false, 0.75f, false, true},  // sprBeeTrace
    {"Egg", dpGraphics, dpNone, nullptr, nullptr, 16, 16, 0, 0, false, true, false, 0.5f, false, true},  // sprEgg
    {"TargetBee", dpGraphics, dpNone, nullptr, nullptr, 32, 32, 0, 0, true, true, true, 0.5f, false, true},  // sprTargetBee
    {"amBee", dpHedgehog, dpNone, nullptr, nullptr, 128, 128, 0, 0, false, true, false, 0.5f, false, true},  // sprHandBee
    {"Feather", dpGraphics, dpNone, nullptr, nullptr, 15, 25, 0, 0, false, true, false, 1.0f, false, true},  // sprFeather
    {"Piano", dpGraphics, dpNone, nullptr, nullptr, 128, 128, 0, 0, false, true, false, 0.5f, false, true},  // sprPiano
    {"amSineGun", dpHedgehog, dpNone, nullptr, nullptr, 128, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandSineGun
    {"amPortalGun", dpHedgehog, dpNone, nullptr, nullptr, 128, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprPortalGun
    {"Portal", dpGraphics, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprPortal
    {"cheese", dpGraphics, dpNone, nullptr, nullptr, 16, 16, 0, 0, false, true, false, 0.5f, false, true},  // sprCheese
    {"amCheese", dpHedgehog, dpNone, nullptr, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandCheese
    {"amFlamethrower", dpHedgehog, dpNone, nullptr, nullptr, 128, 128, 0, 0, false, true, false, 0.5f, false, true},  // sprHandFlamethrower
    {"Chunk", dpTheme, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, false, false, 0.5f, false, true},  // sprChunk
    {"Note", dpGraphics, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprNote
    {"SMineOff", dpGraphics, dpNone, nullptr, nullptr, 8, 8, 0, 0, false, true, false, 0.5f, false, true},  // sprSMineOff
    {"SMineOn", dpGraphics, dpNone, nullptr, nullptr, 8, 8, 0, 0, false, true, false, 0.5f, false, true},  // sprSMineOn
    {"amSMine", dpHedgehog, dpNone, nullptr, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandSMine
    {"amHammer", dpHedgehog, dpNone, nullptr, nullptr, 128, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHammer
    {"amResurrector", dpHedgehog, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprHandResurrector
    {"Cross", dpGraphics, dpNone, nullptr, nullptr, 108, 138, 0, 0, false, true, false, 0.5f, false, true},  // sprCross
    {"AirDrill", dpGraphics, dpNone, nullptr, nullptr, 16, 16, 0, 0, false, true, false, 0.5f, false, true},  // sprAirDrill
    {"NapalmBomb", dpGraphics, dpNone, nullptr, nullptr, 16, 16, 0, 0, false, true, false, 0.5f, false, true},  // sprNapalmBomb
    {"BulletHit", dpGraphics, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprBulletHit
    {"Snowball", dpTheme, dpGraphics, nullptr, nullptr, 16, 16, 0, 0, false, true, false, 0.5f, false, true},  // sprSnowball
    {"amSnowball", dpTheme, dpHedgehog, nullptr, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandSnowball
    {"Snow", dpTheme, dpGraphics, nullptr, nullptr, 4, 4, 0, 0, true, true, true, 0.5f, false, true},  // sprSnow
    {"SDFlake", dpTheme, dpSuddenDeath, nullptr, nullptr, 64, 64, 0, 0, false, true, false, 1.0f, false, true},  // sprSDFlake
    {"SDWater", dpTheme, dpSuddenDeath, nullptr, nullptr, 0, -2, 0, 0, false, true, false, 0.5f, true, true},  // sprSDWater
    {"SDClouds", dpTheme, dpSuddenDeath, nullptr, nullptr, 256, 128, 0, 0, false, true, false, 0.75f, false, true},  // sprSDCloud
    {"SDSplash", dpTheme, dpSuddenDeath, nullptr, nullptr, 80, 50, 0, 0, false, true, false, 0.5f, false, true},  // sprSDSplash
    {"SDDroplet", dpTheme, dpSuddenDeath, nullptr, nullptr, 16, 16, 0, 0, false, true, false, 1.0f, false, true},  // sprSDDroplet
    {"Timebox", dpGraphics, dpNone, nullptr, nullptr, 50, 81, 0, 0, false, true, false, 1.0f, false, true},  // sprTardis
    {"slider", dpGraphics, dpNone, nullptr, nullptr, 3, 17, 3, 17, false, true, false, 0.25f, false, false},  // sprSlider
    {"botlevels", dpGraphics, dpNone, nullptr, nullptr, 22, 15, 22, 15, true, true, false, 0.25f, false, false},  // sprBotlevels
    {"amCleaver", dpHedgehog, dpNone, nullptr, nullptr, 128, 128, 0, 0, false, true, false, 0.5f, false, true},  // sprHandKnife
    {"cleaver", dpGraphics, dpNone, nullptr, nullptr, 64, 64, 64, 128, false, true, false, 0.25f, false, false},  // sprKnife
    {"star", dpGraphics, dpNone, nullptr, nullptr, 12, 12, 12, 12, false, true, false, 0.25f, false, false},  // sprStar
    {"icetexture", dpGraphics, dpNone, nullptr, nullptr, 128, 128, 128, 128, true, true, false, 0.25f, false, true},  // sprIceTexture
    {"amIceGun", dpHedgehog, dpNone, nullptr, nullptr, 32, 32, 32, 32, false, true, false, 0.25f, false, false},  // sprIceGun
    {"amFrozenHog", dpHedgehog, dpNone, nullptr, nullptr, 64, 64, 64, 64, false, true, false, 0.25f, false, false},  // sprFrozenHog
    {"amRubber", dpTheme, dpGraphics, nullptr, nullptr, 160, 160, 0, 0, true, true, true, 0.5f, false, true},  // sprAmRubber
    {"boing", dpGraphics, dpNone, nullptr, nullptr, 101, 97, 0, 0, false, true, false, 0.25f, false, false},  // sprBoing
    {"custom1", dpTheme, dpGraphics, nullptr, nullptr, 0, 0, 0, 0, true, true, true, 0.25f, true, true},  // sprCustom1
    {"custom2", dpTheme, dpGraphics, nullptr, nullptr, 0, 0, 0, 0, true, true, true, 0.25f, true, true},  // sprCustom2
    {"custom3", dpTheme, dpGraphics, nullptr, nullptr, 0, 0, 0, 0, true, true, true, 0.25f, true, true},  // sprCustom3
    {"custom4", dpTheme, dpGraphics, nullptr, nullptr, 0, 0, 0, 0, true, true, true, 0.25f, true, true},  // sprCustom4
    {"custom5", dpTheme, dpGraphics, nullptr, nullptr, 0, 0, 0, 0, true, true, true, 0.25f, true, true},  // sprCustom5
    {"custom6", dpTheme, dpGraphics, nullptr, nullptr, 0, 0, 0, 0, true, true, true, 0.25f, true, true},  // sprCustom6
    {"custom7", dpTheme, dpGraphics, nullptr, nullptr, 0, 0, 0, 0, true, true, true, 0.25f, true, true},  // sprCustom7
    {"custom8", dpTheme, dpGraphics, nullptr, nullptr, 0, 0, 0, 0, true, true, true, 0.25f, true, true},  // sprCustom8
    {"FrozenAirMine", dpGraphics, dpNone, nullptr, nullptr, 32, 32, 32, 32, true, true, true, 1.0f, false, true},  // sprFrozenAirMine
    {"AirMine", dpGraphics, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 1.0f, false, true},  // sprAirMine
    {"amAirMine", dpHedgehog, dpNone, nullptr, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandAirMine
    {"FlakeL", dpTheme, dpNone, nullptr, nullptr, 64, 64, 0, 0, false, false, false, 1.0f, false, true},  // sprFlakeL
    {"SDFlakeL", dpTheme, dpSuddenDeath, nullptr, nullptr, 64, 64, 0, 0, false, false, false, 1.0f, false, true},  // sprSDFlakeL
    {"CloudsL", dpTheme, dpGraphics, nullptr, nullptr, 256, 128, 0, 0, false, false, false, 0.75f, false, true},  // sprCloudL
    {"SDCloudsL", dpTheme, dpGraphics, nullptr, nullptr, 256, 128, 0, 0, false, false, false, 0.75f, false, true},  // sprSDCloudL
    {"Duck", dpGraphics, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprCreeper
    {"amDuck", dpHedgehog, dpNone, nullptr, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandCreeper
    {"amMinigun", dpHedgehog, dpNone, nullptr, nullptr, 64, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprMinigun
    {"sliderInverted", dpGraphics, dpNone, nullptr, nullptr, 3, 17, 3, 17, false, true, false, 0.25f, false, false},  // sprSliderInverted
    {"FingerBack", dpGraphics, dpNone, nullptr, nullptr, 32, 48, 0, 0, false, true, false, 0.5f, false, true},  // sprFingerBack
    {"FingerBackInv", dpGraphics, dpNone, nullptr, nullptr, 32, 48, 0, 0, false, true, false, 0.5f, false, true},  // sprFingerBackInv
    {"TargetpBack", dpGraphics, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprTargetPBack
    {"TargetpBackInv", dpGraphics, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprTargetPBackInv
    {"HealthHUD", dpGraphics, dpNone, nullptr, nullptr, 18, 18, 0, 0, false, true, false, 0.5f, false, true},  // sprHealthHud
    {"HealthPoisonHUD", dpGraphics, dpNone, nullptr, nullptr, 18, 18, 0, 0, false, true, false, 0.5f, false, true},  // sprHealthPoisonHud
    {"VampHUD", dpGraphics, dpNone, nullptr, nullptr, 24, 18, 0, 0, false, true, false, 0.5f, false, true},  // sprVampHud
    {"KarmaHUD", dpGraphics, dpNone, nullptr, nullptr, 18, 18, 0, 0, false, true, false, 0.5f, false, true},  // sprKarmaHud
    {"MedicHUD", dpGraphics, dpNone, nullptr, nullptr, 18, 18, 0, 0, false, true, false, 0.5f, false, true},  // sprMedicHud
    {"MedicPoisonHUD", dpGraphics, dpNone, nullptr, nullptr, 18, 18, 0, 0, false, true, false, 0.5f, false, true},  // sprMedicPoisonHud
    {"HaloHUD", dpGraphics, dpNone, nullptr, nullptr, 22, 11, 0, 0, false, true, false, 0.5f, false, true},  // sprHaloHud
    {"InvulnHUD", dpGraphics, dpNone, nullptr, nullptr, 18, 18, 0, 0, false, true, false, 0.5f, false, true},  // sprInvulnHUD
    {"amPiano", dpGraphics, dpNone, nullptr, nullptr, 42, 42, 0, 0, false, true, false, 0.5f, false, true},  // sprAmPiano
    {"amLandGun", dpHedgehog, dpNone, nullptr, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandLandGun
    {"amShoryuken", dpHedgehog, dpNone, nullptr, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprFirePunch
    {"throughWrap", dpGraphics, dpNone, nullptr, nullptr, 16, 13, 0, 0, false, true, false, 0.5f, false, true},  // sprThroughWrap
}};

std::array<TSpriteInfo, sprCount> SpritesData;
int32_t MaxTextureSize = 1024;

namespace {
// No window exists yet; a game runs headless.
void FullscreenStandIn(std::string&) {}
// An image that could not be loaded: fatal for the images a game cannot go without, a warning for
// the rest.
void ReportImageFailure(std::string_view Msg, bool Critical) {
    if (Critical) Fatal(Msg);
    Warn(Msg);
}

}  // namespace

void InitStoreModule() { RegisterCommand("fullscr", FullscreenStandIn, true); }
void FreeStoreModule() {
    // The window and its context belong to the store, whichever module made them.
    if (SDLGLcontext) {
        SDL_GL_DeleteContext(SDLGLcontext);
        SDLGLcontext = nullptr;
    }
    if (MainWindow) {
        SDL_DestroyWindow(MainWindow);
        MainWindow = nullptr;
    }
}
void ResetSpritesData() { SpritesData = SpritesDataDefault; }
void StoreLoad(bool) {}

TSurfaceLock::TSurfaceLock(SDL_Surface* S) : S_(S), Locked_(SDL_MUSTLOCK(S)) {
    if (Locked_ && SDL_LockSurface(S) != 0) {
        Locked_ = false;
        Failed_ = true;
    }
}

TSurfaceLock::~TSurfaceLock() {
    if (Locked_) SDL_UnlockSurface(S_);
}

SDL_Surface* LoadImage(std::string_view FileName, int32_t Flags) {
    const bool Critical = (Flags & ilCritical) != 0;
    const std::string S = "Loading " + std::string(FileName) + ".png [flags: " + std::to_string(Flags) + "]";
    const std::string Path = std::string(FileName) + ".png";
    SDL_Surface* Raw = nullptr;
    bool Opened = false;
    if (DataFileExists(Path)) {
        if (SDL_RWops* Rw = OpenDataRWopsForRead(Path)) {
            Opened = true;
            Raw = IMG_Load_RW(Rw, 1);
        }
    }
    if (!Raw) {
        if (Opened) {
            Warn(S + " failed");
            ReportImageFailure(SDLErrorText("LoadImage: " + S + " failed"), Critical);
        } else {
            ReportImageFailure(S + " failed", Critical);
        }
        return nullptr;
    }
    if (!(Flags & ilNoSizeLimit) && (Raw->w > MaxTextureSize || Raw->h > MaxTextureSize)) {
        SDL_FreeSurface(Raw);
        ReportImageFailure(S + " failed due to size", Critical && !HeadlessMode);
        return SDL_CreateRGBSurface(0, 2, 2, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
    }
    // The engine's pixel format (red in the low byte, alpha in the high byte) for 24-bit images and
    // 32-bit ones with red elsewhere; palette images stay as they are, so that the readers that
    // need 32 bits (map images and masks) can tell and refuse them.
    SDL_Surface* Img = Raw;
    if (Raw->format->BitsPerPixel == 24 || (Raw->format->BitsPerPixel == 32 && Raw->format->Rshift > Raw->format->Bshift)) {
        Img = SDL_ConvertSurfaceFormat(Raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(Raw);
    }
    if (!Img) {
        ReportImageFailure(SDLErrorText("LoadImage: " + S + " failed"), Critical);
        return nullptr;
    }
    if (Flags & ilColorKey) {
        if (!Ensure(SDL_SetColorKey(Img, SDL_TRUE, 0) == 0, "Error setting transparent color")) {
            SDL_FreeSurface(Img);
            return nullptr;
        }
    }
    std::string Tag;
    if ((Flags & (ilDigestPixels | ilDigestAlpha)) && Img->format->BytesPerPixel == 4) {
        const bool Locked = SDL_MUSTLOCK(Img) && SDL_LockSurface(Img) == 0;
        const auto* Bytes = static_cast<const uint8_t*>(Img->pixels);
        if (Flags & ilDigestPixels) {
            for (int32_t Y = 0; Y < Img->h; ++Y) ImageDigest = Adler32Update(ImageDigest, Bytes + Y * Img->pitch, Img->w * 4);
            Tag = " [CD: " + std::to_string(ImageDigest) + "]";
        } else {
            std::vector<uint8_t> Alpha(static_cast<size_t>(Img->w));
            for (int32_t Y = 0; Y < Img->h; ++Y) {
                for (int32_t X = 0; X < Img->w; ++X) Alpha[static_cast<size_t>(X)] = Bytes[Y * Img->pitch + X * 4 + 3];
                ImageDigest = Adler32Update(ImageDigest, Alpha.data(), Img->w);
            }
            Tag = " [AD: " + std::to_string(ImageDigest) + "]";
        }
        if (Locked) SDL_UnlockSurface(Img);
    }
    ConsoleWriteLine(S + " ok (" + std::to_string(Img->w) + "x" + std::to_string(Img->h) + ")" + Tag);
    return Img;
}

SDL_Surface* LoadDataImage(TDataPath Path, std::string_view Name, int32_t Flags) {
    return LoadImage(DataPaths[Path] + "/" + std::string(Name), Flags);
}

SDL_Surface* LoadDataImageAltPath(TDataPath Path, TDataPath AltPath, std::string_view Name, int32_t Flags) {
    if (AltPath == dpNone) return LoadDataImage(Path, Name, Flags);
    if (SDL_Surface* s = LoadDataImage(Path, Name, Flags & ~ilCritical)) return s;
    return LoadDataImage(AltPath, Name, Flags);
}
