-- A table that would grow to gigabytes: the memory limit refuses it long before.
function onGameInit()
    local t = {}
    for i = 1, 3e8 do t[i] = i end
end
