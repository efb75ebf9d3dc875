-- A variable name with a blank would be read by the front end as a shorter name.
function onGameInit()
    SaveCampaignVar("two words", 1)
    EndLuaTest(TEST_SUCCESSFUL)
end
