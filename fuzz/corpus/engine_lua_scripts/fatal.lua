0ZanborScriptLoad("missing.lua")
