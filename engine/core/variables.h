// Game variables: the shared state every module reads and writes directly (scheme values, turn
// and clock state, physics values, window and zoom settings, theme defaults, list heads), with
// the two moments their defaults are set: PreInitVariables before the command line, and
// InitVariables as the third module init of every run.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/random.h"  // DesyncChecksum, which this module resets
#include "core/zbfloat.h"

struct TGear;
struct TTeam;
struct TClan;
struct THedgehog;
struct TTexture;
struct TVisualGear;
struct TVoicepack;
struct SDL_Surface;
struct SDL_Window;
using PGear = TGear*;
using PTeam = TTeam*;
using PClan = TClan*;
using PHedgehog = THedgehog*;
using PTexture = TTexture*;
using PVisualGear = TVisualGear*;
using PVoicepack = TVoicepack*;

// Kinds of run (see EngineMain).
enum TRunMode : int32_t {
    rmLocalGame = 0,
    rmDemo = 1,
    rmNetGame = 2,
    rmSavedGame = 3,
    rmLandPreview = 4,
    rmBadCommandLine = 5,
    rmVideoRecord = 6,
    rmInfoShown = 7,
};

inline constexpr int MaxTeams = 8;
inline constexpr int MaxClans = 8;
inline constexpr int SoundCount = 173;      // entries of MutedSounds, one per sound
inline constexpr int AmmoShowExtraCount = 61;
inline constexpr int ClanColorSlots = 10;
inline constexpr int CountDigitTextureCount = 100;

struct TRGBA {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

// An aim point; X = AimNone means no point is set.
struct TAimPoint {
    int32_t X = 0;
    int32_t Y = 0;
};
inline constexpr int32_t AimNone = INT32_MIN;

// ---- Set by PreInitVariables (the command line may change them) ----
// Window
extern int32_t FullscreenWidth, FullscreenHeight, WindowWidth, WindowHeight, ScreenWidth, ScreenHeight;
extern bool WindowMaximized, FullscreenOn;
// Display options
extern bool ShowFramesPerSecond, AltDamageDisplay, HolidaySilliness, GrayscaleMode;
extern int32_t FrameIntervalMs;
extern uint32_t QualityFlags;
extern int32_t StereoMode;
extern uint32_t TagDisplayMask, SavedTagDisplayMask;
// Files and modes
extern std::string LocaleFileName, UserPrefix, OverlayPrefix, DataPrefix, DemoFileName, PlayerNickname, LuaTestFile;
extern uint16_t IpcPort;
extern int32_t RunMode;  // a TRunMode value
extern bool HeadlessMode, LuaTestMode;
// Zoom
extern float ZoomDefault, ZoomNow, ZoomTarget;
extern double ZoomLowest, ZoomHighest, ZoomStep, ZoomFineStep;
// Video recording
extern std::string RecordPrefix, RecordFormat, RecordVideoCodec, RecordAudioCodec;
extern int32_t RecordFramerateNum, RecordFramerateDen, RecordQuality;

// ---- Set by InitVariables ----
extern int32_t VoiceNowPlaying;
extern PVoicepack VoiceNowPack;
extern std::string LOCALE;  // LocaleFileName up to its first "."
extern bool FlattenFlakes, FlattenClouds, ThemeIce, ThemeSnow;
extern int32_t Ready;
extern bool ChatInputOpen;

// Land size; a coordinate c lies outside the land when (c & mask) != 0.
extern int32_t LAND_WIDTH, LAND_HEIGHT, LandXBoundMask, LandYBoundMask;

// Water, clan and border colours before a theme is read
extern std::array<TRGBA, 8> WaterVertexColors, SDWaterVertexColors;  // even: bottom, odd: top
extern uint8_t WaterOpacity, SDWaterOpacity;
extern TRGBA SDTint;
extern std::array<uint32_t, ClanColorSlots> ClanColorPalette;  // ARGB
extern uint8_t BorderRed, BorderGreen, BorderBlue;
extern uint32_t BorderColorOpaque, BorderColor;
extern uint32_t IceTintColor, IceOutlineColor;
extern int32_t WaveHeight;

// Physics
extern zbFloat DrownSpeed, GravityBase, WindSpeed, CollisionDamping, Gravity, DamageFactor;
extern double DrownSpeedReal, WindDrift, GravityDbl;
extern bool LowGravityOn;
extern int32_t MaxBuildDistance;

extern TAimPoint AimTargetPoint;
extern char DecimalSeparator;
extern double ZoomRange;

// Turn and clock state
extern int32_t TopHudBottomY, CursorMoveX, CursorMoveY;
extern uint32_t GameTime;
extern int32_t BigHitVoiceCooldown;
extern int32_t WaterLine, CameraFollowMargin;
extern uint32_t PlayerInputMask;
extern uint32_t GameFlags;
extern int32_t WorldEdge;  // a TWorldEdge ordinal, weNone = 0
extern int32_t EdgeImpactTimerA, EdgeImpactTimerB;
extern int32_t TurnTimeLeft;
extern bool RetreatTimeRunning, GameEnding, TurnClockTicking;
extern int32_t SavedTurnTime, SDWarnedRound;

// Game-scheme values (the front end's configuration replaces them)
extern int32_t SuddenDeathTurns, InitHealth, DamagePercent, RopePercent;
extern uint32_t GetAwayTime, MineDudPercent, TemplateFilter;
extern int32_t cFeatureSize;
extern int32_t MapGen;  // a TMapGen ordinal, mgRandom = 0
extern uint32_t TurnTime;
extern int32_t MinesTime, HealthCaseProb, HealthCaseAmount, WaterRise, HealthDecrease;
extern bool AdvancedMapGenOn;
extern int32_t CaseFreq;
extern uint32_t MaxCaseDrops, MinesNum, AirMinesNum, Explosives, Delay;
extern int32_t RopeStep, RopeLayers, CloudCount, SDCloudCount;
extern int32_t AIThinkTimeLimit;

// Run flags
extern uint32_t GameParamFlags;  // bit 0: seed given; bit 1: map or theme given
extern uint32_t WallClockTicks;
extern int32_t PowerMeterStyle, EngineState;
extern PTexture AmmoInfoTexture;
extern bool LaserSightOn, SniperSightActive, VampiricOn, ScreenshotPending, MapDumpPending, TurnEndDamagePass,
    WaterRiseActive, WaterRisingThisTurn;
extern bool TargetCursorShown, WaitingForInput, GamePaused, ShotsPending, FastForwardActive, AwayFromKeyboard,
    MissionPanelHeld, GearInfoShown, MissionPanelShown;
extern uint32_t FastForwardStart;
extern bool SpectateCatchUp, VideoCatchUpTick, AutoCameraOn;
extern std::string Seed;
extern bool AudioReady;
extern int32_t VolumeDelta;
extern bool VolumeUpHeld, VolumeDownHeld, MuteTogglePending, WindowFocused;
extern int32_t ReadyTimeLeft;
extern bool NoLandBackground;
extern int32_t FadeEffectKind;
extern bool GearCinematicMode;
extern int32_t CinematicBarHeight, CinematicBarPixels;
extern bool CinematicMode;

// Sky span in which clouds and flakes live
extern int32_t SkyLeftBound, SkyRightBound, SkySpanWidth;
extern int32_t LandTileCount;

// Flakes and water animation (theme defaults)
extern int32_t FlakeFrameTicks, FlakeFrames, FlakeCount, FlakeRotation, FlakeFallSpeed;
extern int32_t WaterAnimFrames, WaterAnimFrameTicks, WaterAnimSpeed;
extern int32_t SDFlakeFrameTicks, SDFlakeFrames, SDFlakeCount, SDFlakeRotation, SDFlakeFallSpeed;
extern int32_t SDWaterAnimFrames, SDWaterAnimFrameTicks, SDWaterAnimSpeed;

// Window limits
extern int32_t MinWindowWidth, MinWindowHeight, PendingWindowWidth, PendingWindowHeight;
extern uint32_t ResizeDueAt;

extern int32_t ChatSpeakerHogIndex;
extern std::string Goals, Map;
extern std::string Theme;  // theme folder name set by "theme"
// The front end's answers to a script's campaign and mission variable queries.
extern std::string CampaignVarReply, MissionVarReply;
extern uint32_t ImageDigest;
extern int32_t TemplateNumber;
extern bool ScriptEndTurnRequested, ScriptEndTurnQuiet, LuaCommandUsed;

extern std::array<bool, SoundCount> MutedSounds;
extern std::array<bool, AmmoShowExtraCount> AmmoShowExtra;

extern int32_t InterfaceHideLevel;
extern uint32_t LocalHeldInputs;
extern double StereoShiftTotal;
extern bool CullDebugView, AprilFirstMode;

// Pointers into other modules' records
extern PGear ActiveWeaponGear, LastGearByUid, GearListHead, CameraTargetGear;
extern PTeam ActiveTeam, LastActiveTeam, MissionTeam;
extern PHedgehog CurrentHedgehog;
extern PVisualGear VisualGearUidCache;
extern PTexture ChefHatTexture, CrosshairTexture, HealthBarTexture, HedgehogTexture, ConfirmTexture, HudGlyphTexture;
extern SDL_Surface *LandBackSurface, *MissionIconsSurface;
extern SDL_Window* MainWindow;
extern void* SDLGLcontext;
extern std::array<PClan, MaxClans> ClanSlots, ClanSlotsByCreation;
extern std::array<PTeam, MaxTeams> TeamSlots;
extern std::array<PTexture, CountDigitTextureCount> CountDigitTextures;

// Sets the variables that command-line options may change; once per process, before the
// command line is read.
void PreInitVariables();
// The module init: every other default, the land size from QualityFlags, and fresh copies of
// the constant tables.
void InitVariables();
// Recomputes SkyLeftBound, SkyRightBound and SkySpanWidth from ScreenWidth, ZoomHighest and
// LAND_WIDTH.
void ComputeSkySpan();
// Releases the strings the module owns (prefixes, Goals); safe to call more than once.
void FreeVariables();
