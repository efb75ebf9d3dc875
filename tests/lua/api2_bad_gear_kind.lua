-- A gear kind past the last one is refused with the kind check's report (which ends a Lua test).
AddGear(0, 0, 69, 0, 0, 0, 0)
EndLuaTest(TEST_SUCCESSFUL)
