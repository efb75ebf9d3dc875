ZanborScriptLoad("bad.lua")
EndLuaTest(TEST_SUCCESSFUL)
