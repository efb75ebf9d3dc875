// Locale tables and placeholders: the player-facing texts read from "/Locale" files into seven
// tables, announcement events with several variants drawn from the game generator, and the
// "%1"-"%9" placeholder filling.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

enum TAmmoStrId : uint8_t {
    sidGrenade,
    sidClusterBomb,
    sidBazooka,
    sidBee,
    sidShotgun,
    sidPickHammer,
    sidSkip,
    sidRope,
    sidMine,
    sidDEagle,
    sidDynamite,
    sidBaseballBat,
    sidFirePunch,
    sidSeconds,
    sidParachute,
    sidAirAttack,
    sidMineStrike,
    sidBlowTorch,
    sidGirder,
    sidTeleport,
    sidSwitch,
    sidMortar,
    sidWhip,
    sidKamikaze,
    sidCake,
    sidSeduction,
    sidWatermelon,
    sidHellishBomb,
    sidDrill,
    sidBallgun,
    sidNapalm,
    sidRCPlane,
    sidLowGravity,
    sidExtraDamage,
    sidInvulnerable,
    sidExtraTime,
    sidLaserSight,
    sidVampiric,
    sidSniperRifle,
    sidJetpack,
    sidMolotov,
    sidBirdy,
    sidPortalGun,
    sidPiano,
    sidGasBomb,
    sidSineGun,
    sidFlamethrower,
    sidSMine,
    sidHammer,
    sidResurrector,
    sidDrillStrike,
    sidSnowball,
    sidNothing,
    sidTardis,
    sidLandGun,
    sidIceGun,
    sidKnife,
    sidRubber,
    sidAirMine,
    sidCreeper,
    sidMinigun,
    sidAmmoStrCount
};

enum TMsgStrId : uint8_t {
    sidLoading,
    sidDraw,
    sidWinner,
    sidVolume,
    sidPaused,
    sidConfirm,
    sidSuddenDeath,
    sidRemaining,
    sidFuel,
    sidSync,
    sidNoEndTurn,
    sidNotYetAvailable,
    sidRoundSD,
    sidRoundsSD,
    sidReady,
    sidBounce1,
    sidBounce2,
    sidBounce3,
    sidBounce4,
    sidBounce5,
    sidBounce,
    sidMute,
    sidAFK,
    sidAutoCameraOff,
    sidAutoCameraOn,
    sidPressTarget,
    sidNotAvailableInSD,
    sidHealthGain,
    sidEmptyCrate,
    sidUnknownKey,
    sidWinner2,
    sidWinner3,
    sidWinner4,
    sidWinner5,
    sidWinner6,
    sidWinner7,
    sidWinnerAll,
    sidTeamGone,
    sidTeamBack,
    sidAutoSkip,
    sidFPS,
    sidLuaParsingOff,
    sidLuaParsingOn,
    sidLuaParsingDenied,
    sidAmmoCount,
    sidChat,
    sidChatTeam,
    sidChatHog,
    sidUnknownGearValue,
    sidMsgCount
};

enum TEventId : uint8_t {
    eidDied,
    eidDrowned,
    eidRoundStart,
    eidRoundWin,
    eidRoundDraw,
    eidNewHealthPack,
    eidNewAmmoPack,
    eidNewUtilityPack,
    eidTurnSkipped,
    eidHurtSelf,
    eidHomerun,
    eidGone,
    eidPoisoned,
    eidResurrected,
    eidKamikaze,
    eidTimeTravelEnd,
    eidTimeout,
    eidKingDied,
    eidCount
};

enum TGoalStrId : uint8_t {
    gidCaption,
    gidSubCaption,
    gidPlaceKing,
    gidLowGravity,
    gidInvulnerable,
    gidVampiric,
    gidKarma,
    gidKing,
    gidPlaceHog,
    gidArtillery,
    gidSolidLand,
    gidSharedAmmo,
    gidMineTimer,
    gidNoMineTimer,
    gidRandomMineTimer,
    gidDamageModifier,
    gidResetHealth,
    gidAISurvival,
    gidInfAttack,
    gidResetWeps,
    gidPerHogAmmo,
    gidTagTeam,
    gidMoreWind,
    gidCount
};

enum TCmdHelpStrId : uint8_t {
    sidCmdHeaderBasic,
    sidCmdTogglechat,
    sidCmdTeam,
    sidCmdMe,
    sidCmdPause,
    sidCmdPauseNet,
    sidCmdFullscreen,
    sidCmdQuit,
    sidCmdHelp,
    sidCmdHelpTaunts,
    sidCmdHistory,
    sidLua,
    sidCmdHeaderTaunts,
    sidCmdSpeech,
    sidCmdThink,
    sidCmdYell,
    sidCmdSpeechNumberHint,
    sidCmdHsa,
    sidCmdHta,
    sidCmdHya,
    sidCmdHurrah,
    sidCmdIlovelotsoflemonade,
    sidCmdJuggle,
    sidCmdRollup,
    sidCmdShrug,
    sidCmdWave,
    sidCmdUnknown,
    sidCmdHelpRoom,
    sidCmdHelpRoomFail,
    sidCmdHelpCount
};

inline constexpr int MaxEventVariants = 255;

extern std::array<std::string, sidAmmoStrCount> AmmoNameTexts;                      // table 0
extern std::array<std::string, sidMsgCount> MsgTexts;                               // table 1
extern std::array<std::array<std::string, MaxEventVariants>, eidCount> EventTexts;  // table 2
extern std::array<int, eidCount> EventTextCounts;
extern std::array<std::string, sidAmmoStrCount> AmmoCaptionTexts;      // table 3
extern std::array<std::string, sidAmmoStrCount> AmmoDescriptionTexts;  // table 4
extern std::array<std::string, gidCount> GoalTexts;                    // table 5
extern std::array<std::string, sidCmdHelpCount> CmdHelpTexts;          // table 6

// Loads one locale file (a data-layer path such as "/Locale/en.txt") over the tables.
void ReadLocaleFile(std::string_view FileName);
// Loads "en.txt", then for another language its base language ("de.txt" for "de_DE.txt", when
// the locale name is longer than three characters and not English) and then the file itself.
void LoadLocale(std::string_view FileName);
// One variant of an announcement event, drawn from the game generator when it has any.
std::string RandomEventText(TEventId E);
// Empties every table (a new run starts from nothing).
void ClearLocaleTables();

// Replaces "%1" to "%<count of Args>" in Fmt by the arguments in one left-to-right pass:
// inserted text is never searched again, so names holding "%1" or "%2" stay as written.
// The short form cuts the result at 255 characters; placeholders above the count stay.
std::string FillPlaceholdersCore(std::string_view Fmt, std::initializer_list<std::string_view> Args);
std::string FillPlaceholdersLongCore(std::string_view Fmt, std::initializer_list<std::string_view> Args);

template <typename... A>
std::string FillPlaceholders(std::string_view Fmt, const A&... Args) {
    static_assert(sizeof...(A) >= 1 && sizeof...(A) <= 9, "one to nine arguments");
    return FillPlaceholdersCore(Fmt, {std::string_view(Args)...});
}
template <typename... A>
std::string FillPlaceholdersLong(std::string_view Fmt, const A&... Args) {
    static_assert(sizeof...(A) >= 1 && sizeof...(A) <= 9, "one to nine arguments");
    return FillPlaceholdersLongCore(Fmt, {std::string_view(Args)...});
}
