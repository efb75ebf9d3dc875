-- A team colour below the palette choices stops the game.
function onGameInit()
    AddTeam("A", -10, "g", "f", "v")
    EndLuaTest(TEST_SUCCESSFUL)
end
