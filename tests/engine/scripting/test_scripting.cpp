// The Lua host, its call conventions, script loading with the checksum, hooks and the API
// functions that do not need the game world, on the real Lua state.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <lua.hpp>
#include <string>
#include <vector>

#include "../core/files.h"
#include "core/cmd_settings.h"
#include "core/commands.h"
#include "core/data_layer.h"
#include "core/random.h"
#include "core/variables.h"
#include "core/zbfloat.h"
#include "lua_chunk.h"
#include "presentation/input.h"
#include "presentation/world_frame.h"
#include "scripting/api_ammo_store.h"
#include "scripting/lua_args.h"
#include "scripting/lua_host.h"
#include "world/ammo.h"
#include "world/teams.h"

namespace {

namespace fs = std::filesystem;

using scripttest::Lines;

// Each test gets its own Lua state, because SetUp calls InitScripting and TearDown calls
// FreeScripting around every body. The variables and the command table are set up before the
// scripting host and released after it, so tests can register their own commands and set engine
// globals directly before running a chunk.
class ScriptingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PreInitVariables();
        InitVariables();
        InitCommandModule();
        RegisterSettingCommands();
        ConfigPhaseOpen = true;
        InitScripting();
        // A fatal failure here makes gtest skip the test body, so the tests below use LuaState
        // without checking it again. TearDown still runs in that case.
        ASSERT_NE(LuaState, nullptr);
    }
    void TearDown() override {
        FreeScripting();
        FreeCommandModule();
    }

    // Runs Code as a chunk named like a data-folder script; the console lines it caused.
    std::vector<std::string> Run(const std::string& Code) { return scripttest::RunChunk(Code); }

    // The value of a Lua expression, as Lua prints it.
    std::string Eval(const std::string& Expression) {
        // The value travels through the global "result". The console lines from Run are dropped,
        // so if the expression raises an error the assignment doesn't happen and an earlier
        // "result" is what gets read back. When a call returns several values, tostring uses the
        // first.
        Run("result = tostring(" + Expression + ")");
        return GetLuaGlobalString("result");
    }
};

TEST(LuaConversion, NumbersSaturateAndTruncateTowardZero) {
    const double Inf = std::numeric_limits<double>::infinity();
    // The edge rows are the doubles around the limits. 9223372036854775808.0 is 2^63, one more
    // than INT64_MAX, so it must saturate, while -2^63 is exactly INT64_MIN and fits. The last row
    // lies above 32 bits and must come through whole, which a detour through a 32-bit integer
    // would break.
    const struct {
        double In;
        int64_t Out;
    } Cases[] = {
        {3.9, 3},
        {-3.9, -3},
        {std::nan(""), 0},
        {Inf, INT64_MAX},
        {-Inf, INT64_MIN},
        {1e300, INT64_MAX},
        {-1e300, INT64_MIN},
        {9223372036854775808.0, INT64_MAX},
        {-9223372036854775808.0, INT64_MIN},
        {4294967296.0 + 5, 4294967301},
    };
    for (const auto& C : Cases) EXPECT_EQ(LuaNumberToInt64(C.In), C.Out) << C.In;
}

TEST(LuaConversion, SourceExcerptShowsTheNameBeforeItsExtension) {
    // An excerpt holds at most 17 characters. For the Highlander path of 36 characters, dropping
    // the four of ".lua" leaves the end at position 32, and the 17 characters ending there are
    // "player/Highlander". Shorter names are cut from the front part instead, which is why the
    // 21-character row still shows ".l".
    const struct {
        const char* Source;
        const char* Excerpt;
    } Cases[] = {
        {"//t.lua", "//t.lua"},
        {"//abcdefghijklmnopq", "//abcdefghijklmno"},     // 19 characters: the first 17
        {"//abcdefghijklm.lua", "//abcdefghijklm.l"},     // 21 characters: still the first 17
        {"//abcdefghijklmnop.lua", "/abcdefghijklmnop"},  // 22: from position 2 to length-4
        {"//Scripts/Multiplayer/Highlander.lua", "player/Highlander"},
        {"", ""},
    };
    for (const auto& C : Cases) EXPECT_EQ(SourceExcerpt(C.Source), C.Excerpt) << C.Source;
}

TEST_F(ScriptingTest, GlobalIntegersReadAsTruncatedLow32Bits) {
    // The value is first saturated to 64 bits and then cut to its low 32. So 2^32 + 5 gives 5,
    // 2^31 sets just the sign bit and gives INT32_MIN, math.huge becomes INT64_MAX whose low half
    // is all ones and reads as -1, and -math.huge becomes INT64_MIN whose low half is 0. Numeric
    // strings convert; other types give 0.
    const struct {
        const char* Value;
        int32_t Expected;
    } Cases[] = {
        {"nil", 0},      {"3.9", 3},          {"-3.9", -3}, {"'12'", 12},      {"'x'", 0},        {"{}", 0},
        {"2^32 + 5", 5}, {"2^31", INT32_MIN}, {"0/0", 0},   {"math.huge", -1}, {"-math.huge", 0}, {"true", 0},
    };
    for (const auto& C : Cases) {
        Run(std::string("g = ") + C.Value);
        EXPECT_EQ(GetLuaGlobalInteger("g"), C.Expected) << C.Value;
    }
    EXPECT_EQ(GetLuaGlobalInteger("undefinedGlobal"), 0);
    // A reader that left its value on the Lua stack would grow the stack with each read, so the
    // stack has to be empty again after the whole table.
    EXPECT_EQ(lua_gettop(LuaState), 0);
}

TEST_F(ScriptingTest, StringGlobalsAreShortUnlessLong) {
    // The 300 characters exceed the 255 that GetLuaGlobalString returns, so the two readers give
    // different lengths for the same global. The number n shows that a non-string is converted in
    // the way Lua prints it.
    Run("s = string.rep('x', 300) n = 12.5");
    EXPECT_EQ(GetLuaGlobalString("s").size(), 255u);
    EXPECT_EQ(GetLuaGlobalAnsiString("s").size(), 300u);
    EXPECT_EQ(GetLuaGlobalString("n"), "12.5");
    EXPECT_EQ(GetLuaGlobalString("nothing"), "");
    EXPECT_EQ(lua_gettop(LuaState), 0);
}

TEST_F(ScriptingTest, CountErrorsWriteTheCallAndItsSyntax) {
    // Each misuse writes two lines, the complaint and then the syntax, both prefixed with the
    // place of the call. The rows cover the wordings for exact, alternative, bounded and
    // open-ended counts, and then bad values. Type 60 lies just past the highest ammo type, 59,
    // and -2^63 divided by -1 would be 2^63, which doesn't fit a signed 64-bit integer.
    const struct {
        const char* Code;
        const char* First;
        const char* Second;
    } Cases[] = {
        {"band(1)", "band: Wrong number of parameters! (is: 1, should be: exactly 2)",
         "-- SYNTAX: band ( value1, value2 )"},
        {"SendStat(1)", "SendStat: Wrong number of parameters! (is: 1, should be: either 2 or 3)",
         "-- SYNTAX: SendStat ( statInfoType, color [, teamname] )"},
        {"SetMaxBuildDistance(1, 2)",
         "SetMaxBuildDistance: Wrong number of parameters! (is: 2, should be: at least 0, but at most 1)",
         "-- SYNTAX: SetMaxBuildDistance ( [ distInPx ] )"},
        {"EnableGameFlags()", "EnableGameFlags: Wrong number of parameters! (is: 0, should be: 1 or more)",
         "-- SYNTAX: EnableGameFlags ( gameFlag, ...  )"},
        {"GetInputMask(1)", "GetInputMask: Wrong number of parameters! (is: 1, should be: exactly 0)",
         "-- SYNTAX: GetInputMask (  )"},
        {"SetAmmo(nil, 1, 1, 1)", "SetAmmo: Invalid ammoType!",
         "-- SYNTAX: SetAmmo ( ammoType, count, probability, delay [, numberInCrate] )"},
        {"SetAmmo(60, 1, 1, 1)", "SetAmmo: Invalid ammoType!",
         "-- SYNTAX: SetAmmo ( ammoType, count, probability, delay [, numberInCrate] )"},
        {"SendStat(-1, 'x')", "SendStat: Invalid statInfoType!",
         "-- SYNTAX: SendStat ( statInfoType, color [, teamname] )"},
        {"SendStat(siClanHealth, '5')", "SendStat: siClanHealth requires the teamname parameter",
         "-- SYNTAX: SendStat ( statInfoType, color [, teamname] )"},
        {"SendStat(siGameResult, '5', 'x')", "SendStat: siGameResult does not support the teamname parameter",
         "-- SYNTAX: SendStat ( statInfoType, color [, teamname] )"},
        {"EndLuaTest(1)", "EndLuaTest: Parameter must be either TEST_SUCCESSFUL or TEST_FAILED",
         "-- SYNTAX: EndLuaTest ( TEST_SUCCESSFUL or TEST_FAILED )"},
        {"div(1, 0)", "div: Division by zero!", "-- SYNTAX: div ( dividend, divisor )"},
        {"div(-2^63, -1)", "div: Quotient out of range!", "-- SYNTAX: div ( dividend, divisor )"},
        {"AddCaption('text', 1, 9)", "AddCaption: Invalid capgroup type!",
         "-- SYNTAX: AddCaption ( text [, color, captiongroup] )"},
        {"AddCaption('text', 1)", "AddCaption: Wrong number of parameters! (is: 2, should be: either 1 or 3)",
         "-- SYNTAX: AddCaption ( text [, color, captiongroup] )"},
    };
    for (const auto& C : Cases) {
        // The "or 'nil'" turns an absent result into a visible string. Without it a nil global
        // would read back as "", and the check on r below couldn't tell it from an empty string
        // result.
        const std::vector<std::string> Out = Run(std::string("r = ") + C.Code + " or 'nil'");
        // This has to be an ASSERT, since the next lines index Out[0] and Out[1].
        ASSERT_EQ(Out.size(), 2u) << C.Code;
        EXPECT_EQ(Out[0], std::string("LUA ERROR: [ ... //unit.lua:1]: ") + C.First) << C.Code;
        EXPECT_EQ(Out[1], std::string("LUA ERROR: [ ... //unit.lua:1]: ") + C.Second) << C.Code;
        EXPECT_EQ(GetLuaGlobalString("r"), "nil") << C.Code;
    }
}

TEST_F(ScriptingTest, BitOperationsAndDivisionOnOutsideNumbers) {
    // Arguments are converted to 64-bit integers first: 6.9 becomes 6, and band(-1, 2^40) keeps
    // bit 40, which a 32-bit operation would lose. Division truncates toward zero, so -7 by 2 is
    // -3 and not the -4 of a floor division. 1e300 saturates to INT64_MAX and returns as a double,
    // which Lua prints with 14 significant digits.
    const struct {
        const char* Expression;
        const char* Value;
    } Cases[] = {
        {"band(6, 3)", "2"},
        {"bor(6, 3)", "7"},
        {"bnot(5)", "-6"},
        {"bnot(0)", "-1"},
        {"div(-7, 2)", "-3"},
        {"div(7, -2)", "-3"},
        {"band(6.9, 3)", "2"},
        {"band(-1, 2^40)", "1099511627776"},
        {"div(1e300, 1)", "9.2233720368548e+18"},
        {"div(0/0, 3)", "0"},
        {"bor(-math.huge, 0)", "-9.2233720368548e+18"},
    };
    for (const auto& C : Cases) EXPECT_EQ(Eval(C.Expression), C.Value) << C.Expression;
}

TEST_F(ScriptingTest, OutputIsCutAndCommandsRunTrusted) {
    std::vector<std::string> Out = Run("WriteLnToConsole(string.rep('a', 300))");
    ASSERT_EQ(Out.size(), 1u);
    // The prefix "Lua: " takes 5 characters, so 250 of the 300 letters remain and the line is 255
    // characters long.
    EXPECT_EQ(Out[0], "Lua: " + std::string(250, 'a'));

    // The variable is static so that the handler below can write to it without a capture. It is
    // cleared explicitly because a static keeps its content when the test is repeated in the same
    // process.
    static std::string Received;
    Received.clear();
    RegisterCommand(
        "probe", [](std::string& Arg) { Received = Arg; }, true);
    // Zero bytes belong to the command line; the line is cut at 255 bytes.
    Run("ParseCommand('probe a\\0b' .. string.rep('c', 300))");
    // "probe " takes 6 bytes and "a\0b" takes 3, which leaves 255 - 9 = 246 for the letters c. The
    // explicit length 3 is needed because a std::string built from a plain literal would stop at
    // the zero byte.
    EXPECT_EQ(Received, std::string("a\0b", 3) + std::string(255 - 9, 'c'));
}

TEST_F(ScriptingTest, GetRandomDrawsOnlyForPositiveBounds) {
    SeedRandom("random", false);
    // The ring index shows whether a number was drawn. The value can't show it, since GetRandom(1)
    // has 0 as its one possible result.
    const uint8_t Before = RandomRingIndex();
    EXPECT_EQ(Eval("GetRandom(1)"), "0");
    EXPECT_NE(RandomRingIndex(), Before);

    const uint8_t Kept = RandomRingIndex();
    // 0.5 truncates to 0 and 'x' converts to 0, so they are refused like a plain 0. The message
    // names 0 even when -5 was passed.
    for (const char* Bad : {"0", "-5", "0.5", "'x'"}) {
        std::vector<std::string> Out = Run(std::string("r = GetRandom(") + Bad + ")");
        ASSERT_EQ(Out.size(), 1u) << Bad;
        EXPECT_EQ(Out[0], "LUA ERROR: [ ... //unit.lua:1]: Lua: Tried to pass 0 to GetRandom!");
        EXPECT_EQ(GetLuaGlobalString("r"), "");
    }
    // A refused call must not advance the generator, because that would shift the random numbers
    // drawn after it.
    EXPECT_EQ(RandomRingIndex(), Kept);
}

TEST_F(ScriptingTest, EndLuaTestOutsideATestRunOnlyReports) {
    std::vector<std::string> Out = Run("EndLuaTest(TEST_FAILED)");
    ASSERT_EQ(Out.size(), 1u);
    EXPECT_EQ(Out[0],
              "LUA ERROR: [ ... //unit.lua:1]: Not in lua test mode, engine will keep running. Reported test "
              "result: FAILED");
}

TEST_F(ScriptingTest, ApiFunctionsAreRegisteredOnceFromTheTable) {
    size_t Count = 0;
    const TLuaApiEntry* Entries = LuaApiFunctions(Count);
    ASSERT_GT(Count, 0u);
    for (size_t I = 0; I < Count; ++I) {
        // Registering a second function under a taken name would silently replace the first Lua
        // global. The check that each name is a function would still pass then, so the names are
        // compared pair by pair as well.
        for (size_t J = I + 1; J < Count; ++J) EXPECT_NE(Entries[I].Name, Entries[J].Name);
        EXPECT_EQ(Eval("type(" + std::string(Entries[I].Name) + ")"), "function") << Entries[I].Name;
    }
}

TEST_F(ScriptingTest, GravityAndWindReadBackInPercent) {
    EXPECT_EQ(Eval("GetGravity()"), "100") << "the default gravity";
    const struct {
        const char* Set;
        const char* Gravity;
    } Cases[] = {{"100", "100"}, {"50", "50"}, {"-100", "-100"}, {"0", "0"}, {"2^40", "0"}, {"0/0", "0"}};
    // The setter returns nothing, which counts as nil inside an expression, so "or" goes on to
    // call the getter. One Eval thus sets and reads back in the same chunk.
    for (const auto& C : Cases)
        EXPECT_EQ(Eval(std::string("SetGravity(") + C.Set + ") or GetGravity()"), C.Gravity) << C.Set;
    Run("SetGravity(100)");
    EXPECT_EQ(Gravity.Magnitude, 2147483u);

    EXPECT_EQ(Eval("SetWind(100) or GetWind()"), "100");
    // The wind passes through a zbfloat on its way out and back, so -37 is compared with a
    // tolerance instead of as text.
    EXPECT_NEAR(std::stod(Eval("SetWind(-37) or GetWind()")), -37.0, 0.01);
    WindSpeed = zbFloatFromInt(1);
    EXPECT_EQ(Eval("GetWind()"), "100") << "a stronger wind still reads within the range";
}

TEST_F(ScriptingTest, EndTurnAlwaysAsksAndStoredVariablesNeedAFrontEnd) {
    Run("EndTurn(true)");
    EXPECT_TRUE(ScriptEndTurnRequested);
    EXPECT_TRUE(ScriptEndTurnQuiet);
    // The request is cleared so that the misused call has to raise it again by itself. The quiet
    // flag stays true on purpose: if the call with false were applied, the flag would turn false
    // and the last check would show it.
    ScriptEndTurnRequested = false;
    const std::vector<std::string> Out = Run("EndTurn(false, 1)");
    EXPECT_EQ(Out.size(), 2u);
    EXPECT_TRUE(ScriptEndTurnRequested) << "a misused call still ends the turn";
    EXPECT_TRUE(ScriptEndTurnQuiet) << "but leaves the quiet flag";

    // No front end answers in this test, so the variable's value is whatever CampaignVarReply
    // holds. It is empty at first, and the test then plants "7" to play the part of a received
    // reply.
    EXPECT_EQ(Eval("GetCampaignVar('Progress')"), "") << "nothing received yet";
    CampaignVarReply = "7";
    EXPECT_EQ(Eval("GetCampaignVar()"), "7") << "a misused call gives the value received last";
}

TEST_F(ScriptingTest, PointsGoOutInFullDrawCommands) {
    static std::vector<std::string> Sent;
    Sent.clear();
    RegisterCommand(
        "draw", [](std::string& Arg) { Sent.push_back(Arg); }, false);
    // Each point takes five bytes, so 49 points make 245. With "draw " in front the line would be
    // 250 bytes long, which leaves room for exactly one more point, and nothing is sent yet. The
    // 50th point fills the line to 255 and triggers the sending.
    Run("for i = 1, 49 do AddPoint(i, 2) end");
    EXPECT_TRUE(Sent.empty());
    Run("AddPoint(-1, 65536 + 3, 5, true)");
    ASSERT_EQ(Sent.size(), 1u);
    ASSERT_EQ(Sent[0].size(), 250u) << "with the command word, 255 bytes";
    // A point is the low 16 bits of x, then of y, high byte first, followed by one byte for the
    // stroke. The first point (1, 2) has no width, so its last byte is 0.
    EXPECT_EQ(Sent[0].substr(0, 5), std::string("\0\x01\0\x02\0", 5));
    // -1 becomes FF FF and 65536 + 3 keeps its low 16 bits, 00 03. The last byte is the width 5
    // combined with 0x80, which a given width brings, and 0x40, which the true adds: 0xC5.
    EXPECT_EQ(Sent[0].substr(245), std::string("\xFF\xFF\0\x03\xC5", 5));
    Run("AddPoint(1, 2, 5) AddPoint(1, 2, 5, false) AddPoint(1, 2, 300) FlushPoints() FlushPoints()");
    ASSERT_EQ(Sent.size(), 2u) << "an empty buffer sends nothing";
    ASSERT_EQ(Sent[1].size(), 15u);
    EXPECT_EQ(Sent[1][4], '\x85');
    EXPECT_EQ(Sent[1][9], '\x85');
    // 300 is 0x12C; with 0x80 set and cut to one byte it gives 0xAC.
    EXPECT_EQ(Sent[1][14], static_cast<char>((300 | 0x80) & 0xFF)) << "wide strokes spill into the flag bits";
}

TEST_F(ScriptingTest, PlacementNeedsAValidLoadedSprite) {
    const struct {
        const char* Code;
        const char* Line;
    } Cases[] = {
        {"PlaceGirder(100, 100, 0)", "PlaceGirder: sprAmGirder cannot be placed! (required information not loaded)"},
        {"PlaceRubber(100, 100, 0)", "PlaceRubber: sprAmRubber cannot be placed! (required information not loaded)"},
        {"PlaceSprite(100, 100, sprAmGirder, 0)",
         "PlaceSprite: sprAmGirder cannot be placed! (required information not loaded)"},
        {"PlaceSprite(100, 100, 215, 0)", "PlaceSprite: Invalid sprite id!"},
        {"PlaceGirder(100, 100)", "PlaceGirder: Wrong number of parameters! (is: 2, should be: exactly 3)"},
    };
    for (const auto& C : Cases) {
        const std::vector<std::string> Out = Run(std::string("r = ") + C.Code);
        // The first line is compared and the number of lines is left open, because the call with a
        // wrong parameter count also writes its syntax line.
        ASSERT_FALSE(Out.empty()) << C.Code;
        EXPECT_EQ(Out[0], std::string("LUA ERROR: [ ... //unit.lua:1]: ") + C.Line);
        // Unlike the functions that give nil on misuse, the placement functions return false, so a
        // script can test the result directly.
        EXPECT_EQ(Eval("r"), "false") << C.Code;
    }
}

// Hooks --------------------------------------------------------------------------------------

TEST_F(ScriptingTest, HooksRunOnlyForALoadedScriptAndReturnTruncatedNumbers) {
    // The sum uses four parameters although the hooks are called with fewer. Adding nil would
    // raise an error in Lua, so the results below also show that the unused parameters arrive as
    // 0. For example, CallScriptHook1 with 4 gives 4 + 0 + 0 + 0 + 0.9 = 4.9, which truncates to
    // 4.
    Run("function onProbe(a, b, c, d) calls = (calls or 0) + 1 return a + b + c + d + 0.9 end");
    EXPECT_FALSE(ScriptHookDefined("onProbe"));
    // The function exists in Lua, but ScriptActive is still false, so the call returns 0 without
    // entering it. The counter "calls" confirms that.
    EXPECT_EQ(CallScriptHook2("onProbe", 1, 2), 0);
    EXPECT_EQ(GetLuaGlobalInteger("calls"), 0);

    ScriptActive = true;
    EXPECT_TRUE(ScriptHookDefined("onProbe"));
    EXPECT_FALSE(ScriptHookDefined("onMissing"));
    EXPECT_EQ(CallScriptHook3("onProbe", 1, 2, -10), -6);  // -6.1 truncates toward zero
    EXPECT_EQ(CallScriptHook1("onProbe", 4), 4);
    EXPECT_EQ(GetLuaGlobalInteger("calls"), 2);

    // These are three ways to give no usable number: a string that isn't numeric, a global that
    // isn't a function, and an error inside the hook. The first is quiet and counts as 0; the
    // other two each write one line.
    Run("function onText() return 'x' end  onNumber = 5  function onFail() error('boom') end");
    EXPECT_EQ(CallScriptHook1("onText", 1), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(CallScriptHook1("onNumber", 1), 0);
    CallScriptHook("onFail");
    const std::vector<std::string> Out = Lines(testing::internal::GetCapturedStderr());
    ASSERT_EQ(Out.size(), 2u);
    EXPECT_EQ(Out[0], "LUA ERROR: Error while calling onNumber: attempt to call a number value");
    EXPECT_EQ(Out[1], "LUA ERROR: Error while calling onFail: [string \"//unit.lua\"]:1: boom");
    // Failed calls leave an error message on the Lua stack, which the hook callers have to remove
    // as well.
    EXPECT_EQ(lua_gettop(LuaState), 0);
}

TEST_F(ScriptingTest, TheCursorIsPublishedOnlyWhenItChanges) {
    ScriptActive = true;
    ScreenHeight = 600;
    CameraOffsetX = 10;
    CameraOffsetY = 20;
    const auto Cursor = [] {
        return std::to_string(GetLuaGlobalInteger("CursorX")) + "," + std::to_string(GetLuaGlobalInteger("CursorY"));
    };
    // Shown at land (0, 0) before anything else was published: nothing is published.
    TargetCursorShown = true;
    // The land position is x = CursorScreenX - CameraOffsetX and y = ScreenHeight - CursorScreenY
    // - CameraOffsetY, so y grows upward on the screen. Here that gives 10 - 10 = 0 and 600 - 580
    // - 20 = 0.
    CursorScreenX = 10;
    CursorScreenY = 580;
    Run("CursorX, CursorY = 'a', 'b'");
    PushTickGlobals();
    // The letters are read as text because the integer reader gives 0 for them, the same as a
    // published (0, 0).
    EXPECT_EQ(Eval("CursorX .. CursorY"), "ab");
    CursorScreenX = 110;
    PushTickGlobals();
    EXPECT_EQ(Cursor(), "100,0");
    // A script's own value stays until the cursor moves.
    Run("CursorX = 5");
    PushTickGlobals();
    EXPECT_EQ(Cursor(), "5,0");
    CursorScreenY = 480;
    PushTickGlobals();
    // Only y has moved, to 600 - 480 - 20 = 100, yet both globals are written, so the script's 5
    // in CursorX is replaced too.
    EXPECT_EQ(Cursor(), "100,100");
    // Hidden, or behind the open weapon menu: NO_CURSOR, every time.
    AmmoMenuOpen = true;
    PushTickGlobals();
    EXPECT_EQ(Cursor(), "-2147483648,-2147483648");
    Run("CursorX = 5");
    PushTickGlobals();
    // Here the script's 5 is gone after the next tick although nothing moved. NO_CURSOR is written
    // on each tick, unlike a real position.
    EXPECT_EQ(Cursor(), "-2147483648,-2147483648");
    AmmoMenuOpen = false;
    PushTickGlobals();
    EXPECT_EQ(Cursor(), "100,100") << "back from NO_CURSOR the same place is published again";
    TargetCursorShown = false;
    PushTickGlobals();
    EXPECT_EQ(Cursor(), "-2147483648,-2147483648");
    // These engine globals exist outside the Lua state, so they are set back to 0 to keep the
    // offsets and positions out of later tests.
    CursorScreenX = CursorScreenY = CameraOffsetX = CameraOffsetY = 0;
}

TEST_F(ScriptingTest, PendingTimesWinOverDirectWritesWhichWarn) {
    ScriptActive = true;
    TurnTimeLeft = 3000;
    ReadyTimeLeft = 100;
    // onA sets a pending time and then writes the global, onB writes a global without a pending
    // time and records the turn time it sees, and onC and onD differ in whether the retreat time
    // is scaled.
    Run("function onA() SetTurnTimeLeft(1000) TurnTimeLeft = 7000 end "
        "function onB() ReadyTimeLeft = 50 seen = TurnTimeLeft end "
        "function onC() Retreat(5000) end function onD() Retreat(5000, false) end");
    testing::internal::CaptureStderr();
    CallScriptHook("onA");
    EXPECT_EQ(TurnTimeLeft, 1000);
    CallScriptHook("onB");
    EXPECT_EQ(ReadyTimeLeft, 50);
    // The 7000 written in onA is gone: the next hook finds the engine's value in the global,
    // because the globals are published again before it runs.
    EXPECT_EQ(GetLuaGlobalInteger("seen"), 1000);
    const std::vector<std::string> Out = Lines(testing::internal::GetCapturedStderr());
    // One line for both calls means the direct write in onA drew no warning, since the pending
    // value from SetTurnTimeLeft replaced it anyway.
    ASSERT_EQ(Out.size(), 1u);
    EXPECT_EQ(Out[0], "LUA WARNING: Writing to ReadyTimeLeft directly is deprecated! Use SetReadyTimeLeft instead!");

    // GetAwayTime is a percentage applied to the retreat time: 5000 * 50 / 100 = 2500. Passing
    // false in onD skips the scaling and gives the full 5000.
    GetAwayTime = 50;
    CallScriptHook("onC");
    EXPECT_EQ(TurnTimeLeft, 2500);
    CallScriptHook("onD");
    EXPECT_EQ(TurnTimeLeft, 5000);
    EXPECT_TRUE(RetreatTimeRunning);
}

TEST_F(ScriptingTest, GameInitExchangesTheSchemeAndTakesItBack) {
    GameFlags = 0x4;
    TurnTime = 45000;
    MinesTime = 3000;
    Seed = "before";
    Theme.clear();
    // The hook first records what the engine published and then overwrites it with awkward values:
    // nil, a fraction, a number as a string, and a Goals text longer than the 255 characters of a
    // short string. After the hook the engine reads the globals back into its own variables.
    Run("function onGameInit() "
        "  published = GameFlags .. ' ' .. TurnTime .. ' ' .. MinesTime .. ' ' .. Seed .. ' ' .. AmmoTypeMax "
        "  GameFlags = nil  TurnTime = 60000.7  MinesTime = '1500'  Seed = 'after' "
        "  Goals = string.rep('g', 300) "
        "end");
    RunGameInit();
    EXPECT_EQ(GameFlags, 0x4u) << "nothing happens before a script was loaded";
    EXPECT_EQ(GetLuaGlobalString("published"), "");

    ScriptActive = true;
    RunGameInit();
    EXPECT_EQ(GetLuaGlobalString("published"), "4 45000 3000 before 59");
    EXPECT_EQ(GameFlags, 0u) << "a global set to nil reads as 0";
    EXPECT_EQ(TurnTime, 60000u);
    EXPECT_EQ(MinesTime, 1500);
    EXPECT_EQ(Seed, "after");
    EXPECT_EQ(Goals, std::string(300, 'g'));
    EXPECT_EQ(GetLuaGlobalInteger("TeamsCount"), 0);
}

// The scripted ammo store ---------------------------------------------------------------------

TEST_F(ScriptingTest, SetAmmoWritesAllFourDigitsOrNone) {
    // The count is reduced to its low byte before the range check, so 257 is stored as 1 while 266
    // becomes 10 and is refused. Counts and delays go up to 9, probabilities and crate numbers up
    // to 8. A crate number left out is stored as 1, which is the last digit of "3211" and "1001".
    const struct {
        const char* Call;
        const char* Digits;  // counts, probability, delay and crate digits of the bazooka; "" for none
    } Cases[] = {
        {"SetAmmo(amBazooka, 3, 2, 1)", "3211"},   {"SetAmmo(amBazooka, 9, 8, 9, 8)", "9898"},
        {"SetAmmo(amBazooka, 10, 0, 0)", ""},      {"SetAmmo(amBazooka, 266, 0, 0)", ""},
        {"SetAmmo(amBazooka, 257, 0, 0)", "1001"}, {"SetAmmo(amBazooka, 1, 9, 0)", ""},
        {"SetAmmo(amBazooka, 1, 0, 10)", ""},      {"SetAmmo(amBazooka, 1, 0, 0, 9)", ""},
        {"SetAmmo(amBazooka, -1, 0, 0)", ""},      {"SetAmmo(amBazooka + 0.7, 2, 2, 2, 2)", "2222"},
        {"SetAmmo(amNothing, 1, 1, 1)", ""},
    };
    const int32_t Bazooka = GetLuaGlobalInteger("amBazooka");
    ASSERT_GT(Bazooka, 0);
    // The digit strings have no place for amNothing, so type 1 sits at index 0.
    const size_t K = static_cast<size_t>(Bazooka - 1);
    for (const auto& C : Cases) {
        // Clearing fills the strings with zeros, so digits from the previous row can't hide a call
        // that wrote nothing.
        ClearScriptAmmoStore();
        Run(C.Call);
        const TScriptAmmoScheme& S = ScriptAmmoScheme;
        const std::string Got{S.Counts[K], S.Probabilities[K], S.Delays[K], S.Reinforcements[K]};
        EXPECT_EQ(Got, *C.Digits ? C.Digits : "0000") << C.Call;
        for (const std::string* Str : {&S.Counts, &S.Probabilities, &S.Delays, &S.Reinforcements}) {
            ASSERT_EQ(Str->size(), ScriptAmmoDigits);
            for (size_t P = 0; P < ScriptAmmoDigits; ++P)
                if (P != K) {
                    EXPECT_EQ(Str->at(P), '0') << C.Call << ": only the bazooka's digits change";
                }
        }
    }
    // Outside the two hooks the strings are not filled; the digits go nowhere.
    ResetScriptAmmoStore();
    Run("SetAmmo(amBazooka, 3, 2, 1)");
    EXPECT_TRUE(ScriptAmmoScheme.Counts.empty());
}

TEST_F(ScriptingTest, GetAmmoReadsTheSchemeAndPropertiesAndLaterDelaysCountFromTheClansTurns) {
    ResetAmmoProps();
    // An unlimited count is held as AMMO_INFINITE and not as a digit, so GetAmmo has to map it
    // back to 9.
    SchemeCounts[amGrenade] = static_cast<int32_t>(AMMO_INFINITE);
    SchemeCounts[amBazooka] = 3;
    AmmoProps[amBazooka].Probability = ProbabilityDigits[2];
    AmmoProps[amBazooka].SkipTurns = 4;
    AmmoProps[amBazooka].NumberInCrate = 2;
    AmmoProps[amMine].Probability = 7;  // no digit gives this weight
    const struct {
        const char* Call;
        const char* Values;
    } Cases[] = {
        {"GetAmmo(amGrenade)", "9"},  // unlimited reads back as the digit that asked for it
        {"GetAmmo(amBazooka)", "3 2 4 2"},
        {"GetAmmo(amMine)", "0 -1 0 1"},
        {"GetAmmo(60)", ""},  // an invalid type gives no values
    };
    for (const auto& C : Cases) {
        // The table constructor collects all values the call returns, including none at all.
        Run(std::string("values = {") + C.Call + "}");
        const std::string Got = Eval("table.concat(values, ' ')");
        // Just the beginning is compared, so a row can name fewer values than the call returns, as
        // the grenade row does. An empty expectation would match anything this way, hence the
        // separate check below.
        EXPECT_EQ(Got.substr(0, std::string(C.Values).size()), C.Values) << C.Call;
        if (std::string(C.Values).empty()) {
            EXPECT_EQ(Got, "") << C.Call;
        }
    }

    // Once a store exists a delay goes straight into the properties, counted from the active
    // clan's turns (less one when above 0); without an active team nothing changes.
    AmmoStoreCount = 1;
    // Clan and Team live on the stack, so ActiveTeam has to be reset to null before the test ends
    // or it would point at dead objects.
    TClan Clan;
    Clan.TurnsTaken = 5;
    TTeam Team;
    Team.Clan = &Clan;
    // The clan has taken 5 turns, which counts as 5 - 1 = 4. A delay of 3 therefore gives 7 and a
    // delay of 0 gives 4. The last row has no active team and expects the 4 left by the row before
    // it, so the order of the rows matters.
    const struct {
        PTeam Active;
        int Delay;
        uint32_t SkipTurns;
    } Delays[] = {{&Team, 3, 7}, {&Team, 0, 4}, {nullptr, 2, 4}};
    for (const auto& D : Delays) {
        ActiveTeam = D.Active;
        Run("SetAmmoDelay(amBazooka, " + std::to_string(D.Delay) + ")");
        EXPECT_EQ(AmmoProps[amBazooka].SkipTurns, D.SkipTurns) << D.Delay;
    }
    ActiveTeam = nullptr;
    AmmoStoreCount = 0;
    ResetAmmoProps();
}

TEST_F(ScriptingTest, NewAmmoStoreHookRunsOncePerUnitFromEmptyStrings) {
    InitTeamsModule();
    for (int I = 0; I < 2; ++I) {
        const PTeam Team = AddTeam(0xFF000000u);
        ASSERT_NE(Team, nullptr);
        Team->HedgehogCount = 3;
    }
    ScriptActive = true;
    // The hook records its arguments and uses the number of the call as the grenade count, so each
    // store can be traced to the call that filled it. The second argument is the hedgehog's index,
    // or -1 when the whole team shares one store.
    Run("calls = {} function onNewAmmoStore(a, b) "
        "  calls[#calls + 1] = a .. ',' .. b "
        "  SetAmmo(amGrenade, #calls, 0, 0) end");
    const struct {
        uint32_t Flags;
        const char* Calls;
        uint32_t Stores;
        uint32_t LastHogStore;  // the store of the second team's third hedgehog
    } Cases[] = {
        {0x400000, "0,0 0,1 0,2 1,0 1,1 1,2", 6, 5},  // one store per hedgehog
        {0, "0,-1 1,-1", 2, 1},                       // one per team
    };
    for (const auto& C : Cases) {
        GameFlags = C.Flags;
        InitAmmoModule();
        // Emptying the list restarts the numbering at 1 for each row; otherwise the grenade counts
        // would carry on from the row before.
        Run("calls = {}");
        testing::internal::CaptureStderr();
        BuildScriptAmmoStores();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(Eval("table.concat(calls, ' ')"), C.Calls);
        EXPECT_EQ(AmmoStoreCount, C.Stores);
        // Stores are numbered in the order of the calls. With one per hedgehog, the second team's
        // third hedgehog comes after three of the first team and two of its own, so its store is 3
        // + 2 = 5. With one per team, it shares store 1.
        EXPECT_EQ(TeamSlots[1]->Hedgehogs[2].AmmoStoreIndex, C.LastHogStore);
        // The store of the last call holds that call's grenade count.
        EXPECT_EQ(StoreInitialCounts[C.Stores - 1][amGrenade], static_cast<int32_t>(C.Stores));
        FreeAmmoModule();
        // The last call's strings hold only its own digit.
        const int32_t Grenade = GetLuaGlobalInteger("amGrenade");
        EXPECT_EQ(std::count(ScriptAmmoScheme.Counts.begin(), ScriptAmmoScheme.Counts.end(), '0'),
                  long(ScriptAmmoDigits) - 1);
        EXPECT_NE(ScriptAmmoScheme.Counts[size_t(Grenade - 1)], '0');
    }
    FreeTeamsModule();
}

// Loading and the checksum -------------------------------------------------------------------

class ScriptLoadTest : public ScriptingTest {
  protected:
    // The process id keeps test processes that run at the same time from writing into each other's
    // folder.
    fs::path Root = fs::temp_directory_path() / ("zb_script_load_" + std::to_string(getpid()));

    void SetUp() override {
        ScriptingTest::SetUp();
        fs::create_directories(Root / "data");
        fs::create_directories(Root / "user");
    }
    void TearDown() override {
        // The data layer is released before its folders are deleted, and the scripting host goes
        // last, the reverse of the setup.
        DataLayerFree();
        fs::remove_all(Root);
        ScriptingTest::TearDown();
    }
    void Write(const std::string& Name, const std::string& Text) {
        fs::create_directories((Root / "data" / Name).parent_path());
        // Binary mode and the stream operator for std::string keep "\r\n" and zero bytes as
        // written, which the checksum and binary chunk tests depend on.
        std::ofstream(Root / "data" / Name, std::ios::binary) << Text;
    }
    void Mount() { DataLayerInit((Root / "data").c_str(), (Root / "user").c_str()); }

    // DesyncChecksum after loading Name from 0 with the seed given.
    uint32_t Checksum(const std::string& Name, const std::string& SeedText = "seed") {
        Seed = SeedText;
        // Loading a script changes the existing checksum instead of replacing it, so each
        // measurement has to start from 0 to be comparable.
        DesyncChecksum = 0;
        testing::internal::CaptureStderr();
        // EXPECT is used because gtest's ASSERT macros need a function that returns void.
        EXPECT_TRUE(LoadScript(Name, true)) << Name;
        testing::internal::GetCapturedStderr();
        return DesyncChecksum;
    }
};

TEST_F(ScriptLoadTest, ChecksumIgnoresBlanksCommentsDashesAndNonAscii) {
    // A change reaches the checksum through the generator's lags, so some text follows each one.
    const std::string Tail = "local t = {alpha = 1, beta = 2, gamma = 3, delta = 4, epsilon = 5}\n";
    const std::string Base = "x = 1\nfunction f(a) return a * 2 end\ns = \"ab\"\n" + Tail;
    // base.lua is listed again to show that loading the same script twice gives the same value.
    // The dash row turns 1 into -1 and still matches, because dashes are left out. In the last row
    // the literal is split before "b", as the hex escape \xA9 would otherwise take the letter in
    // as another digit.
    const std::vector<std::pair<std::string, std::string>> Same = {
        {"base.lua", Base},
        {"blanks.lua", "x=1\r\n\n  function   f( a )\treturn a*2   end s=\"ab\"" + Tail},
        {"comments.lua", "-- heading\nx = 1 -- one\nfunction f(a) return a * 2 end\ns = \"ab\" -- ab\n" + Tail},
        {"dashes.lua", "x = -1\nfunction f(a) return a * 2 end\ns = \"a-b\"\n" + Tail},
        {"latin.lua",
         "x = 1\nfunction f(a) return a * 2 end\ns = \"a\xC3\xA9"
         "b\"\n" +
             Tail},
    };
    const std::vector<std::pair<std::string, std::string>> Different = {
        {"changed.lua", "x = 2\nfunction f(a) return a * 2 end\ns = \"ab\"\n" + Tail},
        // A comment ends at "[": the body of a block comment counts as text.
        {"block.lua", "--[[ note ]]\nx = 1\nfunction f(a) return a * 2 end\ns = \"ab\"\n" + Tail},
    };
    for (const auto& [Name, Text] : Same) Write(Name, Text);
    for (const auto& [Name, Text] : Different) Write(Name, Text);
    Mount();
    const uint32_t Expected = Checksum("base.lua");
    EXPECT_NE(Expected, 0u);
    for (const auto& [Name, Text] : Same) EXPECT_EQ(Checksum(Name), Expected) << Name;
    for (const auto& [Name, Text] : Different) EXPECT_NE(Checksum(Name), Expected) << Name;
    // The seed takes part in the checksum, but just the portion before "|": "seed|after the bar"
    // gives the same value as "seed".
    EXPECT_NE(Checksum("base.lua", "other seed"), Expected);
    EXPECT_EQ(Checksum("base.lua", "seed|after the bar"), Expected);
}

TEST_F(ScriptLoadTest, ATinyScriptGivesItsPinnedChecksum) {
    // The value a peer with the same seed and script must reach bit for bit: the visible
    // characters "x=1" and "y=x", each mixed into the generator seeded from "seed".
    Write("tiny.lua", "x = 1\ny = x -- a note\n");
    Mount();
    EXPECT_EQ(Checksum("tiny.lua"), 46619851u);
}

TEST_F(ScriptLoadTest, LongScriptsAreChecksummedBlockByBlock) {
    // Each block starts from the freshly seeded generator: two blocks of equal text cancel out.
    const std::string Block = "y=1" + std::string(1021, ' ');
    // The text "y=1" plus 1021 blanks must be exactly one block. With any other size the copies
    // would not line up with the block borders, and the cancelling below would fail.
    ASSERT_EQ(Block.size(), 1024u);
    Write("one.lua", Block);
    Write("two.lua", Block + Block);
    Write("three.lua", Block + Block + Block);
    Mount();
    EXPECT_EQ(Checksum("two.lua"), 0u);
    // With three equal blocks the first two cancel and the third remains, which equals the
    // checksum of a single block.
    EXPECT_EQ(Checksum("three.lua"), Checksum("one.lua"));
}

TEST_F(ScriptLoadTest, LocaleDataLeavesTheChecksumUntilItHoldsMore) {
    // Parentheses, digits and "#" appear here, but inside quoted strings and a comment, so the
    // file still counts as pure data. The second file has a call outside quotes, and that is
    // enough to bring it into the checksum.
    Write("Locale/data.lua", "t = {[\"key one\"] = \"value (1) + #\", [\"k\"] = \"v\"}\n-- f(x)\n");
    Write("Locale/code.lua", "t = {}\nprint(1)\n");
    Mount();
    // Starting from a value other than 0 tells an untouched checksum apart from one that was
    // reset.
    DesyncChecksum = 12345;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(LoadScript("Locale/data.lua", true));
    EXPECT_EQ(DesyncChecksum, 12345u);
    EXPECT_TRUE(LoadScript("Locale/code.lua", true));
    testing::internal::GetCapturedStderr();
    EXPECT_NE(DesyncChecksum, 12345u);
}

TEST_F(ScriptLoadTest, LoadingReportsAndRefuses) {
    Write("good.lua", "loaded = (loaded or 0) + 1\nerror('fails at run time')\n");
    Write("bad.lua", "x = = 1\n");
    // The text starts with the signature of a precompiled Lua chunk. The length 9 is given because
    // the header contains a zero byte.
    Write("binary.lua", std::string("\x1bLuaQ\0\x01\x04\x08", 9) + std::string(20, '\0'));
    Mount();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(LoadScript("good.lua", true));
    // With false the script is optional, so its absence returns false and writes no line; it
    // doesn't appear in the expected output.
    EXPECT_FALSE(LoadScript("missing.lua", false));
    EXPECT_FALSE(LoadScript("bad.lua", true));
    EXPECT_FALSE(LoadScript("binary.lua", true));
    EXPECT_FALSE(LoadScript("../good.lua", false));
    const std::vector<std::string> Out = Lines(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(ScriptActive);
    EXPECT_EQ(GetLuaGlobalInteger("loaded"), 1) << "a failing main chunk still counts as loaded";
    // The whole list is compared, so extra lines would fail too. The run-time error of good.lua
    // has no line of its own here, and error 3 is Lua's status for a syntax error, which the
    // refused binary chunk reports as well.
    const std::vector<std::string> Expected = {
        "Lua: good.lua loaded",
        "LUA ERROR: Failed to load bad.lua(error 3)",
        "LUA ERROR: [string \"//bad.lua\"]:1: unexpected symbol near '='",
        "LUA ERROR: Failed to load binary.lua(error 3)",
        "LUA ERROR: binary chunks are not accepted",
        "LUA ERROR: Script name refused: \"../good.lua\"",
    };
    EXPECT_EQ(Out, Expected);
    EXPECT_EQ(lua_gettop(LuaState), 0);

    // From a script, the loader's reports carry the caller's place, and the result is a boolean.
    const std::vector<std::string> FromScript =
        Run("r1 = ZanborScriptLoad('missing.lua', false)\n"
            "r2 = ZanborScriptLoad('good.lua', nil)\n"
            "r3 = ZanborScriptLoad()\n");
    // A nil result would show as "nil" in this text, so the comparison proves real booleans, even
    // from the call without parameters.
    EXPECT_EQ(Eval("tostring(r1) .. tostring(r2) .. tostring(r3)"), "falsetruefalse");
    // The first line reports good.lua as loaded, and the other two are the count error and its
    // syntax. The optional missing.lua adds none.
    ASSERT_EQ(FromScript.size(), 3u);
    EXPECT_EQ(FromScript[1],
              "LUA ERROR: [ ... //unit.lua:3]: ZanborScriptLoad: Wrong number of parameters! (is: 0, should be: "
              "either 1 or 2)");
}

TEST_F(ScriptLoadTest, AScriptBringsItsPackage) {
    // Scripts/pkg.lua mounts Scripts/pkg.zbp, whose files are then found at the root.
    Write("Scripts/pkg.zbp", coretest::MakeZip({{"inner.lua", "inner = 1\n"}}));
    // The inner script is requested while pkg.lua itself is running, so this works only if the
    // package is mounted before the main chunk starts.
    Write("Scripts/pkg.lua", "found = ZanborScriptLoad('inner.lua', false)\n");
    Write("Scripts/alone.lua", "x = 1\n");
    Mount();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(LoadScript("inner.lua", false)) << "not there before the script is loaded";
    EXPECT_TRUE(LoadScript("Scripts/alone.lua", true)) << "a script without a package loads as well";
    EXPECT_TRUE(LoadScript("Scripts/pkg.lua", true));
    testing::internal::GetCapturedStderr();
    // "true" is the result of the nested load, and "1" shows that the packaged script really ran
    // and set its global.
    EXPECT_EQ(Eval("tostring(found) .. inner"), "true1");
}

using ScriptLoadDeathTest = ScriptLoadTest;

TEST_F(ScriptLoadDeathTest, AMissingRequiredScriptIsFatal) {
    Mount();
    // EXPECT_EXIT runs the statement in a child process, so the fatal exit doesn't end the test
    // program. The predicate asks for a normal exit with a nonzero status, which rules out death
    // by a signal. The call leaves out the second parameter, so the script counts as required.
    EXPECT_EXIT(
        luaL_dostring(LuaState, "ZanborScriptLoad('nope.lua')"),
        [](int Status) { return WIFEXITED(Status) && WEXITSTATUS(Status) != 0; }, "Script not found: nope.lua");
}

}  // namespace
