-- Land calls made in onGameInit, before the land is built: none may touch the land grids. The
-- test for obstacles answers as if the land were empty, and the game then starts.
ZanborScriptLoad("teams.lua")

function onGameInit()
    Theme = "Nature"
    addTeams({"Alpha"}, {"Bravo"})

    local obstacle = TestRectForObstacle(0, 0, 4095, 2047, false)
    WriteLnToConsole("obstacle before the land: " .. tostring(obstacle))
    AddPoint(100, 100, 10)
    AddPoint(200, 200)
    FlushPoints()
    SetWaterLine(100)
    AddGear(1000, 1000, gtGrenade, 0, 0, 0, 3000)
    SpawnHealthCrate(1000, 1000)
end

function onAmmoStoreInit()
    SetAmmo(amGrenade, 9, 0, 0, 1)
end

function onGameStart()
    WriteLnToConsole("game started")
    EndLuaTest(TEST_SUCCESSFUL)
end
