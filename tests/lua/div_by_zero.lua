local q = div(7, 0)
EndLuaTest(TEST_SUCCESSFUL)
