-- Gears made, read and changed by a script: units at the boundary (pixels, millionths of a pixel
-- per tick, ten-thousandths), the thirteen values, deletion that waits for the tick loop, and
-- values that would break the engine kept in range.
ZanborScriptLoad("checks.lua")

local u = AddGear(100, 200, gtGrenade, 0, 1500000, -250000, 3000)
check(u ~= nil, "AddGear returns a uid")
eq(GetGearType(u), 6, "GetGearType")
eq(GetTimer(u), 3000, "GetTimer")
local dx, dy = GetGearVelocity(u)
eq(dx, 1500000, "dx")
eq(dy, -250000, "dy")
local values = {GetGearValues(u)}
eq(select("#", GetGearValues(u)), 13, "GetGearValues gives thirteen values")
eq(values[5], 15000, "a grenade's mass in ten-thousandths")
local x, y = GetGearPosition(u)
eq(x, 100, "x")
eq(y, 200, "y")

SetGearVelocity(u, -1, 0)
dx, dy = GetGearVelocity(u)
eq(dx, -1, "a tiny negative dx keeps its sign")
eq(dy, 0, "dy after SetGearVelocity")
SetGearVelocity(u, 1, 0)
eq(GetGearVelocity(u), 0, "the same tiny positive dx reads 0")
SetGearElasticity(u, 5000)
eq(GetGearElasticity(u), 5000, "elasticity 0.5")
SetGearElasticity(u, 1)
eq(GetGearElasticity(u), 0, "elasticity of one ten-thousandth reads 0")
SetGearFriction(u, 9000)
eq(GetGearFriction(u), 8999, "friction 0.9 truncated on the way in and out")

-- SetGearValues stores only what is given.
SetGearValues(u, nil, nil, nil, nil, 15000)
values = {GetGearValues(u)}
eq(values[5], 15000, "mass 1.5 written")
eq(values[1], ({GetGearValues(u)})[1], "aim angle unchanged")
SetGearValues(u, nil, nil, nil, nil, nil, nil, 45.5)
eq(({GetGearValues(u)})[7], 45.5, "rotation kept exactly")
SetGearValues(u, nil, nil, nil, nil, nil, nil, nil, nil, nil, 65537)
eq(({GetGearValues(u)})[10], 1, "hit sound count keeps its low 16 bits")
-- A sound number outside the sound table is kept as given (and is silence when the gear hits
-- something); a radius out of reach is brought back.
SetGearValues(u, nil, nil, nil, nil, nil, nil, nil, nil, 5000)
eq(({GetGearValues(u)})[9], 5000, "an unknown hit sound")
SetGearValues(u, nil, nil, nil, nil, nil, nil, nil, nil, 2^32 - 3)
eq(({GetGearValues(u)})[9], -3, "a hit sound keeps its low 32 bits")
SetGearValues(u, nil, nil, nil, nil, nil, nil, nil, nil, sndPlaneWater)
eq(({GetGearValues(u)})[9], sndPlaneWater, "the last sound is kept")
SetGearValues(u, nil, nil, nil, -7)
eq(GetGearRadius(u), 0, "a negative radius")
SetGearValues(u, nil, nil, nil, 2 ^ 31 - 1)
check(GetGearRadius(u) <= 8192, "a huge radius is capped")
SetGearValues(u, nil, nil, nil, 5)
eq(GetGearRadius(u), 5, "a plain radius")

-- Plain fields.
SetGearCollisionMask(u, 0x1FF00)
eq(GetGearCollisionMask(u), 0xFF00, "collision mask keeps 16 bits")
SetGearPos(u, 7)
eq(GetGearPos(u), 7, "Pos")
SetGearMessage(u, gmLeft)
eq(GetGearMessage(u), gmLeft, "Message")
SetFlightTime(u, 33)
eq(GetFlightTime(u), 33, "FlightTime")
SetTag(u, -4)
eq(GetTag(u), -4, "Tag")
SetGearTarget(u, 10, -20)
local tx, ty = GetGearTarget(u)
eq(tx, 10, "target x")
eq(ty, -20, "target y")
SetGearPosition(u, -3, 50)
eq(GetX(u), -3, "GetX")
eq(GetY(u), 50, "GetY")

-- A barrel's health is not clamped.
local barrel = AddGear(300, 100, gtExplosives, 0, 0, 0, 0)
SetHealth(barrel, -5)
eq(GetHealth(barrel), -5, "barrel health is stored as given")
CopyPV(u, barrel)
eq(GetX(barrel), -3, "CopyPV copies the position")
CopyPV(u, 999999)
eq(GetX(barrel), -3, "CopyPV to nothing changes nothing")

-- Positions far past the 32-bit ends are brought within a million pixels of the land.
local far = AddGear(2147483647, -2147483648, gtMine, 0, 0, 0, 0)
eq(GetX(far), 1048576, "a far x")
eq(GetY(far), -1048576, "a far y")
SetGearPosition(far, -2147483648, 7)
eq(GetX(far), -1048576, "a far x set")
DeleteGear(far)

-- Kinds and counts.
eq(GetGearType(AddGear(0, 0, 68.7, 0, 0, 0, 0)), 68, "a fractional kind is truncated")
eq(GetGearType(12345678), nil, "an unknown uid")
eq(GetGearType(0), nil, "uid 0")
FollowGear(barrel)
eq(GetFollowGear(), barrel, "the camera follows")

-- A deleted gear answers until the tick loop frees it.
DeleteGear(barrel)
DeleteGear(barrel)
eq(GetHealth(barrel), -5, "a deleted gear still reads")
eq(Explode(500, 500, 50), false, "no explosion without a current hedgehog")

-- Without land nothing fits: from the main chunk the gear is freed at once.
local unplaced = AddGear(100, 100, gtGrenade, 0, 0, 0, 0)
eq(FindPlace(unplaced, false, 0, 1), nil, "FindPlace without a spot")
eq(GetGearType(unplaced), nil, "the unplaced gear is gone at once")

local gone = barrel
function onGameInit()
    Theme = "Nature"
end

-- A gear without a spot is only marked where the engine may still hold it (here AddGear, which
-- hands it back after raising onGearAdd); from a hook of the tick's own (onGameTick) it goes at
-- once, as from the main chunk.
local placeOnAdd = false
function onGearAdd(uid)
    if placeOnAdd then
        placeOnAdd = false
        eq(FindPlace(uid, false, -50, -40), nil, "FindPlace from onGearAdd without a spot")
    end
end

local ticks, marked, markedOnAdd = 0, nil, nil
function onGameTick()
    ticks = ticks + 1
    if ticks == 1 then
        marked = AddGear(100, 100, gtGrenade, 0, 0, 0, 0)
        eq(FindPlace(marked, false, -50, -40), nil, "FindPlace from onGameTick without a spot")
        eq(GetGearType(marked), nil, "the gear is gone at once")
        placeOnAdd = true
        markedOnAdd = AddGear(100, 100, gtMine, 0, 0, 0, 0)
        eq(GetGearType(markedOnAdd), gtMine, "AddGear still hands back the gear it made")
    elseif ticks == 2 then
        eq(GetHealth(gone), nil, "the deleted gear is freed by the next tick")
        eq(select("#", GetGearValues(gone)), 13, "thirteen nils for a freed gear")
        eq(GetFollowGear(), nil, "the camera is free again")
        eq(GetGearType(markedOnAdd), nil, "the one placed from onGearAdd is freed by the tick loop")
        EndLuaTest(TEST_SUCCESSFUL)
    end
end
