0ZanborScriptLoad("fuzz.lua")
