// The script sandbox on the real Lua state: the pattern functions give what Lua 5.1's own give,
// the instruction budget and the memory limit end a call with a Lua error the engine reports,
// and the engine's own global accesses survive a hostile globals table.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "core/commands.h"
#include "core/variables.h"
#include "lua_chunk.h"
#include "scripting/lua_args.h"
#include "scripting/lua_host.h"
#include "scripting/lua_sandbox.h"

namespace {

using scripttest::Lines;

// Every result of Expression, or the error it raised, as one line of text.
constexpr const char* Describe =
    "local function show(ok, ...)\n"
    "  if not ok then return 'error: ' .. tostring((...)) end\n"
    "  local out = {}\n"
    "  for i = 1, select('#', ...) do\n"
    "    local v = select(i, ...)\n"
    "    out[#out + 1] = type(v) == 'string' and string.format('%q', v) or tostring(v)\n"
    "  end\n"
    "  return table.concat(out, ', ')\n"
    "end\n";

std::string Evaluate(lua_State* L, const std::string& Expression) {
    const std::string Chunk = std::string(Describe) + "return show(pcall(function() return " + Expression + " end))";
    // Reached when the chunk does not compile or show itself fails; an error raised by Expression
    // is caught by the inner pcall and arrives as a normal result.
    if (luaL_loadbuffer(L, Chunk.data(), Chunk.size(), "=case") != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        std::string Message = lua_tostring(L, -1);
        lua_pop(L, 1);
        return "chunk failed: " + Message;
    }
    // The text belongs to Lua and may be collected once it is off the stack, so it is copied
    // before the pop.
    std::string Result = lua_tostring(L, -1);
    lua_pop(L, 1);
    return Result;
}

// Sets up the engine's real Lua state with scripts active, so that hooks are called. The tests
// change the script limits, and TearDown puts the defaults back so that a small budget or memory
// limit does not carry over to the next test.
class SandboxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PreInitVariables();
        InitVariables();
        InitCommandModule();
        InitScripting();
        ASSERT_NE(LuaState, nullptr);
        ScriptActive = true;
    }
    void TearDown() override {
        FreeScripting();
        FreeCommandModule();
        SetScriptLimits(DefaultScriptInstructionBudget, DefaultScriptMemoryLimit);
    }

    static std::vector<std::string> Run(const std::string& Code) { return scripttest::RunChunk(Code); }

    // The console lines of a hook call.
    static std::vector<std::string> CallHook(const char* Name) {
        // Console lines are read from stderr. Google Test allows one stderr capture at a time, so
        // this must not be called while another is open.
        testing::internal::CaptureStderr();
        CallScriptHook(Name);
        return Lines(testing::internal::GetCapturedStderr());
    }
};

// Evaluates each expression in the engine's state and in a plain one and compares the text, error
// messages included. No expected results are written down, so a new case needs just its
// expression. It must not return a table or function, whose printed address would differ between
// the two states.
TEST_F(SandboxTest, PatternFunctionsGiveWhatTheLibraryGives) {
    lua_State* Library = luaL_newstate();
    ASSERT_NE(Library, nullptr);
    luaL_openlibs(Library);
    // The doubled backslashes reach Lua as escapes. Positions may be negative or out of range: in
    // 'hello' a start of -2 means position 4, where 'l' is found, and -100 falls back to the
    // start.
    const char* const Cases[] = {
        // find: plain and by pattern, positions, anchors, captures
        "string.find('hello world', 'o w')",
        "string.find('hello world', 'o', 6)",
        "string.find('hello', 'l', -2)",
        "string.find('hello', 'l', -100)",
        "string.find('abc', '', 10)",
        "string.find('abc', 'b', 0)",
        "string.find('a.b', '.', 1, true)",
        "string.find('a+b', '+', 1, true)",
        "string.find('a+b', 'a+b')",
        "string.find('aaab', '^a+')",
        "string.find('baaa', '^a+')",
        "string.find('abc', 'c$')",
        "string.find('ab$c', 'b$c')",
        "string.find('key = value', '(%w+)%s*=%s*(%w+)')",
        "string.find('abc', '()b()')",
        "string.find('a\\0b', '\\0', 1, true)",
        "string.find('a\\0b', '%z')",
        "string.find('x', 'x\\0y')",
        // match: classes, their complements, sets and ranges
        "string.match('  hello123  ', '%a+')",
        "string.match('hello123', '%d+')",
        "string.match('Hello World', '%u%l+')",
        "string.match('a1_B2', '[%w_]+')",
        "string.match('abc-def', '[^-]+$')",
        "string.match('x]y', '[]]')",
        "string.match('x]y', '[%]]')",
        "string.match('2024-01-15', '(%d+)-(%d+)-(%d+)')",
        "string.match('ff0A', '%x+')",
        "string.match('a,b;c', '%p')",
        "string.match('tab\\there', '%s')",
        "string.match('\\1\\2abc', '%c+')",
        "string.match('ABCdef', '%U+')",
        "string.match('abc', '[a-]')",
        "string.match('-', '[a-]')",
        "string.match('m', '[a-z]')",
        "string.match('M', '[^a-z]')",
        "string.match('aaa', 'a-')",
        "string.match('aaab', 'a-b')",
        "string.match('aaa', 'a*')",
        "string.match('', 'a*')",
        "string.match('ab', 'a?b')",
        "string.match('b', 'a?b')",
        "string.match('[[x]]', '%[(.-)%]')",
        // balanced pairs, frontiers, back references, position captures
        "string.match('f(a(b)c) d', '%b()')",
        "string.match('(((', '%b()')",
        "string.match('THE (quick) fox', '%f[%a]%a+', 5)",
        "string.match('the end', '%f[%a]%a+$')",
        "string.match('hello hello', '(%a+) %1')",
        "string.match('say \"hi\" ok', '([\"\\'])(.-)%1')",
        "string.match('abc', '()')",
        "string.match('abc', '()c()')",
        "string.match('abc', '(a)(b)(c)')",
        "string.match('ab', '((a)(b))')",
        // gmatch
        "(function() local r = {} for w in string.gmatch('one two  three', '%a+') do r[#r + 1] = w end "
        "return table.concat(r, '|') end)()",
        "(function() local r = {} for k, v in string.gmatch('a=1, b=2', '(%w+)=(%w+)') do r[#r + 1] = k .. v end "
        "return table.concat(r, '|') end)()",
        "(function() local n = 0 for _ in string.gmatch('abc', '') do n = n + 1 end return n end)()",
        "(function() local r = {} for p in string.gmatch('abc', '()') do r[#r + 1] = p end "
        "return table.concat(r, '|') end)()",
        "(function() local r = {} for w in string.gmatch('^a^b', '^.') do r[#r + 1] = w end "
        "return table.concat(r, '|') end)()",
        // gsub: strings with %0 and captures, tables, functions, limits, anchors, empty matches
        "string.gsub('hello world', 'o', '0')",
        "string.gsub('hello world', '(%w+)', '<%1>')",
        "string.gsub('hello', '', '-')",
        "string.gsub('abc', '%w', '%0%0')",
        "string.gsub('abc', 'b', '%%')",
        "string.gsub('abc', 'b', 'x%')",
        "string.gsub('abc', '%w', 'x', 2)",
        "string.gsub('aaa', '^a', 'b')",
        "string.gsub('$name is $age', '%$(%w+)', {name = 'Ann', age = 7})",
        "string.gsub('$x $y', '%$(%w+)', {x = false})",
        "string.gsub('1 2 3', '%d', function(d) return d * 2 end)",
        "string.gsub('a b', '%a', function() end)",
        "string.gsub('abc', '()', '%1')",
        "string.gsub('abc', 'b', 5)",
        "string.gsub('x', 'x', '%2')",
        "string.gsub('abc', '(b)', '[%1%1]')",
        "string.gsub('a b', '%a', function() return {} end)",
        "string.gsub('abc', 'b', true)",
        // method calls and the errors the library raises
        "('abc'):find('b')",
        "('abc'):gsub('b', 'x')",
        "string.find('abc', '%')",
        "string.find('abc', '[a')",
        "string.find('abc', '(a')",
        "string.find('abc', 'a)')",
        "string.find('abc', '%1')",
        "string.find('abc', '%b')",
        "string.find('abc', '%fa')",
        "string.match('abc', '((((((((((((((((((((((((((((((((((a))))))))))))))))))))))))))))))))')",
        "string.find({}, 'a')",
        "string.gsub('abc', 'a')",
    };
    // EXPECT carries on after a mismatch, so one run lists all differing cases and the plain state
    // is closed in the end.
    for (const char* Case : Cases) EXPECT_EQ(Evaluate(LuaState, Case), Evaluate(Library, Case)) << Case;
    lua_close(Library);
}

// Three hooks would run on in different ways and must each stop with one line that names the hook.
// A fourth then shows that the used-up budget does not carry over.
TEST_F(SandboxTest, TheBudgetEndsAHookAndNamesIt) {
    SetScriptLimits(1000000, DefaultScriptMemoryLimit);
    // onCatch puts its endless loop inside pcall within another loop, so an error that pcall could
    // hold back would never end it. onMatch is a single library call in which sixty optional
    // letters before sixty required ones give about 2^60 ways to try. Lua's instruction count does
    // not advance inside a C function, so the matcher's own work has to be charged to the budget.
    Run("function onSpin() local n = 0 while true do n = n + 1 end end\n"
        "function onCatch() while true do pcall(function() while true do end end) end end\n"
        "function onMatch() return string.find(('a'):rep(60), ('a?'):rep(60) .. ('a'):rep(60)) end\n"
        "function onQuick() calls = (calls or 0) + 1 end");
    for (const char* Hook : {"onSpin", "onCatch", "onMatch"}) {
        const std::vector<std::string> Out = CallHook(Hook);
        ASSERT_EQ(Out.size(), 1u) << Hook;
        EXPECT_EQ(Out[0],
                  "LUA ERROR: Error while calling " + std::string(Hook) + ": instruction budget exceeded in " + Hook);
    }
    // Every call starts with a budget of its own.
    EXPECT_TRUE(CallHook("onQuick").empty());
    // The counter starts out nil, so 1 means that the short hook ran to its end exactly once.
    EXPECT_EQ(GetLuaGlobalInteger("calls"), 1);
    // Stopped calls must leave the stack as they found it; leftovers would pile up with each
    // failing hook.
    EXPECT_EQ(lua_gettop(LuaState), 0);
}

TEST_F(SandboxTest, TheMemoryLimitEndsAHookAndTheGarbageGoes) {
    // The limit is 8 MiB, with the budget left at its default so that memory is what runs out.
    SetScriptLimits(DefaultScriptInstructionBudget, size_t(8) << 20);
    // The tables stay reachable through t, so collecting cannot make room. Ten million of them
    // pass 8388608 bytes even at one byte each.
    Run("function onGrow() local t = {} for i = 1, 1e7 do t[i] = {} end end");
    const std::vector<std::string> Out = CallHook("onGrow");
    ASSERT_EQ(Out.size(), 1u);
    EXPECT_EQ(Out[0], "LUA ERROR: Error while calling onGrow: not enough memory");
    // The error has ended the hook, so its table is no longer reachable. A full collection must
    // bring the count below 2 MiB, which also shows that freed memory is subtracted again.
    lua_gc(LuaState, LUA_GCCOLLECT, 0);
    EXPECT_LT(ScriptMemoryInUse(), size_t(2) << 20);
    // The engine's own writes are never refused, even by a full state.
    SetLuaGlobalString("Probe", std::string(200, 'x'));
    EXPECT_EQ(GetLuaGlobalString("Probe").size(), 200u);
}

TEST_F(SandboxTest, TheEngineReadsAndWritesGlobalsRawUnderAHostileMetatable) {
    // The hook is defined before the metatable is set, because afterwards the assignment of a new
    // global would itself reach the __newindex handler. From then on an ordinary access to a
    // missing global raises an error.
    Run("function onProbe(a) seen = a end\n"
        "setmetatable(_G, {__index = error, __newindex = error})");
    // Fresh does not exist yet, so an ordinary write would reach the handler; a raw one stores the
    // value without asking it.
    SetLuaGlobalInteger("Fresh", 7);
    EXPECT_EQ(GetLuaGlobalInteger("Fresh"), 7);
    // A missing global reads as 0 or as an empty string, with no error raised in between.
    EXPECT_EQ(GetLuaGlobalInteger("Missing"), 0);
    EXPECT_EQ(GetLuaGlobalString("Missing"), "");
    EXPECT_FALSE(ScriptHookDefined("onMissing"));
    // A hook that is not defined is passed over without a console line, even though an ordinary
    // lookup of its name would raise an error.
    const std::vector<std::string> Out = CallHook("onMissing");
    EXPECT_TRUE(Out.empty());
    // The hook's own write of a new global meets the script's handler.
    testing::internal::CaptureStderr();
    // The hook is found and called, but its body follows the script's own rules: seen is a new
    // global, so the assignment raises an error and the engine reports it.
    CallScriptHook1("onProbe", 5);
    const std::vector<std::string> HookOut = Lines(testing::internal::GetCapturedStderr());
    ASSERT_EQ(HookOut.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this compares the
    // beginning of the line and leaves the handler's own text open.
    EXPECT_EQ(HookOut[0].rfind("LUA ERROR: Error while calling onProbe: ", 0), 0u) << HookOut[0];
    EXPECT_EQ(lua_gettop(LuaState), 0);
}

// The precompiled chunk is made in a separate plain state, so the test does not depend on which
// functions the sandbox offers.
TEST_F(SandboxTest, TheChatLineRunsTextButRefusesAPrecompiledChunk) {
    lua_State* Library = luaL_newstate();
    ASSERT_NE(Library, nullptr);
    luaL_openlibs(Library);
    const std::string Dump = "return string.dump(function() ran = 'binary' end)";
    ASSERT_EQ(luaL_loadbuffer(Library, Dump.data(), Dump.size(), "=dump"), 0);
    ASSERT_EQ(lua_pcall(Library, 0, 1, 0), 0);
    size_t Len = 0;
    // Bytecode contains zero bytes, so the length is fetched along with the pointer. The copy is
    // made before lua_close frees the memory behind it.
    const char* Bytes = lua_tolstring(Library, -1, &Len);
    const std::string Binary(Bytes, Len);
    lua_close(Library);

    testing::internal::CaptureStderr();
    ParseLuaInput(Binary);
    // Appends to ran instead of setting it. Had the precompiled chunk run, the result would be
    // 'binarytext'; 'text' alone shows that it was refused and that the next line still works.
    ParseLuaInput("ran = (ran or '') .. 'text'");
    // Ends the capture; the text is dropped because the test judges by the global alone.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(GetLuaGlobalString("ran"), "text");
}

TEST_F(SandboxTest, ScriptsGetNoProxiesAndABoundedCollector) {
    EXPECT_EQ(Evaluate(LuaState, "newproxy"), "nil");
    // The collector calls return the previous setting, so the second call shows what the first one
    // stored: a pause of 0 was raised to 100. It also puts the usual 200 back.
    EXPECT_EQ(Evaluate(LuaState, "collectgarbage('setpause', 0), collectgarbage('setpause', 200)"), "200, 100");
    // The same way of reading back shows that a step multiplier of 1e9 was held to 1000.
    EXPECT_EQ(Evaluate(LuaState, "collectgarbage('setstepmul', 1e9), collectgarbage('setstepmul', 200)"), "200, 1000");
    EXPECT_EQ(Evaluate(LuaState, "type(collectgarbage('count')), collectgarbage('collect')"), "\"number\", 0");
    // The 10 in the expected text is the line of the expression after the nine lines of Describe,
    // so adding a line there changes this message.
    EXPECT_EQ(Evaluate(LuaState, "collectgarbage('nope')"),
              "error: case:10: bad argument #1 to 'collectgarbage' (invalid option 'nope')");
    // A huge count of an empty string needs no memory and gives an empty string, as does a
    // negative count.
    EXPECT_EQ(Evaluate(LuaState, "string.rep('ab', 3), string.rep('', 2^31 - 1), string.rep('x', -1)"),
              "\"ababab\", \"\", \"\"");
}

}  // namespace
