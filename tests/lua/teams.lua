-- The teams of the Lua tests, loaded with ZanborScriptLoad("teams.lua").

-- Team A (red) and team B (blue), each of hedgehogs with the names given, in order; invulnerable
-- ones when asked.
function addTeams(aNames, bNames, invulnerable)
    for _, team in ipairs({{"A", 0xFF0000, aNames}, {"B", 0x0000FF, bNames}}) do
        AddTeam(team[1], team[2], "g", "f", "v")
        for _, name in ipairs(team[3]) do
            local hog = AddHog(name, 0, 100, "NoHat")
            if invulnerable then SetEffect(hog, heInvulnerable, 1) end
        end
    end
end

function addInvulnerableTeams(aNames, bNames)
    addTeams(aNames, bNames, true)
end
