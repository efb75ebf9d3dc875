// Call conventions of the Lua API: argument counts, conversions, enumeration checks and the
// "LUA ERROR" / "LUA WARNING" reports every binding and the host itself use.
//
// Conversions never leave the defined range of a cast: NaN reads as 0 and values beyond the
// 64-bit range saturate before they are cut to their target width.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct lua_State;

// The number conversion: numeric strings convert, anything else reads as 0; truncated toward
// zero to a 64-bit integer (saturating).
int64_t LuaNumberToInt64(double Value);
int64_t LuaArgInt64(lua_State* L, int Index);
// The low 32 bits of LuaArgInt64.
int32_t LuaArgInt32(lua_State* L, int Index);
uint32_t LuaArgUInt32(lua_State* L, int Index);
// True unless nil, false or absent.
bool LuaArgBool(lua_State* L, int Index);
// True when the argument is neither nil nor absent.
bool LuaArgGiven(lua_State* L, int Index);
// The string conversion cut at 255 characters (values without one read as empty).
std::string LuaArgShortString(lua_State* L, int Index);
// The same without the cut.
std::string LuaArgLongString(lua_State* L, int Index);

// Argument count checks: on a mismatch the count error is reported for CallName with its
// parameter text and false is returned.
bool CheckArgCountExactly(lua_State* L, int N, std::string_view CallName, std::string_view Params);
bool CheckArgCountEither(lua_State* L, int A, int B, std::string_view CallName, std::string_view Params);
bool CheckArgCountRange(lua_State* L, int A, int B, std::string_view CallName, std::string_view Params);
bool CheckArgCountAtLeast(lua_State* L, int N, std::string_view CallName, std::string_view Params);

// Enumerations scripts pass by ordinal.
enum TLuaEnum : uint8_t {
    leGearType,
    leVisualGearType,
    leAmmoType,
    leStatInfoType,
    leSound,
    leHogEffect,
    leCapGroup,
    leSprite,
    leMapGen,
    leLuaEnumCount
};
// The argument at Index as an ordinal of Kind, or -1 after the report (nil and absent are
// invalid, although they would convert to 0).
int32_t ArgToEnum(lua_State* L, int Index, TLuaEnum Kind, std::string_view CallName, std::string_view Params);
inline int32_t ArgToGearType(lua_State* L, int Index, std::string_view CallName, std::string_view Params) {
    return ArgToEnum(L, Index, leGearType, CallName, Params);
}
inline int32_t ArgToAmmoType(lua_State* L, int Index, std::string_view CallName, std::string_view Params) {
    return ArgToEnum(L, Index, leAmmoType, CallName, Params);
}
inline int32_t ArgToStatInfoType(lua_State* L, int Index, std::string_view CallName, std::string_view Params) {
    return ArgToEnum(L, Index, leStatInfoType, CallName, Params);
}

// Reports of script misuse and failures: console line (cut at 255), chat line, and in a Lua
// test run an error ends the process with exit code 61.
void ScriptError(std::string_view Text);
void ScriptWarning(std::string_view Text);
void WriteScriptMessage(std::string_view Text, bool IsWarning);
// CallName + ": " + Message, then the "-- SYNTAX: " line.
void ReportScriptCallError(std::string_view Message, std::string_view CallName, std::string_view Params);
// The part of a chunk's source name an error line shows.
std::string SourceExcerpt(std::string_view Source);

// The chat's "/lua" line: runs Text as a chunk between the tick globals' publish and read-back.
void ParseLuaInput(std::string_view Text);
// Diagnostic listing of the Lua stack on the console.
void DumpLuaStack();
