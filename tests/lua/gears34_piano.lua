-- The piano as a script sees it: its rider, the hedgehog on turn, leaves the map while it falls
-- with three times gravity, it bounces back up from five impacts, then falls through the land into
-- the water, where its rider goes under and the turn ends.
ZanborScriptLoad("gears34_common.lua")

-- Three hedgehogs a team, so that the game goes on after the rider drowns.
teamHogs = {{"A1", "A2", "A3"}, {"B1", "B2", "B3"}}

local PianoX = 1100
local piano, rider
local impacts = {}
local lastPos, lastDY = 0, nil
local sunkAt

function onFirstTurn()
    rider = CurrentHedgehog
    check(TestRectForObstacle(PianoX - 32, 0, PianoX + 32, LAND_HEIGHT - 1, true), "land under the piano")
    piano = AddGear(PianoX, -1024, gtPiano, 0, 0, 0, 0)
end

function onTurnTick(t)
    local pos = GetGearPos(piano)
    local _, dy = GetGearVelocity(piano)
    if t == 1 then
        local x, y = GetGearPosition(rider)
        eq(x, 0, "the rider's x while the piano falls")
        eq(y, 0, "the rider's y while the piano falls")
    elseif t >= 3 and t <= 10 then
        -- 0.0015 px a tick more each tick, seen truncated to millionths.
        within(dy - lastDY, 1500, 1501, "the piano's fall speeds up by three gravities a tick")
    end
    if pos ~= lastPos then
        eq(pos, lastPos + 1, "one impact at a time")
        check(dy < 0, "the piano bounces back up from impact " .. pos)
        impacts[#impacts + 1] = t
    end
    lastPos, lastDY = pos, dy
    if sunkAt == nil and TurnTimeLeft == 0 and t > 1 then
        sunkAt = t
        eq(#impacts, 5, "impacts before falling through")
        eq(GetGearPos(piano), 5, "impacts counted by the piano")
        eq(GetX(rider), GetX(piano), "the rider goes under where the piano went")
        check(GetY(rider) > WaterLine, "the rider is under the water")
        EndLuaTest(TEST_SUCCESSFUL)
    end
    check(t < 20000, "the piano is in the water by tick 20000")
end
