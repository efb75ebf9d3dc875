// Images that shape the game: the data folders, the image loader, the 32-bit image operations
// the land and the drawing share, and the sprite table with the images and frame sizes a game
// loads in every mode (collision masks, sizes that set a sink depth, the snow flake). The
// presentation makes its textures from the images kept here; nothing here draws.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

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
    {"BlueWater", dpTheme, dpGraphics, nullptr, 0, -1, 0, 0, false, true, false, 0.5f, true, true},  // sprWater
    {"Clouds", dpTheme, dpGraphics, nullptr, 256, 128, 0, 0, false, true, false, 0.75f, false, true},  // sprCloud
    {"Bomb", dpGraphics, dpNone, nullptr, 8, 8, 0, 0, false, true, false, 0.5f, false, true},  // sprBomb
    {"BigDigits", dpGraphics, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprBigDigit
    {"BigDigitsGray", dpGraphics, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprBigDigitGray
    {"BigDigitsGreen", dpGraphics, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprBigDigitGreen
    {"BigDigitsRed", dpGraphics, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprBigDigitRed
    {"Frame", dpGraphics, dpNone, nullptr, 4, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprFrame
    {"Lag", dpGraphics, dpNone, nullptr, 65, 65, 0, 0, false, true, false, 0.0f, false, true},  // sprLag
    {"Arrow", dpGraphics, dpNone, nullptr, 24, 24, 0, 0, false, true, false, 0.5f, false, true},  // sprArrow
    {"BazookaShell", dpGraphics, dpNone, nullptr, 16, 16, 0, 0, false, true, false, 0.5f, false, true},  // sprBazookaShell
    {"Targetp", dpGraphics, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprTargetP
    {"Bee", dpGraphics, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprBee
    {"SmokeTrace", dpGraphics, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 1.0f, false, true},  // sprSmokeTrace
    {"RopeHook", dpGraphics, dpNone, nullptr, 16, 16, 0, 0, false, true, false, 0.5f, false, true},  // sprRopeHook
    {"Expl50", dpGraphics, dpNone, nullptr, 64, 64, 0, 0, false, true, false, 0.75f, false, true},  // sprExplosion50
    {"MineOff", dpGraphics, dpNone, nullptr, 8, 8, 0, 0, false, true, false, 0.5f, false, true},  // sprMineOff
    {"MineOn", dpGraphics, dpNone, nullptr, 8, 8, 0, 0, false, true, false, 0.5f, false, true},  // sprMineOn
    {"MineDead", dpGraphics, dpNone, nullptr, 8, 8, 0, 0, false, true, false, 0.5f, false, true},  // sprMineDead
    {"Case", dpGraphics, dpNone, nullptr, 48, 48, 0, 0, false, true, false, 0.75f, false, true},  // sprCase
    {"FirstAid", dpGraphics, dpNone, nullptr, 48, 48, 0, 0, false, true, false, 0.75f, false, true},  // sprFAid
    {"dynamite", dpGraphics, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprDynamite
    {"Power", dpGraphics, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 0.75f, false, true},  // sprPower
    {"ClBomb", dpGraphics, dpNone, nullptr, 16, 16, 0, 0, false, true, false, 0.5f, false, true},  // sprClusterBomb
    {"ClParticle", dpGraphics, dpNone, nullptr, 16, 16, 0, 0, false, true, false, 0.5f, false, true},  // sprClusterParticle
    {"Flame", dpGraphics, dpNone, nullptr, 16, 16, 0, 0, false, true, false, 1.0f, false, true},  // sprFlame
    {"horizont", dpTheme, dpNone, nullptr, 0, 0, 0, 0, false, false, false, 0.75f, true, true},  // sprHorizont
    {"horizontL", dpTheme, dpNone, nullptr, 0, 0, 0, 0, false, false, false, 0.75f, true, true},  // sprHorizontL
    {"horizontR", dpTheme, dpNone, nullptr, 0, 0, 0, 0, false, false, false, 0.75f, true, true},  // sprHorizontR
    {"Sky", dpTheme, dpNone, nullptr, 0, 0, 0, 0, false, false, false, 0.75f, true, true},  // sprSky
    {"SkyL", dpTheme, dpNone, nullptr, 0, 0, 0, 0, false, false, false, 0.75f, true, true},  // sprSkyL
    {"SkyR", dpTheme, dpNone, nullptr, 0, 0, 0, 0, false, false, false, 0.75f, true, true},  // sprSkyR
    {"Slot", dpAmmoMenu, dpNone, nullptr, 32, 32, 0, 0, true, true, false, 0.5f, false, true},  // sprAMSlot
    {"Ammos_base", dpAmmoMenu, dpNone, nullptr, 32, 32, 0, 0, true, true, false, 0.5f, false, true},  // sprAMAmmos
    {"Ammos_bw_base", dpAmmoMenu, dpNone, nullptr, 32, 32, 0, 0, true, true, false, 0.75f, false, true},  // sprAMAmmosBW
    {"SlotKeys", dpAmmoMenu, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprAMSlotKeys
    {"Corners", dpAmmoMenu, dpNone, nullptr, 2, 2, 0, 0, true, true, false, 0.5f, false, true},  // sprAMCorners
    {"Finger", dpGraphics, dpNone, nullptr, 32, 48, 0, 0, false, true, false, 0.5f, false, true},  // sprFinger
    {"AirBomb", dpGraphics, dpNone, nullptr, 16, 16, 0, 0, false, true, false, 0.5f, false, true},  // sprAirBomb
    {"Airplane", dpGraphics, dpNone, nullptr, 256, 128, 0, 0, false, true, false, 0.5f, false, true},  // sprAirplane
    {"amAirplane", dpGraphics, dpNone, nullptr, 64, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprAmAirplane
    {"amGirder", dpTheme, dpGraphics, nullptr, 160, 160, 0, 0, true, true, true, 0.5f, false, true},  // sprAmGirder
    {"hhMask", dpGraphics, dpNone, nullptr, 32, 32, 0, 0, true, true, true, 0.5f, false, true},  // sprHHTelepMask
    {"Switch", dpGraphics, dpNone, nullptr, 40, 40, 0, 0, false, true, false, 0.5f, false, true},  // sprSwitch
    {"Parachute", dpGraphics, dpNone, nullptr, 48, 48, 0, 0, false, true, false, 0.5f, false, true},  // sprParachute
    {"Target", dpGraphics, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprTarget
    {"RopeNode", dpTheme, dpGraphics, nullptr, 16, 16, 0, 0, false, true, false, 1.0f, false, true},  // sprRopeNode
    {"thinking", dpGraphics, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 0.0f, false, true},  // sprQuestion
    {"PowerBar", dpGraphics, dpNone, nullptr, 256, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprPowerBar
    {"WindBar", dpGraphics, dpNone, nullptr, 151, 17, 0, 0, false, true, false, 0.5f, false, true},  // sprWindBar
    {"WindL", dpGraphics, dpNone, nullptr, 80, 13, 0, 0, false, true, false, 0.5f, false, true},  // sprWindL
    {"WindR", dpGraphics, dpNone, nullptr, 80, 13, 0, 0, false, true, false, 0.5f, false, true},  // sprWindR
    {"Flake", dpTheme, dpNone, nullptr, 64, 64, 0, 0, false, true, false, 1.0f, false, true},  // sprFlake
    {"amRope", dpHedgehog, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprHandRope
    {"amBazooka", dpHedgehog, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprHandBazooka
    {"amShotgun", dpHedgehog, dpNone, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandShotgun
    {"amDEagle", dpHedgehog, dpNone, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandDEagle
    {"amAirAttack", dpHedgehog, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprHandAirAttack
    {"amBaseball", dpHedgehog, dpNone, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandBaseball
    {"Hammer", dpGraphics, dpNone, nullptr, 32, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprPHammer
    {"amBTorch_i", dpHedgehog, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprHandBlowTorch
    {"amBTorch_w", dpHedgehog, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprBlowTorch
    {"Teleport", dpGraphics, dpNone, nullptr, 64, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprTeleport
    {"HHDeath", dpGraphics, dpNone, nullptr, 32, 64, 0, 0, false, true, false, 0.0f, false, true},  // sprHHDeath
    {"amShotgun_w", dpHedgehog, dpNone, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprShotgun
    {"amDEagle_w", dpHedgehog, dpNone, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprDEagle
    {"Idle", dpHedgehog, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 0.75f, false, true},  // sprHHIdle
    {"Mortar", dpGraphics, dpNone, nullptr, 16, 16, 0, 0, false, true, false, 0.5f, false, true},  // sprMortar
    {"TurnsLeft", dpAmmoMenu, dpNone, nullptr, 16, 16, 0, 0, true, true, false, 0.5f, false, true},  // sprTurnsLeft
    {"amKamikaze", dpHedgehog, dpNone, nullptr, 128, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprKamikaze
    {"amWhip", dpHedgehog, dpNone, nullptr, 128, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprWhip
    {"Kowtow", dpHedgehog, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 0.0f, false, true},  // sprKowtow
    {"Sad", dpHedgehog, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 0.0f, false, true},  // sprSad
    {"Wave", dpHedgehog, dpNone, nullptr, 64, 32, 0, 0, false, true, false, 0.0f, false, true},  // sprWave
    {"Hurrah", dpHedgehog, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 0.0f, false, true},  // sprHurrah
    {"ILoveLemonade", dpHedgehog, dpNone, nullptr, 128, 32, 0, 0, false, true, false, 0.0f, false, true},  // sprLemonade
    {"Shrug", dpHedgehog, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 0.0f, false, true},  // sprShrug
    {"Juggle", dpHedgehog, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 0.0f, false, true},  // sprJuggle
    {"ExplPart", dpGraphics, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 0.75f, false, true},  // sprExplPart
    {"ExplPart2", dpGraphics, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 0.75f, false, true},  // sprExplPart2
    {"Cake_walk", dpGraphics, dpNone, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprCakeWalk
    {"Cake_down", dpGraphics, dpNone, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprCakeDown
    {"Watermelon", dpGraphics, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprWatermelon
    {"EvilTrace", dpGraphics, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 1.0f, false, true},  // sprEvilTrace
    {"HellishBomb", dpGraphics, dpNone, nullptr, 16, 16, 0, 0, false, true, false, 0.5f, false, true},  // sprHellishBomb
    {"Seduction", dpGraphics, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprSeduction
    {"HHDress", dpGraphics, dpNone, nullptr, 64, 64, 0, 0, false, true, false, 0.0f, false, true},  // sprDress
    {"Censored", dpGraphics, dpNone, nullptr, 64, 16, 0, 0, false, true, false, 0.0f, false, true},  // sprCensored
    {"Drill", dpGraphics, dpNone, nullptr, 16, 16, 0, 0, false, true, false, 0.5f, false, true},  // sprDrill
    {"amDrill", dpHedgehog, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprHandDrill
    {"amBallgun", dpHedgehog, dpNone, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandBallgun
    {"Balls", dpGraphics, dpNone, nullptr, 32, 20, 0, 0, false, true, false, 1.0f, false, true},  // sprBalls
    {"RCPlane", dpGraphics, dpNone, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprPlane
    {"amRCPlane", dpHedgehog, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprHandPlane
    {"Utility", dpGraphics, dpNone, nullptr, 48, 48, 0, 0, false, true, false, 0.75f, false, true},  // sprUtility
    {"Invulnerable", dpHedgehog, dpNone, nullptr, 48, 48, 0, 0, false, true, false, 0.75f, false, true},  // sprInvulnerable
    {"Vampiric", dpHedgehog, dpNone, nullptr, 48, 48, 0, 0, false, true, false, 0.75f, false, true},  // sprVampiric
    {"amGirder", dpHedgehog, dpNone, nullptr, 512, 512, 0, 0, false, true, false, 0.5f, false, true},  // sprGirder
    {"SpeechCorner", dpHedgehog, dpNone, nullptr, 12, 9, 0, 0, true, true, false, 0.0f, false, true},  // sprSpeechCorner
    {"SpeechEdge", dpHedgehog, dpNone, nullptr, 25, 9, 0, 0, true, true, false, 0.0f, false, true},  // sprSpeechEdge
    {"SpeechTail", dpHedgehog, dpNone, nullptr, 25, 26, 0, 0, true, true, false, 0.0f, false, true},  // sprSpeechTail
    {"ThoughtCorner", dpHedgehog, dpNone, nullptr, 49, 37, 0, 0, true, true, false, 0.0f, false, true},  // sprThoughtCorner
    {"ThoughtEdge", dpHedgehog, dpNone, nullptr, 23, 16, 0, 0, true, true, false, 0.0f, false, true},  // sprThoughtEdge
    {"ThoughtTail", dpHedgehog, dpNone, nullptr, 45, 65, 0, 0, true, true, false, 0.0f, false, true},  // sprThoughtTail
    {"ShoutCorner", dpHedgehog, dpNone, nullptr, 34, 23, 0, 0, true, true, false, 0.0f, false, true},  // sprShoutCorner
    {"ShoutEdge", dpHedgehog, dpNone, nullptr, 30, 20, 0, 0, true, true, false, 0.0f, false, true},  // sprShoutEdge
    {"ShoutTail", dpHedgehog, dpNone, nullptr, 30, 37, 0, 0, true, true, false, 0.0f, false, true},  // sprShoutTail
    {"amSniperRifle", dpHedgehog, dpNone, nullptr, 128, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprSniperRifle
    {"Bubbles", dpGraphics, dpNone, nullptr, 16, 16, 0, 0, false, true, false, 1.0f, false, true},  // sprBubbles
    {"amJetpack", dpHedgehog, dpNone, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprJetpack
    {"Health", dpGraphics, dpNone, nullptr, 16, 16, 0, 0, false, true, false, 0.75f, false, true},  // sprHealth
    {"amMolotov", dpHedgehog, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprHandMolotov
    {"Molotov", dpGraphics, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprMolotov
    {"Smoke", dpGraphics, dpNone, nullptr, 22, 22, 0, 0, false, true, false, 1.0f, false, true},  // sprSmoke
    {"SmokeWhite", dpGraphics, dpNone, nullptr, 22, 22, 0, 0, false, true, false, 1.0f, false, true},  // sprSmokeWhite
    {"Shells", dpGraphics, dpNone, nullptr, 8, 8, 0, 0, false, true, false, 0.25f, false, true},  // sprShell
    {"Dust", dpTheme, dpGraphics, nullptr, 22, 22, 0, 0, false, true, false, 1.0f, false, true},  // sprDust
    {"SnowDust", dpGraphics, dpNone, nullptr, 22, 22, 0, 0, false, true, false, 1.0f, false, true},  // sprSnowDust
    {"Explosives", dpGraphics, dpNone, nullptr, 48, 48, 0, 0, false, true, false, 0.75f, false, true},  // sprExplosives
    {"ExplosivesRoll", dpGraphics, dpNone, nullptr, 48, 48, 0, 0, false, true, false, 0.75f, false, true},  // sprExplosivesRoll
    {"amTeleport", dpGraphics, dpNone, nullptr, 64, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprAmTeleport
    {"Splash", dpTheme, dpGraphics, nullptr, 80, 50, 0, 0, false, true, false, 0.5f, false, true},  // sprSplash
    {"Droplet", dpTheme, dpGraphics, nullptr, 16, 16, 0, 0, false, true, false, 1.0f, false, true},  // sprDroplet
    {"Birdy", dpGraphics, dpNone, nullptr, 75, 75, 0, 0, false, true, false, 0.5f, false, true},  // sprBirdy
    {"amCake", dpHedgehog, dpNone, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandCake
    {"amConstruction", dpHedgehog, dpNone, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandConstruction
    {"amGrenade", dpHedgehog, dpNone, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandGrenade
    {"amMelon", dpHedgehog, dpNone, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandMelon
    {"amMortar", dpHedgehog, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprHandMortar
    {"amSkip", dpHedgehog, dpNone, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandSkip
    {"amCluster", dpHedgehog, dpNone, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandCluster
    {"amDynamite", dpHedgehog, dpNone, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandDynamite
    {"amHellish", dpHedgehog, dpNone, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandHellish
    {"amMine", dpHedgehog, dpNone, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandMine
    {"amSeduction", dpHedgehog, dpNone, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandSeduction
    {"amVamp", dpHedgehog, dpNone, nullptr, 128, 128, 0, 0, false, true, false, 0.5f, false, true},  // sprHandVamp
    {"BigExplosion", dpGraphics, dpNone, nullptr, 385, 385, 0, 0, false, true, false, 0.5f, false, true},  // sprBigExplosion
    {"SmokeRing", dpGraphics, dpNone, nullptr, 200, 200, 0, 0, false, true, false, 0.5f, false, true},  // sprSmokeRing
    {"BeeTrace", dpGraphics, dpNone, nullptr, 16, 16, 0, 0, false, true, false, 0.75f, false, true},  // sprBeeTrace
    {"Egg", dpGraphics, dpNone, nullptr, 16, 16, 0, 0, false, true, false, 0.5f, false, true},  // sprEgg
    {"TargetBee", dpGraphics, dpNone, nullptr, 32, 32, 0, 0, true, true, true, 0.5f, false, true},  // sprTargetBee
    {"amBee", dpHedgehog, dpNone, nullptr, 128, 128, 0, 0, false, true, false, 0.5f, false, true},  // sprHandBee
    {"Feather", dpGraphics, dpNone, nullptr, 15, 25, 0, 0, false, true, false, 1.0f, false, true},  // sprFeather
    {"Piano", dpGraphics, dpNone, nullptr, 128, 128, 0, 0, false, true, false, 0.5f, false, true},  // sprPiano
    {"amSineGun", dpHedgehog, dpNone, nullptr, 128, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandSineGun
    {"amPortalGun", dpHedgehog, dpNone, nullptr, 128, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprPortalGun
    {"Portal", dpGraphics, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprPortal
    {"cheese", dpGraphics, dpNone, nullptr, 16, 16, 0, 0, false, true, false, 0.5f, false, true},  // sprCheese
    {"amCheese", dpHedgehog, dpNone, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandCheese
    {"amFlamethrower", dpHedgehog, dpNone, nullptr, 128, 128, 0, 0, false, true, false, 0.5f, false, true},  // sprHandFlamethrower
    {"Chunk", dpTheme, dpNone, nullptr, 32, 32, 0, 0, false, false, false, 0.5f, false, true},  // sprChunk
    {"Note", dpGraphics, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprNote
    {"SMineOff", dpGraphics, dpNone, nullptr, 8, 8, 0, 0, false, true, false, 0.5f, false, true},  // sprSMineOff
    {"SMineOn", dpGraphics, dpNone, nullptr, 8, 8, 0, 0, false, true, false, 0.5f, false, true},  // sprSMineOn
    {"amSMine", dpHedgehog, dpNone, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandSMine
    {"amHammer", dpHedgehog, dpNone, nullptr, 128, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHammer
    {"amResurrector", dpHedgehog, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprHandResurrector
    {"Cross", dpGraphics, dpNone, nullptr, 108, 138, 0, 0, false, true, false, 0.5f, false, true},  // sprCross
    {"AirDrill", dpGraphics, dpNone, nullptr, 16, 16, 0, 0, false, true, false, 0.5f, false, true},  // sprAirDrill
    {"NapalmBomb", dpGraphics, dpNone, nullptr, 16, 16, 0, 0, false, true, false, 0.5f, false, true},  // sprNapalmBomb
    {"BulletHit", dpGraphics, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprBulletHit
    {"Snowball", dpTheme, dpGraphics, nullptr, 16, 16, 0, 0, false, true, false, 0.5f, false, true},  // sprSnowball
    {"amSnowball", dpTheme, dpHedgehog, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandSnowball
    {"Snow", dpTheme, dpGraphics, nullptr, 4, 4, 0, 0, true, true, true, 0.5f, false, true},  // sprSnow
    {"SDFlake", dpTheme, dpSuddenDeath, nullptr, 64, 64, 0, 0, false, true, false, 1.0f, false, true},  // sprSDFlake
    {"SDWater", dpTheme, dpSuddenDeath, nullptr, 0, -2, 0, 0, false, true, false, 0.5f, true, true},  // sprSDWater
    {"SDClouds", dpTheme, dpSuddenDeath, nullptr, 256, 128, 0, 0, false, true, false, 0.75f, false, true},  // sprSDCloud
    {"SDSplash", dpTheme, dpSuddenDeath, nullptr, 80, 50, 0, 0, false, true, false, 0.5f, false, true},  // sprSDSplash
    {"SDDroplet", dpTheme, dpSuddenDeath, nullptr, 16, 16, 0, 0, false, true, false, 1.0f, false, true},  // sprSDDroplet
    {"Timebox", dpGraphics, dpNone, nullptr, 50, 81, 0, 0, false, true, false, 1.0f, false, true},  // sprTardis
    {"slider", dpGraphics, dpNone, nullptr, 3, 17, 3, 17, false, true, false, 0.25f, false, false},  // sprSlider
    {"botlevels", dpGraphics, dpNone, nullptr, 22, 15, 22, 15, true, true, false, 0.25f, false, false},  // sprBotlevels
    {"amCleaver", dpHedgehog, dpNone, nullptr, 128, 128, 0, 0, false, true, false, 0.5f, false, true},  // sprHandKnife
    {"cleaver", dpGraphics, dpNone, nullptr, 64, 64, 64, 128, false, true, false, 0.25f, false, false},  // sprKnife
    {"star", dpGraphics, dpNone, nullptr, 12, 12, 12, 12, false, true, false, 0.25f, false, false},  // sprStar
    {"icetexture", dpGraphics, dpNone, nullptr, 128, 128, 128, 128, true, true, false, 0.25f, false, true},  // sprIceTexture
    {"amIceGun", dpHedgehog, dpNone, nullptr, 32, 32, 32, 32, false, true, false, 0.25f, false, false},  // sprIceGun
    {"amFrozenHog", dpHedgehog, dpNone, nullptr, 64, 64, 64, 64, false, true, false, 0.25f, false, false},  // sprFrozenHog
    {"amRubber", dpTheme, dpGraphics, nullptr, 160, 160, 0, 0, true, true, true, 0.5f, false, true},  // sprAmRubber
    {"boing", dpGraphics, dpNone, nullptr, 101, 97, 0, 0, false, true, false, 0.25f, false, false},  // sprBoing
    {"custom1", dpTheme, dpGraphics, nullptr, 0, 0, 0, 0, true, true, true, 0.25f, true, true},  // sprCustom1
    {"custom2", dpTheme, dpGraphics, nullptr, 0, 0, 0, 0, true, true, true, 0.25f, true, true},  // sprCustom2
    {"custom3", dpTheme, dpGraphics, nullptr, 0, 0, 0, 0, true, true, true, 0.25f, true, true},  // sprCustom3
    {"custom4", dpTheme, dpGraphics, nullptr, 0, 0, 0, 0, true, true, true, 0.25f, true, true},  // sprCustom4
    {"custom5", dpTheme, dpGraphics, nullptr, 0, 0, 0, 0, true, true, true, 0.25f, true, true},  // sprCustom5
    {"custom6", dpTheme, dpGraphics, nullptr, 0, 0, 0, 0, true, true, true, 0.25f, true, true},  // sprCustom6
    {"custom7", dpTheme, dpGraphics, nullptr, 0, 0, 0, 0, true, true, true, 0.25f, true, true},  // sprCustom7
    {"custom8", dpTheme, dpGraphics, nullptr, 0, 0, 0, 0, true, true, true, 0.25f, true, true},  // sprCustom8
    {"FrozenAirMine", dpGraphics, dpNone, nullptr, 32, 32, 32, 32, true, true, true, 1.0f, false, true},  // sprFrozenAirMine
    {"AirMine", dpGraphics, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 1.0f, false, true},  // sprAirMine
    {"amAirMine", dpHedgehog, dpNone, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandAirMine
    {"FlakeL", dpTheme, dpNone, nullptr, 64, 64, 0, 0, false, false, false, 1.0f, false, true},  // sprFlakeL
    {"SDFlakeL", dpTheme, dpSuddenDeath, nullptr, 64, 64, 0, 0, false, false, false, 1.0f, false, true},  // sprSDFlakeL
    {"CloudsL", dpTheme, dpGraphics, nullptr, 256, 128, 0, 0, false, false, false, 0.75f, false, true},  // sprCloudL
    {"SDCloudsL", dpTheme, dpGraphics, nullptr, 256, 128, 0, 0, false, false, false, 0.75f, false, true},  // sprSDCloudL
    {"Duck", dpGraphics, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprCreeper
    {"amDuck", dpHedgehog, dpNone, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandCreeper
    {"amMinigun", dpHedgehog, dpNone, nullptr, 64, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprMinigun
    {"sliderInverted", dpGraphics, dpNone, nullptr, 3, 17, 3, 17, false, true, false, 0.25f, false, false},  // sprSliderInverted
    {"FingerBack", dpGraphics, dpNone, nullptr, 32, 48, 0, 0, false, true, false, 0.5f, false, true},  // sprFingerBack
    {"FingerBackInv", dpGraphics, dpNone, nullptr, 32, 48, 0, 0, false, true, false, 0.5f, false, true},  // sprFingerBackInv
    {"TargetpBack", dpGraphics, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprTargetPBack
    {"TargetpBackInv", dpGraphics, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprTargetPBackInv
    {"HealthHUD", dpGraphics, dpNone, nullptr, 18, 18, 0, 0, false, true, false, 0.5f, false, true},  // sprHealthHud
    {"HealthPoisonHUD", dpGraphics, dpNone, nullptr, 18, 18, 0, 0, false, true, false, 0.5f, false, true},  // sprHealthPoisonHud
    {"VampHUD", dpGraphics, dpNone, nullptr, 24, 18, 0, 0, false, true, false, 0.5f, false, true},  // sprVampHud
    {"KarmaHUD", dpGraphics, dpNone, nullptr, 18, 18, 0, 0, false, true, false, 0.5f, false, true},  // sprKarmaHud
    {"MedicHUD", dpGraphics, dpNone, nullptr, 18, 18, 0, 0, false, true, false, 0.5f, false, true},  // sprMedicHud
    {"MedicPoisonHUD", dpGraphics, dpNone, nullptr, 18, 18, 0, 0, false, true, false, 0.5f, false, true},  // sprMedicPoisonHud
    {"HaloHUD", dpGraphics, dpNone, nullptr, 22, 11, 0, 0, false, true, false, 0.5f, false, true},  // sprHaloHud
    {"InvulnHUD", dpGraphics, dpNone, nullptr, 18, 18, 0, 0, false, true, false, 0.5f, false, true},  // sprInvulnHUD
    {"amPiano", dpGraphics, dpNone, nullptr, 42, 42, 0, 0, false, true, false, 0.5f, false, true},  // sprAmPiano
    {"amLandGun", dpHedgehog, dpNone, nullptr, 64, 64, 0, 0, false, true, false, 0.5f, false, true},  // sprHandLandGun
    {"amShoryuken", dpHedgehog, dpNone, nullptr, 32, 32, 0, 0, false, true, false, 0.5f, false, true},  // sprFirePunch
    {"throughWrap", dpGraphics, dpNone, nullptr, 16, 13, 0, 0, false, true, false, 0.5f, false, true},  // sprThroughWrap
}};
// clang-format on

// Working copy, restored at every game-variable init.
extern std::array<TSpriteInfo, sprCount> SpritesData;
// Restores the sprite table to its built-in rows.
void ResetSpritesData();

// Largest texture side the driver takes; images beyond it load as 2 x 2 transparent surfaces
// unless ilNoSizeLimit is given.
extern int32_t MaxTextureSize;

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

// Pixel row Y of a 32-bit image, and whether an image is one.
uint32_t* SurfacePixelRow(SDL_Surface* S, int32_t Y);
bool IsSurface32Bit(const SDL_Surface* S);

// FileName + ".png" from the data layer as a 32-bit image in the engine's pixel format (red in
// the low byte); nil when missing (fatal with ilCritical). The caller owns the image.
SDL_Surface* LoadImage(std::string_view FileName, int32_t Flags);
SDL_Surface* LoadDataImage(TDataPath Path, std::string_view Name, int32_t Flags);
// Path first (never fatally), then AltPath with Flags as given; dpNone = Path only.
SDL_Surface* LoadDataImageAltPath(TDataPath Path, TDataPath AltPath, std::string_view Name, int32_t Flags);
// Name first (never fatally), then AltName with Flags as given; an empty AltName = Name only.
SDL_Surface* LoadDataImageAltFile(TDataPath Path, std::string_view Name, std::string_view AltName, int32_t Flags);

// Mirrors a 32-bit image in place: upside down when Vertical, left to right otherwise. Any other
// depth is a fatal error and the image is left unchanged.
void flipSurface(SDL_Surface* Surface, bool Vertical);
// Writes Src turned 90 degrees clockwise into Dst, which must be Src's height wide and Src's
// width tall; anything else is refused.
void rotateSurface(SDL_Surface* Src, SDL_Surface* Dst);
// Copies the rectangle of Src onto Dst at (DstX, DstY), clipped to both images, blending
// translucent source pixels over non-empty destination pixels.
void BlendSurfaceRect(SDL_Surface* Src, SDL_Surface* Dst, int32_t SrcX, int32_t SrcY, int32_t Width, int32_t Height,
                      int32_t DstX, int32_t DstY);

// Every pixel of a 32-bit image becomes its luminance in red, green and blue; alpha is kept.
void ConvertToGrayscale(SDL_Surface* Surface);
// Gives every fully transparent pixel next to an opaque one (left, right, above or below) that
// pixel's colour with alpha 0, so filtered drawing shows no dark fringes. The image looks the
// same, since no pixel changes its transparency.
void FillTransparentNeighbours(SDL_Surface* Surface);
// The same over RowCount contiguous rows of Width pixels (0xAABBGGRR).
void FillTransparentNeighbours(uint32_t* Pixels, uint32_t RowCount, uint32_t Width);

// The flags a sprite's image is loaded with.
int32_t SpriteLoadFlags(TSprite Sprite);
// Whether a game leaves the row alone under the current quality, theme and mode settings.
bool StoreSkipsSprite(TSprite Sprite);
// The images and frame sizes of every sprite the game loads under the current quality, theme and
// mode settings (LoadSpriteImages), kept in the table for the land, the gears and the drawing;
// FreeSpriteImages lets them go.
void LoadSpriteImage(TSprite Sprite);
void LoadSpriteImages();
void FreeSpriteImages();
