-- The misused call is on line 3, and only the first of its two error lines is written.
local x = 1
band(x)
EndLuaTest(TEST_SUCCESSFUL)
