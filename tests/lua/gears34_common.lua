-- Shared by the gear tests: two teams of one invulnerable hedgehog each and no ready time, the
-- checks that end the test at the first failure, and a tick count that starts with the first turn.
function check(cond, what)
    if not cond then
        WriteLnToConsole("check failed: " .. what)
        EndLuaTest(TEST_FAILED)
    end
end

function eq(is, should, what)
    check(is == should, what .. " = " .. tostring(should) .. " (is " .. tostring(is) .. ")")
end

function within(is, low, high, what)
    check(is ~= nil and is >= low and is <= high,
          what .. " in " .. low .. " .. " .. high .. " (is " .. tostring(is) .. ")")
end

-- Ticks since the first turn began: gears made in onFirstTurn are made at tick 0, and a gear made
-- at tick k has been stepped n times when onTurnTick(k + n) runs.
ticks = 0
local started = false

function onGameInit()
    Theme = "Nature"
    Ready = 0
    AddTeam("A", 0xFF0000, "g", "f", "v")
    SetEffect(AddHog("Alpha", 0, 100, "NoHat"), heInvulnerable, 1)
    AddTeam("B", 0x0000FF, "g", "f", "v")
    SetEffect(AddHog("Bravo", 0, 100, "NoHat"), heInvulnerable, 1)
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
