-- A game made by its script alone: teams without a front end's ammo store and without ammo
-- hooks, and per-hedgehog ammo switched on in onGameInit. Every hedgehog gets a store of its own
-- built from the current scheme.
ZanborScriptLoad("checks.lua")

local hogs = {}
function onGameInit()
    Theme = "Nature"
    GameFlags = bor(GameFlags, gfPerHogAmmo)
    for t, name in ipairs({"A", "B", "C"}) do
        AddTeam(name, -t, "g", "f", "v")
        for h = 1, 4 do hogs[#hogs + 1] = AddHog(name .. h, 0, 100, "NoHat") end
    end
end

function onGameStart()
    eq(#hogs, 12, "twelve hedgehogs")
    local before = GetAmmoCount(hogs[2], amBazooka)
    AddAmmo(hogs[1], amBazooka, 7)
    eq(GetAmmoCount(hogs[1], amBazooka), 7, "the first hedgehog's store")
    eq(GetAmmoCount(hogs[2], amBazooka), before, "a team mate keeps a store of its own")
    eq(GetAmmoCount(hogs[12], amBazooka), before, "so does the last hedgehog")
    EndLuaTest(TEST_SUCCESSFUL)
end
