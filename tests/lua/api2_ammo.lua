-- Weapons, ammo counts, names and crates as a game style uses them on a running game.
ZanborScriptLoad("checks.lua")

-- Before any hedgehog is current these neither act nor report.
eq(GetCurAmmoType(), amNothing, "GetCurAmmoType without a hedgehog")
SetWeapon(amBazooka)
SetNextWeapon()

local hog, other
function onGameInit()
    Theme = "Nature"
    AddTeam("A", 0xFF0000, "g", "f", "v")
    hog = AddHog("Alpha", 0, 100, "NoHat")
    AddTeam("B", 0x0000FF, "g", "f", "v")
    other = AddHog("Bravo", 0, 100, "NoHat")
end

function onAmmoStoreInit()
    SetAmmo(amGrenade, 3, 0, 0, 1)
    SetAmmo(amBazooka, 2, 0, 0, 1)
    SetAmmo(amShotgun, 9, 0, 0, 1)
end

local function crates()
    eq(GetGearPos(SpawnFakeAmmoCrate(300, 100, true, true)), 57, "fake ammo crate that explodes and poisons")
    eq(GetGearPos(SpawnFakeHealthCrate(300, 100, nil, true)), 42, "fake health crate that poisons")
    eq(GetGearPos(SpawnFakeUtilityCrate(300, 100)), 12, "plain fake utility crate")
    local health = SpawnHealthCrate(300, 100)
    eq(GetGearPos(health), 2, "health crate")
    eq(GetHealth(health), 25, "health crate of the default amount")
    eq(GetHealth(SpawnHealthCrate(300, 100, 40)), 40, "health crate of a given amount")
    eq(GetGearPos(SpawnAmmoCrate(300, 100, 200)), 1, "ammo crate of a type past the last")
    eq(GetGearPos(SpawnUtilityCrate(300, 100, amLowGravity, 2)), 4, "utility crate")
    eq(GetGearPos(SpawnSupplyCrate(300, 100, amLowGravity)), 4, "supply crate of a utility")
    eq(GetGearPos(SpawnSupplyCrate(300, 100, amBazooka)), 1, "supply crate of a weapon")
    eq(GetGearPos(SpawnSupplyCrate(300, 100, -5)), 1, "supply crate of a negative type reads the last type")
    local placed = SpawnHealthCrate(0, 0)
    if placed ~= nil then
        check(GetX(placed) ~= 0 or GetY(placed) ~= 0, "a crate at (0, 0) is placed on a free spot")
    end
end

local function ammo()
    eq(GetAmmoCount(hog, amGrenade), 3, "grenades from the scheme")
    eq(GetAmmoCount(hog, amShotgun), 100, "infinite shotgun")
    eq(GetAmmoCount(hog, amMortar), 0, "a type the hedgehog lacks")
    eq(GetAmmoCount(0, amMortar), 0, "no hedgehog")
    AddAmmo(hog, amMortar, 4)
    eq(GetAmmoCount(hog, amMortar), 4, "AddAmmo with a count")
    AddAmmo(hog, amMortar, 500)
    eq(GetAmmoCount(hog, amMortar), 100, "AddAmmo caps at AMMO_INFINITE")
    AddAmmo(hog, amMortar, 0)
    eq(GetAmmoCount(hog, amMortar), 0, "AddAmmo with 0 empties")
    AddAmmo(hog, amNothing, 3)
    check(GetAmmoTimer(hog, amGrenade) ~= nil, "a grenade has a fuse timer")
    eq(GetAmmoTimer(hog, amBazooka), nil, "a bazooka has none")
    local translated = GetAmmoName(amBazooka)
    check(translated ~= nil, "GetAmmoName")
    SetAmmoTexts(amBazooka, "Boom", "caption", "description")
    eq(GetAmmoName(amBazooka), "Boom", "the script's name")
    eq(GetAmmoName(amBazooka, true), translated, "the translated name")
    SetAmmoDescriptionAppendix(amBazooka, "more")
    SetAmmoSlot(amBazooka, 12)
    SetAmmoSlot(99, 1)
    SetAmmoSlot(amBazooka, 0)
    eq(GetAmmoCount(hog, amBazooka), 2, "out-of-range slots change nothing")
end

local chosen = {}
function onSetWeapon(ammoType)
    chosen[#chosen + 1] = ammoType
end

local ticks = 0
function onGameTick()
    ticks = ticks + 1
    if ticks == 1 then
        crates()
        ammo()
        SetWeapon(amGrenade)
        eq(chosen[1], amGrenade, "SetWeapon asks for the weapon")
        check(band(GetGearMessage(CurrentHedgehog), gmWeapon) ~= 0, "the hedgehog is told")
        SetNextWeapon()
        local next = chosen[2]
        check(next == amGrenade or next == amBazooka or next == amShotgun,
            "SetNextWeapon picks a weapon of the store (is " .. tostring(next) .. ")")
        AddAmmo(CurrentHedgehog, amBazooka, 0)
        AddAmmo(CurrentHedgehog, amGrenade, 0)
        AddAmmo(CurrentHedgehog, amShotgun, 0)
        SetNextWeapon()
        eq(#chosen, 2, "nothing is chosen from an empty store")
        EndLuaTest(TEST_SUCCESSFUL)
    end
end
