-- A clan index past the last clan is reported with the number of clans there are.
function onGameInit()
    AddTeam("A", 0xFF0000, "g", "f", "v")
    AddTeam("B", 0x0000FF, "g", "f", "v")
    GetClanColor(5)
    EndLuaTest(TEST_SUCCESSFUL)
end
