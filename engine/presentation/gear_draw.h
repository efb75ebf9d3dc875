// Drawing of the game's gears for the world frame: each pass walks the gear list in its order,
// at the screen position of a gear's integer X and Y plus the camera offsets.
#pragma once

// Every gear but the hedgehogs that is not invisible nor leaving the list.
void DrawGears();
// The hedgehogs: body, weapon, hat and the rest of what a hedgehog shows in the world.
void DrawHedgehogs();
// What is drawn over every gear after the front water: air-mine markers, tags above gears,
// text tags and the hedgehogs' name and health tags.
void DrawGearOverlays();
// The pointing finger over the current hedgehog.
void DrawFingerPointer();
