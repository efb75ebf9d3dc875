-- The portal gun as a script sees it: a ball flies at twice its launch speed, opens a portal on
-- the land it meets (but not on rubber), the second colour links with the first, and a gear
-- falling into one portal comes out of the other, as fast as it went in, the other way.
ZanborScriptLoad("gears34_common.lua")

addedGameFlags = gfInfAttack

-- Two girders and a rubber band in open air; a ball of each kind fired straight down at each.
-- A new ball ends the older portal of its colour, so the refused one goes first.
local targets = {
    {name = "ball on rubber", x = 3950, color = 0, rubber = true, opens = false},
    {name = "first portal", x = 800, color = 0, opens = true},
    {name = "second portal", x = 200, color = 1, opens = true},
}

local grenade, before
local done = false

local function topOf(x)
    for y = 560, 640 do
        if TestRectForObstacle(x, y, x, y, true) then return y end
    end
    return nil
end

function onGearDelete(uid)
    for _, b in ipairs(targets) do
        if b.uid == uid then b.gone = ticks end
    end
end

function onFirstTurn()
    for _, b in ipairs(targets) do
        check(not TestRectForObstacle(b.x - 80, 480, b.x + 80, 640, true), b.name .. ": open air")
        if b.rubber then
            check(PlaceRubber(b.x, 600, 0), b.name .. ": rubber in the sky")
        else
            check(PlaceGirder(b.x, 600, 0), b.name .. ": girder in the sky")
        end
        b.top = topOf(b.x)
    end
end

function onTurnTick(t)
    for i, b in ipairs(targets) do
        local at = i * 100
        if t == at then
            b.uid = AddGear(b.x, 500, gtPortal, 0, 0, 500000, b.color)
        elseif t == at + 1 then
            local dx, dy = GetGearVelocity(b.uid)
            eq(dx, 0, b.name .. ": sideways speed")
            within(dy, 999999, 1000000, b.name .. ": twice the launch speed")
        elseif t == at + 99 then
            if b.opens then
                eq(b.gone, nil, b.name .. ": still there")
                eq(GetTag(b.uid), b.color * 2 + 1, b.name .. ": opened")
                local x, y = GetGearPosition(b.uid)
                eq(x, b.x, b.name .. ": x")
                eq(y, b.top, b.name .. ": on the land it met")
            else
                check(b.gone ~= nil, b.name .. ": refused and gone")
            end
        end
    end
    if t == 400 then
        -- Into the first portal from above.
        grenade = AddGear(800, 540, gtGrenade, 0, 0, 1000000, 10000)
    elseif grenade ~= nil and not done then
        local x, y = GetGearPosition(grenade)
        local _, dy = GetGearVelocity(grenade)
        if x ~= 800 then
            eq(x, 200, "out of the second portal at x")
            -- 1.5 radii in front of the exit.
            within(y, targets[3].top - 9, targets[3].top - 7, "out of the second portal at y")
            -- The tick's gravity, then the turn to the exit's way.
            within(-dy, before + 500 - 2, before + 500 + 2, "as fast as it went in, upwards")
            done = true
            EndLuaTest(TEST_SUCCESSFUL)
        end
        before = dy
    end
    check(t < 1000, "through the portals by tick 1000")
end
