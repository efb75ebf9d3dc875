-- Every gear kind made by a script, before any hedgehog exists, while one is set up and while
-- one is on turn, then stepped for a while: the engine must come through all of it.
-- The game-end gear comes last, on its own, so that the others get their time.
local function addAll(x, y)
    local made = 0
    for kind = 0, 68 do
        if kind == gtATFinishGame then
            made = made + 1
        elseif AddGear(x + kind * 20, y, kind, 0, 0, 0, 0) ~= nil then
            made = made + 1
        end
    end
    return made
end

ZanborScriptLoad("checks.lua")
ZanborScriptLoad("teams.lua")

check(addAll(200, 100) == 69, "every kind without a hedgehog")

function onGameInit()
    Theme = "Nature"
    addInvulnerableTeams({"Alpha"}, {"Bravo"})
    check(addAll(200, 300) == 69, "every kind while teams are set up")
end

function onAmmoStoreInit()
    SetAmmo(amGrenade, 3, 0, 0, 1)
end

local ticks = 0
function onGameTick()
    ticks = ticks + 1
    if ticks == 1 then
        check(addAll(200, 500) == 69, "every kind with a hedgehog on turn")
    elseif ticks == 2 then
        -- Moving ones too, from the current hedgehog's own place.
        local x, y = GetGearPosition(CurrentHedgehog)
        for kind = 0, 68 do
            if kind ~= gtATFinishGame then AddGear(x, y, kind, 0, 100000 * (kind % 7 - 3), -200000, 500) end
        end
    elseif ticks == 1500 then
        -- It ends the game when its timer runs out; the test ends first.
        AddGear(0, 0, gtATFinishGame, 0, 0, 0, 200)
    elseif ticks == 1600 then
        EndLuaTest(TEST_SUCCESSFUL)
    end
end

-- The game may end on its own first (hedgehogs can still drown); reaching the end is the test.
function onGameResult()
    WriteLnToConsole("game over at tick " .. ticks)
    EndLuaTest(TEST_SUCCESSFUL)
end
