-- Hooks that the game raises at its events, in their order and with their arguments: placing
-- girders and rubber bands, every input command, hiding and restoring, a weapon used and the
-- end of the turn that follows.
ZanborScriptLoad("checks.lua")

local raised = {}
local function note(name)
    return function(a, b, c)
        local text = name
        if a ~= nil then text = text .. "(" .. a .. "," .. b .. "," .. c .. ")" end
        raised[#raised + 1] = text
    end
end
for _, name in ipairs({"onSpritePlacement", "onGirderPlacement", "onRubberPlacement", "onLeft", "onLeftUp",
                       "onRight", "onRightUp", "onUp", "onUpUp", "onDown", "onDownUp", "onPrecise",
                       "onPreciseUp", "onLJump", "onHJump", "onSwitch", "onTimer", "onSlot", "onSetWeapon",
                       "onTaunt", "onAttack", "onAttackUp", "onHogHide", "onHogRestore", "onUsedAmmo",
                       "onHogAttack", "onEndTurn", "onCaseDrop", "onNewTurn"}) do
    _G[name] = note(name)
end

local hog, mate
function onGameInit()
    Theme = "Nature"
    CaseFreq = 0
    AddTeam("A", 0xFF0000, "g", "f", "v")
    hog = AddHog("A1", 0, 100, "NoHat")
    mate = AddHog("A2", 0, 100, "NoHat")
    AddTeam("B", 0x0000FF, "g", "f", "v")
    AddHog("B1", 0, 100, "NoHat")
end

local function taken()
    local text = table.concat(raised, " ")
    raised = {}
    return text
end

local ticks = 0
function onGameTick()
    ticks = ticks + 1
    if ticks == 1 then
        taken()
        PlaceGirder(LeftX + 200, TopY + 100, 0)
        PlaceRubber(LeftX + 400, TopY + 100, 0)
        -- Each placement hook carries the frame's centre; the girder's and the rubber band's own
        -- hook follows with the frame number and the same place.
        local placed = taken()
        local gx, gy, rx, ry = string.match(placed, "^onSpritePlacement%(" .. sprAmGirder .. ",(%-?%d+),(%-?%d+)%) " ..
                                                    "onGirderPlacement%(0,%1,%2%) " ..
                                                    "onSpritePlacement%(" .. sprAmRubber .. ",(%-?%d+),(%-?%d+)%) " ..
                                                    "onRubberPlacement%(0,%3,%4%)$")
        check(gx ~= nil, "placement hooks: " .. placed)
        for _, command in ipairs({"+left", "-left", "+right", "-right", "+up", "-up", "+down", "-down", "+precise",
                                  "-precise", "ljump", "hjump", "switch", "timer 3", "slot 2",
                                  "setweap " .. string.char(amGrenade), "taunt " .. string.char(1)}) do
            ParseCommand(command)
        end
        eq(taken(), "onLeft onLeftUp onRight onRightUp onUp onUpUp onDown onDownUp onPrecise onPreciseUp onLJump " ..
               "onHJump onSwitch onTimer(3,0,0) onSlot(1,0,0) onSetWeapon(" .. amGrenade .. ",0,0) onTaunt(1,0,0)",
           "input hooks")
        HideHog(mate)
        RestoreHog(mate)
        eq(taken(), "onHogHide(" .. mate .. ",0,0) onHogRestore(" .. mate .. ",0,0)", "hiding hooks")
    elseif ticks == 2990 then
        taken()
        AddAmmo(CurrentHedgehog, amSkip, 1)
        SetWeapon(amSkip)
    elseif ticks == 3000 then
        ParseCommand("+attack")
    elseif ticks == 3001 then
        ParseCommand("-attack")
    elseif ticks == 6000 then
        local events = taken()
        for _, expected in ipairs({"onSetWeapon(" .. amSkip .. ",0,0)", "onAttack", "onAttackUp", "onUsedAmmo(" .. amSkip .. ",0,0)", "onHogAttack(" .. amSkip .. ",0,0)",
                                   "onEndTurn", "onCaseDrop", "onNewTurn"}) do
            check(string.find(events, expected, 1, true) ~= nil, expected .. " in " .. events)
        end
        check(string.find(events, "onAttack .-onUsedAmmo.-onHogAttack.-onEndTurn.-onCaseDrop.-onNewTurn") ~= nil,
              "in this order: " .. events)
        EndLuaTest(TEST_SUCCESSFUL)
    end
end
