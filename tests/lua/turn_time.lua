-- The turn clock as scripts set it: a direct write is taken with a warning, SetTurnTimeLeft
-- clamps and wins over a direct write in the same hook, and takes effect when the hook returns.
ZanborScriptLoad("checks.lua")

function onGameInit()
    Theme = "Nature"
    TurnTimeLeft = 5000
end

function onParameters() end

function onGameStart()
    check(TurnTimeLeft == 5000, "the direct write was taken (is " .. TurnTimeLeft .. ")")
    SetTurnTimeLeft(1e12)
    TurnTimeLeft = 7000
    check(TurnTimeLeft == 7000, "no effect before the hook returns")
    ParseCommand("scriptparam a")
    check(TurnTimeLeft == 2147483646, "1e12 clamps to MAX_TURN_TIME (is " .. TurnTimeLeft .. ")")
    SetTurnTimeLeft(-5)
    ParseCommand("scriptparam b")
    check(TurnTimeLeft == 0, "-5 clamps to 0 (is " .. TurnTimeLeft .. ")")
    SetReadyTimeLeft(0 / 0)
    ParseCommand("scriptparam c")
    check(ReadyTimeLeft == 0, "NaN reads as 0 (is " .. ReadyTimeLeft .. ")")
    EndLuaTest(TEST_SUCCESSFUL)
end
