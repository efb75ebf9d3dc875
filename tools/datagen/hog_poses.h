// The hedgehog in its poses: the body cells of Graphics/Hedgehog.png and the animated sheets that
// show a whole hedgehog (idle, dying, taunts, and the tools that replace the body), each pose
// drawn so that a player can tell it from the others on screen.
#pragma once

#include "datagen.h"
#include "presentation/store.h"

namespace hog_poses {

// Graphics/Hedgehog.png: 8 x 8 cells of 32 x 32, row by the pose family and column by its
// step, as the hedgehog drawing cuts them (row 0 walking and holding, 1 moving and tools,
// 2 outcomes and ice, 3 the blow torch's walk).
datagen::Image HedgehogSheet();

// Frame f of n of a sprite that shows the hedgehog itself; false for any other sprite.
bool DrawHogSprite(TSprite Sprite, datagen::Image& Frame, int F, int N);

// A weapon held at the frame's centre, pointing right (the hand sprites are drawn at the hand
// point over the body and turned with the aim); false for a sprite that is not such a weapon.
bool DrawHeldWeapon(TSprite Sprite, datagen::Image& Frame, int F, int N);

}  // namespace hog_poses
