-- Game flow and world settings of a game without a screen: gravity, wind and zoom read back as
-- set, the paused clock, water line and flags, land drawn by the script, visual gears and their
-- hooks, made as in a window, and stored variables, which a run without a front end answers at
-- once with nothing.
ZanborScriptLoad("checks.lua")
ZanborScriptLoad("teams.lua")

function onGameInit()
    Theme = "Nature"
    addTeams({"Alpha"}, {"Bravo"})
end

function onAmmoStoreInit()
    SetAmmo(amGrenade, 9, 0, 0, 1)
end

function onGameStart()
    eq(GetGravity(), 100, "the default gravity")
    SetGravity(50)
    eq(GetGravity(), 50, "gravity after SetGravity(50)")
    SetGravity(100)
    eq(GetGravity(), 100, "gravity after SetGravity(100)")
    SetWind(100)
    eq(GetWind(), 100, "wind after SetWind(100)")
    SetWind(-100)
    eq(GetWind(), -100, "wind after SetWind(-100)")
    SetZoom(10)
    eq(GetZoom(), 3.0, "zoom after SetZoom(10)")
    SetZoom(0.2)
    eq(GetZoom(), 1.0, "zoom after SetZoom(0.2)")
    SetZoom(2)
    eq(GetZoom(), 2.0, "zoom after SetZoom(2)")

    eq(GetTurnTimePaused(), false, "the turn clock runs")
    SetTurnTimePaused(true)
    eq(GetTurnTimePaused(), true, "the turn clock paused")
    SetTurnTimePaused(false)

    EnableGameFlags(gfKing, gfSolidLand)
    eq(GetGameFlag(gfKing) and GetGameFlag(gfSolidLand), true, "both flags set")
    eq(band(GameFlags, gfKing), gfKing, "GameFlags published again")
    DisableGameFlags(gfKing, gfSolidLand)
    eq(GetGameFlag(gfKing), false, "the flag cleared")
    eq(MapHasBorder(), false, "no border")

    -- The water line anywhere, then back where the land can be played.
    SetWaterLine(2 ^ 31 - 1)
    SetWaterLine(-2 ^ 31)
    SetWaterLine(LAND_HEIGHT or 2048)

    -- A girder high in the sky, then a test of its place.
    local placed = PlaceGirder(LeftX + 200, TopY + 100, 0)
    eq(placed, true, "a girder in the sky")
    eq(TestRectForObstacle(LeftX + 180, TopY + 95, LeftX + 220, TopY + 105, true), true, "the girder is land")
    EraseSprite(LeftX + 200, TopY + 100, sprAmGirder, 0, false, false, false, false)
    eq(TestRectForObstacle(LeftX + 180, TopY + 95, LeftX + 220, TopY + 105, true), false, "erased again")

    function onVisualGearAdd(uid) lastAdded = uid end
    function onVisualGearDelete(uid) lastDeleted = uid end
    local vg = AddVisualGear(100, 100, vgtSmoke, 0, true)
    eq(type(vg), "number", "a visual gear without a window too")
    eq(lastAdded, vg, "its add hook ran")
    eq(select("#", GetVisualGearValues(vg)), 11, "eleven values")
    eq((GetVisualGearValues(vg)), 100, "at its place")
    eq(DeleteVisualGear(vg), true, "deleted")
    eq(lastDeleted, vg, "its delete hook ran")
    eq(DeleteVisualGear(vg), false, "nothing left to delete")

    -- Without a front end nothing is asked: the value received last comes back, "" at first, so
    -- a script may join it to text.
    eq(GetCampaignVar("Progress"), "", "no front end to ask")
    eq("at " .. GetMissionVar("Progress"), "at ", "no front end to ask")
    eq(select("#", SaveCampaignVar("Progress", 3)), 0, "SaveCampaignVar gives nothing back")
    eq(GetCampaignVar("Progress"), "", "a value sent is not a value received")
    eq(select("#", PlaySound(sndBoring)), 0, "PlaySound gives nothing back")
    eq(select("#", SetSoundMask(sndBoring, true)), 0, "SetSoundMask gives nothing back")
    eq(select("#", PlaySound(sndBoring)), 0, "a masked sound is still the script's to play")
    eq(select("#", ShowMission("Caption", "Sub", string.rep("x", 1000), 1, 0)), 0, "ShowMission takes long text")
    HideMission()
    EndLuaTest(TEST_SUCCESSFUL)
end
