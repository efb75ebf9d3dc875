-- A reader written in C runs no instruction the count hook sees: each load gathers its pieces up
-- to the chunk limit, and a loop of such loads would run for minutes within the budget. Each
-- piece is charged to the budget.
function onGameInit()
    while true do
        pcall(load, GetInputMask)
    end
end
