// Game variables: the shared state every module reads and writes directly (scheme values, turn
// and clock state, physics values, window and zoom settings, theme defaults, list heads), with
// the two moments their defaults are set: PreInitVariables before the command line, and
// InitVariables as the third module init of every run.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/random.h"  // DesyncChecksum, which this module resets
#include "core/records.h"
#include "core/zbfloat.h"

// Kinds of run (see EngineMain).
enum TRunMode : int32_t {
    // RunMode starts at this kind because PreInitVariables assigns it before the command line is
    // read. InitVariables does not touch RunMode, so a kind chosen by an option carries into the
    // run and stays until some code writes another. The globals are defined without initializers,
    // and static storage is zeroed, so RunMode also reads as this value before PreInitVariables
    // has run. The enum is unscoped: its names land in the surrounding scope, hence the prefix,
    // and its values convert to int by themselves, while an int needs a cast to become a TRunMode.
    rmLocalGame = 0,
    // DemoFileName is a row of the pre-init list, as RunMode is, so whatever the options store in
    // either one is still there after InitVariables. Moving such a row to the init list would
    // overwrite the option's value with the default at the start of the run.
    rmDemo = 1,
    // InitVariables does not branch on RunMode, so a net game begins from the same scheme defaults
    // as a local one, for example TurnTime 45000 and InitHealth 100. The front end's configuration
    // has to arrive after InitVariables, since values stored earlier would be overwritten by the
    // reset.
    rmNetGame = 2,
    rmSavedGame = 3,
    // The run kind does not affect the land size. InitVariables looks at rqSmallLand in
    // QualityFlags and picks 2048 by 1024 if it is set, 4096 by 2048 if not. Both sizes must stay
    // powers of two, because the bound masks are simply their negatives: with a width of 4096 the
    // mask is -4096, so 4095 & mask gives 0 (inside), while 4096 & mask gives 4096 and -1 & mask
    // gives -4096 (both outside). One test thus covers both edges, which a width such as 3000
    // would break.
    rmLandPreview = 4,
    // This value has to be stored explicitly. The default is rmLocalGame, so a RunMode that nobody
    // changed looks like a valid local game and not like a failure.
    rmBadCommandLine = 5,
    // The Record settings are pre-init rows too, so InitVariables keeps them along with the run
    // kind. RecordFramerateNum and RecordFramerateDen both start at 0, which means the rate cannot
    // be computed as a quotient until a nonzero denominator has been stored.
    rmVideoRecord = 6,
    // Highest value in use. Unlike TMapGen and TWorldEdge, this enum has no count entry at its
    // end, so a range check or a table indexed by run kind must be adjusted by hand when a kind is
    // added after this one.
    rmInfoShown = 7,
};

// Land generator kinds (the "mapgen" setting).
enum TMapGen : int32_t { mgRandom = 0, mgMaze = 1, mgPerlin = 2, mgDrawn = 3, mgForts = 4, mgCount };
// World edge kinds (the "worldedge" setting).
enum TWorldEdge : int32_t { weNone = 0, weWrap = 1, weBounce = 2, weSea = 3, weSky = 4, weCount };
// What the frame step does (see FrameStep).
enum TEngineState : int32_t {
    // InitVariables puts EngineState back to this value, so a second run in the same process
    // starts here again whatever state the last one ended in. The same pass sets GameTime,
    // WallClockTicks and TurnTimeLeft to 0 and clears GameEnding, so the state and the clocks
    // start over together.
    esLandGeneration = 0,
    esGameStart = 1,
    // Pausing is not a state of its own: GamePaused is a separate flag, and so are
    // FastForwardActive and GameEnding. EngineState can therefore hold this value while GamePaused
    // is true, and code that needs to know whether the game is paused has to read the flag as
    // well.
    esRunning = 2,
    // Asking to quit and leaving are two separate values, so a comparison with one of them misses
    // the other. They are the two highest, which lets a test such as EngineState >= esQuitAsked
    // cover both, provided that new states are not numbered above them without thought for such
    // tests.
    esQuitAsked = 3,
    // FreeVariables does not change EngineState; it only empties DataPrefix, UserPrefix,
    // OverlayPrefix and Goals. A state of esExit therefore outlives the cleanup, and it takes the
    // next InitVariables to return it to esLandGeneration.
    esExit = 4,
};

// Length of TeamSlots, whose valid indices are 0 to 7. InitVariables assigns TTeamSlots{}, which
// makes every slot null whatever the length, so the reset needs no edit when this number changes.
// After that reset a loop over the whole array meets null slots until teams are stored, and must
// check before following a pointer.
inline constexpr int MaxTeams = 8;
// Length of both ClanSlots and ClanSlotsByCreation, which share one type and can be assigned to
// each other. The default of ClanSlotsByCreation is ClanSlots itself, and this yields an array of
// nulls only because the ClanSlots row stands just above it and has already been reset. If the two
// rows were swapped, a second InitVariables would copy the previous run's pointers into
// ClanSlotsByCreation.
inline constexpr int MaxClans = 8;
// The number is written out here, so this header does not have to include core/sounds.h itself.
// The static_assert in variables.cpp compares it with sndCount, so adding or removing a sound
// without updating it stops the build instead of leaving MutedSounds with the wrong length. Valid
// indices are 0 to 172, and InitVariables sets every entry to false, so no sound starts out muted.
inline constexpr int SoundCount = 173;  // entries of MutedSounds, one per sound
// Shared length of AmmoShowExtra and the four TAmmoTexts arrays, so one index from 0 to 60 fits
// them all. Their resets differ: TAmmoTexts{} gives empty strings, which suits the text arrays,
// but TAmmoFlags{} would give false everywhere. AllAmmoShownExtra therefore loops over the array
// to set each flag to true, and because the loop follows the array's length, entries added later
// start out true as well.
inline constexpr int AmmoShowExtraCount = 61;
// Two more than MaxClans, so slots 8 and 9 lie beyond the last clan index. DefaultClanColorPalette
// fills nine slots with opaque colours and sets the tenth to 0. Colours are packed as ARGB:
// 0xFF4980C1 is alpha 0xFF, red 0x49, green 0x80, blue 0xC1. If this number grows and the table
// does not, the added slots silently become 0, which is fully transparent black; if it shrinks
// below the number of listed values, the table no longer compiles.
inline constexpr int ClanColorSlots = 10;
// Length of CountDigitTextures, with valid indices 0 to 99. InitVariables assigns
// TDigitTextures{}, so every entry is null after the reset and a texture has to be stored in a
// slot before that slot can be drawn from.
inline constexpr int CountDigitTextureCount = 100;

struct TRGBA {
    // The order of the fields matters, because the defaults are written as plain brace lists:
    // TRGBA{52, 60, 125, 255} is red 52, green 60, blue 125 and fully opaque. A TRGBA{} is
    // transparent black, not opaque black. The four single bytes lie in memory in this order on
    // every platform, whereas the packed uint32_t colours are ARGB values whose byte order depends
    // on the machine, so the two forms must be converted field by field. AlternatingColors puts
    // its first argument in entries 0, 2, 4 and 6 and its second in 1, 3, 5 and 7.
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

// An aim point; X = AimNone means no point is set.
struct TAimPoint {
    // A default-constructed TAimPoint has X = 0, which is a real coordinate and so counts as a
    // point that is set. To express that there is none, AimNone must be stored explicitly, as the
    // AimTargetPoint row does with TAimPoint{AimNone, 0}.
    int32_t X = 0;
    // Carries no marker of its own: 0 is an ordinary coordinate here, even though it is also what
    // the reset of AimTargetPoint stores. Y has a meaning only after X has been compared with
    // AimNone, so code that clears a point needs to change X alone.
    int32_t Y = 0;
};
// The lowest int32_t, -2147483648, lies far from any land coordinate and leaves small negative
// values such as -1 free for points left of the land. Compare with it before doing arithmetic on
// X: negating it or subtracting 1 overflows a signed 32-bit integer, which is undefined behaviour,
// and scaling or offsetting it yields a number that no longer equals the marker.
inline constexpr int32_t AimNone = INT32_MIN;

using TVertexColors = std::array<TRGBA, 8>;                 // even entries: bottom, odd: top
using TClanPalette = std::array<uint32_t, ClanColorSlots>;  // ARGB
using TSoundFlags = std::array<bool, SoundCount>;
using TAmmoFlags = std::array<bool, AmmoShowExtraCount>;
using TAmmoTexts = std::array<std::string, AmmoShowExtraCount>;  // by ammo name id; empty: the locale's
using TClanSlots = std::array<PClan, MaxClans>;
using TTeamSlots = std::array<PTeam, MaxTeams>;
using TDigitTextures = std::array<PTexture, CountDigitTextureCount>;

// Every game variable is one row X(type, name, default) of one of the two lists below: the row
// declares it here, defines it in variables.cpp and resets it there, in list order, so a default
// may use the rows above it. A variable in no list belongs to another module.
//
// Set by PreInitVariables, before the command line (the options may change them).
// clang-format off
#define ZB_PREINIT_VARIABLES(X)                                                                   \
    /* Window */                                                                                  \
    X(int32_t, FullscreenWidth, 0)                                                                \
    X(int32_t, FullscreenHeight, 0)                                                               \
    X(int32_t, WindowWidth, 1024)                                                                 \
    X(int32_t, WindowHeight, 768)                                                                 \
    X(bool, WindowMaximized, false)                                                               \
    X(int32_t, ScreenWidth, WindowWidth)                                                          \
    X(int32_t, ScreenHeight, WindowHeight)                                                        \
    X(bool, FullscreenOn, false)                                                                  \
    /* Display options */                                                                         \
    X(bool, ShowFramesPerSecond, false)                                                           \
    X(bool, AltDamageDisplay, false)                                                              \
    X(bool, HolidaySilliness, true)                                                               \
    X(int32_t, FrameIntervalMs, 8)                                                                \
    X(uint32_t, QualityFlags, 0)                                                                  \
    X(int32_t, StereoMode, 0)                                                                     \
    X(bool, GrayscaleMode, false)                                                                 \
    X(uint32_t, TagDisplayMask, 7) /* tagTeamName, tagHogName, tagHealth */                 \
    X(uint32_t, SavedTagDisplayMask, 7)                                                           \
    /* Files and modes */                                                                         \
    X(std::string, LocaleFileName, "en.txt")                                                      \
    X(std::string, UserPrefix, "")                                                                \
    X(std::string, OverlayPrefix, "")                                                             \
    X(std::string, DataPrefix, "./")                                                              \
    X(uint16_t, IpcPort, 0)                                                                       \
    X(std::string, DemoFileName, "")                                                              \
    X(std::string, PlayerNickname, "")                                                            \
    X(TRunMode, RunMode, rmLocalGame)                                                             \
    X(bool, HeadlessMode, false)                                                                  \
    X(std::string, LuaTestFile, "")                                                               \
    X(bool, LuaTestMode, false)                                                                   \
    /* Zoom */                                                                                    \
    X(float, ZoomDefault, 2.0f)                                                                   \
    X(float, ZoomNow, 2.0f)                                                                       \
    X(float, ZoomTarget, 2.0f)                                                                    \
    X(double, ZoomLowest, 1.0)                                                                    \
    X(double, ZoomHighest, 3.0)                                                                   \
    X(double, ZoomStep, 0.25)                                                                     \
    X(double, ZoomFineStep, 0.125)                                                                \
    /* Video recording */                                                                         \
    X(std::string, RecordPrefix, "")                                                              \
    X(std::string, RecordFormat, "")                                                              \
    X(std::string, RecordVideoCodec, "")                                                          \
    X(std::string, RecordAudioCodec, "")                                                          \
    X(int32_t, RecordFramerateNum, 0)                                                             \
    X(int32_t, RecordFramerateDen, 0)                                                             \
    X(int32_t, RecordQuality, 0)

// Set by InitVariables, the module init of every run.
#define ZB_INIT_VARIABLES(X)                                                                      \
    X(int32_t, VoiceNowPlaying, 0)                                                                \
    X(PVoicepack, VoiceNowPack, nullptr)                                                          \
    X(std::string, LOCALE, LocaleFileName.substr(0, LocaleFileName.find('.')))                    \
    X(bool, FlattenFlakes, false)                                                                 \
    X(bool, FlattenClouds, false)                                                                 \
    X(bool, ThemeIce, false)                                                                      \
    X(bool, ThemeSnow, false)                                                                     \
    X(int32_t, Ready, 5000)                                                                       \
    X(bool, ChatInputOpen, false)                                                                 \
    /* Land size; a coordinate c lies outside the land when (c & mask) != 0. */                   \
    X(int32_t, LAND_WIDTH, (QualityFlags & rqSmallLand) ? 2048 : 4096)                            \
    X(int32_t, LAND_HEIGHT, (QualityFlags & rqSmallLand) ? 1024 : 2048)                           \
    X(int32_t, LandXBoundMask, -LAND_WIDTH)                                                       \
    X(int32_t, LandYBoundMask, -LAND_HEIGHT)                                                      \
    /* Water, clan and border colours before a theme is read */                                   \
    X(TVertexColors, WaterVertexColors, AlternatingColors(TRGBA{52, 60, 125, 255}, TRGBA{84, 92, 157, 255})) \
    X(uint8_t, WaterOpacity, 128)                                                                 \
    X(TClanPalette, ClanColorPalette, DefaultClanColorPalette)                                    \
    X(TVertexColors, SDWaterVertexColors, AlternatingColors(TRGBA{150, 112, 169, 255}, TRGBA{182, 144, 201, 255})) \
    X(uint8_t, SDWaterOpacity, 128)                                                               \
    X(TRGBA, SDTint, (TRGBA{128, 128, 128, 255}))                                                 \
    /* The component form and the packed forms start out different; a theme's "border" key sets  \
       all of them together. */                                                                   \
    X(uint8_t, BorderRed, 80)                                                                     \
    X(uint8_t, BorderGreen, 80)                                                                   \
    X(uint8_t, BorderBlue, 80)                                                                    \
    X(uint32_t, BorderColorOpaque, 0xFF808080)                                                    \
    X(uint32_t, BorderColor, 0x808080)                                                            \
    X(uint32_t, IceTintColor, 0xA0A99744)                                                         \
    X(uint32_t, IceOutlineColor, 0xFFB2AF8A)                                                      \
    X(int32_t, WaveHeight, 32)                                                                    \
    /* Physics */                                                                                 \
    X(zbFloat, DrownSpeed, zbFloatRaw(0x0F5C28F6))                                                \
    X(double, DrownSpeedReal, 0.06)                                                               \
    X(zbFloat, GravityBase, zbFloatRaw(0x10624E))                                                 \
    X(zbFloat, WindSpeed, zbFloatRaw(0))                                                          \
    X(double, WindDrift, 0.0)                                                                     \
    X(zbFloat, CollisionDamping, zb_0_9)                                                          \
    X(zbFloat, Gravity, zbFloatRaw(GravityBase.Magnitude * 2))                                    \
    X(double, GravityDbl, 0.0005)                                                                 \
    X(bool, LowGravityOn, false)                                                                  \
    X(int32_t, MaxBuildDistance, 256)                                                             \
    X(zbFloat, DamageFactor, zb_1)                                                                \
    X(TAimPoint, AimTargetPoint, (TAimPoint{AimNone, 0}))                                         \
    X(char, DecimalSeparator, '.')                                                                \
    X(double, ZoomRange, ZoomLowest - ZoomHighest)                                                \
    /* Turn and clock state */                                                                    \
    X(int32_t, TopHudBottomY, 0)                                                                  \
    X(int32_t, CursorMoveX, 0)                                                                    \
    X(int32_t, CursorMoveY, 0)                                                                    \
    X(uint32_t, GameTime, 0)                                                                      \
    X(int32_t, BigHitVoiceCooldown, 0)                                                            \
    X(int32_t, WaterLine, LAND_HEIGHT)                                                            \
    X(int32_t, CameraFollowMargin, 240)                                                           \
    X(uint32_t, PlayerInputMask, 0xFFFFFFFF) /* every input allowed */                            \
    X(uint32_t, GameFlags, 0)                                                                     \
    X(TWorldEdge, WorldEdge, weNone)                                                              \
    X(int32_t, EdgeImpactTimerA, 0)                                                               \
    X(int32_t, EdgeImpactTimerB, 0)                                                               \
    X(int32_t, TurnTimeLeft, 0)                                                                   \
    X(bool, RetreatTimeRunning, false)                                                            \
    X(bool, GameEnding, false)                                                                    \
    X(bool, TurnClockTicking, true)                                                               \
    X(int32_t, SavedTurnTime, 0)                                                                  \
    X(int32_t, SDWarnedRound, -2)                                                                 \
    /* Game-scheme values (the front end's configuration replaces them) */                        \
    X(int32_t, SuddenDeathTurns, 15)                                                              \
    X(int32_t, InitHealth, 100)                                                                   \
    X(int32_t, DamagePercent, 100)                                                                \
    X(int32_t, RopePercent, 100)                                                                  \
    X(uint32_t, GetAwayTime, 100)                                                                 \
    X(uint32_t, MineDudPercent, 0)                                                                \
    X(uint32_t, TemplateFilter, 0)                                                                \
    X(int32_t, cFeatureSize, 12)                                                                  \
    X(TMapGen, MapGen, mgRandom)                                                                  \
    X(uint32_t, TurnTime, 45000)                                                                  \
    X(int32_t, MinesTime, 3000)                                                                   \
    X(int32_t, HealthCaseProb, 35)                                                                \
    X(int32_t, HealthCaseAmount, 25)                                                              \
    X(int32_t, WaterRise, 47)                                                                     \
    X(int32_t, HealthDecrease, 5)                                                                 \
    X(bool, AdvancedMapGenOn, false)                                                              \
    X(int32_t, CaseFreq, 5)                                                                       \
    X(uint32_t, MaxCaseDrops, 5)                                                                  \
    X(uint32_t, MinesNum, 4)                                                                      \
    X(uint32_t, AirMinesNum, 0)                                                                   \
    X(uint32_t, Explosives, 2)                                                                    \
    X(uint32_t, Delay, 100)                                                                       \
    X(int32_t, RopeStep, 4)                                                                       \
    X(int32_t, RopeLayers, 1)                                                                     \
    X(int32_t, CloudCount, 9)                                                                     \
    X(int32_t, SDCloudCount, 9)                                                                   \
    X(int32_t, AIThinkTimeLimit, 9000)                                                            \
    /* Run flags */                                                                               \
    X(uint32_t, GameParamFlags, 0) /* gpfSeed, gpfMapOrTheme */                         \
    X(uint32_t, WallClockTicks, 0)                                                                \
    X(int32_t, PowerMeterStyle, 0)                                                                \
    X(TEngineState, EngineState, esLandGeneration)                                                \
    X(PTexture, AmmoInfoTexture, nullptr)                                                         \
    X(bool, LaserSightOn, false)                                                                  \
    X(bool, SniperSightActive, false)                                                             \
    X(bool, VampiricOn, false)                                                                    \
    X(bool, ScreenshotPending, false)                                                             \
    X(bool, MapDumpPending, false)                                                                \
    X(bool, TurnEndDamagePass, false)                                                             \
    X(bool, WaterRiseActive, false)                                                               \
    X(bool, WaterRisingThisTurn, false)                                                           \
    X(bool, TargetCursorShown, false)                                                             \
    X(bool, WaitingForInput, false)                                                               \
    X(bool, GamePaused, false)                                                                    \
    X(bool, ShotsPending, false)                                                                  \
    X(bool, FastForwardActive, false)                                                             \
    X(bool, AwayFromKeyboard, false)                                                              \
    X(bool, MissionPanelHeld, false)                                                              \
    X(bool, GearInfoShown, false)                                                                 \
    X(bool, MissionPanelShown, false)                                                             \
    X(uint32_t, FastForwardStart, 0)                                                              \
    X(bool, SpectateCatchUp, false)                                                               \
    X(bool, VideoCatchUpTick, false)                                                              \
    X(bool, AutoCameraOn, true)                                                                   \
    X(std::string, Seed, "")                                                                      \
    X(bool, AudioReady, false)                                                                    \
    X(int32_t, VolumeDelta, 0)                                                                    \
    X(bool, VolumeUpHeld, false)                                                                  \
    X(bool, VolumeDownHeld, false)                                                                \
    X(bool, MuteTogglePending, false)                                                             \
    X(bool, WindowFocused, true)                                                                  \
    X(int32_t, ReadyTimeLeft, 0)                                                                  \
    X(bool, NoLandBackground, false)                                                              \
    X(int32_t, FadeEffectKind, 0)                                                                 \
    X(int32_t, FadeEffectLevel, 0)                                                                \
    X(int32_t, FadeEffectRate, 0)                                                                 \
    /* Shared with the drawing: the game and the commands set them, the drawing reads them */     \
    X(bool, AmmoMenuRebuild, true)                                                                \
    X(bool, AmmoMenuClick, false)                                                                 \
    X(bool, HogPointerShown, false)                                                               \
    X(bool, AmmoMenuOpen, false)                                                                  \
    X(int32_t, CursorScreenX, 0) /* the cursor in screen pixels, y upward */                      \
    X(int32_t, CursorScreenY, 0)                                                                  \
    X(int32_t, CameraOffsetX, -512) /* screen position = world position + offset */               \
    X(int32_t, CameraOffsetY, -256)                                                               \
    X(int32_t, RemoteCursorX, 0) /* a remote player's cursor in screen pixels, y upward */        \
    X(int32_t, RemoteCursorY, 0)                                                                  \
    X(bool, GearCinematicMode, false)                                                             \
    X(int32_t, CinematicBarHeight, 0)                                                             \
    X(int32_t, CinematicBarPixels, 0)                                                             \
    X(bool, CinematicMode, false)                                                                 \
    /* Sky span in which clouds and flakes live (see ComputeSkySpan) */                           \
    X(int32_t, SkyLeftBound, SkyLeftBoundNow())                                                   \
    X(int32_t, SkyRightBound, SkyRightBoundNow())                                                 \
    X(int32_t, SkySpanWidth, SkyRightBound - SkyLeftBound)                                        \
    X(int32_t, LandTileCount, 0)                                                                  \
    /* Flakes and water animation (theme defaults) */                                             \
    X(int32_t, FlakeFrameTicks, 0)                                                                \
    X(int32_t, FlakeFrames, 4)                                                                    \
    X(int32_t, FlakeCount, 0)                                                                     \
    X(int32_t, FlakeRotation, 10)                                                                 \
    X(int32_t, FlakeFallSpeed, 100)                                                               \
    X(int32_t, WaterAnimFrames, 1)                                                                \
    X(int32_t, WaterAnimFrameTicks, 0)                                                            \
    X(int32_t, WaterAnimSpeed, 100)                                                               \
    X(int32_t, SDFlakeFrameTicks, 0)                                                              \
    X(int32_t, SDFlakeFrames, 4)                                                                  \
    X(int32_t, SDFlakeCount, SkySpanWidth * 30 / LAND_WIDTH)                                      \
    X(int32_t, SDFlakeRotation, 15)                                                               \
    X(int32_t, SDFlakeFallSpeed, 250)                                                             \
    X(int32_t, SDWaterAnimFrames, 1)                                                              \
    X(int32_t, SDWaterAnimFrameTicks, 0)                                                          \
    X(int32_t, SDWaterAnimSpeed, 100)                                                             \
    /* Window limits */                                                                           \
    X(int32_t, MinWindowWidth, std::min(ScreenWidth, 640))                                        \
    X(int32_t, MinWindowHeight, std::min(ScreenHeight, 480))                                      \
    X(int32_t, PendingWindowWidth, ScreenWidth)                                                   \
    X(int32_t, PendingWindowHeight, ScreenHeight)                                                 \
    X(uint32_t, ResizeDueAt, 0)                                                                   \
    X(int32_t, ChatSpeakerHogIndex, -1)                                                           \
    X(std::string, Goals, "")                                                                     \
    X(std::string, Map, "")                                                                       \
    X(std::string, Theme, "") /* theme folder name set by "theme" */                              \
    /* The front end's answers to a script's campaign and mission variable queries */             \
    X(std::string, CampaignVarReply, "")                                                          \
    X(std::string, MissionVarReply, "")                                                           \
    X(uint32_t, ImageDigest, 1) /* the Adler-32 start value */                                    \
    X(int32_t, TemplateNumber, 0)                                                                 \
    X(bool, ScriptEndTurnRequested, false)                                                        \
    X(bool, ScriptEndTurnQuiet, false)                                                            \
    X(bool, LuaCommandUsed, false)                                                                \
    X(TSoundFlags, MutedSounds, TSoundFlags{})                                                    \
    X(TAmmoFlags, AmmoShowExtra, AllAmmoShownExtra())                                             \
    X(TAmmoTexts, ScriptAmmoNames, TAmmoTexts{})                                                  \
    X(TAmmoTexts, ScriptAmmoCaptions, TAmmoTexts{})                                               \
    X(TAmmoTexts, ScriptAmmoDescriptions, TAmmoTexts{})                                           \
    X(TAmmoTexts, AmmoDescriptionAppendix, TAmmoTexts{})                                          \
    X(int32_t, InterfaceHideLevel, 0)                                                             \
    X(uint32_t, LocalHeldInputs, 0)                                                               \
    X(double, StereoShiftTotal, 0.0)                                                              \
    X(bool, CullDebugView, false)                                                                 \
    X(bool, AprilFirstMode, false)                                                                \
    /* Pointers into other modules' records: none is referenced yet */                            \
    X(PGear, ActiveWeaponGear, nullptr)                                                           \
    X(PGear, LastGearByUid, nullptr)                                                              \
    X(PGear, GearListHead, nullptr)                                                               \
    X(PGear, CameraTargetGear, nullptr)                                                           \
    X(PTeam, ActiveTeam, nullptr)                                                                 \
    X(PTeam, LastActiveTeam, nullptr)                                                             \
    X(PTeam, MissionTeam, nullptr)                                                                \
    X(PHedgehog, CurrentHedgehog, nullptr)                                                        \
    X(PVisualGear, VisualGearUidCache, nullptr)                                                   \
    X(PTexture, ChefHatTexture, nullptr)                                                          \
    X(PTexture, CrosshairTexture, nullptr)                                                        \
    X(PTexture, HealthBarTexture, nullptr)                                                        \
    X(PTexture, HedgehogTexture, nullptr)                                                         \
    X(PTexture, ConfirmTexture, nullptr)                                                          \
    X(PTexture, HudGlyphTexture, nullptr)                                                         \
    X(SDL_Surface*, LandBackSurface, nullptr)                                                     \
    X(SDL_Surface*, MissionIconsSurface, nullptr)                                                 \
    X(SDL_Window*, MainWindow, nullptr)                                                           \
    X(void*, SDLGLcontext, nullptr)                                                               \
    X(TClanSlots, ClanSlots, TClanSlots{})                                                        \
    X(TClanSlots, ClanSlotsByCreation, ClanSlots)                                                 \
    X(TTeamSlots, TeamSlots, TTeamSlots{})                                                        \
    X(TDigitTextures, CountDigitTextures, TDigitTextures{})
// clang-format on

#define ZB_DECLARE_VARIABLE(Type, Name, Default) extern Type Name;
// Each row becomes a declaration, such as extern int32_t WindowWidth;, and its default is dropped.
// Names used only in defaults, like rqSmallLand or SkyLeftBoundNow, thus need to be visible only
// in variables.cpp. Braces do not shield commas from the preprocessor, so a default like
// (TRGBA{128, 128, 128, 255}) needs its parentheses. Resets run in list order: with ScreenWidth
// 1024, ZoomHighest 3.0 and LAND_WIDTH 4096, the sky bounds are -3072 and 7168, SkySpanWidth is
// 10240, and SDFlakeCount below it becomes 10240 * 30 / 4096 = 75.
ZB_PREINIT_VARIABLES(ZB_DECLARE_VARIABLE)
ZB_INIT_VARIABLES(ZB_DECLARE_VARIABLE)
#undef ZB_DECLARE_VARIABLE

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
