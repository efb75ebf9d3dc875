-- The freezer's beam on a hedgehog, as a script sees it: the hedgehog next to where the beam rests
-- freezes a step at a time up to 256, then at once solid (199999).
ZanborScriptLoad("gears34_common.lua")

-- A freezer that ends does not end the turn.
addedGameFlags = gfInfAttack

local hogs = {}
local shooter, target, gun
local changes = {}
local last = 0

function onGearAdd(uid)
    if GetGearType(uid) == gtHedgehog then hogs[#hogs + 1] = uid end
end

-- The shooter held in the air above the target, which stands on the land the beam meets.
local function holdInPlace()
    placeAtRest(shooter, 800, 300)
end

function onFirstTurn()
    check(not TestRectForObstacle(780, 250, 820, 800, true), "open air")
    check(TestRectForObstacle(780, 801, 820, 900, true), "land below it")
    shooter = CurrentHedgehog
    for _, uid in ipairs(hogs) do
        if uid ~= shooter then target = uid end
    end
    holdInPlace()
    SetGearPosition(target, 800, 800)
    -- Aimed straight down.
    SetGearValues(shooter, 2048)
    gun = AddGear(800, 300, gtIceGun, 0, 0, 0, 0)
end

function onTurnTick(t)
    holdInPlace()
    local frozen = GetEffect(target, heFrozen)
    if frozen ~= last then
        changes[#changes + 1] = {tick = t, value = frozen}
        last = frozen
    end
    if frozen == 199999 then
        eq(#changes, 257, "steps to solid")
        for i = 1, 256 do eq(changes[i].value, i, "frozen count at step " .. i) end
        -- The beam adds a step every 5 ticks; the hedgehog's own step thaws some of them away.
        for i = 2, 256 do
            local gap = changes[i].tick - changes[i - 1].tick
            check(gap == 5 or gap == 10, "ticks between steps " .. i - 1 .. " and " .. i .. ": 5 or 10 (is " .. gap .. ")")
        end
        eq(changes[257].tick - changes[256].tick, 5, "ticks from 256 to solid")
        EndLuaTest(TEST_SUCCESSFUL)
    end
    check(t < 5000, "the target is solid by tick 5000")
end
