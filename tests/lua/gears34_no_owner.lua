-- The strike, tool and sprayer gears made by a script with nobody to work for: made before any
-- hedgehog exists, and made while the hedgehog on turn is hidden, all at rest or with the odd
-- values a script may give them, then stepped for 10000 ticks. The engine must come through.
ZanborScriptLoad("gears34_common.lua")

-- Kind, state, timer, and the tag set after it is made (nil: the kind's own).
local kinds = {
    {gtParachute}, {gtAirAttack, 0}, {gtAirAttack, 1}, {gtAirAttack, 2}, {gtAirAttack, 3, 5000},
    {gtAirAttack, 7}, {gtAirBomb}, {gtGirder}, {gtGirder, 99}, {gtTeleport}, {gtSwitcher}, {gtSeduction},
    {gtWaterUp}, {gtWaterUp, 0, 0, 0}, {gtDrill}, {gtDrill, gsttmpFlag}, {gtDrill, gsttmpFlag, 0, 1},
    {gtBallGun}, {gtBall}, {gtRCPlane}, {gtJetpack}, {gtBirdy}, {gtEgg}, {gtPiano}, {gtRope}, {gtPortal},
    {gtCake}, {gtSineGunShot}, {gtFlamethrower}, {gtFlamethrower, 0, 0, 0}, {gtFlamethrower, 0, 0, -3},
    {gtLandGun}, {gtLandGun, 0, 0, 1000}, {gtPoisonCloud}, {gtIceGun}, {gtResurrector}, {gtNapalmBomb},
    {gtTardis}, {gtSnowball},
}

local function addAll(x, y)
    local made = 0
    for i, k in ipairs(kinds) do
        local u = AddGear(x + i * 40, y, k[1], k[2] or 0, 0, 0, k[3] or 0)
        if u ~= nil then
            made = made + 1
            if k[4] ~= nil then SetTag(u, k[4]) end
        end
    end
    return made
end

eq(addAll(100, 100), #kinds, "gears made before any hedgehog exists")

-- Three hedgehogs a team, so that the game goes on whatever the gears do. A piano that carries no
-- rider leaves the hedgehog on turn where it is when it sinks.
teamHogs = {{"A1", "A2", "A3"}, {"B1", "B2", "B3"}}

local hidden

function onFirstTurn()
    hidden = CurrentHedgehog
    HideHog(hidden)
end

function onTurnTick(t)
    if t == 1 then
        eq(IsHogHidden(hidden), true, "the hedgehog on turn is hidden")
        eq(addAll(100, 150), #kinds, "gears made while the hedgehog on turn is hidden")
    elseif t == 500 then
        RestoreHog(hidden)
    elseif t == 10000 then
        EndLuaTest(TEST_SUCCESSFUL)
    end
end
