-- Two teams of computer players play a whole game by themselves: the game must reach its result
-- and the same course every run. The script prints each turn's start and every hedgehog's end, so
-- two runs can be compared line by line, and at the end the harm each team did on its turns to
-- the other side and to its own.
local function weapons()
    -- Unlimited grenades, bazookas, shotguns and skips; nothing else.
    local loadout = {}
    for i = 1, 59 do loadout[i] = "0" end
    loadout[1] = "9"
    loadout[3] = "9"
    loadout[5] = "9"
    loadout[7] = "9"
    ParseCommand("ammloadt " .. table.concat(loadout))
    ParseCommand("ammprob " .. string.rep("0", 59))
    ParseCommand("ammdelay " .. string.rep("0", 59))
    ParseCommand("ammreinf " .. string.rep("0", 59))
    ParseCommand("ammstore")
end

local function team(id, colour, name, level)
    weapons()
    ParseCommand("addteam " .. id .. " " .. colour .. " " .. name)
    for i = 1, 2 do
        ParseCommand("addhh " .. level .. " 40 " .. name .. " " .. i)
    end
end

function onGameInit()
    Seed = "ai2 bots"
    Theme = "Nature"
    MapGen = mgRandom
    TemplateFilter = 1
    TurnTime = 20000
    CaseFreq = 0
    MinesNum = 0
    Explosives = 0
    AirMinesNum = 0
    team("p1", 16711680, "Red", 2)
    team("p2", 255, "Blue", 3)
end

function onNewTurn()
    WriteLnToConsole("turn " .. TotalRounds .. " at " .. GameTime)
end

function onGearDelete(gear)
    WriteLnToConsole("gone " .. gear .. " at " .. GameTime)
end

local harm = {}

function onGearDamage(gear, damage)
    if CurrentHedgehog == nil or GetGearType(gear) ~= gtHedgehog then return end
    local by = GetHogTeamName(CurrentHedgehog)
    local h = harm[by] or { enemy = 0, own = 0 }
    harm[by] = h
    if GetHogTeamName(gear) == by then
        h.own = h.own + damage
    else
        h.enemy = h.enemy + damage
    end
end

function onGameResult(clan)
    for _, name in ipairs({ "Red", "Blue" }) do
        local h = harm[name] or { enemy = 0, own = 0 }
        WriteLnToConsole("harm " .. name .. " enemy " .. h.enemy .. " own " .. h.own)
    end
    WriteLnToConsole("winner " .. clan .. " at " .. GameTime)
    EndLuaTest(TEST_SUCCESSFUL)
end
