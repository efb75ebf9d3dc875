-- A band across the whole 32-bit range is clamped like a position: the search ends at once.
ZanborScriptLoad("checks.lua")

function onGameInit()
    Theme = "Nature"
    AddTeam("A", 0xFF0000, "g", "f", "v")
    AddHog("A1", 0, 100, "NoHat")
    AddTeam("B", 0x0000FF, "g", "f", "v")
    AddHog("B1", 0, 100, "NoHat")
end

function onGameStart()
    local mine = AddGear(100, 100, gtMine, 0, 0, 0, 0)
    FindPlace(mine, true, -2^31, 2^31 - 1, true)
    EndLuaTest(TEST_SUCCESSFUL)
end
