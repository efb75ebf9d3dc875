// Running Lua chunks in the engine's Lua state from the scripting tests, with the console lines
// they cause.
#pragma once

#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "scripting/lua_host.h"

namespace scripttest {

// The lines of Text that end in a line feed, without it.
inline std::vector<std::string> Lines(const std::string& Text) {
    std::vector<std::string> Result;
    size_t Start = 0;
    for (size_t End; (End = Text.find('\n', Start)) != std::string::npos; Start = End + 1)
        Result.push_back(Text.substr(Start, End - Start));
    return Result;
}

// Runs Code as a chunk named like a data-folder script; the console lines it caused. A chunk that
// does not load or run fails the test.
inline std::vector<std::string> RunChunk(const std::string& Code) {
    testing::internal::CaptureStderr();
    if (luaL_loadbuffer(LuaState, Code.data(), Code.size(), "//unit.lua") != 0 || lua_pcall(LuaState, 0, 0, 0) != 0) {
        const std::string Message = lua_tostring(LuaState, -1);
        lua_pop(LuaState, 1);
        testing::internal::GetCapturedStderr();
        ADD_FAILURE() << Message;
        return {};
    }
    return Lines(testing::internal::GetCapturedStderr());
}

}  // namespace scripttest
