-- Shared by the gear tests: two teams of invulnerable hedgehogs (one each unless the test names
-- others) and no ready time, the checks, and a tick count that starts with the first turn.
ZanborScriptLoad("checks.lua")
ZanborScriptLoad("teams.lua")

-- Ticks since the first turn began: gears made in onFirstTurn are made at tick 0, and a gear made
-- at tick k has been stepped n times when onTurnTick(k + n) runs.
ticks = 0
local started = false

-- The hedgehogs of team A and of team B; a test may name others.
teamHogs = {{"Alpha"}, {"Bravo"}}

-- Game flags a test adds to the defaults, such as gfInfAttack, with which a weapon that ends does
-- not end the turn.
addedGameFlags = 0

function onGameInit()
    Theme = "Nature"
    Ready = 0
    addInvulnerableTeams(teamHogs[1], teamHogs[2])
    if addedGameFlags ~= 0 then GameFlags = bor(GameFlags, addedGameFlags) end
end

-- Puts a gear at (x, y) at rest; done every tick, it holds the gear there.
function placeAtRest(uid, x, y)
    SetGearPosition(uid, x, y)
    SetGearVelocity(uid, 0, 0)
end

function onAmmoStoreInit()
    SetAmmo(amGrenade, 3, 0, 0, 1)
end

function onNewTurn()
    if started then return end
    started = true
    SetWind(0)
    if onFirstTurn ~= nil then onFirstTurn() end
end

function onGameTick()
    if not started then return end
    ticks = ticks + 1
    if onTurnTick ~= nil then onTurnTick(ticks) end
end

-- A test made of phases that run one after the other: each is called with its age in ticks (0 when
-- it begins) and returns true when it is done. The test succeeds after the last one and fails when
-- they are not all done by tick limit. phaseStart is the tick the running phase began at.
phaseStart = 0
local phaseList, phase

function startPhases(list)
    phaseList, phase = list, 1
    list[1](0)
end

function stepPhases(t, limit)
    if phaseList[phase](t - phaseStart) then
        phase = phase + 1
        phaseStart = t
        if phaseList[phase] == nil then EndLuaTest(TEST_SUCCESSFUL) end
        phaseList[phase](0)
    end
    check(t < limit, "all phases done by tick " .. limit)
end
