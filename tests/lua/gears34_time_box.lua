-- The time box as a script sees it: refused at once for a king and for a clan's last hedgehog, while
-- a hedgehog with a living clan mate steps into it and is hidden once it has faded in.
ZanborScriptLoad("gears34_common.lua")

-- With kings, the first hedgehog of each team is one; team B has nobody else.
function onGameInit()
    Theme = "Nature"
    Ready = 0
    GameFlags = bor(GameFlags, gfKing)
    addInvulnerableTeams({"King A", "Mate A"}, {"King B"})
end

-- The hedgehog on turn in each of the first three turns, and whether its box is kept.
local turns = {
    {who = "King A", kept = false},
    {who = "King B", kept = false},
    {who = "Mate A", kept = true},
}

local turn, box, madeAt, goneAt, hog = 0, nil, nil, nil, nil
local tick = 0

function onGearDelete(uid)
    if uid == box then goneAt = tick end
end

function onNewTurn()
    turn = turn + 1
    local c = turns[turn]
    check(c ~= nil, "a turn too many")
    hog = CurrentHedgehog
    eq(GetHogName(hog), c.who, "on turn " .. turn)
    box = AddGear(GetX(hog), GetY(hog), gtTardis, 0, 0, 0, 0)
    madeAt, goneAt = tick, nil
end

local waiting = false

function onGameTick()
    tick = tick + 1
    if waiting then
        -- Once the box has faded in, the hedgehog is gone with it.
        if IsHogHidden(hog) then EndLuaTest(TEST_SUCCESSFUL) end
        check(tick - madeAt < 20000, "the hedgehog steps into its box by 20000 ticks")
        return
    end
    if madeAt == nil or tick - madeAt ~= 300 then return end
    local c = turns[turn]
    if c.kept then
        eq(goneAt, nil, c.who .. ": the box is kept")
        eq(IsHogHidden(hog), false, c.who .. ": still there while the box fades in")
        waiting = true
    else
        eq(goneAt, madeAt, c.who .. ": the box ends on its first step")
        eq(IsHogHidden(hog), false, c.who .. ": stays")
        madeAt = nil
        EndTurn()
    end
end
