-- Teleport and girder as a script sees them: the hedgehog is taken to the chosen point at once,
-- lifted by up to 9 pixels out of land and refused beyond that, the show lasts 11 frames of
-- 65 ticks, and a girder is built up to 256 pixels from its hedgehog and refused farther away.
ZanborScriptLoad("gears34_common.lua")

local hog
local GirderX, GirderY = 2000, 600

-- The phases run one after the other; each returns true when it is done.
local phases = {}

-- Made at x 0, the hedgehog comes out facing right.
local function teleport(x, y)
    local u = AddGear(0, 0, gtTeleport, 0, 0, 0, 0)
    SetGearTarget(u, x, y)
    return u
end

-- A teleport into the sky: the show, then the fall.
local show
phases[1] = function(age)
    if age == 0 then
        check(not TestRectForObstacle(1950, 100, 2050, 200, true), "sky to teleport into")
        show = {uid = teleport(2000, 150)}
    elseif age == 1 then
        local x, y = GetGearPosition(hog)
        eq(x, 2000, "teleported to x")
        eq(y, 150, "teleported to y")
        eq(GetGearTarget(show.uid), -2147483648, "the target is used up")
    elseif age == 715 then
        eq(GetGearPos(show.uid), 10, "frame after 714 ticks of the show")
    elseif age == 716 then
        eq(GetGearPos(show.uid), 11, "the show has 11 frames of 65 ticks")
    elseif show.gone ~= nil then
        -- Not the weapon the hedgehog fired, it did not hold the hedgehog in the air meanwhile.
        check(GetY(hog) > 150, "the hedgehog fell")
        return true
    end
    return false
end

-- Teleports onto the top of a girder, a row lower each time down to 10 rows above its middle;
-- each is ended after its first step.
local trials, trialY = {}, 560
phases[2] = function(age)
    if age == 0 then
        check(PlaceGirder(GirderX, GirderY, 0), "a girder in the sky")
    end
    if age % 2 == 0 then
        if trialY > GirderY - 10 then return true end
        placeAtRest(hog, 500, 150)
        trials[#trials + 1] = {y = trialY, uid = teleport(GirderX, trialY)}
        trialY = trialY + 1
    else
        local tr = trials[#trials]
        if tr.gone then
            tr.refused = true
        else
            eq(GetX(hog), GirderX, "teleported to x " .. GirderX .. " for y " .. tr.y)
            tr.lift = tr.y - GetY(hog)
            DeleteGear(tr.uid)
        end
    end
    return false
end

-- The lifts: none down to the last row that fits, then 1 to 9 pixels, then refused.
local function checkLifts()
    local lastFit
    for _, tr in ipairs(trials) do
        if tr.lift == 0 then lastFit = tr.y end
    end
    check(lastFit ~= nil and lastFit < trials[#trials].y - 10, "a row the hedgehog fits at without a lift")
    for _, tr in ipairs(trials) do
        local name = "teleport to y " .. tr.y .. " (" .. tr.y - lastFit .. " below the last fit)"
        if tr.y <= lastFit then
            eq(tr.lift, 0, name .. ": lift")
        elseif tr.y <= lastFit + 9 then
            eq(tr.lift, tr.y - lastFit, name .. ": lift")
        else
            check(tr.refused, name .. ": refused")
        end
    end
end

-- Girders 256 and 257 pixels beside the hedgehog.
local girders
phases[3] = function(age)
    if age == 0 then
        checkLifts()
        placeAtRest(hog, 3000, 150)
        girders = {}
        -- On either side, so that one girder does not cover the other's point.
        for _, c in ipairs({{dx = 256, built = true}, {dx = -257, built = false}}) do
            local x, y = 3000 + c.dx, 150
            check(not TestRectForObstacle(x - 5, y - 2, x + 5, y + 2, true), "sky for a girder")
            local u = AddGear(0, 0, gtGirder, 0, 0, 0, 0)
            SetGearTarget(u, x, y)
            girders[#girders + 1] = {uid = u, x = x, y = y, built = c.built}
        end
    elseif age == 1 then
        for _, g in ipairs(girders) do
            local name = "girder at " .. g.x - 3000 .. "," .. g.y - 150 .. " from the hedgehog"
            check(g.gone, name .. ": its gear ends at once")
            eq(TestRectForObstacle(g.x - 5, g.y - 2, g.x + 5, g.y + 2, true), g.built, name .. ": built")
        end
        return true
    end
    return false
end

function onFirstTurn()
    hog = CurrentHedgehog
    startPhases(phases)
end

function onGearDelete(uid)
    if show ~= nil and uid == show.uid then show.gone = ticks end
    for _, tr in ipairs(trials) do
        if tr.uid == uid then tr.gone = true end
    end
    for _, g in ipairs(girders or {}) do
        if g.uid == uid then g.gone = true end
    end
end

function onTurnTick(t)
    stepPhases(t, 5000)
end
