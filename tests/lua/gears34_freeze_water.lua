-- The freezer's beam on water, as a script sees it: held steady on the water for half a second, it
-- turns the water there into ice.
ZanborScriptLoad("gears34_common.lua")

addedGameFlags = gfInfAttack

local X = 200
local shooter, gun, since

local function hold()
    placeAtRest(shooter, X, 300)
end

local function ice()
    return TestRectForObstacle(X - 30, WaterLine - 40, X + 30, LAND_HEIGHT - 1, true)
end

function onFirstTurn()
    check(not TestRectForObstacle(X - 30, 250, X + 30, LAND_HEIGHT - 1, true), "nothing between the air and the water")
    shooter = CurrentHedgehog
    hold()
    -- Aimed straight down.
    SetGearValues(shooter, 2048)
    gun = AddGear(X, 300, gtIceGun, 0, 0, 0, 0)
end

function onTurnTick(t)
    hold()
    if since == nil and GetTimer(gun) ~= 0 then
        eq(GetTimer(gun), 5, "the beam rests on water")
        since = ({GetGearValues(gun)})[2]
    end
    if ice() then
        check(since ~= nil, "the beam rested on the water first")
        -- The step at game time since + 501, more than half a second on, froze it; seen in the next tick.
        eq(GameTime - since, 502, "game time from the beam's rest to the sight of the ice")
        EndLuaTest(TEST_SUCCESSFUL)
    end
    check(t < 10000, "the water freezes by tick 10000")
end
