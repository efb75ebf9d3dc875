-- The hedgehog switcher as a script sees it: each switch passes over a frozen team mate to the next
-- one in the team, round to the first again, and a team with nobody else keeps its hedgehog.
ZanborScriptLoad("gears34_common.lua")

teamHogs = {{"A1", "A2", "A3"}, {"B1"}}

-- Per turn: who is on turn, then who is after each switch.
local turns = {
    {"A1", "A3", "A1"},
    {"B1", "B1"},
}

local hogs = {}
local turn, at, switcher, tick, nextAt = 0, 1, nil, 0, nil

function onGearAdd(uid)
    if GetGearType(uid) == gtHedgehog then hogs[#hogs + 1] = uid end
end

function onNewTurn()
    turn = turn + 1
    check(turns[turn] ~= nil, "a turn too many")
    at = 1
    eq(GetHogName(CurrentHedgehog), turns[turn][1], "on turn " .. turn)
    if turn == 1 then
        for _, uid in ipairs(hogs) do
            if GetHogName(uid) == "A2" then SetEffect(uid, heFrozen, 1) end
        end
    end
    switcher = AddGear(0, 0, gtSwitcher, 0, 0, 0, 0)
    nextAt = tick + 2
end

function onGameTick()
    tick = tick + 1
    if nextAt == nil or tick ~= nextAt then return end
    local names = turns[turn]
    if at > 1 then eq(GetHogName(CurrentHedgehog), names[at], "turn " .. turn .. ", after switch " .. at - 1) end
    at = at + 1
    if names[at] ~= nil then
        SetGearMessage(switcher, gmSwitch)
        nextAt = tick + 2
        return
    end
    nextAt = nil
    if turns[turn + 1] == nil then EndLuaTest(TEST_SUCCESSFUL) end
    -- Any other key ends the switcher.
    SetGearMessage(switcher, gmAttack)
    EndTurn()
end
