-- The checks of the Lua tests, loaded with ZanborScriptLoad("checks.lua"): each ends the test as
-- failed at the first check that does not hold, naming it.
function check(cond, what)
    if not cond then
        WriteLnToConsole("check failed: " .. what)
        EndLuaTest(TEST_FAILED)
    end
end

function eq(is, should, what)
    check(is == should, what .. " = " .. tostring(should) .. " (is " .. tostring(is) .. ")")
end

function within(is, low, high, what)
    check(is ~= nil and is >= low and is <= high,
          what .. " in " .. low .. " .. " .. high .. " (is " .. tostring(is) .. ")")
end
