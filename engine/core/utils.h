// Small routines the whole engine shares: short-string and path helpers, number and text
// conversion, angles of zbFloat vectors, Base64, key-file lookup, log-character masking, the
// world-edge wrap and the volume and cursor input steps.
//
// Short strings hold at most 255 characters; every short-string result here is cut at 255.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/zbfloat.h"

enum TWorldEdge : int32_t;  // core/variables.h

inline constexpr std::size_t MaxShortStringLength = 255;

// Text and path helpers -----------------------------------------------------------------------

// S without its leading and trailing characters whose code is 32 or less.
std::string TrimBlanks(std::string_view S);
// 1-based position of the last "/" or "\" in S; 0 when there is none.
int32_t LastSlashIndex(std::string_view S);
// The text before the last slash; empty when there is no slash, when the slash is the first
// character, or when Path is empty.
std::string PathDirPart(std::string_view Path);
// The text after the last slash; Path itself when it has no slash.
std::string PathFilePart(std::string_view Path);
// When C occurs in A: B := the text after its first occurrence, A := the text before it;
// otherwise B := empty and A is unchanged. A and B are short strings (cut at 255).
void SplitAtChar(std::string& A, std::string& B, char C);
// The name/argument split of command lines.
void SplitAtSpace(std::string& A, std::string& B);
// SplitAtChar for unbounded strings.
void SplitLongAtChar(std::string& A, std::string& B, char C);
// Sets the length of an unbounded string (new characters are NULs).
void SetLongLength(std::string& S, std::size_t Len);
// While the first C in S stands after position 1 and is preceded by "\": that C becomes the
// character 27 and the "\" is deleted. Stops at the first C that is not escaped.
void MaskEscapedChar(std::string& S, char C);
// Every character 27 in S becomes C again.
void UnmaskChar(std::string& S, char C);
// S with every character below 32 or above 127 replaced by "?".
std::string MaskControlChars(std::string_view S);
// C itself when its code is 32 to 127, else "#" and its decimal code.
std::string PrintableCharText(uint8_t C);
// A zero-terminated copy of S (cut at 255) for calls into C libraries, valid until the calling
// thread's next call. Each thread has its own buffer.
const char* ShortToCString(std::string_view S);
// Length of a zero-terminated text in bytes (0 for a null pointer).
std::size_t CStringLength(const char* P);
// Writes Text to a standard stream without a line end / with one.
void WriteTextToStream(std::FILE* Stream, std::string_view Text);
void WriteLineToStream(std::FILE* Stream, std::string_view Text);

// Numbers -------------------------------------------------------------------------------------

// Decimal, "-" for negative values, no padding.
std::string IntToText(int32_t N);
// Decimal text with optional leading blanks and sign, or "$" and hexadecimal digits. Anything
// that is not such a number, or does not fit a signed 32-bit integer, gives 0.
int32_t TextToInt(std::string_view S);
int32_t MinInt(int32_t A, int32_t B);
// (N and (N - 1)) = 0; true for 0 as well.
bool IsPowerOfTwo(uint32_t N);
// The magnitude becomes 2^-32; the sign is kept.
void SetSmallestMagnitude(zbFloat& X);
// zbFloatToText(X), "_" and the fraction word as a signed 32-bit decimal (log lines).
std::string zbFloatDebugText(zbFloat X);

// Angles (through doubles; for aiming, drawing, scripts and the AI) -----------------------------

// atan2(A, B) in degrees.
double AngleDegrees(zbFloat A, zbFloat B);
// truncate(atan2(A, B) * 16 / pi) and 31: one of 32 sectors.
int32_t AngleSector32(zbFloat A, zbFloat B);
// truncate(atan2(A, B) * 2048 / pi): units of pi/2048, the unit of the sine table.
int32_t AttackAngle(zbFloat A, zbFloat B);
int32_t AttackAngleOfReals(double A, double B);

// Enumeration names ---------------------------------------------------------------------------
// The declared identifier of an enumeration value, as logs and the Lua constants spell it
// ("gtFlame", "sprAmGirder", "siGameResult"); empty for an ordinal outside the type.

std::string GearTypeName(int32_t Value);        // TGearType
std::string VisualGearTypeName(int32_t Value);  // TVisualGearType
std::string SoundName(int32_t Value);           // TSound
std::string AmmoTypeName(int32_t Value);        // TAmmoType
std::string StatInfoTypeName(int32_t Value);    // TStatInfoType
std::string HogEffectName(int32_t Value);       // THogEffect
std::string CapGroupName(int32_t Value);        // TCapGroup
std::string SpriteName(int32_t Value);          // TSprite
std::string MapGenName(int32_t Value);          // TMapGen
std::string WorldEdgeName(int32_t Value);       // TWorldEdge

// Game helpers --------------------------------------------------------------------------------

// X moved across a wrapping or bouncing world edge (by WorldEdge, LeftX, RightX).
int32_t WrapXAtWorldEdge(int32_t X, int32_t Radius);
// The same rule for a given edge kind (a TWorldEdge ordinal) and play-area bounds.
int32_t WrapXAtEdge(int32_t X, int32_t Radius, TWorldEdge Edge, int32_t Left, int32_t Right);
// Offset of a projectile's launch point from the hedgehog: 0 for every weapon.
int32_t LaunchOffsetX(int32_t AmmoType, int32_t Dir, int32_t Angle);
int32_t LaunchOffsetY(int32_t AmmoType, int32_t Angle);
// Font + 3 (the same size in the font with Chinese, Japanese and Korean glyphs) when Font is
// below 3 and the first 257 bytes of Text hold such a character; otherwise Font.
int32_t PickFontForText(std::string_view Text, int32_t Font);
// VolumeDelta := +1/+3 with only volume-up held, -1/-3 with only volume-down held, else 0.
void UpdateVolumeDelta(bool Precise);
// Step := 3/10 for Dir > 0, -3/-10 for Dir < 0, 0 for Dir = 0 (3 when Precise).
void CursorStep(bool Precise, int32_t Dir, int32_t& Step);

// Files (through the data layer) --------------------------------------------------------------

// The first line of the file; empty when it does not exist or is empty.
std::string ReadFirstLine(std::string_view Path);
// Value of the last "Key=value" line of the file whose trimmed key equals Key; lines that are
// empty or begin with ";" are skipped. Empty when the file or the key is missing.
std::string LookupKeyInFile(std::string_view Key, std::string_view Path);

// Base64 --------------------------------------------------------------------------------------

// Decodes S with the standard alphabet; characters outside it (and "=") count as 0, a short last
// group is completed with 0, and one or two "=" in S shorten the result by that many bytes.
std::string Base64ToText(std::string_view S);
