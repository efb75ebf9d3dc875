-- Hidden hedgehogs never leave a freed gear in the gear list: one hidden and deleted in the same
-- hook, one hidden, restored and hidden again in one tick, and one that its own (vararg) delete
-- hook tries to hide.
ZanborScriptLoad("checks.lua")

local a2, b1, b2
function onGameInit()
    Theme = "Nature"
    AddTeam("A", 0xFF0000, "g", "f", "v")
    AddHog("A1", 0, 100, "NoHat")
    a2 = AddHog("A2", 0, 100, "NoHat")
    AddTeam("B", 0x0000FF, "g", "f", "v")
    b1 = AddHog("B1", 0, 100, "NoHat")
    b2 = AddHog("B2", 0, 100, "NoHat")
    AddHog("B3", 0, 100, "NoHat")
end

local hiddenWhileDeleted
function onGearDelete(...)
    local uid = ...
    if uid == b2 then hiddenWhileDeleted = HideHog(uid) end
end

local ticks = 0
function onGameTick()
    ticks = ticks + 1
    if ticks == 1 then
        eq(HideHog(a2), true, "A2 hidden")
        DeleteGear(a2)
        eq(HideHog(b1), true, "B1 hidden")
        RestoreHog(b1)
        eq(HideHog(b1), true, "B1 hidden again")
        DeleteGear(b2)
    elseif ticks == 3 then
        eq(GetGearType(a2), nil, "A2, hidden and deleted, is gone")
        eq(IsHogHidden(a2), nil, "and not hidden either")
        eq(GetGearType(b1), nil, "B1 stays out of the gear list")
        eq(IsHogHidden(b1), true, "B1 is hidden")
        DeleteGear(b1)
        eq(hiddenWhileDeleted, false, "HideHog from the gear's own delete hook")
        eq(IsHogHidden(b2), nil, "B2 is gone")
    elseif ticks == 5 then
        eq(IsHogHidden(b1), true, "a hidden hedgehog is not found for deletion")
        RestoreHog(b1)
    elseif ticks == 200 then
        eq(GetHealth(b1), 100, "B1 comes back")
        EndLuaTest(TEST_SUCCESSFUL)
    end
end
