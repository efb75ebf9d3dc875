-- The jetpack as a script sees it: its 2000 units of fuel last 40 ticks of upward thrust or 200
-- of sideways thrust, and an empty tank never goes below 0.
ZanborScriptLoad("gears34_common.lua")

-- A jetpack that ends does not end the turn, so that both flights happen in the first one.
addedGameFlags = gfInfAttack

-- The keys held on alternate ticks and the ticks of thrust the tank lasts.
local flights = {
    {name = "up", keys = {gmUp, gmUp}, ticks = 40},
    {name = "sideways", keys = {gmLeft, gmRight}, ticks = 200},
}

local hog, at, jet, start

local function takeOff(t)
    local f = flights[at]
    -- Kept in the open air, at rest, every tick.
    placeAtRest(hog, 2000, 150)
    jet = AddGear(2000, 150, gtJetpack, 0, 0, 0, 0)
    eq(GetHealth(jet), 2000, f.name .. ": a full tank")
    start = t
end

function onFirstTurn()
    check(not TestRectForObstacle(1970, 100, 2030, 200, true), "open air to fly in")
    hog = CurrentHedgehog
    at = 1
    takeOff(0)
end

function onTurnTick(t)
    local f = flights[at]
    local burnt = t - start - 1
    placeAtRest(hog, 2000, 150)
    if burnt == f.ticks - 1 then
        check(GetHealth(jet) > 0, f.name .. ": fuel left before the last tick of thrust")
    elseif burnt == f.ticks then
        eq(GetHealth(jet), 0, f.name .. ": fuel after " .. f.ticks .. " ticks of thrust")
    elseif burnt == f.ticks + 2 then
        eq(GetHealth(jet), 0, f.name .. ": an empty tank stays at 0")
        SetGearMessage(jet, gmAttack)
        return
    elseif burnt == f.ticks + 3 then
        eq(GetGearType(jet), nil, f.name .. ": the attack key ends the flight")
        at = at + 1
        if flights[at] == nil then EndLuaTest(TEST_SUCCESSFUL) end
        takeOff(t)
        return
    end
    if burnt >= 0 then SetGearMessage(hog, f.keys[burnt % 2 + 1]) end
end
