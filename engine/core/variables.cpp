// Game variables: definitions and the two default passes.
#include "core/variables.h"

#include <algorithm>
#include <cmath>

#include "presentation/fonts.h"
#include "presentation/sound.h"
#include "presentation/store.h"
#include "world/ammo.h"

static_assert(SoundCount == sndCount, "MutedSounds has one entry per sound");

int32_t FullscreenWidth, FullscreenHeight, WindowWidth, WindowHeight, ScreenWidth, ScreenHeight;
bool WindowMaximized, FullscreenOn;
bool ShowFramesPerSecond, AltDamageDisplay, HolidaySilliness, GrayscaleMode;
int32_t FrameIntervalMs;
uint32_t QualityFlags;
int32_t StereoMode;
uint32_t TagDisplayMask, SavedTagDisplayMask;
std::string LocaleFileName, UserPrefix, OverlayPrefix, DataPrefix, DemoFileName, PlayerNickname, LuaTestFile;
uint16_t IpcPort;
int32_t RunMode;
bool HeadlessMode, LuaTestMode;
float ZoomDefault, ZoomNow, ZoomTarget;
double ZoomLowest, ZoomHighest, ZoomStep, ZoomFineStep;
std::string RecordPrefix, RecordFormat, RecordVideoCodec, RecordAudioCodec;
int32_t RecordFramerateNum, RecordFramerateDen, RecordQuality;

int32_t VoiceNowPlaying;
PVoicepack VoiceNowPack;
std::string LOCALE;
bool FlattenFlakes, FlattenClouds, ThemeIce, ThemeSnow;
int32_t Ready;
bool ChatInputOpen;
int32_t LAND_WIDTH, LAND_HEIGHT, LandXBoundMask, LandYBoundMask;
std::array<TRGBA, 8> WaterVertexColors, SDWaterVertexColors;
uint8_t WaterOpacity, SDWaterOpacity;
TRGBA SDTint;
std::array<uint32_t, ClanColorSlots> ClanColorPalette;
uint8_t BorderRed, BorderGreen, BorderBlue;
uint32_t BorderColorOpaque, BorderColor;
uint32_t IceTintColor, IceOutlineColor;
int32_t WaveHeight;
zbFloat DrownSpeed, GravityBase, WindSpeed, CollisionDamping, Gravity, DamageFactor;
double DrownSpeedReal, WindDrift, GravityDbl;
bool LowGravityOn;
int32_t MaxBuildDistance;
TAimPoint AimTargetPoint;
char DecimalSeparator;
double ZoomRange;
int32_t TopHudBottomY, CursorMoveX, CursorMoveY;
uint32_t GameTime;
int32_t BigHitVoiceCooldown;
int32_t WaterLine, CameraFollowMargin;
uint32_t PlayerInputMask;
uint32_t GameFlags;
int32_t WorldEdge;
int32_t EdgeImpactTimerA, EdgeImpactTimerB;
int32_t TurnTimeLeft;
bool RetreatTimeRunning, GameEnding, TurnClockTicking;
int32_t SavedTurnTime, SDWarnedRound;
int32_t SuddenDeathTurns, InitHealth, DamagePercent, RopePercent;
uint32_t GetAwayTime, MineDudPercent, TemplateFilter;
int32_t cFeatureSize;
int32_t MapGen;
uint32_t TurnTime;
int32_t MinesTime, HealthCaseProb, HealthCaseAmount, WaterRise, HealthDecrease;
bool AdvancedMapGenOn;
int32_t CaseFreq;
uint32_t MaxCaseDrops, MinesNum, AirMinesNum, Explosives, Delay;
int32_t RopeStep, RopeLayers, CloudCount, SDCloudCount;
int32_t AIThinkTimeLimit;
uint32_t GameParamFlags;
uint32_t WallClockTicks;
int32_t PowerMeterStyle, EngineState;
PTexture AmmoInfoTexture;
bool LaserSightOn, SniperSightActive, VampiricOn, ScreenshotPending, MapDumpPending, TurnEndDamagePass,
    WaterRiseActive, WaterRisingThisTurn;
bool TargetCursorShown, WaitingForInput, GamePaused, ShotsPending, FastForwardActive, AwayFromKeyboard,
    MissionPanelHeld, GearInfoShown, MissionPanelShown;
uint32_t FastForwardStart;
bool SpectateCatchUp, VideoCatchUpTick, AutoCameraOn;
std::string Seed;
bool AudioReady;
int32_t VolumeDelta;
bool VolumeUpHeld, VolumeDownHeld, MuteTogglePending, WindowFocused;
int32_t ReadyTimeLeft;
bool NoLandBackground;
int32_t FadeEffectKind;
bool GearCinematicMode;
int32_t CinematicBarHeight, CinematicBarPixels;
bool CinematicMode;
int32_t SkyLeftBound, SkyRightBound, SkySpanWidth;
int32_t LandTileCount;
int32_t FlakeFrameTicks, FlakeFrames, FlakeCount, FlakeRotation, FlakeFallSpeed;
int32_t WaterAnimFrames, WaterAnimFrameTicks, WaterAnimSpeed;
int32_t SDFlakeFrameTicks, SDFlakeFrames, SDFlakeCount, SDFlakeRotation, SDFlakeFallSpeed;
int32_t SDWaterAnimFrames, SDWaterAnimFrameTicks, SDWaterAnimSpeed;
int32_t MinWindowWidth, MinWindowHeight, PendingWindowWidth, PendingWindowHeight;
uint32_t ResizeDueAt;
int32_t ChatSpeakerHogIndex;
std::string Goals, Map;
std::string Theme;
std::string CampaignVarReply, MissionVarReply;
uint32_t ImageDigest;
int32_t TemplateNumber;
bool ScriptEndTurnRequested, ScriptEndTurnQuiet, LuaCommandUsed;
std::array<bool, SoundCount> MutedSounds;
std::array<bool, AmmoShowExtraCount> AmmoShowExtra;
int32_t InterfaceHideLevel;
uint32_t LocalHeldInputs;
double StereoShiftTotal;
bool CullDebugView, AprilFirstMode;
PGear ActiveWeaponGear, LastGearByUid, GearListHead, CameraTargetGear;
PTeam ActiveTeam, LastActiveTeam, MissionTeam;
PHedgehog CurrentHedgehog;
PVisualGear VisualGearUidCache;
PTexture ChefHatTexture, CrosshairTexture, HealthBarTexture, HedgehogTexture, ConfirmTexture, HudGlyphTexture;
SDL_Surface *LandBackSurface, *MissionIconsSurface;
SDL_Window* MainWindow;
void* SDLGLcontext;
std::array<PClan, MaxClans> ClanSlots, ClanSlotsByCreation;
std::array<PTeam, MaxTeams> TeamSlots;
std::array<PTexture, CountDigitTextureCount> CountDigitTextures;

void PreInitVariables() {
    FullscreenWidth = 0;
    FullscreenHeight = 0;
    WindowWidth = 1024;
    WindowHeight = 768;
    WindowMaximized = false;
    ScreenWidth = WindowWidth;
    ScreenHeight = WindowHeight;
    FullscreenOn = false;

    ShowFramesPerSecond = false;
    AltDamageDisplay = false;
    HolidaySilliness = true;
    FrameIntervalMs = 8;
    QualityFlags = 0;
    StereoMode = 0;
    GrayscaleMode = false;
    TagDisplayMask = 7;
    SavedTagDisplayMask = 7;

    LocaleFileName = "en.txt";
    UserPrefix.clear();
    OverlayPrefix.clear();
    DataPrefix = "./";
    IpcPort = 0;
    DemoFileName.clear();
    PlayerNickname.clear();
    RunMode = rmLocalGame;
    HeadlessMode = false;
    LuaTestFile.clear();
    LuaTestMode = false;

    ZoomDefault = 2.0f;
    ZoomNow = 2.0f;
    ZoomTarget = 2.0f;
    ZoomLowest = 1.0;
    ZoomHighest = 3.0;
    ZoomStep = 0.25;
    ZoomFineStep = 0.125;

    RecordPrefix.clear();
    RecordFormat.clear();
    RecordVideoCodec.clear();
    RecordAudioCodec.clear();
    RecordFramerateNum = 0;
    RecordFramerateDen = 0;
    RecordQuality = 0;
}

void ComputeSkySpan() {
    // Cosmetic only (where clouds and flakes live); the default rounding mode rounds ties to even.
    SkyLeftBound = static_cast<int32_t>(std::nearbyint(double(ScreenWidth) * -ZoomHighest));
    SkyRightBound = static_cast<int32_t>(std::nearbyint(double(LAND_WIDTH) + double(ScreenWidth) * ZoomHighest));
    SkySpanWidth = SkyRightBound - SkyLeftBound;
}

void InitVariables() {
    // 1. Voices
    VoiceNowPlaying = 0;
    VoiceNowPack = nullptr;

    // 2. Working copies of the constant tables
    for (size_t i = 0; i < DataPaths.size(); ++i) DataPaths[i] = std::string(DataPathsDefault[i]);
    Fonts = FontsDefault;
    ResetSpritesData();
    ResetAmmoProps();

    // 3. Language name without its extension
    LOCALE = LocaleFileName.substr(0, LocaleFileName.find('.'));

    // 4.
    FlattenFlakes = FlattenClouds = ThemeIce = ThemeSnow = false;
    VisualGearUidCache = nullptr;
    LastGearByUid = nullptr;
    Ready = 5000;
    ChatInputOpen = false;

    // 5. Land size: the small land is bit 0 of the quality flags.
    if (QualityFlags & 1) {
        LAND_WIDTH = 2048;
        LAND_HEIGHT = 1024;
    } else {
        LAND_WIDTH = 4096;
        LAND_HEIGHT = 2048;
    }
    LandXBoundMask = -LAND_WIDTH;
    LandYBoundMask = -LAND_HEIGHT;

    // 6. Colours before a theme is read
    for (size_t i = 0; i < WaterVertexColors.size(); ++i) {
        WaterVertexColors[i] = (i % 2 == 0) ? TRGBA{52, 60, 125, 255} : TRGBA{84, 92, 157, 255};
        SDWaterVertexColors[i] = (i % 2 == 0) ? TRGBA{150, 112, 169, 255} : TRGBA{182, 144, 201, 255};
    }
    WaterOpacity = 128;
    ClanColorPalette = {0xFFFF0204, 0xFF4980C1, 0xFF1DE6BA, 0xFFB541EF, 0xFFE55BB0,
                        0xFF20BF00, 0xFFFE8B0E, 0xFF8F5902, 0xFFFFFF01, 0};
    SDWaterOpacity = 128;
    SDTint = TRGBA{128, 128, 128, 255};
    // The component form and the packed forms start out different; a theme's "border" key sets
    // all of them together.
    BorderRed = BorderGreen = BorderBlue = 80;
    BorderColorOpaque = 0xFF808080;
    BorderColor = 0x808080;
    IceTintColor = 0xA0A99744;
    IceOutlineColor = 0xFFB2AF8A;
    WaveHeight = 32;

    // 7. Physics
    DrownSpeed = zbFloatRaw(0x0F5C28F6);
    DrownSpeedReal = 0.06;
    GravityBase = zbFloatRaw(0x10624E);
    WindSpeed = zbFloatRaw(0);
    WindDrift = 0.0;
    CollisionDamping = zb_0_9;
    Gravity = zbFloatRaw(GravityBase.Magnitude * 2);
    GravityDbl = 0.0005;
    LowGravityOn = false;
    MaxBuildDistance = 256;
    DamageFactor = zb_1;

    // 8.
    AimTargetPoint = TAimPoint{AimNone, 0};
    DecimalSeparator = '.';
    ZoomRange = ZoomLowest - ZoomHighest;

    // 9. Turn and clock state
    TopHudBottomY = 0;
    CursorMoveX = CursorMoveY = 0;
    GameTime = 0;
    BigHitVoiceCooldown = 0;
    DesyncChecksum = 0;
    WaterLine = LAND_HEIGHT;
    CameraFollowMargin = 240;
    PlayerInputMask = 0xFFFFFFFF;
    GameFlags = 0;
    WorldEdge = 0;
    EdgeImpactTimerA = EdgeImpactTimerB = 0;
    TurnTimeLeft = 0;
    RetreatTimeRunning = false;
    GameEnding = false;
    TurnClockTicking = true;
    SavedTurnTime = 0;
    SDWarnedRound = -2;

    // 10. Game-scheme values
    SuddenDeathTurns = 15;
    InitHealth = 100;
    DamagePercent = 100;
    RopePercent = 100;
    GetAwayTime = 100;
    MineDudPercent = 0;
    TemplateFilter = 0;
    cFeatureSize = 12;
    MapGen = 0;
    TurnTime = 45000;
    MinesTime = 3000;
    HealthCaseProb = 35;
    HealthCaseAmount = 25;
    WaterRise = 47;
    HealthDecrease = 5;
    AdvancedMapGenOn = false;
    CaseFreq = 5;
    MaxCaseDrops = 5;
    MinesNum = 4;
    AirMinesNum = 0;
    Explosives = 2;
    Delay = 100;
    RopeStep = 4;
    RopeLayers = 1;
    CloudCount = 9;
    SDCloudCount = 9;
    AIThinkTimeLimit = 9000;

    // 11. Run flags
    GameParamFlags = 0;
    WallClockTicks = 0;
    PowerMeterStyle = 0;
    EngineState = 0;
    AmmoInfoTexture = nullptr;
    LaserSightOn = SniperSightActive = VampiricOn = ScreenshotPending = MapDumpPending = false;
    TurnEndDamagePass = WaterRiseActive = WaterRisingThisTurn = false;
    TargetCursorShown = WaitingForInput = GamePaused = ShotsPending = FastForwardActive = false;
    AwayFromKeyboard = MissionPanelHeld = GearInfoShown = MissionPanelShown = false;
    FastForwardStart = 0;
    SpectateCatchUp = VideoCatchUpTick = false;
    AutoCameraOn = true;
    Seed.clear();
    AudioReady = false;
    VolumeDelta = 0;
    VolumeUpHeld = VolumeDownHeld = MuteTogglePending = false;
    WindowFocused = true;
    ReadyTimeLeft = 0;
    NoLandBackground = false;
    FadeEffectKind = 0;
    GearCinematicMode = false;
    CinematicBarHeight = 0;
    CinematicBarPixels = 0;
    CinematicMode = false;

    // 12.
    ComputeSkySpan();
    LandTileCount = 0;

    // 13. Flakes and water animation
    FlakeFrameTicks = 0;
    FlakeFrames = 4;
    FlakeCount = 0;
    FlakeRotation = 10;
    FlakeFallSpeed = 100;
    WaterAnimFrames = 1;
    WaterAnimFrameTicks = 0;
    WaterAnimSpeed = 100;
    SDFlakeFrameTicks = 0;
    SDFlakeFrames = 4;
    SDFlakeCount = SkySpanWidth * 30 / LAND_WIDTH;
    SDFlakeRotation = 15;
    SDFlakeFallSpeed = 250;
    SDWaterAnimFrames = 1;
    SDWaterAnimFrameTicks = 0;
    SDWaterAnimSpeed = 100;

    // 14. Window limits
    MinWindowWidth = std::min(ScreenWidth, 640);
    MinWindowHeight = std::min(ScreenHeight, 480);
    PendingWindowWidth = ScreenWidth;
    PendingWindowHeight = ScreenHeight;
    ResizeDueAt = 0;
    if (FullscreenWidth == 0) FullscreenWidth = std::min(WindowWidth, 640);
    if (FullscreenHeight == 0) FullscreenHeight = std::min(WindowHeight, 480);

    // 15.
    ChatSpeakerHogIndex = -1;
    Goals.clear();
    Map.clear();
    Theme.clear();
    CampaignVarReply.clear();
    MissionVarReply.clear();
    ImageDigest = 1;
    TemplateNumber = 0;
    ScriptEndTurnRequested = ScriptEndTurnQuiet = LuaCommandUsed = false;

    // 16.
    MutedSounds.fill(false);
    AmmoShowExtra.fill(true);

    // 17.
    InterfaceHideLevel = 0;
    LocalHeldInputs = 0;
    StereoShiftTotal = 0.0;
    CullDebugView = false;
    AprilFirstMode = false;

    // 18. No record of another module is referenced yet.
    ActiveWeaponGear = LastGearByUid = GearListHead = CameraTargetGear = nullptr;
    ActiveTeam = LastActiveTeam = MissionTeam = nullptr;
    CurrentHedgehog = nullptr;
    VisualGearUidCache = nullptr;
    ChefHatTexture = CrosshairTexture = HealthBarTexture = HedgehogTexture = ConfirmTexture = nullptr;
    HudGlyphTexture = nullptr;
    LandBackSurface = MissionIconsSurface = nullptr;
    MainWindow = nullptr;
    SDLGLcontext = nullptr;
    ClanSlots.fill(nullptr);
    ClanSlotsByCreation = ClanSlots;
    TeamSlots.fill(nullptr);
    CountDigitTextures.fill(nullptr);
}

void FreeVariables() {
    // The land maps and locale tables belong to their modules, which release them.
    std::string().swap(DataPrefix);
    std::string().swap(UserPrefix);
    std::string().swap(OverlayPrefix);
    std::string().swap(Goals);
}
