-- A collector made to run a whole cycle at every allocation, then asked for full cycles of a big
-- heap without end: kept linear, and every full cycle is charged to the budget.
function onGameInit()
    collectgarbage("setpause", 0)
    collectgarbage("setstepmul", 1e9)
    local t = {}
    for i = 1, 2e5 do t[i] = {} end
    while true do collectgarbage() end
end
