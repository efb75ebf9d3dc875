-- The RC plane as a script sees it: flown by the hedgehog on turn into the land, it crashes with a
-- blast and a fan of 32 flames, none flying left, and leaves its hedgehog 1750 ticks to retreat.
ZanborScriptLoad("gears34_common.lua")

local shooter, plane, crashedAt
local flames = {}

local function hold()
    placeAtRest(shooter, 800, 300)
end

function onGearAdd(uid)
    if plane ~= nil and crashedAt == nil and GetGearType(uid) == gtFlame then
        flames[#flames + 1] = GetGearVelocity(uid)
    end
end

function onGearDelete(uid)
    if uid == plane then crashedAt = ticks end
end

function onFirstTurn()
    check(not TestRectForObstacle(770, 250, 830, 790, true), "open air")
    check(TestRectForObstacle(770, 830, 830, 900, true), "land below it")
    shooter = CurrentHedgehog
    hold()
    -- Aimed straight down.
    SetGearValues(shooter, 2048)
    plane = AddGear(800, 400, gtRCPlane, 0, 0, 250000, 0)
end

function onTurnTick(t)
    if crashedAt ~= nil then
        eq(#flames, 32, "flames of the crash")
        for i, dx in ipairs(flames) do check(dx >= 0, "flame " .. i .. " flies right or straight (" .. dx .. ")") end
        within(TurnTimeLeft, 1740, 1750, "turn time left to retreat")
        EndLuaTest(TEST_SUCCESSFUL)
    end
    hold()
    -- Flames of the tick in which the plane crashes only.
    flames = {}
    check(t < 5000, "the plane crashes by tick 5000")
end
