// Land colouring from the theme: the land texture tiled over the shape, the border decoration of
// every land run (or striped edges), the theme's sprays, the copy into the colour grid, and the
// half-transparent filling of one-cell gaps in the outline.
#pragma once

struct SDL_Surface;

// Colours a land that has a shape but no colours yet.
void RenderLandSurface();
// Tiles "LandTex" over the surface from its top left corner and loads "LandBackTex".
void ColorizeLand(SDL_Surface* Surface);
// The same only on the cells of the land that hold something (as many as the surface has),
// leaving the others as they are.
void ColorizeLandCells(SDL_Surface* Surface);
// The same by blending the texture at every multiple of its size.
void ColorizeLandBlended(SDL_Surface* Surface);
// The theme's "Border" over the top and bottom of every vertical land run.
void DrawLandBorderImage(SDL_Surface* Surface);
// Surface pixels into LandColors for every cell holding something.
void CopySurfaceToLand(SDL_Surface* Surface);
// Stripes over the first and last 8 cells of every horizontal and vertical land run.
void PaintStripedBorders();
// Closes one-cell gaps in the outline of basic land with half-transparent object land.
void FillLandGaps();
