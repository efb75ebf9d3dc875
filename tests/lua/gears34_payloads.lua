-- Ball gun, drill rocket and napalm bomb as a script sees them: the balls a gun fires, how far and
-- how long a drill bores with its default fuse, and the flames of a napalm bomb that lands or
-- whose timer runs out in the air.
ZanborScriptLoad("gears34_common.lua")

-- Gears of a kind made since the tick began, and the gears being watched for their end.
local made = {}
local gone = {}

function onGearAdd(uid)
    local k = GetGearType(uid)
    local list = made[k]
    if list == nil then
        list = {}
        made[k] = list
    end
    list[#list + 1] = uid
end

function onGearDelete(uid)
    gone[uid] = {tick = ticks, x = GetX(uid), y = GetY(uid), flames = #(made[gtFlame] or {})}
end

local function count(kind)
    return #(made[kind] or {})
end

local phases = {}
local gun, drill, bomb, boreStart, boreY

-- The gun fires one ball every 100 ticks of its 5001: 51 balls, and it ends after its start tick
-- and one tick per timer unit.
phases[1] = function(age)
    if age == 0 then
        SetGearValues(CurrentHedgehog, 1024)
        made[gtBall] = {}
        gun = AddGear(GetX(CurrentHedgehog), GetY(CurrentHedgehog), gtBallGun, 0, 0, 0, 0)
        eq(GetTimer(gun), 5001, "a ball gun's timer")
    elseif gone[gun] ~= nil then
        eq(gone[gun].tick, 5001, "ticks from the gun's start to its end")
        eq(count(gtBall), 51, "balls fired")
        return true
    end
    return false
end

-- A column with open sky down to land at least Depth pixels thick: the first land row, or nil.
local function thickLand(x, depth)
    local top
    for y = 0, LAND_HEIGHT - 1 do
        if TestRectForObstacle(x - 6, y, x + 6, y, true) then
            top = y
            break
        end
    end
    if top == nil or top + depth >= LAND_HEIGHT then return nil end
    if TestRectForObstacle(x - 6, top, x + 6, top + depth, true) then
        for y = top, top + depth do
            if not TestRectForObstacle(x - 6, y, x + 6, y, true) then return nil end
        end
        return top
    end
    return nil
end

-- A drill dropped onto thick land bores straight on at half a pixel every 10 ticks until its
-- fuse of 5000 ends: 250 pixels.
local drillX, drillTop
phases[2] = function(age)
    if age == 0 then
        for x = 100, LAND_WIDTH - 100, 20 do
            drillTop = thickLand(x, 280)
            if drillTop ~= nil then
                drillX = x
                break
            end
        end
        check(drillX ~= nil, "a column of land thick enough to bore into")
        drill = AddGear(drillX, 0, gtDrill, 0, 0, 500000, 0)
        eq(GetTimer(drill), 5000, "a drill's fuse")
    elseif gone[drill] ~= nil then
        check(boreStart ~= nil, "the drill bored")
        -- The step that meets the land starts the fuse; the one at fuse 0 still advances.
        eq(gone[drill].tick - boreStart, 5000, "ticks from meeting the land to the blast")
        eq(gone[drill].x, drillX, "bored straight down")
        eq(gone[drill].y - boreY, 250, "pixels bored")
        return true
    elseif boreStart == nil and GetTimer(drill) < 5000 then
        eq(GetTimer(drill), 4999, "the fuse starts on meeting the land")
        boreStart = phaseStart + age - 1
        boreY = GetY(drill)
        local dx, dy = GetGearVelocity(drill)
        eq(dx, 0, "boring sideways speed")
        -- Half a pixel along its course, up to the rounding of the length it is scaled by.
        within(dy, 499990, 500010, "boring speed")
    end
    return false
end

-- A napalm bomb dropped onto a girder sprays 44 flames.
phases[3] = function(age)
    if age == 0 then
        check(PlaceGirder(2000, 200, 0), "a girder in the sky")
        bomb = AddGear(2000, 150, gtNapalmBomb, 0, 0, 1000000, 0)
        eq(GetTimer(bomb), 1000, "a napalm bomb's timer")
    elseif gone[bomb] ~= nil then
        eq(gone[bomb].flames, 44, "flames of a napalm bomb on land")
        return true
    end
    made[gtFlame] = {}
    return false
end

-- Without gravity a napalm bomb hangs in the air until its timer ends it on its 1001st step, in a
-- sheet of 39 flames.
phases[4] = function(age)
    if age == 0 then
        SetGravity(0)
        bomb = AddGear(3000, 100, gtNapalmBomb, 0, 0, 0, 0)
    elseif gone[bomb] ~= nil then
        SetGravity(100)
        eq(gone[bomb].tick - phaseStart, 1000, "ticks from the bomb's first step to its last")
        eq(gone[bomb].flames, 39, "flames of a napalm bomb whose timer ran out")
        return true
    end
    made[gtFlame] = {}
    return false
end

function onFirstTurn()
    startPhases(phases)
end

function onTurnTick(t)
    stepPhases(t, 20000)
end
