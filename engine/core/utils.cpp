// Small shared routines: short strings and paths, numbers and text, angles, Base64, key files,
// the world-edge wrap and the input steps.
#include "core/utils.h"

#include <array>
#include <cmath>
#include <cstring>

#include "core/data_layer.h"
#include "core/errors.h"
#include "core/variables.h"
#include "terrain/land.h"

namespace {

// The limit counts bytes, not characters: a text of 300 bytes keeps its first 255, and a
// multi-byte UTF-8 character standing across that limit is cut in the middle.
std::string CutShort(std::string_view S) {
    return std::string(S.substr(0, S.size() < MaxShortStringLength ? S.size() : MaxShortStringLength));
}

// A is the first argument of atan2, so it takes the place of y and B that of x. The result is in
// radians from -pi to pi, with the quadrant taken from both signs.
double AtanOf(zbFloat A, zbFloat B) {
    return std::atan2(zbFloatToDouble(A), zbFloatToDouble(B));
}

// 16/pi and 2048/pi, fixed so every engine truncates the same products.
constexpr double SectorFactor = 5.092958178940651;
constexpr double AngleFactor = 651.8986469044033;

}  // namespace

// Text and path helpers -----------------------------------------------------------------------

std::string TrimBlanks(std::string_view S) {
    // First and Last bound the kept part as a half-open range. Text made only of blanks moves
    // First up to Last, the second loop then does not run, and the result is empty. The casts to
    // uint8_t matter where char is signed: without them bytes of 128 and above would be negative,
    // pass the test for 32 or less and be trimmed.
    std::size_t First = 0, Last = S.size();
    while (First < Last && static_cast<uint8_t>(S[First]) <= 32) ++First;
    while (Last > First && static_cast<uint8_t>(S[Last - 1]) <= 32) --Last;
    return CutShort(S.substr(First, Last - First));
}

// The 1-based result doubles as the 0-based index of the character after the slash, and both path
// functions below rely on that. For "a/b.txt" the slash is at index 1 and the result is 2, where
// "b" stands.
int32_t LastSlashIndex(std::string_view S) {
    const std::size_t P = S.find_last_of("/\\");
    return P == std::string_view::npos ? 0 : static_cast<int32_t>(P + 1);
}

std::string PathDirPart(std::string_view Path) {
    const int32_t I = LastSlashIndex(Path);
    // This test has to come before the subtraction below. With I = 0 the length would be -1, which
    // turns into a huge unsigned count, and substr would return the whole path instead of nothing.
    if (I <= 1) return {};
    // I - 1 leaves out the slash itself: "a/b/c.txt" gives I = 4 and the first 3 characters,
    // "a/b".
    return CutShort(Path.substr(0, I - 1));
}

std::string PathFilePart(std::string_view Path) {
    // A path that ends in a slash gives a start index equal to its size. substr accepts that and
    // returns empty text; one more would throw.
    return CutShort(Path.substr(static_cast<std::size_t>(LastSlashIndex(Path))));
}

void SplitLongAtChar(std::string& A, std::string& B, char C) {
    const std::size_t P = A.find(C);
    // Clearing B keeps text from an earlier split out of the result when the character does not
    // occur.
    if (P == std::string::npos) {
        B.clear();
        return;
    }
    // The tail has to be copied before A is shortened, because resize drops it. P + 1 skips the
    // separator, so "a b c" split at a blank gives "a" and "b c".
    B = A.substr(P + 1);
    A.resize(P);
}

void SplitAtChar(std::string& A, std::string& B, char C) {
    SplitLongAtChar(A, B, C);
    // The cut comes after the split, so a separator beyond the limit still counts. With 300
    // characters and the separator at index 280, B receives the last 19 and A is cut from 280 to
    // 255.
    if (A.size() > MaxShortStringLength) A.resize(MaxShortStringLength);
    if (B.size() > MaxShortStringLength) B.resize(MaxShortStringLength);
}

void SplitAtSpace(std::string& A, std::string& B) {
    SplitAtChar(A, B, ' ');
}

void SetLongLength(std::string& S, std::size_t Len) {
    S.resize(Len);
}

void MaskEscapedChar(std::string& S, char C) {
    // Every round shortens S by one, so the loop ends even when C is "\" or 27 itself.
    for (;;) {
        const std::size_t P = S.find(C);
        if (P == std::string::npos || P == 0 || S[P - 1] != '\\') return;
        // The character is replaced before the erase, since the erase moves it from index P to P -
        // 1.
        S[P] = '\x1B';
        S.erase(P - 1, 1);
    }
}

void UnmaskChar(std::string& S, char C) {
    for (char& Ch : S)
        if (Ch == '\x1B') Ch = C;
}

std::string MaskControlChars(std::string_view S) {
    std::string R = CutShort(S);
    for (char& Ch : R) {
        const uint8_t Code = static_cast<uint8_t>(Ch);
        if (Code < 32 || Code > 127) Ch = '?';
    }
    return R;
}

std::string PrintableCharText(uint8_t C) {
    if (C >= 32 && C <= 127) return std::string(1, static_cast<char>(C));
    // to_string receives the code as an integer, so the digits are printed and not the raw
    // character: 7 gives "#7" and 200 gives "#200".
    return "#" + std::to_string(C);
}

// The result points into the shared buffer, so two calls in one argument list give the same
// pointer and both arguments show the text converted last. Copy the first result if two are needed
// together.
const char* ShortToCString(std::string_view S) {
    // One buffer per thread: the screenshot writer converts paths while the main thread does too.
    thread_local char Buffer[MaxShortStringLength + 1];
    const std::size_t N = S.size() < MaxShortStringLength ? S.size() : MaxShortStringLength;
    // The length is passed explicitly because a string_view need not end in a zero. The buffer has
    // one byte more than the longest short string, which leaves room for the terminator at index
    // 255.
    std::memcpy(Buffer, S.data(), N);
    Buffer[N] = '\0';
    return Buffer;
}

std::size_t CStringLength(const char* P) {
    // strlen has no defined result for a null pointer, so that case is answered before the call.
    return P ? std::strlen(P) : 0;
}

void WriteTextToStream(std::FILE* Stream, std::string_view Text) {
    // The byte count comes from the view, so text without a terminator is written correctly and
    // embedded zero bytes go out too. Nothing is flushed here, so the text may stay in the
    // stream's buffer.
    std::fwrite(Text.data(), 1, Text.size(), Stream);
}

void WriteLineToStream(std::FILE* Stream, std::string_view Text) {
    std::fwrite(Text.data(), 1, Text.size(), Stream);
    std::fputc('\n', Stream);
    // The flush hands the finished line on at once, together with whatever WriteTextToStream left
    // in the buffer, so it is not lost if the program stops abruptly later.
    std::fflush(Stream);
}

// Numbers -------------------------------------------------------------------------------------

std::string IntToText(int32_t N) {
    return std::to_string(N);
}

int32_t TextToInt(std::string_view S) {
    std::size_t I = 0;
    while (I < S.size() && (S[I] == ' ' || S[I] == '\t')) ++I;
    bool Negative = false;
    // The sign is consumed before the "$" test, so signed hexadecimal such as "-$10" is accepted
    // and gives -16. A second sign is not a digit and makes the result 0.
    if (I < S.size() && (S[I] == '-' || S[I] == '+')) Negative = S[I++] == '-';
    // Empty text, blanks alone and a lone sign end here, which also keeps the S[I] below inside
    // the text.
    if (I >= S.size()) return 0;
    // The value is built in 64 bits and checked after every digit, so no text can overflow it.
    uint64_t Value = 0;
    if (S[I] == '$') {
        ++I;
        if (I >= S.size()) return 0;
        for (; I < S.size(); ++I) {
            const char Ch = S[I];
            uint32_t Digit;
            if (Ch >= '0' && Ch <= '9')
                Digit = Ch - '0';
            else if (Ch >= 'a' && Ch <= 'f')
                Digit = Ch - 'a' + 10;
            else if (Ch >= 'A' && Ch <= 'F')
                Digit = Ch - 'A' + 10;
            else
                return 0;
            Value = Value * 16 + Digit;
            // Value is at most 0xFFFFFFFF before a digit is added, so the next product stays below
            // 2^36 and fits the 64 bits. Leading zeros are harmless, as the value is limited and
            // not the number of digits.
            if (Value > 0xFFFFFFFFu) return 0;
        }
        // Hexadecimal gives the 32-bit pattern: $FFFFFFFF is -1.
        const uint32_t Bits = Negative ? 0u - static_cast<uint32_t>(Value) : static_cast<uint32_t>(Value);
        // The negation above is done on unsigned values, where it wraps instead of overflowing:
        // "-$1" becomes the pattern 0xFFFFFFFF and returns -1, the same as "$FFFFFFFF".
        return static_cast<int32_t>(Bits);
    }
    for (; I < S.size(); ++I) {
        const char Ch = S[I];
        // One wrong character rejects the whole text and not just the rest: "12a" gives 0, and so
        // does "12 ", because blanks are skipped only in front.
        if (Ch < '0' || Ch > '9') return 0;
        Value = Value * 10 + static_cast<uint32_t>(Ch - '0');
        // The negative limit is one higher because the signed range is not symmetric:
        // "-2147483648" is accepted, while "2147483648" gives 0.
        if (Value > (Negative ? 0x80000000u : 0x7FFFFFFFu)) return 0;
    }
    // Negating as unsigned covers the magnitude 2147483648, which has no positive int32_t form to
    // negate.
    return Negative ? static_cast<int32_t>(0u - static_cast<uint32_t>(Value)) : static_cast<int32_t>(Value);
}

int32_t MinInt(int32_t A, int32_t B) {
    return A < B ? A : B;
}

bool IsPowerOfTwo(uint32_t N) {
    // N - 1 clears the lowest set bit and sets the bits below it, so the AND is zero when no other
    // bit was set: 8 & 7 is 0, but 6 & 5 is 4. For 0 the subtraction wraps to all ones and the AND
    // is still 0, so callers that must exclude 0 have to test for it.
    return (N & (N - 1)) == 0;
}

void SetSmallestMagnitude(zbFloat& X) {
    X.Magnitude = 1;
}

std::string zbFloatDebugText(zbFloat X) {
    // The cast shows the fraction word as signed, so words from 0x80000000 up print as negative
    // numbers; 0x80000000 itself gives -2147483648.
    return CutShort(zbFloatToText(X) + "_" + std::to_string(static_cast<int32_t>(X.FracPart)));
}

// Angles --------------------------------------------------------------------------------------

double AngleDegrees(zbFloat A, zbFloat B) {
    // Results run from -180 to 180: (1, 0) gives 90 and (0, 1) gives 0.
    return AtanOf(A, B) * 180.0 / M_PI;
}

int32_t AngleSector32(zbFloat A, zbFloat B) {
    // The mask folds negative angles into the upper sectors: -1 radian gives -5.09, truncated to
    // -5, and -5 & 31 is 27. Truncation goes toward zero, so angles less than one step on either
    // side of 0 all fall into sector 0.
    return static_cast<int32_t>(std::trunc(AtanOf(A, B) * SectorFactor)) & 31;
}

int32_t AttackAngle(zbFloat A, zbFloat B) {
    // Unlike AngleSector32 this does not mask, so the sign survives: 1 radian gives 651 and -1
    // radian gives -651.
    return static_cast<int32_t>(std::trunc(AtanOf(A, B) * AngleFactor));
}

int32_t AttackAngleOfReals(double A, double B) {
    // Uses the same factor and truncation as AttackAngle, so both give results in the same unit;
    // only the conversion from zbFloat is left out.
    return static_cast<int32_t>(std::trunc(std::atan2(A, B) * AngleFactor));
}

// Enumeration names ---------------------------------------------------------------------------

namespace {

// In declaration order of each enumeration.
constexpr std::array<std::string_view, 69> GearTypeNames = {
    "gtFlame",
    "gtHedgehog",
    "gtMine",
    "gtCase",
    "gtAirMine",
    "gtExplosives",
    "gtGrenade",
    "gtShell",
    "gtGrave",
    "gtBee",
    "gtShotgunShot",
    "gtPickHammer",
    "gtRope",
    "gtDEagleShot",
    "gtDynamite",
    "gtClusterBomb",
    "gtCluster",
    "gtShover",
    "gtFirePunch",
    "gtATStartGame",
    "gtATFinishGame",
    "gtParachute",
    "gtAirAttack",
    "gtAirBomb",
    "gtBlowTorch",
    "gtGirder",
    "gtTeleport",
    "gtSwitcher",
    "gtTarget",
    "gtMortar",
    "gtWhip",
    "gtKamikaze",
    "gtCake",
    "gtSeduction",
    "gtWatermelon",
    "gtMelonPiece",
    "gtHellishBomb",
    "gtWaterUp",
    "gtDrill",
    "gtBallGun",
    "gtBall",
    "gtRCPlane",
    "gtSniperRifleShot",
    "gtJetpack",
    "gtMolotov",
    "gtBirdy",
    "gtEgg",
    "gtPortal",
    "gtPiano",
    "gtGasBomb",
    "gtSineGunShot",
    "gtFlamethrower",
    "gtSMine",
    "gtPoisonCloud",
    "gtHammer",
    "gtHammerHit",
    "gtResurrector",
    "gtNapalmBomb",
    "gtSnowball",
    "gtFlake",
    "gtLandGun",
    "gtTardis",
    "gtIceGun",
    "gtAddAmmo",
    "gtGenericFaller",
    "gtKnife",
    "gtCreeper",
    "gtMinigun",
    "gtMinigunBullet",
};
// The stated size guards one side only: a surplus name does not compile, but a missing one leaves
// an empty entry at the end and moves the names after the gap to wrong ordinals. When the
// enumeration changes, change the size and the position of the name together. The same holds for
// the other tables here.
constexpr std::array<std::string_view, 34> VisualGearTypeNames = {
    "vgtFlake",
    "vgtCloud",
    "vgtExplPart",
    "vgtExplPart2",
    "vgtFire",
    "vgtSmallDamageTag",
    "vgtTeamHealthSorter",
    "vgtSpeechBubble",
    "vgtBubble",
    "vgtSteam",
    "vgtAmmo",
    "vgtSmoke",
    "vgtSmokeWhite",
    "vgtShell",
    "vgtDust",
    "vgtSplash",
    "vgtDroplet",
    "vgtSmokeRing",
    "vgtBeeTrace",
    "vgtEgg",
    "vgtFeather",
    "vgtHealthTag",
    "vgtSmokeTrace",
    "vgtEvilTrace",
    "vgtExplosion",
    "vgtBigExplosion",
    "vgtChunk",
    "vgtNote",
    "vgtLineTrail",
    "vgtBulletHit",
    "vgtCircle",
    "vgtSmoothWindBar",
    "vgtStraightShot",
    "vgtNoPlaceWarn",
};
// Ordinal 0 has a name of its own, so looking it up gives "sndNone" and not empty text.
constexpr std::array<std::string_view, 173> SoundNames = {
    "sndNone",
    "sndGrenadeImpact",
    "sndExplosion",
    "sndThrowPowerUp",
    "sndThrowRelease",
    "sndSplash",
    "sndShotgunReload",
    "sndShotgunFire",
    "sndGraveImpact",
    "sndMineImpact",
    "sndMineTick",
    "sndMudballImpact",
    "sndPickhammer",
    "sndGun",
    "sndBee",
    "sndJump1",
    "sndJump2",
    "sndJump3",
    "sndYesSir",
    "sndLaugh",
    "sndIllGetYou",
    "sndJustYouWait",
    "sndIncoming",
    "sndMissed",
    "sndStupid",
    "sndFirstBlood",
    "sndBoring",
    "sndByeBye",
    "sndSameTeam",
    "sndNutter",
    "sndReinforce",
    "sndTraitor",
    "sndRegret",
    "sndEnemyDown",
    "sndCoward",
    "sndHurry",
    "sndWatchIt",
    "sndKamikaze",
    "sndCake",
    "sndOw1",
    "sndOw2",
    "sndOw3",
    "sndOw4",
    "sndFirePunch1",
    "sndFirePunch2",
    "sndFirePunch3",
    "sndFirePunch4",
    "sndFirePunch5",
    "sndFirePunch6",
    "sndMelon",
    "sndHellish",
    "sndYoohoo",
    "sndRCPlane",
    "sndWhipCrack",
    "sndRideOfTheValkyries",
    "sndDenied",
    "sndPlaced",
    "sndBaseballBat",
    "sndVaporize",
    "sndWarp",
    "sndSuddenDeath",
    "sndMortar",
    "sndShutter",
    "sndHomerun",
    "sndMolotov",
    "sndCover",
    "sndUhOh",
    "sndOops",
    "sndNooo",
    "sndHello",
    "sndRopeShot",
    "sndRopeAttach",
    "sndRopeRelease",
    "sndSwitchHog",
    "sndVictory",
    "sndFlawless",
    "sndSniperReload",
    "sndSteps",
    "sndLowGravity",
    "sndHellishImpact1",
    "sndHellishImpact2",
    "sndHellishImpact3",
    "sndHellishImpact4",
    "sndMelonImpact",
    "sndDroplet1",
    "sndDroplet2",
    "sndDroplet3",
    "sndEggBreak",
    "sndDrillRocket",
    "sndPoisonCough",
    "sndPoisonMoan",
    "sndBirdyLay",
    "sndWhistle",
    "sndBeeWater",
    "sndPiano0",
    "sndPiano1",
    "sndPiano2",
    "sndPiano3",
    "sndPiano4",
    "sndPiano5",
    "sndPiano6",
    "sndPiano7",
    "sndPiano8",
    "sndSkip",
    "sndSineGun",
    "sndOoff1",
    "sndOoff2",
    "sndOoff3",
    "sndWhack",
    "sndComeonthen",
    "sndParachute",
    "sndBump",
    "sndResurrector",
    "sndPlane",
    "sndTardis",
    "sndFrozenHogImpact",
    "sndIceBeam",
    "sndHogFreeze",
    "sndAirMineImpact",
    "sndKnifeImpact",
    "sndExtraTime",
    "sndLaserSight",
    "sndInvulnerable",
    "sndJetpackLaunch",
    "sndJetpackBoost",
    "sndPortalShot",
    "sndPortalSwitch",
    "sndPortalOpen",
    "sndBlowTorch",
    "sndCountdown1",
    "sndCountdown2",
    "sndCountdown3",
    "sndCountdown4",
    "sndCreeperDrop",
    "sndCreeperWater",
    "sndCreeperDie",
    "sndCustom1",
    "sndCustom2",
    "sndCustom3",
    "sndCustom4",
    "sndCustom5",
    "sndCustom6",
    "sndCustom7",
    "sndCustom8",
    "sndMinigun",
    "sndFlamethrower",
    "sndIceBeamIdle",
    "sndLandGun",
    "sndCaseImpact",
    "sndExtraDamage",
    "sndFirePunchHit",
    "sndGrenade",
    "sndThisOneIsMine",
    "sndWhatThe",
    "sndSoLong",
    "sndOhDear",
    "sndGonnaGetYou",
    "sndDrat",
    "sndBugger",
    "sndAmazing",
    "sndBrilliant",
    "sndExcellent",
    "sndFire",
    "sndWatchThis",
    "sndRunAway",
    "sndRevenge",
    "sndCutItOut",
    "sndLeaveMeAlone",
    "sndOuch",
    "sndHmm",
    "sndKiss",
    "sndFlyAway",
    "sndPlaneWater",
};
// Read row by row with six names to a row, so the ordinal is row * 6 + column, both from 0:
// "amRope" in row 1, column 2 is 8.
constexpr std::array<std::string_view, 60> AmmoTypeNames = {
    "amNothing",    "amGrenade",     "amClusterBomb", "amBazooka",     "amBee",          "amShotgun",
    "amPickHammer", "amSkip",        "amRope",        "amMine",        "amDEagle",       "amDynamite",
    "amFirePunch",  "amWhip",        "amBaseballBat", "amParachute",   "amAirAttack",    "amMineStrike",
    "amBlowTorch",  "amGirder",      "amTeleport",    "amSwitch",      "amMortar",       "amKamikaze",
    "amCake",       "amSeduction",   "amWatermelon",  "amHellishBomb", "amNapalm",       "amDrill",
    "amBallgun",    "amRCPlane",     "amLowGravity",  "amExtraDamage", "amInvulnerable", "amExtraTime",
    "amLaserSight", "amVampiric",    "amSniperRifle", "amJetpack",     "amMolotov",      "amBirdy",
    "amPortalGun",  "amPiano",       "amGasBomb",     "amSineGun",     "amFlamethrower", "amSMine",
    "amHammer",     "amResurrector", "amDrillStrike", "amSnowball",    "amTardis",       "amLandGun",
    "amIceGun",     "amKnife",       "amRubber",      "amAirMine",     "amCreeper",      "amMinigun",
};
// Five names to a row here: "siPlayerKills" in row 1, column 1 is ordinal 6.
constexpr std::array<std::string_view, 15> StatInfoTypeNames = {
    "siGameResult",        "siMaxStepDamage", "siMaxStepKills",  "siKilledHHs",    "siClanHealth",
    "siTeamStats",         "siPlayerKills",   "siMaxTeamDamage", "siMaxTeamKills", "siMaxTurnSkips",
    "siCustomAchievement", "siGraphTitle",    "siPointType",     "siTeamRank",     "siEverAfter",
};
constexpr std::array<std::string_view, 6> HogEffectNames = {
    "heInvulnerable", "heResurrectable", "hePoisoned", "heResurrected", "heFrozen", "heArtillery",
};
constexpr std::array<std::string_view, 6> CapGroupNames = {
    "capgrpGameState", "capgrpAmmoinfo", "capgrpVolume", "capgrpMessage", "capgrpMessage2", "capgrpAmmostate",
};
constexpr std::array<std::string_view, 215> SpriteNames = {
    "sprWater",
    "sprCloud",
    "sprBomb",
    "sprBigDigit",
    "sprBigDigitGray",
    "sprBigDigitGreen",
    "sprBigDigitRed",
    "sprFrame",
    "sprLag",
    "sprArrow",
    "sprBazookaShell",
    "sprTargetP",
    "sprBee",
    "sprSmokeTrace",
    "sprRopeHook",
    "sprExplosion50",
    "sprMineOff",
    "sprMineOn",
    "sprMineDead",
    "sprCase",
    "sprFAid",
    "sprDynamite",
    "sprPower",
    "sprClusterBomb",
    "sprClusterParticle",
    "sprFlame",
    "sprHorizont",
    "sprHorizontL",
    "sprHorizontR",
    "sprSky",
    "sprSkyL",
    "sprSkyR",
    "sprAMSlot",
    "sprAMAmmos",
    "sprAMAmmosBW",
    "sprAMSlotKeys",
    "sprAMCorners",
    "sprFinger",
    "sprAirBomb",
    "sprAirplane",
    "sprAmAirplane",
    "sprAmGirder",
    "sprHHTelepMask",
    "sprSwitch",
    "sprParachute",
    "sprTarget",
    "sprRopeNode",
    "sprQuestion",
    "sprPowerBar",
    "sprWindBar",
    "sprWindL",
    "sprWindR",
    "sprFlake",
    "sprHandRope",
    "sprHandBazooka",
    "sprHandShotgun",
    "sprHandDEagle",
    "sprHandAirAttack",
    "sprHandBaseball",
    "sprPHammer",
    "sprHandBlowTorch",
    "sprBlowTorch",
    "sprTeleport",
    "sprHHDeath",
    "sprShotgun",
    "sprDEagle",
    "sprHHIdle",
    "sprMortar",
    "sprTurnsLeft",
    "sprKamikaze",
    "sprWhip",
    "sprKowtow",
    "sprSad",
    "sprWave",
    "sprHurrah",
    "sprLemonade",
    "sprShrug",
    "sprJuggle",
    "sprExplPart",
    "sprExplPart2",
    "sprCakeWalk",
    "sprCakeDown",
    "sprWatermelon",
    "sprEvilTrace",
    "sprHellishBomb",
    "sprSeduction",
    "sprDress",
    "sprCensored",
    "sprDrill",
    "sprHandDrill",
    "sprHandBallgun",
    "sprBalls",
    "sprPlane",
    "sprHandPlane",
    "sprUtility",
    "sprInvulnerable",
    "sprVampiric",
    "sprGirder",
    "sprSpeechCorner",
    "sprSpeechEdge",
    "sprSpeechTail",
    "sprThoughtCorner",
    "sprThoughtEdge",
    "sprThoughtTail",
    "sprShoutCorner",
    "sprShoutEdge",
    "sprShoutTail",
    "sprSniperRifle",
    "sprBubbles",
    "sprJetpack",
    "sprHealth",
    "sprHandMolotov",
    "sprMolotov",
    "sprSmoke",
    "sprSmokeWhite",
    "sprShell",
    "sprDust",
    "sprSnowDust",
    "sprExplosives",
    "sprExplosivesRoll",
    "sprAmTeleport",
    "sprSplash",
    "sprDroplet",
    "sprBirdy",
    "sprHandCake",
    "sprHandConstruction",
    "sprHandGrenade",
    "sprHandMelon",
    "sprHandMortar",
    "sprHandSkip",
    "sprHandCluster",
    "sprHandDynamite",
    "sprHandHellish",
    "sprHandMine",
    "sprHandSeduction",
    "sprHandVamp",
    "sprBigExplosion",
    "sprSmokeRing",
    "sprBeeTrace",
    "sprEgg",
    "sprTargetBee",
    "sprHandBee",
    "sprFeather",
    "sprPiano",
    "sprHandSineGun",
    "sprPortalGun",
    "sprPortal",
    "sprCheese",
    "sprHandCheese",
    "sprHandFlamethrower",
    "sprChunk",
    "sprNote",
    "sprSMineOff",
    "sprSMineOn",
    "sprHandSMine",
    "sprHammer",
    "sprHandResurrector",
    "sprCross",
    "sprAirDrill",
    "sprNapalmBomb",
    "sprBulletHit",
    "sprSnowball",
    "sprHandSnowball",
    "sprSnow",
    "sprSDFlake",
    "sprSDWater",
    "sprSDCloud",
    "sprSDSplash",
    "sprSDDroplet",
    "sprTardis",
    "sprSlider",
    "sprBotlevels",
    "sprHandKnife",
    "sprKnife",
    "sprStar",
    "sprIceTexture",
    "sprIceGun",
    "sprFrozenHog",
    "sprAmRubber",
    "sprBoing",
    "sprCustom1",
    "sprCustom2",
    "sprCustom3",
    "sprCustom4",
    "sprCustom5",
    "sprCustom6",
    "sprCustom7",
    "sprCustom8",
    "sprFrozenAirMine",
    "sprAirMine",
    "sprHandAirMine",
    "sprFlakeL",
    "sprSDFlakeL",
    "sprCloudL",
    "sprSDCloudL",
    "sprCreeper",
    "sprHandCreeper",
    "sprMinigun",
    "sprSliderInverted",
    "sprFingerBack",
    "sprFingerBackInv",
    "sprTargetPBack",
    "sprTargetPBackInv",
    "sprHealthHud",
    "sprHealthPoisonHud",
    "sprVampHud",
    "sprKarmaHud",
    "sprMedicHud",
    "sprMedicPoisonHud",
    "sprHaloHud",
    "sprInvulnHUD",
    "sprAmPiano",
    "sprHandLandGun",
    "sprFirePunch",
    "sprThroughWrap",
};
constexpr std::array<std::string_view, 5> MapGenNames = {
    "mgRandom", "mgMaze", "mgPerlin", "mgDrawn", "mgForts",
};
constexpr std::array<std::string_view, 5> WorldEdgeNames = {
    "weNone", "weWrap", "weBounce", "weSea", "weSky",
};

// N is deduced from the table passed in, so the range check follows the table's size without a
// separate constant. With the five map generator names, 4 gives "mgForts" and 5 gives empty text.
template <std::size_t N>
std::string NameOf(const std::array<std::string_view, N>& Names, int32_t Value) {
    if (Value < 0 || static_cast<std::size_t>(Value) >= N) return {};
    return std::string(Names[static_cast<std::size_t>(Value)]);
}

}  // namespace

// The parameter is a plain integer, so a value outside the enumeration can be passed and is caught
// by the range check in NameOf. The functions below work the same way on their own tables.
std::string GearTypeName(int32_t Value) {
    return NameOf(GearTypeNames, Value);
}
std::string VisualGearTypeName(int32_t Value) {
    return NameOf(VisualGearTypeNames, Value);
}
std::string SoundName(int32_t Value) {
    return NameOf(SoundNames, Value);
}
std::string AmmoTypeName(int32_t Value) {
    return NameOf(AmmoTypeNames, Value);
}
std::string StatInfoTypeName(int32_t Value) {
    return NameOf(StatInfoTypeNames, Value);
}
std::string HogEffectName(int32_t Value) {
    return NameOf(HogEffectNames, Value);
}
std::string CapGroupName(int32_t Value) {
    return NameOf(CapGroupNames, Value);
}
std::string SpriteName(int32_t Value) {
    return NameOf(SpriteNames, Value);
}
std::string MapGenName(int32_t Value) {
    return NameOf(MapGenNames, Value);
}
std::string WorldEdgeName(int32_t Value) {
    return NameOf(WorldEdgeNames, Value);
}

// Game helpers --------------------------------------------------------------------------------

int32_t WrapXAtEdge(int32_t X, int32_t Radius, TWorldEdge Edge, int32_t Left, int32_t Right) {
    // Wrapping looks at the centre alone and ignores Radius. With bounds 100 and 1100, X = 95
    // becomes 1095 and 1105 becomes 105, while positions exactly on a bound stay. The width is
    // applied once, so the result is inside only if X was no more than one width outside.
    if (Edge == weWrap) {
        if (X < Left) return X + (Right - Left);
        if (X > Right) return X - (Right - Left);
        return X;
    }
    if (Edge == weBounce) {
        // X is moved only when the whole extent lies beyond the edge, and then just far enough to
        // touch it from inside. With Left = 100 and Radius = 10, X = 89 becomes 110, but X = 90
        // stays because 100 is not below 100. The 64-bit sum keeps extreme positions from
        // overflowing.
        if (int64_t{X} + Radius < Left) return Left + Radius;
        if (int64_t{X} - Radius > Right) return Right - Radius;
        return X;
    }
    // The remaining edge kinds leave X as it is, even outside the bounds.
    return X;
}

int32_t WrapXAtWorldEdge(int32_t X, int32_t Radius) {
    return WrapXAtEdge(X, Radius, WorldEdge, LeftX, RightX);
}

int32_t LaunchOffsetX(int32_t, int32_t, int32_t) {
    return 0;
}
int32_t LaunchOffsetY(int32_t, int32_t) {
    return 0;
}

int32_t PickFontForText(std::string_view Text, int32_t Font) {
    // Fonts from 3 up are left alone, so passing an earlier result back in does not add 3 a second
    // time.
    if (Font >= 3) return Font;
    // Both ends of a range are included. Some ranges overlap, which has no effect because the
    // first match returns.
    constexpr struct {
        uint32_t Lo, Hi;
    } Ranges[] = {{0x1100, 0x11FF}, {0x2E80, 0x2FDF}, {0x2FF0, 0x31FF}, {0x31C0, 0x31EF}, {0x3200, 0x4DBF},
                  {0x4E00, 0x9FFF}, {0xAC00, 0xD7AF}, {0xF900, 0xFAFF}, {0xFE30, 0xFE4F}, {0xFF00, 0xFFEF}};
    const std::size_t End = Text.size() < 257 ? Text.size() : 257;
    std::size_t I = 0;
    while (I < End) {
        const uint8_t Lead = static_cast<uint8_t>(Text[I]);
        uint32_t Code;
        std::size_t Len;
        if (Lead < 0x80) {
            Code = Lead;
            Len = 1;
        } else if ((Lead & 0xE0) == 0xC0) {
            Code = Lead & 0x1F;
            Len = 2;
        } else if ((Lead & 0xF0) == 0xE0) {
            Code = Lead & 0x0F;
            Len = 3;
        } else if ((Lead & 0xF8) == 0xF0) {
            Code = Lead & 0x07;
            Len = 4;
        } else {
            ++I;  // a stray continuation or invalid byte
            continue;
        }
        // This also keeps the reads at I + K below inside Text, since End is never beyond its
        // size.
        if (I + Len > End) break;  // a character cut by the 257-byte window
        bool Valid = true;
        for (std::size_t K = 1; K < Len; ++K) {
            const uint8_t Next = static_cast<uint8_t>(Text[I + K]);
            if ((Next & 0xC0) != 0x80) {
                Valid = false;
                break;
            }
            // Each following byte adds its low six bits. For the bytes E4 B8 AD the code grows
            // from 4 to 0x138 and then to 0x4E2D, which lies in the range from 0x4E00 and selects
            // Font + 3.
            Code = (Code << 6) | (Next & 0x3F);
        }
        if (!Valid) {
            // Only the lead byte is skipped, so a proper character that starts at the byte which
            // failed the test is still examined.
            ++I;
            continue;
        }
        // The index must move on before the test below, whose continue would otherwise return to
        // the same character without end.
        I += Len;
        // Characters beyond the 16-bit plane become surrogate units, which no range contains.
        if (Code > 0xFFFF) continue;
        for (const auto& R : Ranges)
            if (Code >= R.Lo && Code <= R.Hi) return Font + 3;
    }
    return Font;
}

void UpdateVolumeDelta(bool Precise) {
    // The delta is worked out anew from the two key flags, and both keys held cancel out to 0. It
    // keeps its value until the next call, so call this after a change of either flag or of the
    // precise mode.
    if (VolumeUpHeld && !VolumeDownHeld)
        VolumeDelta = Precise ? 1 : 3;
    else if (VolumeDownHeld && !VolumeUpHeld)
        VolumeDelta = Precise ? -1 : -3;
    else
        VolumeDelta = 0;
}

// Step is overwritten and not added to, so a call with Dir = 0 clears the step left from before.
void CursorStep(bool Precise, int32_t Dir, int32_t& Step) {
    if (Dir > 0)
        Step = Precise ? 3 : 10;
    else if (Dir < 0)
        Step = Precise ? -3 : -10;
    else
        Step = 0;
}

// Files ---------------------------------------------------------------------------------------

std::string ReadFirstLine(std::string_view Path) {
    std::string Line;
    PDataFile F = OpenDataFileForRead(Path);
    if (!F) return Line;
    ReadDataLine(F, Line);
    CloseDataFile(F);
    return Line;
}

std::string LookupKeyInFile(std::string_view Key, std::string_view Path) {
    std::string Result;
    PDataFile F = OpenDataFileForRead(Path);
    if (!F) return Result;
    std::string Line;
    // A fatal error raised during the reading ends the loop, and the file is still closed below.
    while (NoFatalError) {
        // The result is tested only after the line has been handled, so text delivered by the
        // final read, such as a last line without a line end, still counts.
        const int Last = ReadDataLine(F, Line);
        if (!Line.empty() && Line[0] != ';') {
            // The first "=" separates key and value, so the value may hold more of them. Only the
            // key is trimmed: "Name = a=b" gives the key "Name" and the value " a=b" with its
            // leading blank.
            const std::size_t Eq = Line.find('=');
            // A line without "=" has an empty key and an empty value.
            const std::string LineKey =
                Eq == std::string::npos ? std::string() : TrimBlanks(std::string_view(Line).substr(0, Eq));
            // The search goes on after a match, so a later line replaces the value, even with an
            // empty one. The comparison is exact: upper and lower case differ, and Key itself is
            // not trimmed.
            if (LineKey == Key) Result = Eq == std::string::npos ? std::string() : Line.substr(Eq + 1);
        }
        if (Last <= 0) break;
    }
    CloseDataFile(F);
    return Result;
}

// Base64 --------------------------------------------------------------------------------------

std::string Base64ToText(std::string_view S) {
    // The cut comes before decoding and before the "=" are counted. The longest input of 255
    // characters makes 64 groups, the last completed with a zero, so at most 192 bytes come out.
    if (S.size() > MaxShortStringLength) S = S.substr(0, MaxShortStringLength);
    auto Value = [](char Ch) -> uint32_t {
        if (Ch >= 'A' && Ch <= 'Z') return Ch - 'A';
        if (Ch >= 'a' && Ch <= 'z') return Ch - 'a' + 26;
        if (Ch >= '0' && Ch <= '9') return Ch - '0' + 52;
        if (Ch == '+') return 62;
        if (Ch == '/') return 63;
        return 0;  // "=" and every other character
    };
    std::string R;
    // If there is an "=", S is not empty and at least one group of three bytes is decoded, so
    // taking off one or two bytes at the end cannot go below zero.
    std::size_t Padding = 0;
    for (char Ch : S)
        if (Ch == '=') ++Padding;
    for (std::size_t G = 0; G < S.size(); G += 4) {
        uint32_t Bits = 0;
        // Four 6-bit values form 24 bits, split into three bytes below. "TWE=" gives 19, 22, 4 and
        // 0, so Bits is 0x4D6100, the bytes are "M", "a" and 0, and the one "=" removes the last,
        // leaving "Ma". Without the "=" the same text keeps its zero byte.
        for (std::size_t K = 0; K < 4; ++K) Bits = (Bits << 6) | (G + K < S.size() ? Value(S[G + K]) : 0);
        R += static_cast<char>((Bits >> 16) & 0xFF);
        R += static_cast<char>((Bits >> 8) & 0xFF);
        R += static_cast<char>(Bits & 0xFF);
    }
    // Three or more "=" do not shorten the result.
    if (Padding <= 2) R.resize(R.size() - Padding);
    return R;
}
