-- Hedgehogs, teams and clans as a game style sets them up and changes them: teams and hedgehogs
-- added in onGameInit, health clamped and healed, hidden and restored across ticks, names,
-- colours, labels and passive clans, all without a screen.
ZanborScriptLoad("checks.lua")

local hogA, hogA2, hogB

function onGameInit()
    Theme = "Nature"
    local name, index = AddTeam("A", 0xFF0000, "g", "f", "v")
    eq(name, "A", "AddTeam's name")
    eq(index, 0, "AddTeam's index")
    hogA = AddHog("Alpha", 0, 100, "NoHat")
    hogA2 = AddHog("Alpha2", 3, 100, "NoHat")
    eq(GetClanColor(0), 4278190335, "the first clan's colour with full opacity")
    name, index = AddTeam("B", -1, "g", "f", "v", "cm_flag")
    eq(index, 1, "the second team's index")
    hogB = AddHog("Bravo", 0, 100, "NoHat")
    eq(GetClanColor(1), 4278322431, "a palette colour")
end

function onAmmoStoreInit()
    SetAmmo(amGrenade, 9, 0, 0, 1)
    SetAmmo(amBazooka, 2, 0, 0, 1)
end

local function hogChecks()
    eq(GetHogName(hogA), "Alpha", "GetHogName")
    eq(GetHogTeamName(hogA), "A", "GetHogTeamName")
    eq(GetHogClan(hogB), 1, "GetHogClan")
    eq(GetHogGrave(hogA), "g", "GetHogGrave")
    eq(GetHogFort(hogA), "f", "GetHogFort")
    eq(GetHogFlag(hogB), "cm_flag", "GetHogFlag")
    eq(GetHogLevel(hogA2), 3, "GetHogLevel")
    SetHogLevel(hogA2, 258)
    eq(GetHogLevel(hogA2), 2, "SetHogLevel keeps the low 8 bits")
    eq(GetTeamName(1), "B", "GetTeamName")
    eq(GetTeamName(2), nil, "GetTeamName past the last team")
    eq(GetTeamName(-1), nil, "GetTeamName of a negative index")
    eq(GetTeamIndex("B"), 1, "GetTeamIndex")
    eq(GetTeamIndex("nobody"), nil, "GetTeamIndex of an unknown name")
    eq(GetTeamClan("B"), 1, "GetTeamClan")
    eq(GetTeamStats("A").Kills, 0, "GetTeamStats")
    eq(GetTeamStats("nobody"), nil, "GetTeamStats of an unknown name")

    SetHealth(hogA, -5)
    eq(GetHealth(hogA), 0, "a hedgehog's health is at least 0")
    SetHealth(hogA, 300000000)
    eq(GetHealth(hogA), 268435455, "and at most MAX_HOG_HEALTH")
    SetHealth(hogA, 100)
    HealHog(hogA, 20)
    eq(GetHealth(hogA), 120, "HealHog adds")
    HealHog(hogA, 0)
    HealHog(hogA, -5, false, 0)
    eq(GetHealth(hogA), 120, "nothing is healed by 0 or less")
    check(IsHogAlive(hogA), "IsHogAlive")
    eq(IsHogAlive(0), false, "IsHogAlive of nothing")

    SetEffect(hogA, heFrozen, 5)
    eq(GetEffect(hogA, heFrozen), 5, "SetEffect")
    SetEffect(hogA, heFrozen, 0)
    eq(SetHogTeamName(hogB, "B"), "B", "SetHogTeamName gives back its name")
    local mine = AddGear(10, 10, gtMine, 0, 0, 0, 0)
    eq(SetHogTeamName(mine, "X"), nil, "SetHogTeamName on a mine")
    eq(GetHogName(mine), nil, "GetHogName on a mine")
    HogTurnLeft(hogA, true)
    check(select(1, GetGearVelocity(hogA)) < 0, "HogTurnLeft faces left")
    HogTurnLeft(hogA, false)
    check(select(1, GetGearVelocity(hogA)) >= 0, "HogTurnLeft faces right")
    SetVampiric(true)
    eq(GetVampiric(), true, "SetVampiric")
    SetVampiric(false)

    -- Colours, labels and passive clans work without any texture.
    SetClanColor(0, 0x11223344)
    eq(GetClanColor(0), 0x112233FF, "SetClanColor drops the alpha given")
    SetClanColor(1, -2)
    SetClanColor(7, 0x11223344)
    eq(SetTeamLabel("A", "lab"), true, "SetTeamLabel with a text")
    eq(SetTeamLabel("A"), true, "SetTeamLabel without one")
    eq(SetTeamLabel("A", {}), false, "SetTeamLabel with a table")
    eq(SetTeamLabel("nobody", "x"), false, "SetTeamLabel of an unknown team")
    eq(SetTeamPassive("A", true), true, "SetTeamPassive")
    eq(SetTeamPassive("nobody", true), false, "SetTeamPassive of an unknown team")
    SetTeamPassive("A", false)
    check(HogSay(hogA, "hello", 7) ~= nil or true, "HogSay runs")
end

local ticks, hiddenAt = 0, nil
function onGameTick()
    ticks = ticks + 1
    if ticks == 1 then
        hogChecks()
        eq(HideHog(hogA2), true, "HideHog")
        eq(HideHog(0), false, "HideHog of nothing")
        -- Hidden and restored in one tick: the gear never left the list.
        eq(HideHog(hogB), true, "HideHog of the other team's hedgehog")
        RestoreHog(hogB)
        eq(IsHogHidden(hogB), false, "restored in the same tick")
        hiddenAt = ticks
    elseif ticks == hiddenAt + 1 then
        eq(GetHealth(hogA2), nil, "a hidden hedgehog's gear is not found")
        eq(IsHogHidden(hogA2), true, "IsHogHidden")
        eq(IsHogHidden(424242), nil, "IsHogHidden of nothing")
        eq(GetHealth(hogB), 100, "the hedgehog restored in its hiding tick is there")
        RestoreHog(hogA2)
        eq(IsHogHidden(hogA2), false, "RestoreHog")
        eq(GetHealth(hogA2), 100, "its gear is found again")
        HideHog(hogA2)
    elseif ticks == hiddenAt + 3 then
        DismissTeam("A")
        DismissTeam("nobody")
        check(band(GetGearMessage(hogA), gmDestroy) ~= 0, "DismissTeam destroys the hedgehogs")
        eq(band(GetGearMessage(hogA2), gmDestroy), gmDestroy, "and brings the hidden one back first")
        EndLuaTest(TEST_SUCCESSFUL)
    end
end
