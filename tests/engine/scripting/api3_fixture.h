// The Lua state over a small headless world (empty land, real gear list) for the tests of the
// game-flow, panel and sound, land and visual-gear API: runs chunks as a data-folder script and
// hands back the console lines they caused.
#pragma once

#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "lua_chunk.h"
#include "scripting/lua_host.h"
#include "support/gear_harness.h"

class Api3Test : public ::testing::Test {
  protected:
    void SetUp() override {
        gearharness::MakeWorld(1024, 512);
        ConfigPhaseOpen = true;
        InitScripting();
        ASSERT_NE(LuaState, nullptr);
    }
    void TearDown() override {
        FreeScripting();
        gearharness::FreeWorld();
    }

    // Runs Code as a chunk named like a data-folder script; the console lines it caused.
    static std::vector<std::string> Run(const std::string& Code) { return scripttest::RunChunk(Code); }

    // The values of a Lua expression list, as Lua prints them, joined by blanks.
    static std::string Eval(const std::string& Expressions) {
        Run("local r = {n = 0}\n"
            "local function keep(...) r.n = select('#', ...) for i = 1, r.n do r[i] = tostring((select(i, ...))) end "
            "end\n"
            "keep(" +
            Expressions +
            ")\n"
            "result = table.concat(r, ' ', 1, r.n)");
        return GetLuaGlobalString("result");
    }

    // The first console line of Code, which must report an error of the caller's chunk.
    static std::string FirstError(const std::string& Code) {
        const std::vector<std::string> Out = Run(Code);
        return Out.empty() ? std::string() : Out[0];
    }
    static std::string ErrorLine(const std::string& Text) { return "LUA ERROR: [ ... //unit.lua:1]: " + Text; }
};
