-- A game that is left before it begins, without a test result.
function onGameInit()
    Theme = "Nature"
    ParseCommand("halt")
end
