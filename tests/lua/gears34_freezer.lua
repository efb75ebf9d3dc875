-- The freezer as a script sees it: its 1000 units of fuel last 10 seconds of firing, one unit every
-- 10 ticks, or 40 seconds of aiming, one unit every 40 ticks.
ZanborScriptLoad("gears34_common.lua")

-- A freezer that ends does not end the turn, and the turn outlasts the longer freezer.
addedGameFlags = gfInfAttack
local setUpTeams = onGameInit
function onGameInit()
    setUpTeams()
    TurnTime = 100000
end

-- The key held on the freezer (none: firing) and the ticks its fuel lasts, less up to one pace
-- as the game clock first reaches a multiple of it.
local guns = {
    {name = "firing", keys = 0, lasts = 10000, pace = 10},
    {name = "aiming", keys = gmUp, lasts = 40000, pace = 40},
}

local hog, left = nil, #guns

function onFirstTurn()
    check(not TestRectForObstacle(1970, 100, 2030, 200, true), "open air")
    hog = CurrentHedgehog
    -- Held in the air and aimed straight up, so that the beam finds nothing to freeze.
    placeAtRest(hog, 2000, 150)
    SetGearValues(hog, 0)
    for _, g in ipairs(guns) do
        g.uid = AddGear(2000, 150, gtIceGun, 0, 0, 0, 0)
        eq(GetHealth(g.uid), 1000, g.name .. ": a full tank")
    end
end

function onGearDelete(uid)
    for _, g in ipairs(guns) do
        if g.uid == uid then
            within(ticks, g.lasts - g.pace, g.lasts, g.name .. ": ticks the fuel lasts")
            left = left - 1
        end
    end
end

function onTurnTick(t)
    if left == 0 then EndLuaTest(TEST_SUCCESSFUL) end
    placeAtRest(hog, 2000, 150)
    for _, g in ipairs(guns) do
        if GetGearType(g.uid) == gtIceGun then SetGearMessage(g.uid, g.keys) end
    end
    check(t < 45000, "both freezers are empty by tick 45000")
end
