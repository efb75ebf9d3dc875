-- A globals table whose every miss is an error: the engine reads and writes its globals raw, so
-- only the script's own reads fail.
function onGameInit()
    if rawget(_G, "GameFlags") == nil then EndLuaTest(TEST_FAILED) end
    local _ = NoSuchGlobal
end
setmetatable(_G, {__index = error, __newindex = error})
