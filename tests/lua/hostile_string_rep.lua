-- Two billion empty copies cost nothing to hold but seconds to make: charged to the budget, and
-- the result is the same empty string.
function onGameInit()
    local ok, why = pcall(string.rep, "", 2^31 - 1)
    if not ok or why ~= "" then error("empty copies: " .. tostring(why)) end
    string.rep("ab", 2^30)
end
