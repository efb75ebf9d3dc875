// Graphics store: the data folder table by path kind, the sprite table and image loading.
// Minimal until the module lands: the folder and sprite tables and the image loader are complete;
// StoreLoad loads no sprites yet (every Surface and Texture stays nil).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct SDL_Surface;
struct TTexture;

enum TDataPath : uint8_t {
    dpNone, dpData, dpGraphics, dpThemes, dpTheme, dpConfig, dpTeams, dpMaps, dpMap, dpDemos,
    dpSounds, dpGraves, dpFonts, dpForts, dpLocale, dpAmmoMenu, dpHedgehog, dpVoices, dpHats, dpFlags,
    dpMissionMaps, dpSuddenDeath, dpButtons, dpShaders, dpDefaultVoice, dpMisc,
    dpCount
};

// Built-in folders; DataPaths is the working copy that "theme" and "map" change, restored from
// these at every game-variable init.
extern const std::array<std::string_view, dpCount> DataPathsDefault;
extern std::array<std::string, dpCount> DataPaths;

// Image loading flags.
inline constexpr int32_t ilCritical = 0x2;
inline constexpr int32_t ilColorKey = 0x4;
inline constexpr int32_t ilNoSizeLimit = 0x8;
inline constexpr int32_t ilDigestAlpha = 0x10;
inline constexpr int32_t ilDigestPixels = 0x20;

enum TSprite : uint8_t {
    sprWater, sprCloud, sprBomb, sprBigDigit, sprBigDigitGray, sprBigDigitGreen, sprBigDigitRed, sprFrame,
    sprLag, sprArrow, sprBazookaShell, sprTargetP, sprBee, sprSmokeTrace, sprRopeHook, sprExplosion50,
    sprMineOff, sprMineOn, sprMineDead, sprCase, sprFAid, sprDynamite, sprPower, sprClusterBomb,
    sprClusterParticle, sprFlame, sprHorizont, sprHorizontL, sprHorizontR, sprSky, sprSkyL, sprSkyR, sprAMSlot,
    sprAMAmmos, sprAMAmmosBW, sprAMSlotKeys, sprAMCorners, sprFinger, sprAirBomb, sprAirplane, sprAmAirplane,
    sprAmGirder, sprHHTelepMask, sprSwitch, sprParachute, sprTarget, sprRopeNode, sprQuestion, sprPowerBar,
    sprWindBar, sprWindL, sprWindR, sprFlake, sprHandRope, sprHandBazooka, sprHandShotgun, sprHandDEagle,
    sprHandAirAttack, sprHandBaseball, sprPHammer, sprHandBlowTorch, sprBlowTorch, sprTeleport, sprHHDeath,
    sprShotgun, sprDEagle, sprHHIdle, sprMortar, sprTurnsLeft, sprKamikaze, sprWhip, sprKowtow, sprSad,
    sprWave, sprHurrah, sprLemonade, sprShrug, sprJuggle, sprExplPart, sprExplPart2, sprCakeWalk, sprCakeDown,
    sprWatermelon, sprEvilTrace, sprHellishBomb, sprSeduction, sprDress, sprCensored, sprDrill, sprHandDrill,
    sprHandBallgun, sprBalls, sprPlane, sprHandPlane, sprUtility, sprInvulnerable, sprVampiric, sprGirder,
    sprSpeechCorner, sprSpeechEdge, sprSpeechTail, sprThoughtCorner, sprThoughtEdge, sprThoughtTail,
    sprShoutCorner, sprShoutEdge, sprShoutTail, sprSniperRifle, sprBubbles, sprJetpack, sprHealth,
    sprHandMolotov, sprMolotov, sprSmoke, sprSmokeWhite, sprShell, sprDust, sprSnowDust, sprExplosives,
    sprExplosivesRoll, sprAmTeleport, sprSplash, sprDroplet, sprBirdy, sprHandCake, sprHandConstruction,
    sprHandGrenade, sprHandMelon, sprHandMortar, sprHandSkip, sprHandCluster, sprHandDynamite, sprHandHellish,
    sprHandMine, sprHandSeduction, sprHandVamp, sprBigExplosion, sprSmokeRing, sprBeeTrace, sprEgg,
    sprTargetBee, sprHandBee, sprFeather, sprPiano, sprHandSineGun, sprPortalGun, sprPortal, sprCheese,
    sprHandCheese, sprHandFlamethrower, sprChunk, sprNote, sprSMineOff, sprSMineOn, sprHandSMine, sprHammer,
    sprHandResurrector, sprCross, sprAirDrill, sprNapalmBomb, sprBulletHit, sprSnowball, sprHandSnowball,
    sprSnow, sprSDFlake, sprSDWater, sprSDCloud, sprSDSplash, sprSDDroplet, sprTardis, sprSlider, sprBotlevels,
    sprHandKnife, sprKnife, sprStar, sprIceTexture, sprIceGun, sprFrozenHog, sprAmRubber, sprBoing, sprCustom1,
    sprCustom2, sprCustom3, sprCustom4, sprCustom5, sprCustom6, sprCustom7, sprCustom8, sprFrozenAirMine,
    sprAirMine, sprHandAirMine, sprFlakeL, sprSDFlakeL, sprCloudL, sprSDCloudL, sprCreeper, sprHandCreeper,
    sprMinigun, sprSliderInverted, sprFingerBack, sprFingerBackInv, sprTargetPBack, sprTargetPBackInv,
    sprHealthHud, sprHealthPoisonHud, sprVampHud, sprKarmaHud, sprMedicHud, sprMedicPoisonHud, sprHaloHud,
    sprInvulnHUD, sprAmPiano, sprHandLandGun, sprFirePunch, sprThroughWrap, sprCount
};

// One sprite: where its image is, its frame size and how it is loaded. A frame height of -1 or
// -2 in the built-in table is filled from the image.
struct TSpriteInfo {
    std::string_view FileName;
    TDataPath Path = dpGraphics;
    TDataPath AltPath = dpNone;
    TTexture* Texture = nullptr;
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

extern const std::array<TSpriteInfo, sprCount> SpritesDataDefault;
// Working copy, restored at every game-variable init.
extern std::array<TSpriteInfo, sprCount> SpritesData;

// Registers "fullscr".
void InitStoreModule();
void FreeStoreModule();
// Restores the sprite table to its built-in rows.
void ResetSpritesData();
// Loads every graphic of the game; nothing yet.
void StoreLoad(bool Reload);

// Largest texture side the driver takes; images beyond it load as 2 x 2 transparent surfaces
// unless ilNoSizeLimit is given.
extern int32_t MaxTextureSize;
// FileName + ".png" from the data layer as a 32-bit image in the engine's pixel format (red in
// the low byte); nil when missing (fatal with ilCritical). The caller owns the image.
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

SDL_Surface* LoadImage(std::string_view FileName, int32_t Flags);
SDL_Surface* LoadDataImage(TDataPath Path, std::string_view Name, int32_t Flags);
SDL_Surface* LoadDataImageAltPath(TDataPath Path, TDataPath AltPath, std::string_view Name, int32_t Flags);
