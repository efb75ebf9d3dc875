-- The time box in sudden death, as a script sees it: refused at once even for a hedgehog with a
-- living clan mate.
ZanborScriptLoad("gears34_common.lua")

function onGameInit()
    Theme = "Nature"
    Ready = 0
    SuddenDeathTurns = 0
    addInvulnerableTeams({"A1", "A2"}, {"B1", "B2"})
end

local suddenDeath = false
local box, madeAt, goneAt
local tick, turns, skipAt = 0, 0, nil

function onSuddenDeath()
    suddenDeath = true
end

function onGearDelete(uid)
    if uid == box then goneAt = tick end
end

-- Turns are ended at once until sudden death has begun.
function onNewTurn()
    turns = turns + 1
    check(turns <= 10, "sudden death within 10 turns")
    if not suddenDeath then
        skipAt = tick + 1
        return
    end
    box = AddGear(GetX(CurrentHedgehog), GetY(CurrentHedgehog), gtTardis, 0, 0, 0, 0)
    madeAt = tick
end

function onGameTick()
    tick = tick + 1
    if tick == skipAt then EndTurn() end
    if madeAt ~= nil and tick == madeAt + 10 then
        eq(goneAt, madeAt, "the box ends on its first step")
        EndLuaTest(TEST_SUCCESSFUL)
    end
end
