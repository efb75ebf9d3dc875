ZanborScriptLoad("nope.lua")
EndLuaTest(TEST_SUCCESSFUL)
