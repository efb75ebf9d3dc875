-- Run headless and in a window by the same test, which compares every line this script writes
-- after "same:": a game with explosions, barrels, crates and captions, with every gear, team and
-- visual-gear accessor read as it goes. Visual gears are stepped by real time and draw from the
-- cosmetic source, so of them only what a gear holds when it is made is written, and only for
-- kinds whose making draws nothing from that source; a crate's Tag, the colour of its appearing
-- drawn from that source too, is left out.
-- As a Lua test it brings its own teams and ends the run itself; as the script of a game (script
-- parameter "game", played in real time so that frames are drawn between the ticks) the game's
-- teams play and the test halts the game once "same: end" is written.
ZanborScriptLoad("checks.lua")
ZanborScriptLoad("teams.lua")

function onGameInit()
    Theme = "Nature"
    Ready = 0
    CaseFreq = 0
    if ScriptParam ~= "game" then addTeams({"Alpha", "Beta"}, {"Gamma", "Delta"}) end
end

function onAmmoStoreInit()
    SetAmmo(amGrenade, 3, 0, 0, 1)
    SetAmmo(amBazooka, 2, 0, 0, 1)
end

local function same(...)
    local parts = {}
    for i = 1, select("#", ...) do parts[i] = tostring((select(i, ...))) end
    WriteLnToConsole("same: " .. table.concat(parts, " "))
end

local gears = {}
local hogs = {}

function onGearAdd(uid)
    gears[#gears + 1] = uid
    if GetGearType(uid) == gtHedgehog then hogs[#hogs + 1] = uid end
end

-- Kinds whose making draws nothing from the cosmetic source.
local fixedMaking = {[vgtExplosion] = true, [vgtHealthTag] = true, [vgtCircle] = true}

local function visualGear(uid, what)
    if uid == nil then
        same(what, "none")
        return
    end
    same(what, GetVisualGearType(uid), GetVisualGearValues(uid))
end

function onVisualGearAdd(uid)
    if ticks == 4000 then return end
    if fixedMaking[GetVisualGearType(uid)] then visualGear(uid, "made") end
end

local function gear(uid)
    if GetGearType(uid) == nil then return end
    local dx, dy = GetGearVelocity(uid)
    local tag = GetGearType(uid) == gtCase and "-" or GetTag(uid)
    same("gear", uid, GetGearType(uid), GetX(uid), GetY(uid), dx, dy, GetHealth(uid), GetTimer(uid), GetState(uid),
         GetFlightTime(uid), tag, GetGearMessage(uid), GetGearPos(uid), GetGearCollisionMask(uid),
         GetGearRadius(uid), GetGearElasticity(uid), GetGearFriction(uid), GetGearTarget(uid))
    same("values", uid, GetGearValues(uid))
end

local function hog(uid)
    if GetGearType(uid) == nil then return end
    same("hog", uid, GetHogName(uid), GetHogTeamName(uid), GetHogLevel(uid), GetHogClan(uid), GetHogGrave(uid),
         GetHogFlag(uid), GetHogFort(uid), GetHogVoicepack(uid), GetHogHat(uid), GetEffect(uid, heInvulnerable),
         GetEffect(uid, hePoisoned), GetAmmoCount(uid, amGrenade))
end

local function teams()
    for t = 0, TeamsCount - 1 do
        local name = GetTeamName(t)
        local stats = GetTeamStats(name)
        local keys = {}
        for k in pairs(stats) do keys[#keys + 1] = k end
        table.sort(keys)
        local values = {}
        for i, k in ipairs(keys) do values[i] = k .. "=" .. tostring(stats[k]) end
        same("team", t, name, GetTeamIndex(name), GetTeamClan(name), GetClanColor(GetTeamClan(name)),
             table.concat(values, ","))
    end
end

local function snapshot(tick)
    same("tick", tick, GameTime, TurnTimeLeft, GetFollowGear(), GetCurAmmoType())
    for _, uid in ipairs(gears) do gear(uid) end
    for _, uid in ipairs(hogs) do hog(uid) end
    teams()
end

local ticks = 0
local started = false

-- Grenades by the hedgehogs, a barrel and crates, a caption and visual gears of the script's own.
local function setUp()
    local x, y = GetGearPosition(CurrentHedgehog)
    AddCaption("same in every mode", 0xFFFFFFFF, capgrpMessage)
    local crate = SpawnHealthCrate(x - 60, y - 120)
    SpawnAmmoCrate(x + 60, y - 120, amBazooka)
    SpawnUtilityCrate(x, y - 160, amGirder)
    local barrel = AddGear(x + 40, y - 20, gtExplosives, 0, 0, 0, 0)
    local grenade = AddGear(x + 40, y - 80, gtGrenade, 0, 0, 0, 1500)
    FollowGear(grenade)
    same("follow", GetFollowGear() == grenade, crate ~= nil, barrel ~= nil)
    for _, other in ipairs(hogs) do
        if other ~= CurrentHedgehog then
            local ox, oy = GetGearPosition(other)
            AddGear(ox, oy - 40, gtGrenade, 0, 0, 0, 2000)
        end
    end
    visualGear(AddVisualGear(x, y - 50, vgtExplosion, 0, true), "own explosion")
    local circle = AddVisualGear(x, y - 60, vgtCircle, 20, true)
    visualGear(circle, "own circle")
    SetVisualGearValues(circle, x + 1, y + 1, 0.5, 0.25, 10, 2, 300, 5, 100, 0xFF00FFFF, 1.5)
    visualGear(circle, "set circle")
    visualGear(AddVisualGear(x, y - 70, vgtHealthTag, 15, true), "own tag")
end

function onNewTurn()
    if started then return end
    started = true
    SetWind(0)
    setUp()
    snapshot(0)
end

function onGameTick()
    if not started or ticks == 4000 then return end
    ticks = ticks + 1
    if ticks % 50 == 0 then snapshot(ticks) end
    if ticks == 4000 then
        same("end")
        if ScriptParam ~= "game" then EndLuaTest(TEST_SUCCESSFUL) end
    end
end
