-- Seduction as a script sees it: a show of 3765 ticks, then one pull of every other hedgehog in
-- reach towards the lure, except frozen ones, which only thaw to the edge of frozen.
ZanborScriptLoad("gears34_common.lua")

teamHogs = {{"Alpha"}, {"Bravo", "Charlie", "Delta", "Echo", "Foxtrot"}}

local LureX, LureY = 2000, 200

-- Where each other hedgehog is put just before the pull (sideways from the lure), how frozen it
-- is, and its speed and frozen count after the pull (millionths of a pixel a tick). The pull is
-- 0.1 px a tick per 100 px towards the lure and a lift of 0.225 px a tick.
local hogs = {
    {offset = -100, frozen = 0, dx = 100000, dy = -225000, after = 0},
    {offset = 100, frozen = 0, dx = -100000, dy = -225000, after = 0},
    {offset = 50, frozen = 1000, dx = 0, dy = 0, after = 255},
    {offset = -50, frozen = 100, dx = 0, dy = 0, after = 100},
    {offset = 300, frozen = 0, dx = 0, dy = 0, after = 0},
}

local all = {}
local lure, current

function onGearAdd(uid)
    if GetGearType(uid) == gtHedgehog then all[#all + 1] = uid end
end

function onFirstTurn()
    current = CurrentHedgehog
    local i = 1
    for _, uid in ipairs(all) do
        if uid ~= current then
            hogs[i].uid = uid
            i = i + 1
        end
    end
    eq(i, #hogs + 1, "hedgehogs besides the current one")
    lure = AddGear(LureX, LureY, gtSeduction, 0, 0, 0, 0)
end

function onGearDelete(uid)
    if uid ~= lure then return end
    eq(ticks, 3766, "ticks from the lure's first step to the pull")
    for _, h in ipairs(hogs) do
        local name = "hedgehog " .. h.offset .. " px beside the lure, frozen " .. h.frozen
        local dx, dy = GetGearVelocity(h.uid)
        eq(dx, h.dx, name .. ": sideways speed")
        eq(dy, h.dy, name .. ": upward speed")
        eq(GetEffect(h.uid, heFrozen), h.after, name .. ": frozen after")
    end
    eq(GetGearVelocity(current), 0, "the hedgehog on turn, in reach too, is not pulled")
    EndLuaTest(TEST_SUCCESSFUL)
end

function onTurnTick(t)
    check(GetGearType(lure) == gtSeduction, "the show goes on until the pull")
    if t == 3766 then
        -- Put in place, at rest, on the tick of the pull.
        for _, h in ipairs(hogs) do
            placeAtRest(h.uid, LureX + h.offset, LureY)
            SetEffect(h.uid, heFrozen, h.frozen)
        end
        placeAtRest(current, LureX - 150, LureY)
    end
end
