-- Few enough items to stay within the depth, but 2^100 ways to try them: the budget ends it.
function onGameInit()
    local n = 100
    string.find(("a"):rep(n), ("a?"):rep(n) .. ("a"):rep(n))
end
