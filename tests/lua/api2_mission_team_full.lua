-- A ninth mission hedgehog for a full team is refused by the "addhh" handler with its own fatal
-- message, as any ninth hedgehog is.
function onGameInit()
    Theme = "Nature"
    ParseCommand("setmissteam x 0 Heroes")
    for i = 1, 8 do ParseCommand("addmisshh 0 100 Hero" .. i) end
    AddMissionTeam(-3)
    for i = 1, 9 do AddMissionHog(100) end
end
