-- The teams of the Lua tests, loaded with ZanborScriptLoad("teams.lua").

-- Team A (red) and team B (blue), each of invulnerable hedgehogs with the names given, in order.
function addInvulnerableTeams(aNames, bNames)
    for _, team in ipairs({{"A", 0xFF0000, aNames}, {"B", 0x0000FF, bNames}}) do
        AddTeam(team[1], team[2], "g", "f", "v")
        for _, name in ipairs(team[3]) do SetEffect(AddHog(name, 0, 100, "NoHat"), heInvulnerable, 1) end
    end
end
