-- Lua 5.1's matcher recurses once per optional item: 20000 of them hang it, 120000 overflow the
-- stack. Both are refused at once as too complex.
function onGameInit()
    for _, n in ipairs({20000, 120000}) do
        local ok, why = pcall(string.find, ("a"):rep(n), ("a?"):rep(n) .. ("a"):rep(n))
        if ok or not string.find(why, "pattern too complex", 1, true) then
            error("not refused at " .. n .. ": " .. tostring(why))
        end
    end
    string.find(("a"):rep(120000), ("a?"):rep(120000) .. ("a"):rep(120000))
end
