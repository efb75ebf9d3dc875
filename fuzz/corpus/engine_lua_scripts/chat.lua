2x = loadstring(string.char(27) .. "LuaQ") ParseCommand("probe\0x") WriteLnToConsole(string.rep("a", 400))
