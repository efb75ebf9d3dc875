-- The rope shot as a script sees it: the hook flies a pixel a tick while the attack key is held,
-- gives up past its reach of 450 pixels when it meets nothing, and at once when the key is let go.
ZanborScriptLoad("gears34_common.lua")

-- A shot that ends does not end the turn.
addedGameFlags = gfInfAttack

local hog, x0, y0
-- The ticks from the start of the shot to the key let go (nil: held) and of its flight.
local shots = {
    {flies = 451},
    {release = 200, flies = 200},
}
shots[1].at = 200
local shot = 1

function onGearDelete(uid)
    local s = shots[shot]
    if s ~= nil and uid == s.uid then
        s.goneAt = ticks
        s.hookY = GetY(uid)
    end
end

function onFirstTurn()
    check(not TestRectForObstacle(790, 250, 810, 790, true), "open air above the land")
    check(TestRectForObstacle(790, 800, 810, 900, true), "land to stand on")
    hog = CurrentHedgehog
    placeAtRest(hog, 800, 790)
end

function onTurnTick(t)
    local s = shots[shot]
    if s == nil then EndLuaTest(TEST_SUCCESSFUL) end
    local name = "shot " .. shot
    if t == s.at then
        -- Settled on the land by now: shot straight up.
        x0, y0 = GetGearPosition(hog)
        s.uid = AddGear(x0, y0, gtRope, 0, 0, -1000000, 0)
        SetGearMessage(s.uid, gmAttack)
        eq(GetGearFriction(s.uid), 4500000, name .. ": the reach at the full rope length, in ten-thousandths")
    elseif t == s.at + 101 then
        eq(GetGearElasticity(s.uid), 1000000, name .. ": 100 pixels flown after 100 ticks")
    elseif s.release ~= nil and t == s.at + s.release then
        SetGearMessage(s.uid, 0)
    elseif s.goneAt ~= nil then
        eq(s.goneAt - s.at, s.flies, name .. ": ticks of its flight")
        eq(y0 - s.hookY, s.flies, name .. ": pixels the hook flew")
        shot = shot + 1
        if shots[shot] ~= nil then shots[shot].at = t + 5 end
    end
    check(t < 2000, "the rope shots end by tick 2000")
end
