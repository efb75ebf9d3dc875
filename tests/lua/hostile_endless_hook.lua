-- A hook that never returns, even one that catches every error: the instruction budget ends it.
function onGameInit()
    local spin = coroutine.wrap(function()
        while true do pcall(function() while true do end end) end
    end)
    while true do pcall(spin) end
end
