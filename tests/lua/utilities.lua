ZanborScriptLoad("checks.lua")

local cases = {
    {band(6, 3), 2, "band(6, 3)"},
    {bor(6, 3), 7, "bor(6, 3)"},
    {bnot(5), -6, "bnot(5)"},
    {bnot(0), -1, "bnot(0)"},
    {div(-7, 2), -3, "div(-7, 2)"},
    {band(6.9, 3), 2, "band(6.9, 3)"},
    {band("6", 3), 2, "band of a numeric string"},
    {band({}, 3), 0, "band of a table"},
    {band(0 / 0, 3), 0, "band of NaN"},
    {band(math.huge, 1), 1, "band of infinity saturates"},
    {GetInputMask(), 4294967295, "GetInputMask by default"},
}
for _, c in ipairs(cases) do
    check(c[1] == c[2], c[3] .. " = " .. tostring(c[2]) .. " (is " .. tostring(c[1]) .. ")")
end
SetInputMask(-1)
check(GetInputMask() == 4294967295, "GetInputMask after SetInputMask(-1)")
SetInputMask(4294967295)
check(GetInputMask() == 4294967295, "GetInputMask after SetInputMask(4294967295)")
SetInputMask(2 ^ 32 + 5)
check(GetInputMask() == 5, "SetInputMask keeps the low 32 bits")

WriteLnToConsole("abc")
DeclareAchievement("maxKills", "Team A", "Beach", 7)
DeclareAchievement("skipped", "Team A", "", 7)
StartGhostPoints(2)
DumpPoint(-3, 4)
check(ZanborScriptLoad("nope.lua", false) == false, "ZanborScriptLoad of a missing optional script")
check(ZanborScriptLoad("helper.lua") == true, "ZanborScriptLoad of a script beside the test")
check(helperLoaded == true, "the helper's main chunk ran")
EndLuaTest(TEST_SUCCESSFUL)
