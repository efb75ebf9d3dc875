-- A hedgehog whose gear is being deleted cannot be hidden from its own onGearDelete: the gear is
-- freed when the hook returns, so it would be left in the gear list after it is gone.
ZanborScriptLoad("checks.lua")

local doomed, other, hidden, otherHidden
function onGameInit()
    Theme = "Nature"
    AddTeam("A", 0xFF0000, "g", "f", "v")
    AddHog("Alpha", 0, 100, "NoHat")
    doomed = AddHog("Alpha2", 0, 100, "NoHat")
    AddTeam("B", 0x0000FF, "g", "f", "v")
    other = AddHog("Bravo", 0, 100, "NoHat")
    AddHog("Bravo2", 0, 100, "NoHat")
end

function onAmmoStoreInit()
    SetAmmo(amGrenade, 3, 0, 0, 1)
end

function onGearDelete(uid)
    if uid == doomed then
        hidden = HideHog(uid)
        -- Another hedgehog may still be hidden from here.
        otherHidden = HideHog(other)
    end
end

local ticks = 0
function onGameTick()
    ticks = ticks + 1
    if ticks == 1 then
        DeleteGear(doomed)
    elseif ticks == 3 then
        eq(hidden, false, "HideHog of the gear being deleted")
        eq(IsHogHidden(doomed), nil, "the deleted hedgehog is neither here nor hidden")
        eq(otherHidden, true, "HideHog of another hedgehog")
        eq(IsHogHidden(other), true, "which is hidden")
        RestoreHog(other)
    elseif ticks == 200 then
        eq(GetHealth(other), 100, "and comes back")
        EndLuaTest(TEST_SUCCESSFUL)
    end
end
