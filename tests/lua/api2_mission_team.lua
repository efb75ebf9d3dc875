-- A mission's team template copied into the game: the team with its grave and the next template
-- hedgehog with its name, bot level and hat, at the health the script gives.
ZanborScriptLoad("checks.lua")

local leader, second
function onGameInit()
    Theme = "Nature"
    ParseCommand("setmissteam x 0 Heroes")
    ParseCommand("grave Bone")
    ParseCommand("addmisshh 2 100 Leader")
    ParseCommand("hat cap")
    ParseCommand("addmisshh 0 100 Sidekick")
    local name, index = AddMissionTeam(-3)
    eq(name, "Heroes", "the mission team's name")
    eq(index, 0, "its index")
    leader = AddMissionHog(77)
    second = AddMissionHog(50)
    AddTeam("Foes", 0x0000FF, "g", "f", "v")
    AddHog("Foe", 1, 100, "NoHat")
end

function onAmmoStoreInit()
    SetAmmo(amGrenade, 3, 0, 0, 1)
end

function onGameTick()
    eq(GetHogName(leader), "Leader", "the first template hedgehog")
    eq(GetHogLevel(leader), 2, "its bot level")
    eq(GetHealth(leader), 77, "at the script's health")
    eq(GetHogHat(leader), "cap", "its hat")
    eq(GetHogGrave(leader), "Bone", "the template team's grave")
    eq(GetHogName(second), "Sidekick", "the second template hedgehog")
    EndLuaTest(TEST_SUCCESSFUL)
end
