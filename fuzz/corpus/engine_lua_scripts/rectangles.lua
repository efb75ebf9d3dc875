0-- land calls with a small rectangle, before any land is built
TestRectForObstacle(0, 0, 10, 10, false)
TestRectForObstacle(-10, -10, 10, 10, true)
PlaceGirder(100, 100, 0)
PlaceSprite(100, 100, sprAmGirder, 0, 0xFFFFFFFF, false, false, false)
EraseSprite(100, 100, sprAmGirder, 0, false, false, false, false)
AddPoint(10, 10, 5)
AddPoint(20, 20)
FlushPoints()
