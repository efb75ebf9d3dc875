// Call conventions of the Lua API and the script error reports.
#include "scripting/lua_args.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <lua.hpp>
#include <string>

#include "core/entry.h"
#include "core/log.h"
#include "core/utils.h"
#include "core/variables.h"
#include "presentation/chat.h"
#include "scripting/hooks.h"
#include "scripting/lua_host.h"
#include "scripting/lua_sandbox.h"

namespace {

// Reads Lua arguments as C++ values, checks their count and range, and reports script misuse to
// console and chat. Integer conversions funnel through LuaNumberToInt64 and the narrower ones cut
// its result. Failed count checks and ArgToEnum go through ReportScriptCallError and ScriptError
// to WriteScriptMessage. ParseLuaInput runs a typed chunk between PushTickGlobals and
// PullTickGlobals. The argument helpers work on the state they are handed, while the reports,
// ParseLuaInput and DumpLuaStack use the global LuaState.
struct TLuaEnumSpec {
    int32_t Count;
    std::string_view Message;
};

// Indexed by TLuaEnum, so the rows must keep that enum's order. A row left out would read as count
// 0 and refuse each ordinal with an empty message. The counts also stand in PublishedEnums of the
// host and have to change together with it.
constexpr std::array<TLuaEnumSpec, leLuaEnumCount> LuaEnumSpecs{{
    {69, "Invalid gearType!"},
    {34, "Invalid visualGearType!"},
    {60, "Invalid ammoType!"},
    {15, "Invalid statInfoType!"},
    {173, "Invalid soundId!"},
    {6, "Invalid effect type!"},
    {6, "Invalid capgroup type!"},
    {215, "Invalid sprite id!"},
    {5, "Invalid mapgen id!"},
}};

constexpr char ChatColourWarning = '\x00';
constexpr char ChatColourError = '\x05';
constexpr char ChatColourInput = '\x03';

// An explicit nil counts here: f(1, nil) has two arguments, although LuaArgGiven answers false for
// the second.
int ArgCount(lua_State* L) {
    return lua_gettop(L);
}

// The result is false on each path so that the checks can return it directly.
bool CountMismatch(lua_State* L, const std::string& Expectation, std::string_view CallName, std::string_view Params) {
    ReportScriptCallError(
        "Wrong number of parameters! (is: " + std::to_string(ArgCount(L)) + ", should be: " + Expectation + ")",
        CallName, Params);
    return false;
}

std::string CutShort(std::string S) {
    if (S.size() > MaxShortStringLength) S.resize(MaxShortStringLength);
    return S;
}

}  // namespace

int64_t LuaNumberToInt64(double Value) {
    // 2^63 is exactly representable; anything at or beyond it saturates.
    constexpr double Limit = 9223372036854775808.0;
    // NaN has to be caught first: it fails both comparisons below and would reach the cast, which
    // is undefined for it.
    if (std::isnan(Value)) return 0;
    if (Value >= Limit) return INT64_MAX;
    if (Value <= -Limit) return INT64_MIN;
    return static_cast<int64_t>(Value);
}

int64_t LuaArgInt64(lua_State* L, int Index) {
    return LuaNumberToInt64(lua_tonumber(L, Index));
}

int32_t LuaArgInt32(lua_State* L, int Index) {
    // The unsigned steps make the cut a plain wrap: 4294967295 becomes -1, and so does 1e30,
    // because the saturated INT64_MAX has 32 low one bits.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(LuaArgInt64(L, Index))));
}

uint32_t LuaArgUInt32(lua_State* L, int Index) {
    return static_cast<uint32_t>(static_cast<uint64_t>(LuaArgInt64(L, Index)));
}

bool LuaArgBool(lua_State* L, int Index) {
    return lua_toboolean(L, Index) != 0;
}

bool LuaArgGiven(lua_State* L, int Index) {
    return !lua_isnoneornil(L, Index);
}

std::string LuaArgLongString(lua_State* L, int Index) {
    // Only strings and numbers have a string conversion; tolstring would turn a number argument
    // into a string in place, which is what the conversion means here.
    if (lua_type(L, Index) != LUA_TSTRING && lua_type(L, Index) != LUA_TNUMBER) return {};
    size_t Len = 0;
    const char* P = lua_tolstring(L, Index, &Len);
    // Building from pointer and length keeps zero bytes inside the string.
    return P ? std::string(P, Len) : std::string();
}

std::string LuaArgShortString(lua_State* L, int Index) {
    return CutShort(LuaArgLongString(L, Index));
}

bool CheckArgCountExactly(lua_State* L, int N, std::string_view CallName, std::string_view Params) {
    if (ArgCount(L) == N) return true;
    return CountMismatch(L, "exactly " + std::to_string(N), CallName, Params);
}

bool CheckArgCountEither(lua_State* L, int A, int B, std::string_view CallName, std::string_view Params) {
    if (ArgCount(L) == A || ArgCount(L) == B) return true;
    return CountMismatch(L, "either " + std::to_string(A) + " or " + std::to_string(B), CallName, Params);
}

bool CheckArgCountRange(lua_State* L, int A, int B, std::string_view CallName, std::string_view Params) {
    if (ArgCount(L) >= A && ArgCount(L) <= B) return true;
    return CountMismatch(L, "at least " + std::to_string(A) + ", but at most " + std::to_string(B), CallName, Params);
}

bool CheckArgCountAtLeast(lua_State* L, int N, std::string_view CallName, std::string_view Params) {
    if (ArgCount(L) >= N) return true;
    return CountMismatch(L, std::to_string(N) + " or more", CallName, Params);
}

int32_t ArgToEnum(lua_State* L, int Index, TLuaEnum Kind, std::string_view CallName, std::string_view Params) {
    const TLuaEnumSpec& Spec = LuaEnumSpecs[Kind];
    if (LuaArgGiven(L, Index)) {
        const int32_t Value = LuaArgInt32(L, Index);
        // For leGearType the highest ordinal accepted is 68; 69 is reported as "Invalid
        // gearType!".
        if (Value >= 0 && Value < Spec.Count) return Value;
    }
    ReportScriptCallError(Spec.Message, CallName, Params);
    return -1;
}

std::string SourceExcerpt(std::string_view Source) {
    constexpr size_t ExcerptLength = 17;
    // Takes 17 characters and leaves out the last four, the length of ".lua": a source of 30
    // characters shows positions 9 to 25. Sources of up to 21 characters show their first 17
    // instead.
    if (Source.size() > 21) return std::string(Source.substr(Source.size() - 21, ExcerptLength));
    return std::string(Source.substr(0, ExcerptLength));
}

void WriteScriptMessage(std::string_view Text, bool IsWarning) {
    std::string Line = IsWarning ? "LUA WARNING" : "LUA ERROR";
    lua_Debug Info{};
    // Level 0 is the running function, usually the binding, so level 1 is the script code that
    // called it. Without a state or such a level the line carries no position.
    if (LuaState != nullptr && lua_getstack(LuaState, 1, &Info) != 0 && lua_getinfo(LuaState, "Sl", &Info) != 0) {
        Line += ": [ ... ";
        Line += SourceExcerpt(Info.source ? std::string_view(Info.source) : std::string_view());
        Line += ":" + std::to_string(Info.currentline) + "]: ";
    } else {
        Line += ": ";
    }
    Line += Text;
    // The limit covers prefix and position too, so a long position leaves less room for the text.
    // The colour byte is added after the cut.
    Line = CutShort(std::move(Line));
    ConsoleWriteLine(Line);
    AddChatLine(std::string(1, IsWarning ? ChatColourWarning : ChatColourError) + Line);
    if (!IsWarning && LuaTestMode) {
        std::fflush(stdout);
        std::fflush(stderr);
        std::exit(ecLuaTestError);
    }
}

void ScriptError(std::string_view Text) {
    WriteScriptMessage(Text, false);
}
void ScriptWarning(std::string_view Text) {
    WriteScriptMessage(Text, true);
}

void ReportScriptCallError(std::string_view Message, std::string_view CallName, std::string_view Params) {
    // In a Lua test run this first report already ends the process, so the syntax line follows
    // only outside one.
    ScriptError(std::string(CallName) + ": " + std::string(Message));
    ScriptError("-- SYNTAX: " + std::string(CallName) + " ( " + std::string(Params) + " )");
}

void ParseLuaInput(std::string_view Text) {
    if (LuaState == nullptr) return;
    PushTickGlobals();
    LogLine("[Lua] input string: " + std::string(Text));
    AddChatLine(std::string(1, ChatColourInput) + "[Lua] > " + std::string(Text));
    const std::string Chunk(Text);
    // Like every other loader, the chat line runs text only: a precompiled chunk is refused.
    bool Failed = !Chunk.empty() && Chunk[0] == LUA_SIGNATURE[0];
    if (!Failed) {
        TScriptCall Call("/lua");
        // A failed load skips the call. Either failure leaves exactly one error message, so one
        // pop serves both, and a successful call asks for no results, which keeps the stack level.
        Failed = luaL_loadbuffer(LuaState, Chunk.data(), Chunk.size(), Chunk.c_str()) != 0 ||
                 lua_pcall(LuaState, 0, 0, 0) != 0;
        if (Failed) lua_pop(LuaState, 1);
    }
    if (Failed) {
        LogLine("[Lua] input string parsing error!");
        AddChatLine(std::string(1, ChatColourError) + "[Lua] Error while parsing!");
        // Leaving here skips the read-back, so tick globals the chunk assigned before failing are
        // not pulled by this call.
        return;
    }
    PullTickGlobals();
}

void DumpLuaStack() {
    if (LuaState == nullptr) return;
    const int Count = lua_gettop(LuaState);
    ConsoleWriteLine("Lua: Stack (" + std::to_string(Count) + " elements):");
    for (int I = 1; I <= Count; ++I) {
        std::string Line = "Lua:  " + std::to_string(I) + ": ";
        // Other types, such as tables, functions and nil, are listed by index alone.
        if (lua_type(LuaState, I) == LUA_TBOOLEAN) {
            Line += lua_toboolean(LuaState, I) ? "true" : "false";
        } else if (lua_type(LuaState, I) == LUA_TSTRING || lua_type(LuaState, I) == LUA_TNUMBER) {
            // Converting a copy keeps a number slot a number.
            lua_pushvalue(LuaState, I);
            size_t Len = 0;
            const char* P = lua_tolstring(LuaState, -1, &Len);
            Line.append(P, Len);
            lua_pop(LuaState, 1);
        }
        ConsoleWriteLine(Line);
    }
}
