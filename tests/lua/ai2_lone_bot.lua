-- A computer player alone on the field has nothing to attack: it says so once per turn, does
-- nothing else, and its turns still end when their time runs out.
function onGameInit()
    Seed = "ai2 lone"
    Theme = "Nature"
    TurnTime = 3000
    CaseFreq = 0
    MinesNum = 0
    Explosives = 0
    AirMinesNum = 0
    GameFlags = bor(GameFlags, gfOneClanMode)
    local loadout = string.rep("0", 2) .. "9" .. string.rep("0", 56)
    ParseCommand("ammloadt " .. loadout)
    ParseCommand("ammprob " .. string.rep("0", 59))
    ParseCommand("ammdelay " .. string.rep("0", 59))
    ParseCommand("ammreinf " .. string.rep("0", 59))
    ParseCommand("ammstore")
    ParseCommand("addteam p1 16711680 Alone")
    ParseCommand("addhh 1 100 Alone 1")
end

local turns = 0

function onNewTurn()
    turns = turns + 1
    WriteLnToConsole("turn " .. turns)
    if turns == 4 then EndLuaTest(TEST_SUCCESSFUL) end
end
