// The maze land generator: one or three back-tracking walkers carve a maze over square tiles;
// the boundary of the carved tiles becomes an outline that the template generator's subdivision
// and the Bezier smoother roughen before it is drawn and filled.
#pragma once

#include <cstdint>
#include <vector>

#include "terrain/outline.h"

enum TMazeDir : int32_t { mdUp = 0, mdRight = 1, mdDown = 2, mdLeft = 3 };

extern int32_t CellSize;
extern bool MazeIslands;
extern int32_t NumCellsX, NumCellsY, MazeWidth, MazeHeight;
extern int32_t WalkerCount;
extern int32_t VertexCount;
extern TOutlinePoints MazeOutline;

// Builds the land; the land must already be sized (4096 x 2048 in a game). A maze size
// (TemplateFilter) outside 0 .. 5, a feature size outside 1 .. 25 or a land too small for a
// maze is a fatal error.
void GenerateMazeLand();
// One step of walker W.
void CarveMaze(int32_t W);
// Follows the tile boundary from (X, Y) going Dir and appends its vertices.
void TraceMazeOutline(int32_t X, int32_t Y, TMazeDir Dir);
// Appends a vertex in tile-corner coordinates, or a break when X is OutlineBreakX.
void AddMazeVertex(int32_t X, int32_t Y);

// The carved maze of the last generation, for tests and diagnostics: the walker that visited
// cell (X, Y) (-1 for none or outside), and whether the wall to the right of / below it is open.
int32_t MazeCellOwner(int32_t X, int32_t Y);
bool MazeWallRightOpen(int32_t X, int32_t Y);
bool MazeWallBelowOpen(int32_t X, int32_t Y);

void InitLandGenMaze();
void FreeLandGenMaze();
