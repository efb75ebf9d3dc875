0function onGameTick() TurnTimeLeft = 5000 SetTurnTimeLeft(1e12) end
function onGearDamage(a, b, c, d) return a + b + c + d end
ZanborScriptLoad("nope.lua", false)
EndLuaTest(TEST_FAILED) SendStat(siPlayerKills, "1", "t") DeclareAchievement("a", "b", "c", 1)
