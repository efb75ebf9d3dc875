-- The freezer's beam on land, as a script sees it: held steady on the land for a second, it
-- freezes the land there with the barrels and mines near it; a frozen barrel gains 60 health and
-- a frozen mine becomes a dud.
ZanborScriptLoad("gears34_common.lua")

addedGameFlags = gfInfAttack

local shooter, gun, barrel, mine
local since, barrelHealth

local function hold()
    placeAtRest(shooter, 800, 300)
end

function onFirstTurn()
    check(not TestRectForObstacle(770, 250, 830, 790, true), "open air")
    check(TestRectForObstacle(770, 830, 830, 900, true), "land below it")
    shooter = CurrentHedgehog
    hold()
    barrel = AddGear(820, 790, gtExplosives, 0, 0, 0, 0)
    mine = AddGear(785, 790, gtMine, 0, 0, 0, 0)
end

function onTurnTick(t)
    hold()
    if t == 100 then
        -- Both have settled on the land; now the beam, straight down.
        barrelHealth = GetHealth(barrel)
        SetGearValues(shooter, 2048)
        gun = AddGear(800, 300, gtIceGun, 0, 0, 0, 0)
    elseif gun ~= nil then
        local frozen = band(GetState(barrel), gstFrozen) ~= 0
        if since == nil and GetTimer(gun) ~= 0 then
            -- The beam rests on the land from this game time on.
            since = ({GetGearValues(gun)})[2]
        end
        if frozen then
            check(since ~= nil, "the beam rested on the land first")
            -- The step at game time since + 1001, more than a second on, froze it; seen in the next tick.
            eq(GameTime - since, 1002, "game time from the beam's rest to the sight of the frozen barrel")
            eq(GetHealth(barrel), barrelHealth + 60, "a frozen barrel's health")
            check(band(GetState(mine), gstFrozen) ~= 0, "the mine froze too")
            eq(GetHealth(mine), 0, "a frozen mine is a dud")
            EndLuaTest(TEST_SUCCESSFUL)
        end
    end
    check(t < 5000, "the land freezes by tick 5000")
end
