-- Values at the ends of their ranges for every gear kind, in position, speed, timer and the
-- thirteen values (NaN and a huge rotation included): the engine steps them all and goes on.
ZanborScriptLoad("teams.lua")

function onGameInit()
    Theme = "Nature"
    addInvulnerableTeams({"Alpha"}, {"Bravo"})
end
function onAmmoStoreInit() SetAmmo(amGrenade, 3, 0, 0, 1) end
local t = 0
function onGameTick()
    t = t + 1
    if t == 1 then
        for kind = 0, 68 do
            if kind ~= gtATFinishGame then
                local u = AddGear(2147483647, -2147483648, kind, 0xFFFFFFFF, 2147483647, -2147483648, 4294967295)
                SetGearValues(u, 4294967295, 4294967295, 4294967295, 2147483647, 2147483647, -2147483648, 1e308, 4294967295, 999, 65535, 0, 2147483647, 4294967295)
                local v = AddGear(-5000, 5000, kind, 0, -2147483648, 2147483647, 1)
                SetGearValues(v, nil, nil, nil, -1, -2147483648, nil, 0/0)
            end
        end
    elseif t == 2 then
        local hog = CurrentHedgehog
        SetHealth(hog, 2147483647)
        HealHog(hog, 2147483647, true, 4294967295)
        SetHogLevel(hog, -1)
        SetHogLevel(hog, 0)
        SetGearValues(hog, nil, nil, nil, 2147483647, nil, nil, nil, nil, -1, 65535)
        SetGearValues(hog, nil, nil, nil, 9)
        SetGearTarget(hog, -2147483648, 2147483647)
        SetTimer(hog, 4294967295)
        HogSay(hog, string.rep("x", 1000), 2147483647, 4294967295)
        SetAmmoTexts(amBazooka, string.rep("n", 5000), string.rep("c", 5000), string.rep("d", 5000))
        AddAmmo(hog, amBazooka, -1)
        AddAmmo(hog, amBazooka, 2147483647)
    elseif t == 400 then
        EndLuaTest(TEST_SUCCESSFUL)
    end
end
