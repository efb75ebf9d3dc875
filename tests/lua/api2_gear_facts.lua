-- Facts of the gear kinds that a script can see: the values a new gear starts with, a grenade's
-- fuse, and the pieces a cluster bomb and a watermelon burst into.
ZanborScriptLoad("checks.lua")
ZanborScriptLoad("teams.lua")

-- kind, timer, radius, elasticity, friction, mass (ten-thousandths, truncated), hit sound and
-- count, blast radius
local starts = {
    {gtGrenade, 3000, 5, 8000, 8000, 15000, sndGrenadeImpact, 1, 50},
    {gtClusterBomb, 3000, 5, 8000, 8000, 15000, sndGrenadeImpact, 1, 20},
    {gtGasBomb, 3000, 5, 8000, 8000, 15000, sndGrenadeImpact, 1, 20},
    {gtWatermelon, 3000, 6, 8000, 9949, 20000, sndMelonImpact, 1, 75},
    {gtHellishBomb, 5000, 4, 5000, 9599, 15000, sndHellishImpact1, 4, 90},
}
for _, s in ipairs(starts) do
    local u = AddGear(100, 100, s[1], 0, 0, 0, 0)
    local name = "kind " .. s[1]
    local v = {GetGearValues(u)}
    eq(GetTimer(u), s[2], name .. " timer")
    eq(GetGearRadius(u), s[3], name .. " radius")
    eq(GetGearElasticity(u), s[4], name .. " elasticity")
    eq(GetGearFriction(u), s[5], name .. " friction")
    eq(v[5], s[6], name .. " mass")
    eq(v[9], s[7], name .. " hit sound")
    eq(v[10], s[8], name .. " hit sound count")
    eq(v[13], s[9], name .. " blast radius")
    DeleteGear(u)
end

local mine = AddGear(100, 100, gtMine, 0, 0, 0, 0)
eq(GetGearRadius(mine), 2, "mine radius")
eq(GetHealth(mine), 10, "mine health")
eq(GetGearElasticity(mine), 5499, "mine elasticity 0.55")
eq(GetGearFriction(mine), 9949, "mine friction 0.995")
eq(({GetGearValues(mine)})[9], sndMineImpact, "mine hit sound")
DeleteGear(mine)

function onGameInit()
    Theme = "Nature"
    addInvulnerableTeams({"Alpha"}, {"Bravo"})
end

function onAmmoStoreInit()
    SetAmmo(amGrenade, 3, 0, 0, 1)
end

local ticks = 0
local grenade, grenadeMade, grenadeGone
local bursting = {}
local pieces = {[gtCluster] = {}, [gtMelonPiece] = {}}

function onGearAdd(uid)
    local kind = GetGearType(uid)
    if pieces[kind] ~= nil then
        local list = pieces[kind]
        list[#list + 1] = ({GetGearValues(uid)})[13]
    end
end

function onGearDelete(uid)
    if uid == grenade then grenadeGone = ticks end
end

function onGameTick()
    ticks = ticks + 1
    if ticks == 1 then
        grenade = AddGear(2000, 100, gtGrenade, 0, 0, 0, 0)
        grenadeMade = ticks
        -- High above the land, with short fuses: both burst in the air.
        AddGear(1000, -500, gtClusterBomb, 0, 0, 0, 20)
        AddGear(3000, -500, gtWatermelon, 0, 0, 0, 20)
    elseif ticks == 100 then
        eq(#pieces[gtCluster], 5, "a cluster bomb bursts into five pieces")
        eq(pieces[gtCluster][1], 25, "of blast radius 25")
        eq(#pieces[gtMelonPiece], 6, "a watermelon into six")
        eq(pieces[gtMelonPiece][1], 75, "of blast radius 75")
    elseif ticks == 3100 then
        eq(grenadeGone - grenadeMade, 2999, "a grenade of the default fuse goes off on its 3000th step")
        EndLuaTest(TEST_SUCCESSFUL)
    end
end
