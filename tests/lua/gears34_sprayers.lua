-- The flamethrower and the land gun as a script sees them: how long each sprays, how many
-- particles it makes and how fast they leave, for the default interval and for a script's.
ZanborScriptLoad("gears34_common.lua")

-- Sprayers that end do not end the turn, so that all of them run side by side in the first one.
addedGameFlags = gfInfAttack

-- Kind, interval (nil: the default of 10), the tick of the last step counted from the tick the
-- sprayer was made, the particles it makes and their speed in millionths of a pixel a tick.
-- The first particle leaves after the 10 ticks of the starting timer, then one every interval.
local sprayers = {
    {name = "flamethrower", kind = gtFlamethrower, lastStep = 5000, made = gtFlame, count = 117, speed = 500000},
    {name = "flamethrower at interval 5", kind = gtFlamethrower, tag = 5, lastStep = 10 + 499 * 5, made = gtFlame,
     count = 117, speed = 1000000},
    {name = "flamethrower at interval 20", kind = gtFlamethrower, tag = 20, lastStep = 10 + 499 * 20,
     made = gtFlame, count = 117, speed = 250000},
    {name = "land gun", kind = gtLandGun, lastStep = 10000, made = gtFlake, count = 1000, speed = 300000},
}

local left = #sprayers

function onFirstTurn()
    -- Aimed level, so the whole speed is sideways.
    SetGearValues(CurrentHedgehog, 1024)
    for i, s in ipairs(sprayers) do
        s.x, s.y = i * 800, 100
        s.uid = AddGear(s.x, s.y, s.kind, 0, 0, 0, 0)
        s.particles = {}
        if s.tag ~= nil then
            SetTag(s.uid, s.tag)
        else
            eq(GetTag(s.uid), 10, s.name .. ": the default interval")
        end
    end
end

local function sprayerAt(x, y, kind)
    for _, s in ipairs(sprayers) do
        if s.made == kind and s.x == x and s.y == y then return s end
    end
    return nil
end

function onGearAdd(uid)
    local x, y = GetGearPosition(uid)
    local s = sprayerAt(x, y, GetGearType(uid))
    if s == nil then return end
    local dx, dy = GetGearVelocity(uid)
    s.particles[#s.particles + 1] = {dx = math.abs(dx), dy = dy}
end

function onGearDelete(uid)
    for _, s in ipairs(sprayers) do
        if s.uid == uid then
            eq(ticks, s.lastStep, s.name .. ": ticks to its last step")
            eq(#s.particles, s.count, s.name .. ": particles made")
            -- Each particle gets up to 0.1 px a tick of random spread on each axis.
            for _, p in ipairs(s.particles) do
                within(p.dx, s.speed - 100000, s.speed + 100000, s.name .. ": sideways speed")
                within(p.dy, -100000, 100000, s.name .. ": upward speed")
            end
            left = left - 1
        end
    end
end

function onTurnTick(t)
    if left == 0 then EndLuaTest(TEST_SUCCESSFUL) end
    check(t < 15000, "every sprayer ends by tick 15000")
end
