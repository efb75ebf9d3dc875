-- The sandbox a script runs in: no files, processes, modules or binary chunks; text chunks load;
-- the constants read as they should and stay the engine's own.
ZanborScriptLoad("checks.lua")

for _, name in ipairs({"io", "os", "package", "debug", "dofile", "loadfile", "require", "module"}) do
    check(_G[name] == nil, name .. " is nil")
end
check(string.dump == nil, "string.dump is nil")

local binary = string.char(27) .. "LuaQ" .. string.rep(string.char(0), 20)
local f, err = loadstring(binary)
check(f == nil and type(err) == "string", "loadstring refuses a binary chunk")
local given = false
f = load(function()
    if given then return nil end
    given = true
    return binary
end)
check(f == nil, "load refuses a binary chunk")
f = loadstring("return 40 + 2")
check(f ~= nil and f() == 42, "loadstring takes text")
local pieces = {"return ", "6 * ", "7"}
local i = 0
f = load(function() i = i + 1 return pieces[i] end)
check(f ~= nil and f() == 42, "load takes text pieces")
-- A reader written in C that never answers nil or "" ends in an error, not a hang.
local ok, why = pcall(load, GetInputMask)
check(not ok and string.find(why, "chunk too large", 1, true) ~= nil, "an endless reader is stopped")

local constants = {
    NO_CURSOR = -2147483648, JETPACK_FUEL_INFINITE = -2147483648, BIRDY_ENERGY_INFINITE = -2147483648,
    capcolDefault = 4294967295, capcolSetting = 3435973887, gtDuck = 66, gtCreeper = 66, amDuck = 58,
    amCreeper = 58, sprWater = 0, sprThroughWrap = 214, sndNone = 0, sndPlaneWater = 172, gtFlame = 0,
    gtMinigunBullet = 68, vgtNoPlaceWarn = 33, amMinigun = 59, siEverAfter = 14, heArtillery = 5,
    capgrpAmmostate = 5, mgForts = 4, weSky = 4, gfShoppaBorder = 0x8000000, gmAllStoppable = 8239,
    gstNoGravity = 0x1000000, lfIndestructible = 0x4000, EXPLForceDraw = 0x100, SAY_SHOUT = 3,
    MAX_HOG_HEALTH = 268435455, MAX_TURN_TIME = 2147483646, AMMO_INFINITE = 100, TEST_SUCCESSFUL = 0,
    TEST_FAILED = 60, INTERFACE = "desktop",
}
for name, value in pairs(constants) do
    check(_G[name] == value, name .. " = " .. tostring(value) .. " (is " .. tostring(_G[name]) .. ")")
end

-- A script's own view of a constant changes nothing for the next script.
gfKing = 1
check(GetGameFlag(0x4000) == false, "gfKing not set by assigning the global")
EndLuaTest(TEST_SUCCESSFUL)
