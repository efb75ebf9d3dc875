function onGameInit()
    Theme = "Nature"
    error("broken hook")
end
