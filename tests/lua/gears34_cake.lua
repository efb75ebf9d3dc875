-- The cake as a script sees it: set down on a girder it stands up, walks one pixel every 7 ticks
-- burning one unit of health a step, and once its hedgehog presses attack it sits down and
-- explodes 2943 ticks after the walking step that saw the press.
ZanborScriptLoad("gears34_common.lua")

local cake
local steps = {}
local pressedAt, pressSeenAt, goneAt, lastX

function onFirstTurn()
    check(PlaceGirder(2000, 600, 0), "a girder in the sky")
    check(not TestRectForObstacle(1990, 540, 2030, 580, true), "nothing above it")
    -- Any speed to the right walks it to the right.
    cake = AddGear(2000, 560, gtCake, 0, 1, 0, 0)
    eq(GetHealth(cake), 2048, "a cake's steps")
end

function onGearDelete(uid)
    if uid == cake then goneAt = ticks end
end

function onTurnTick(t)
    if goneAt ~= nil then
        eq(goneAt - pressSeenAt, 2943, "ticks from the step that saw the press to the blast")
        EndLuaTest(TEST_SUCCESSFUL)
    end
    local x, y = GetGearPosition(cake)
    if pressedAt == nil then
        if lastX ~= nil and x ~= lastX then
            -- The walking step was made in the tick before this one.
            steps[#steps + 1] = {tick = t - 1, x = x, y = y, health = GetHealth(cake), timer = GetTimer(cake)}
        end
        lastX = x
        if #steps == 20 then
            for i = 2, #steps do
                local a, b = steps[i - 1], steps[i]
                eq(b.tick - a.tick, 7, "ticks between walking steps " .. i - 1 .. " and " .. i)
                eq(b.x - a.x, 1, "pixels per walking step " .. i)
                eq(b.y, a.y, "a level walk")
                eq(a.health - b.health, 1, "health burnt per walking step " .. i)
                eq(b.timer, b.health * 10, "the timer shows ten times the steps left")
            end
            pressedAt = t
            SetGearMessage(cake, bor(GetGearMessage(cake), gmAttack))
            pressSeenAt = steps[#steps].tick + 7
        end
    elseif t <= pressSeenAt then
        eq(x, lastX, "no step before the press is seen")
    elseif t == pressSeenAt + 1 then
        eq(x, lastX, "the step that sees the press sits down instead of walking")
        eq(GetHealth(cake), steps[#steps].health - 1, "that step still burns its unit")
    end
    check(t < 10000, "the cake explodes by tick 10000")
end
