-- The parachute and the air strikes as a script sees them: how fast a hedgehog sinks under its
-- parachute, where a plane starts, how far it flies, and where each strike drops its payload.
ZanborScriptLoad("gears34_common.lua")

local hog, chute
local planes = {}
local payloads = {}
local launched = 30

-- Payload, side (0 from the left, 1 from the right), fuse, the kind dropped and where the first
-- of the six falls for a target at x 2000 above the plane (or below it without gravity), so that
-- no fall time leads the row.
local strikes = {
    {name = "bombs", state = 0, side = 0, fuse = 0, kind = gtAirBomb, first = 2000 - 75},
    {name = "mines", state = 1, side = 0, fuse = 0, kind = gtMine, first = 2000 - 75},
    {name = "napalm", state = 2, side = 0, fuse = 0, kind = gtNapalmBomb, first = 2000 - 75 - 90},
    {name = "drills", state = 3, side = 0, fuse = 5000, kind = gtDrill, first = 2000 - 75},
    {name = "bombs from the right", state = 0, side = 1, fuse = 0, kind = gtAirBomb, first = 2000 + 75},
    -- A target below, but no gravity to fall by when the plane starts: no lead, and no fault.
    {name = "mines from the right without gravity", state = 1, side = 1, fuse = 0, kind = gtMine,
     first = 2000 + 75, targetY = 1000},
}

local function strikeOf(kind, dx)
    for _, s in ipairs(strikes) do
        if s.kind == kind and (dx < 0) == (s.side == 1) then return s end
    end
    return nil
end

function onFirstTurn()
    hog = CurrentHedgehog
    SetGearPosition(hog, 2000, -500)
    chute = AddGear(2000, -500, gtParachute, 0, 0, 0, 0)
end

function onGearAdd(uid)
    if ticks < launched then return end
    local dx = GetGearVelocity(uid)
    local s = strikeOf(GetGearType(uid), dx)
    if s == nil then return end
    local list = payloads[s]
    list[#list + 1] = {x = GetX(uid), dx = dx, timer = GetTimer(uid), state = GetState(uid),
                       blast = ({GetGearValues(uid)})[13]}
end

function onGearDelete(uid)
    for _, p in ipairs(planes) do
        if p.uid == uid then
            p.goneAt = ticks
            p.goneX = GetX(uid)
        end
    end
end

local function checkRow(s)
    local list = payloads[s]
    eq(#list, 6, s.name .. ": payloads dropped")
    local step = s.side == 0 and 1 or -1
    -- The plane drops on the first tick it has reached the point; it flies 0.7 px a tick and its x
    -- is seen truncated.
    within(list[1].x, s.first - 1, s.first, s.name .. ": first drop at x")
    for i = 2, #list do
        within((list[i].x - list[i - 1].x) * step, 30, 31, s.name .. ": drop " .. i .. " after the one before")
    end
    for _, p in ipairs(list) do
        -- 0.1 px a tick, truncated to millionths.
        eq(p.dx, 99999 * step, s.name .. ": payload speed")
    end
end

function onTurnTick(t)
    if t == 1 then
        eq(select(2, GetGearVelocity(hog)), 50000, "the parachute sinks 0.05 px a tick")
        eq(GetGearVelocity(hog), 0, "and drifts nowhere without wind or keys")
    elseif t == 19 then
        eq(GetY(hog), -499, "19 ticks under the parachute")
    elseif t == 20 then
        -- Slightly more than a twentieth of a pixel a tick: 20 ticks sink past a whole pixel.
        eq(GetY(hog), -498, "20 ticks under the parachute")
        DeleteGear(chute)
    elseif t == launched then
        -- The planes take their lead from the gravity of their first step, in this tick.
        SetGravity(0)
        for _, s in ipairs(strikes) do
            local u = AddGear(s.side, 0, gtAirAttack, s.state, 0, 0, s.fuse)
            SetGearTarget(u, 2000, s.targetY or -1000)
            planes[#planes + 1] = {uid = u, strike = s}
            payloads[s] = {}
        end
    elseif t == launched + 1 then
        SetGravity(100)
        for _, p in ipairs(planes) do
            local x, y = GetGearPosition(p.uid)
            eq(x, p.strike.side == 0 and -2048 or 4096 + 2048, p.strike.name .. ": plane starts at x")
            eq(y, TopY - 300, p.strike.name .. ": plane flies at y")
        end
    elseif t == launched + 2 then
        for _, p in ipairs(planes) do
            eq(GetX(p.uid), p.strike.side == 0 and -2047 or 6143, p.strike.name .. ": after its first 0.7 px")
        end
    elseif t > launched + 2 then
        local flying = 0
        for _, p in ipairs(planes) do
            if p.goneAt == nil then
                flying = flying + 1
                p.lastX = GetX(p.uid)
            end
        end
        if flying == 0 then
            for _, p in ipairs(planes) do
                if p.strike.side == 0 then
                    -- Gone once its near end is past 2048 beyond the land: x - 150 > 4096 + 2048.
                    eq(p.lastX, 6294, p.strike.name .. ": last x seen")
                    eq(p.goneX, 6295, p.strike.name .. ": x when deleted")
                    eq(p.goneAt - launched, 11919, p.strike.name .. ": ticks from start to deletion")
                else
                    eq(p.lastX, -2198, p.strike.name .. ": last x seen")
                end
            end
            for _, s in ipairs(strikes) do checkRow(s) end
            for _, d in ipairs(payloads[strikes[4]]) do
                eq(d.timer, 5001, "an air drill's fuse is the plane's plus one")
                eq(d.blast, 30, "an air drill's blast radius")
                check(band(d.state, gsttmpFlag) ~= 0, "an air drill is marked as one")
            end
            EndLuaTest(TEST_SUCCESSFUL)
        end
        check(t < 20000, "the planes are gone by tick 20000")
    end
end
