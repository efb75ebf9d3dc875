-- The birdy as a script sees it: it arrives over 2000 ticks, waits 500 more, comes down to the
-- hedgehog on turn and carries it; with the attack key held it lays two eggs and no more.
ZanborScriptLoad("gears34_common.lua")

local hog, birdy, y0
local eggs, carryAt = 0, nil

function onGearAdd(uid)
    if GetGearType(uid) == gtEgg then eggs = eggs + 1 end
end

function onFirstTurn()
    hog = CurrentHedgehog
    -- Nothing in hand, so that the attack key fires no weapon of its own.
    SetWeapon(amNothing)
    birdy = AddGear(GetX(hog), GetY(hog) - 80, gtBirdy, 0, 0, 0, 0)
    y0 = GetY(hog) - 80
    eq(GetHealth(birdy), 2000, "a birdy's energy")
end

function onTurnTick(t)
    local y = GetY(birdy)
    if t <= 2500 then
        eq(y, y0, "the birdy hangs where it came in, tick " .. t)
        if t == 2001 then eq(GetTimer(birdy), 2000, "ticks of its arrival") end
    elseif carryAt == nil then
        if t == 2530 then within(y, y0 + 2, y0 + 3, "then it comes down a tenth of a pixel a tick") end
        if math.abs(GetY(hog) - y) <= 33 then carryAt = t end
    elseif t < carryAt + 5 then
        if t >= carryAt + 2 then SetGearMessage(hog, gmAttack) end
    elseif t == carryAt + 20 then
        eq(eggs, 2, "eggs laid while the attack key was held for three ticks")
        EndLuaTest(TEST_SUCCESSFUL)
    end
    check(t < 6000, "the birdy carries its hedgehog by tick 6000")
end
