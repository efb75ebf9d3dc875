// Graphics store: the data folder table, the sprite table, image loading, and the textures made
// when a game starts (sprites, fixed texts) and remade after a video mode change.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "presentation/textures.h"

struct SDL_Surface;

enum TDataPath : uint8_t {
    dpNone,
    dpData,
    dpGraphics,
    dpThemes,
    dpTheme,
    dpConfig,
    dpTeams,
    dpMaps,
    dpMap,
    dpDemos,
    dpSounds,
    dpGraves,
    dpFonts,
    dpForts,
    dpLocale,
    dpAmmoMenu,
    dpHedgehog,
    dpVoices,
    dpHats,
    dpFlags,
    dpMissionMaps,
    dpSuddenDeath,
    dpButtons,
    dpShaders,
    dpDefaultVoice,
    dpMisc,
    dpCount
};

// Built-in folders; DataPaths is the working copy that "theme" and "map" change, restored from
// these at every game-variable init.
inline constexpr std::array<std::string_view, dpCount> DataPathsDefault = {
    "",                        // dpNone
    "//",                      // dpData
    "/Graphics",               // dpGraphics
    "/Themes",                 // dpThemes
    "/Themes/Nature",          // dpTheme
    "/Config",                 // dpConfig
    "/Config/Teams",           // dpTeams
    "/Maps",                   // dpMaps
    "",                        // dpMap
    "/Demos",                  // dpDemos
    "/Sounds",                 // dpSounds
    "/Graphics/Graves",        // dpGraves
    "/Fonts",                  // dpFonts
    "/Forts",                  // dpForts
    "/Locale",                 // dpLocale
    "/Graphics/AmmoMenu",      // dpAmmoMenu
    "/Graphics/Hedgehog",      // dpHedgehog
    "/Sounds/voices",          // dpVoices
    "/Graphics/Hats",          // dpHats
    "/Graphics/Flags",         // dpFlags
    "/Missions/Maps",          // dpMissionMaps
    "/Graphics/SuddenDeath",   // dpSuddenDeath
    "/Graphics/Buttons",       // dpButtons
    "/Shaders",                // dpShaders
    "/Sounds/voices/Default",  // dpDefaultVoice
    "/misc",                   // dpMisc
};
extern std::array<std::string, dpCount> DataPaths;

// Image loading flags.
inline constexpr int32_t ilCritical = 0x2;
inline constexpr int32_t ilColorKey = 0x4;
inline constexpr int32_t ilNoSizeLimit = 0x8;
inline constexpr int32_t ilDigestAlpha = 0x10;
inline constexpr int32_t ilDigestPixels = 0x20;

enum TSprite : uint8_t {
    sprWater,
    sprCloud,
    sprBomb,
    sprBigDigit,
    sprBigDigitGray,
    sprBigDigitGreen,
    sprBigDigitRed,
    sprFrame,
    sprLag,
    sprArrow,
    sprBazookaShell,
    sprTargetP,
    sprBee,
    sprSmokeTrace,
    sprRopeHook,
    sprExplosion50,
    sprMineOff,
    sprMineOn,
    sprMineDead,
    sprCase,
    sprFAid,
    sprDynamite,
    sprPower,
    sprClusterBomb,
    sprClusterParticle,
    sprFlame,
    sprHorizont,
    sprHorizontL,
    sprHorizontR,
    sprSky,
    sprSkyL,
    sprSkyR,
    sprAMSlot,
    sprAMAmmos,
    sprAMAmmosBW,
    sprAMSlotKeys,
    sprAMCorners,
    sprFinger,
    sprAirBomb,
    sprAirplane,
    sprAmAirplane,
    sprAmGirder,
    sprHHTelepMask,
    sprSwitch,
    sprParachute,
    sprTarget,
    sprRopeNode,
    sprQuestion,
    sprPowerBar,
    sprWindBar,
    sprWindL,
    sprWindR,
    sprFlake,
    sprHandRope,
    sprHandBazooka,
    sprHandShotgun,
    sprHandDEagle,
    sprHandAirAttack,
    sprHandBaseball,
    sprPHammer,
    sprHandBlowTorch,
    sprBlowTorch,
    sprTeleport,
    sprHHDeath,
    sprShotgun,
    sprDEagle,
    sprHHIdle,
    sprMortar,
    sprTurnsLeft,
    sprKamikaze,
    sprWhip,
    sprKowtow,
    sprSad,
    sprWave,
    sprHurrah,
    sprLemonade,
    sprShrug,
    sprJuggle,
    sprExplPart,
    sprExplPart2,
    sprCakeWalk,
    sprCakeDown,
    sprWatermelon,
    sprEvilTrace,
    sprHellishBomb,
    sprSeduction,
    sprDress,
    sprCensored,
    sprDrill,
    sprHandDrill,
    sprHandBallgun,
    sprBalls,
    sprPlane,
    sprHandPlane,
    sprUtility,
    sprInvulnerable,
    sprVampiric,
    sprGirder,
    sprSpeechCorner,
    sprSpeechEdge,
    sprSpeechTail,
    sprThoughtCorner,
    sprThoughtEdge,
    sprThoughtTail,
    sprShoutCorner,
    sprShoutEdge,
    sprShoutTail,
    sprSniperRifle,
    sprBubbles,
    sprJetpack,
    sprHealth,
    sprHandMolotov,
    sprMolotov,
    sprSmoke,
    sprSmokeWhite,
    sprShell,
    sprDust,
    sprSnowDust,
    sprExplosives,
    sprExplosivesRoll,
    sprAmTeleport,
    sprSplash,
    sprDroplet,
    sprBirdy,
    sprHandCake,
    sprHandConstruction,
    sprHandGrenade,
    sprHandMelon,
    sprHandMortar,
    sprHandSkip,
    sprHandCluster,
    sprHandDynamite,
    sprHandHellish,
    sprHandMine,
    sprHandSeduction,
    sprHandVamp,
    sprBigExplosion,
    sprSmokeRing,
    sprBeeTrace,
    sprEgg,
    sprTargetBee,
    sprHandBee,
    sprFeather,
    sprPiano,
    sprHandSineGun,
    sprPortalGun,
    sprPortal,
    sprCheese,
    sprHandCheese,
    sprHandFlamethrower,
    sprChunk,
    sprNote,
    sprSMineOff,
    sprSMineOn,
    sprHandSMine,
    sprHammer,
    sprHandResurrector,
    sprCross,
    sprAirDrill,
    sprNapalmBomb,
    sprBulletHit,
    sprSnowball,
    sprHandSnowball,
    sprSnow,
    sprSDFlake,
    sprSDWater,
    sprSDCloud,
    sprSDSplash,
    sprSDDroplet,
    sprTardis,
    sprSlider,
    sprBotlevels,
    sprHandKnife,
    sprKnife,
    sprStar,
    sprIceTexture,
    sprIceGun,
    sprFrozenHog,
    sprAmRubber,
    sprBoing,
    sprCustom1,
    sprCustom2,
    sprCustom3,
    sprCustom4,
    sprCustom5,
    sprCustom6,
    sprCustom7,
    sprCustom8,
    sprFrozenAirMine,
    sprAirMine,
    sprHandAirMine,
    sprFlakeL,
    sprSDFlakeL,
    sprCloudL,
    sprSDCloudL,
    sprCreeper,
    sprHandCreeper,
    sprMinigun,
    sprSliderInverted,
    sprFingerBack,
    sprFingerBackInv,
    sprTargetPBack,
    sprTargetPBackInv,
    sprHealthHud,
    sprHealthPoisonHud,
    sprVampHud,
    sprKarmaHud,
    sprMedicHud,
    sprMedicPoisonHud,
    sprHaloHud,
    sprInvulnHUD,
    sprAmPiano,
    sprHandLandGun,
    sprFirePunch,
    sprThroughWrap,
    sprCount
};

// One sprite: where its image is, its frame size and how it is loaded. A frame height of -1 or
// -2 in the built-in table is filled from the image (divided by the theme's water frame count).
struct TSpriteInfo {
    std::string_view FileName;
    TDataPath Path = dpGraphics;
    TDataPath AltPath = dpNone;
    PTexture Texture = nullptr;
    SDL_Surface* Surface = nullptr;
    int32_t Width = 0, Height = 0;
    int32_t ImageWidth = 0, ImageHeight = 0;
    bool AlwaysLoad = false;
    bool Critical = true;
    bool DigestAlpha = false;
    float Priority = 0.5f;
    bool SizeFromImage = false;
    bool ImageSizeFromImage = true;
};

// clang-format off
inline constexpr std::array<TSpriteInfo, sprCount> SpritesDataDefault = {{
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
// clang-format on

// Working copy, restored at every game-variable init.
extern std::array<TSpriteInfo, sprCount> SpritesData;

// Registers "fullscr".
void InitStoreModule();
// Releases every store graphic and kept surface.
void FreeStoreModule();
// Restores the sprite table to its built-in rows.
void ResetSpritesData();

// Largest texture side the driver takes; images beyond it load as 2 x 2 transparent surfaces
// unless ilNoSizeLimit is given.
extern int32_t MaxTextureSize;

// Textures made by StoreLoad besides the sprites (the others are in core/variables.h).
extern PTexture PauseTexture, AfkTexture, SyncTexture;

// Locks a surface for as long as it lives, when SDL asks for locking; Ok() is false when that
// lock failed.
class TSurfaceLock {
  public:
    explicit TSurfaceLock(SDL_Surface* S);
    ~TSurfaceLock();
    TSurfaceLock(const TSurfaceLock&) = delete;
    TSurfaceLock& operator=(const TSurfaceLock&) = delete;
    bool Ok() const { return !Failed_; }

  private:
    SDL_Surface* S_;
    bool Locked_;
    bool Failed_ = false;
};

// FileName + ".png" from the data layer as a 32-bit image in the engine's pixel format (red in
// the low byte); nil when missing (fatal with ilCritical). The caller owns the image.
SDL_Surface* LoadImage(std::string_view FileName, int32_t Flags);
SDL_Surface* LoadDataImage(TDataPath Path, std::string_view Name, int32_t Flags);
// Path first (never fatally), then AltPath with Flags as given; dpNone = Path only.
SDL_Surface* LoadDataImageAltPath(TDataPath Path, TDataPath AltPath, std::string_view Name, int32_t Flags);
// Name first (never fatally), then AltName with Flags as given; an empty AltName = Name only.
SDL_Surface* LoadDataImageAltFile(TDataPath Path, std::string_view Name, std::string_view AltName, int32_t Flags);

// The flags a sprite's image is loaded with.
int32_t SpriteLoadFlags(TSprite Sprite);
// Whether StoreLoad leaves the row alone under the current quality, theme and mode settings.
bool StoreSkipsSprite(TSprite Sprite);

void LoadCrosshair();
// The quit prompt's text: the locale's confirmation with the keys bound to "confirm" and "quit".
std::string ConfirmPromptText();
// Text in opaque white without a box, in the normal font or its CJK twin (the ammo names and
// counts); nil when it cannot be rendered.
PTexture RenderPlainWhiteText(const std::string& Text);
// Loads every graphic of a game (Reload false), or remakes every texture from the kept surfaces
// after a video mode change (Reload true).
void StoreLoad(bool Reload);
// Releases what StoreLoad and the team graphics made; with Reload the sprites keep their surfaces.
void FreeStoreGraphics(bool Reload);
// Releases every texture StoreLoad and the team graphics made, keeping the kept surfaces and the
// framebuffers.
void ReleaseStoreTextures();
