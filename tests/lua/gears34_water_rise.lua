-- The sudden-death water rise as a script sees it: one row every 17 ticks, as many rows as the
-- gear's Tag, a flood of no rows or at the top of the land ending at once, and a water line a
-- script put above the top staying where it is while the rows are counted off.
ZanborScriptLoad("gears34_common.lua")

-- Rows, the water line to start from (nil: as it is), the tick of the last step counted from the
-- tick the gear was made, and whether the water stays where it is meanwhile.
local floods = {
    {rows = 47, lastStep = 799},
    {rows = 10, lastStep = 170},
    {rows = 0, lastStep = 0},
    -- Below the land: the rows it rises over lie outside it until it reaches the land.
    {rows = 30, from = function() return LAND_HEIGHT + 20 end, lastStep = 510},
    -- At the top of the land: nothing left to rise, so it ends at once.
    {rows = 30, from = function() return 0 end, lastStep = 0},
    -- Above the top: the rows are counted off, the water does not move.
    {rows = 30, from = function() return -100 end, lastStep = 510, stays = true},
}

local at, current = 1, nil

local function start(t)
    local f = floods[at]
    -- The WaterLine global shows a change from the next hook on.
    local line = WaterLine
    if f.from ~= nil then
        line = f.from()
        SetWaterLine(line)
    end
    local u = AddGear(0, 0, gtWaterUp, 0, 0, 0, 0)
    eq(GetTag(u), 47, "a new flood's rows")
    SetTag(u, f.rows)
    current = {uid = u, made = t, line = line, flood = f}
end

function onFirstTurn()
    start(0)
end

function onGearDelete(uid)
    if current == nil or uid ~= current.uid then return end
    local f = current.flood
    local name = "flood of " .. f.rows .. " rows from " .. current.line
    eq(ticks - current.made, f.lastStep, name .. ": ticks to its last step")
    local risen = (f.lastStep > 0 and not f.stays) and f.rows or 0
    eq(WaterLine, current.line - risen, name .. ": water line at its end")
    current.gone = true
end

function onTurnTick(t)
    if current.gone then
        at = at + 1
        if at > #floods then
            SetWaterLine(LAND_HEIGHT)
            EndLuaTest(TEST_SUCCESSFUL)
        end
        start(t)
        return
    end
    local age = t - current.made
    if current.flood.rows > 0 and current.flood.lastStep > 0 and not current.flood.stays then
        -- Seen before the tick's steps: after 16 steps the water still stands, after 17 it rose.
        if age == 16 then eq(WaterLine, current.line, "no row in the first 16 ticks") end
        if age == 17 then eq(WaterLine, current.line - 1, "one row after 17 ticks") end
        if age == 34 then eq(WaterLine, current.line - 2, "two rows after 34 ticks") end
    end
    check(age < 2000, "a flood ends")
end
