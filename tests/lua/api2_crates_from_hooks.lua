-- A crate asked for at (0, 0) is made at (0, 0) and then placed on a free spot, from a hook of
-- the tick's own and from a hook a gear step raises (an explosion's damage) alike: onGearAdd
-- sees where it was made.
ZanborScriptLoad("checks.lua")

local hog
function onGameInit()
    Theme = "Nature"
    AddTeam("A", 0xFF0000, "g", "f", "v")
    hog = AddHog("A1", 0, 100, "NoHat")
    AddTeam("B", 0x0000FF, "g", "f", "v")
    AddHog("B1", 0, 100, "NoHat")
end

local madeAtY, fromDamage = {}, nil
function onGearAdd(uid)
    if GetGearType(uid) == gtCase then madeAtY[#madeAtY + 1] = GetY(uid) end
end

function onGearDamage(uid)
    if uid == hog and fromDamage == nil then fromDamage = SpawnHealthCrate(0, 0) or false end
end

function onGameStart()
    local x, y = GetGearPosition(hog)
    AddGear(x, y - 20, gtGrenade, 0, 0, 0, 1)
end

local ticks, fromTick = 0, nil
function onGameTick()
    ticks = ticks + 1
    if ticks == 1 then
        fromTick = SpawnHealthCrate(0, 0)
    elseif ticks == 100 then
        check(fromTick ~= nil, "the crate from onGameTick is placed")
        check(fromDamage, "the crate from onGearDamage is placed")
        eq(#madeAtY, 2, "crates made")
        eq(madeAtY[1], 0, "the first crate's y when it was made")
        eq(madeAtY[2], 0, "the second crate's y when it was made")
        check(GetY(fromDamage) ~= 0, "and then placed")
        EndLuaTest(TEST_SUCCESSFUL)
    end
end
