// The maze land generator.
#include "terrain/maze_gen.h"

#include <algorithm>
#include <string>

#include "core/bit_rows.h"
#include "core/cmd_settings.h"
#include "core/errors.h"
#include "core/random.h"
#include "core/variables.h"
#include "terrain/land.h"
#include "terrain/land_gen.h"
#include "terrain/template_gen.h"

// Carves a random maze and turns it into land. GenerateMazeLand sets the sizes, fills the play
// area with solid land and steps the walkers with CarveMaze until all are done. Open cells and
// walls are then laid out as tiles, TraceMazeOutline follows the edges between open and solid
// tiles, and AddMazeVertex collects the corners in MazeOutline, which is subdivided, smoothed,
// drawn and flood-filled. The helpers share the globals and grids below, so GenerateMazeLand must
// have sized them first.
int32_t CellSize = 0;
bool MazeIslands = false;
int32_t NumCellsX = 0, NumCellsY = 0, MazeWidth = 0, MazeHeight = 0;
int32_t WalkerCount = 0;
int32_t VertexCount = 0;
TOutlinePoints MazeOutline;

namespace {

// A column-major grid of Width x Height cells.
template <typename T>
struct TMazeGrid {
    std::vector<T> Cells;
    int32_t Width = 0, Height = 0;
    void Reset(int32_t W, int32_t H, T Value) {
        Width = std::max(W, 0);
        Height = std::max(H, 0);
        Cells.assign(static_cast<size_t>(Width) * static_cast<size_t>(Height), Value);
    }
    bool Inside(int32_t X, int32_t Y) const { return X >= 0 && Y >= 0 && X < Width && Y < Height; }
    T& At(int32_t X, int32_t Y) { return Cells[static_cast<size_t>(X) * static_cast<size_t>(Height) + Y]; }
    // Outside the grid reads as the default value.
    T Get(int32_t X, int32_t Y) const {
        return Inside(X, Y) ? Cells[static_cast<size_t>(X) * static_cast<size_t>(Height) + Y] : T{};
    }
    void Free() {
        Cells.clear();
        Cells.shrink_to_fit();
        Width = Height = 0;
    }
};

// std::vector<bool> packs bits; plain bytes keep the grids simple and fast.
TMazeGrid<int32_t> CellOwner;
TMazeGrid<uint8_t> WallRight, WallBelow, MazeTiles, EdgeV, EdgeH;
std::vector<uint8_t> WalkerDone;
std::vector<TPoint> WalkerPos;
std::vector<int32_t> WalkerTop;
std::vector<TPoint> WalkerStack;  // WalkerCount stacks of NumCellsX * NumCellsY entries
int32_t OffY = 0;

struct TMazeSize {
    int32_t CellSize;
    bool Islands;
    int32_t MinDistanceFactor, MinDistanceFloor, SpreadDivisor;
};
constexpr TMazeSize MazeSizes[6] = {
    {128, false, 8, 32, 150}, {192, false, 6, 20, 100}, {256, false, 5, 12, 90},
    {128, true, 8, 32, 130},  {192, true, 6, 20, 100},  {256, true, 5, 12, 85},
};

constexpr int32_t DirX[4] = {0, 1, 0, -1};
constexpr int32_t DirY[4] = {-1, 0, 1, 0};
// The directions are numbered clockwise, so adding 1 modulo 4 turns right: mdLeft (3) becomes mdUp
// (0).
TMazeDir TurnClockwise(TMazeDir D) {
    return static_cast<TMazeDir>((D + 1) & 3);
}
TMazeDir TurnCounterClockwise(TMazeDir D) {
    return static_cast<TMazeDir>((D + 3) & 3);
}

TPoint& StackEntry(int32_t W, int32_t I) {
    return WalkerStack[static_cast<size_t>(W) * static_cast<size_t>(NumCellsX) * static_cast<size_t>(NumCellsY) +
                       static_cast<size_t>(I)];
}

// A wall is stored once, with the cell to its left or above it: the left wall of (3, 2) is
// WallRight (2, 2). The neighbour in Dir must lie inside the maze, because At does not check its
// indices.
void OpenWall(int32_t X, int32_t Y, TMazeDir Dir) {
    switch (Dir) {
        case mdLeft:
            WallRight.At(X - 1, Y) = 0;
            break;
        case mdRight:
            WallRight.At(X, Y) = 0;
            break;
        case mdUp:
            WallBelow.At(X, Y - 1) = 0;
            break;
        case mdDown:
            WallBelow.At(X, Y) = 0;
            break;
    }
}

// An odd count leaves solid tiles at both ends: 4096 / 128 = 32 becomes 31 tiles, which hold 15
// cells at tiles 1, 3 and so on to 29. A side shorter than one tile gives -1, which the size check
// in GenerateMazeLand rejects.
int32_t NumCellsFor(int32_t LandSide) {
    int32_t N = LandSide / CellSize;
    if (N % 2 == 0) --N;
    return N;
}

}  // namespace

// Claims the current cell, then tries its sides from a random one in a random turning sense. The
// call ends when the walker has entered a free cell or is finished; dead ends are backed out of
// within the same call.
void CarveMaze(int32_t W) {
    for (;;) {
        const int32_t X = WalkerPos[W].X, Y = WalkerPos[W].Y;
        CellOwner.At(X, Y) = W;
        TMazeDir Dir = static_cast<TMazeDir>(RandomBelow(4));
        const bool Clockwise = RandomBelow(2) == 1;
        bool Happened = false;
        for (int Try = 0; Try < 5 && !Happened; ++Try) {
            const int32_t NX = X + DirX[Dir], NY = Y + DirY[Dir];
            const bool Inside = CellOwner.Inside(NX, NY);
            // Outside counts as the walker's own cell, so it turns away from the edge.
            const int32_t N = Inside ? CellOwner.At(NX, NY) : W;
            if (N == W) {
                // Now and then a wall to the walker's own cell opens, so tunnel mazes get loops.
                if (!MazeIslands && RandomBelow(10) == 0 && Inside) OpenWall(X, Y, Dir);
                Dir = Clockwise ? TurnClockwise(Dir) : TurnCounterClockwise(Dir);
            } else if (N == -1) {
                OpenWall(X, Y, Dir);
                WalkerPos[W] = TPoint{NX, NY};
                // The index rises before the cell is stored, so the start cell lands in entry 1
                // and entry 0 is never written here.
                ++WalkerTop[W];
                StackEntry(W, WalkerTop[W]) = TPoint{X, Y};
                Happened = true;
            } else {
                // Meeting a cell claimed by another walker ends this one at once, even with free
                // cells beside it.
                WalkerDone[W] = 1;
                Happened = true;
            }
        }
        if (Happened) return;
        // Dead end: back-track and try again from the previous cell.
        WalkerPos[W] = StackEntry(W, WalkerTop[W]);
        --WalkerTop[W];
        // Below 0 means the unused entry 0 was just taken: the start cell has had its retry, and
        // the position read from entry 0 is never carved.
        if (WalkerTop[W] < 0) {
            WalkerDone[W] = 1;
            return;
        }
    }
}

void AddMazeVertex(int32_t X, int32_t Y) {
    auto& Pts = MazeOutline.Points;
    if (X == OutlineBreakX) {
        // A break six places back shows that the last piece has five vertices, as a lone tile
        // gives: bottom-left, top-left, top-right, bottom-right, bottom-left. Taking off five
        // leaves that earlier break at the end, so no second one is added.
        if (VertexCount >= 6 && IsOutlineBreak(Pts[VertexCount - 6])) {
            // A piece of five vertices is a single tile's corner bump: drop it.
            VertexCount -= 5;
            return;
        }
        if (VertexCount < static_cast<int32_t>(OutlinePointsCapacity) - 1)
            Pts[VertexCount++] = TPoint{OutlineBreakX, 0};
        return;
    }
    int32_t OX = CellSize, OY = CellSize;
    // In tunnel mazes odd corner lines move back by a third of a tile: with 128-pixel tiles
    // corners 1, 2 and 3 lie at 85, 256 and 341. Open tiles become 171 wide and the walls between
    // them 85.
    if (!MazeIslands && (X & 1) != 0) OX = (CellSize * 2) / 3;
    if (!MazeIslands && (Y & 1) != 0) OY = (CellSize * 2) / 3;
    const int32_t PX = (X - 1) * CellSize + OX;
    const int32_t PY = (Y - 1) * CellSize + OY + OffY;
    // A straight run keeps only its ends.
    if (VertexCount > 2 && ((Pts[VertexCount - 1].X == PX && Pts[VertexCount - 2].X == PX) ||
                            (Pts[VertexCount - 1].Y == PY && Pts[VertexCount - 2].Y == PY)))
        --VertexCount;
    // The last place stays free for the fill seed.
    if (VertexCount >= static_cast<int32_t>(OutlinePointsCapacity) - 1) return;
    Pts[VertexCount++] = TPoint{PX, PY};
}

// (X, Y) stands for the tile corner (X + 1, Y + 1). An edge is cleared as it is followed, so none
// is walked twice and the walk ends at a corner with no edge left.
void TraceMazeOutline(int32_t X, int32_t Y, TMazeDir Dir) {
    for (;;) {
        Dir = TurnCounterClockwise(Dir);
        bool Moved = false;
        for (int Try = 0; Try < 4 && !Moved; ++Try) {
            // The first turn cancels the one before the loop, so straight on is tried first: from
            // mdUp the order is up, right, down, left.
            Dir = TurnClockwise(Dir);
            switch (Dir) {
                case mdUp:
                    if (EdgeV.Get(X, Y)) {
                        EdgeV.At(X, Y) = 0;
                        AddMazeVertex(X + 1, Y);
                        --Y;
                        Moved = true;
                    }
                    break;
                case mdRight:
                    if (EdgeH.Get(X + 1, Y)) {
                        EdgeH.At(X + 1, Y) = 0;
                        AddMazeVertex(X + 2, Y + 1);
                        ++X;
                        Moved = true;
                    }
                    break;
                case mdDown:
                    if (EdgeV.Get(X, Y + 1)) {
                        EdgeV.At(X, Y + 1) = 0;
                        AddMazeVertex(X + 1, Y + 2);
                        ++Y;
                        Moved = true;
                    }
                    break;
                case mdLeft:
                    if (EdgeH.Get(X, Y)) {
                        EdgeH.At(X, Y) = 0;
                        AddMazeVertex(X, Y + 1);
                        --X;
                        Moved = true;
                    }
                    break;
            }
        }
        if (!Moved) return;
    }
}

void GenerateMazeLand() {
    if (!Ensure(TemplateFilter <= 5, "Maze land: maze size " + std::to_string(TemplateFilter) + " is outside 0 to 5"))
        return;
    if (!Ensure(cFeatureSize >= 1 && cFeatureSize <= 25,
                "Maze land: feature size " + std::to_string(cFeatureSize) + " is outside 1 to 25"))
        return;
    const TMazeSize& Size = MazeSizes[TemplateFilter];
    CellSize = Size.CellSize;
    MazeIslands = Size.Islands;
    // The floor lifts small feature sizes: for maze size 0, 3 * 8 = 24 becomes 32, while 12 * 8 =
    // 96 stands.
    OutlineMinDistance = std::max(cFeatureSize * Size.MinDistanceFactor, Size.MinDistanceFloor);
    OutlineSpreadDivisor = Size.SpreadDivisor;

    NumCellsX = NumCellsFor(LAND_WIDTH);
    NumCellsY = NumCellsFor(LAND_HEIGHT);
    MazeWidth = NumCellsX / 2;
    MazeHeight = NumCellsY / 2;
    // The walkers' start columns draw below MazeWidth - 1, so a maze needs two cells across.
    if (!Ensure(MazeWidth >= 2 && MazeHeight >= 1,
                "Maze land: the land is too small for a maze of size " + std::to_string(TemplateFilter)))
        return;
    WalkerCount = MazeIslands ? 3 : 1;
    WalkerDone.assign(WalkerCount, 0);
    WalkerPos.assign(WalkerCount, TPoint{});
    WalkerTop.assign(WalkerCount, 0);
    WalkerStack.assign(
        static_cast<size_t>(WalkerCount) * static_cast<size_t>(NumCellsX) * static_cast<size_t>(NumCellsY), TPoint{});

    CellOwner.Reset(MazeWidth, MazeHeight, -1);
    WallRight.Reset(MazeWidth - 1, MazeHeight, 1);
    WallBelow.Reset(MazeWidth, MazeHeight - 1, 1);
    MazeTiles.Reset(NumCellsX, NumCellsY, 0);
    EdgeV.Reset(NumCellsX - 1, NumCellsY, 0);
    EdgeH.Reset(NumCellsX, NumCellsY - 1, 0);
    VertexCount = 0;

    playHeight = CellSize * NumCellsY;
    playWidth = CellSize * NumCellsX;
    // The maze sits at the bottom of the land and the rows above it are emptied: in a land 2048
    // high, nine 192-pixel tiles take 1728 rows and OffY is 320.
    OffY = LAND_HEIGHT - playHeight;
    for (int32_t Y = 0; Y < LAND_HEIGHT; ++Y) {
        uint16_t* Row = LandCollision[Y];
        FillWords(Row, static_cast<size_t>(std::max(std::min(playWidth + 1, LAND_WIDTH), 0)),
                  Y < OffY ? uint16_t{0} : lfBasic);
    }

    for (int32_t W = 0; W < WalkerCount; ++W) {
        // Three walkers start in separate column ranges: with 10 columns the draw of 0 to 8 gives
        // 0 to 2, to which 0, 3 or 6 is added.
        const int32_t X =
            static_cast<int32_t>(RandomBelow(MazeWidth - 1)) / WalkerCount + (MazeWidth * W) / WalkerCount;
        const int32_t Y = static_cast<int32_t>(RandomBelow(MazeHeight));
        WalkerPos[W] = TPoint{X, Y};
    }
    bool AllDone;
    do {
        AllDone = true;
        for (int32_t W = 0; W < WalkerCount; ++W)
            if (!WalkerDone[W]) {
                CarveMaze(W);
                AllDone = false;
            }
    } while (!AllDone);

    for (int32_t X = 0; X < MazeWidth; ++X)
        for (int32_t Y = 0; Y < MazeHeight; ++Y) {
            // Cells take the odd tiles and an open wall the tile between: cells (0, 0) and (1, 0)
            // are tiles (1, 1) and (3, 1), joined by (2, 1). The outer ring stays solid.
            if (CellOwner.At(X, Y) >= 0) MazeTiles.At(2 * X + 1, 2 * Y + 1) = 1;
            if (WallBelow.Inside(X, Y) && !WallBelow.At(X, Y)) MazeTiles.At(2 * X + 1, 2 * Y + 2) = 1;
            if (WallRight.Inside(X, Y) && !WallRight.At(X, Y)) MazeTiles.At(2 * X + 2, 2 * Y + 1) = 1;
        }
    for (int32_t X = 0; X < NumCellsX; ++X)
        for (int32_t Y = 0; Y < NumCellsY; ++Y) {
            if (EdgeV.Inside(X, Y)) EdgeV.At(X, Y) = MazeTiles.At(X + 1, Y) != MazeTiles.At(X, Y);
            if (EdgeH.Inside(X, Y)) EdgeH.At(X, Y) = MazeTiles.At(X, Y) != MazeTiles.At(X, Y + 1);
        }

    for (int32_t X = 0; X <= NumCellsX - 2; ++X)
        for (int32_t Y = 0; Y < NumCellsY; ++Y)
            if (EdgeV.At(X, Y)) {
                // Cleared first, so the trace cannot take the starting edge again. The two
                // vertices run up this edge, and the trace carries on from its upper corner.
                EdgeV.At(X, Y) = 0;
                AddMazeVertex(X + 1, Y + 1);
                AddMazeVertex(X + 1, Y);
                TraceMazeOutline(X, Y - 1, mdUp);
                AddMazeVertex(OutlineBreakX, 0);
            }

    MazeOutline.Count = static_cast<uint32_t>(VertexCount);
    LeftX = 0;
    RightX = playWidth;
    TopY = OffY;
    MazeOutline.Points[MazeOutline.Count] = TPoint{1, OffY + 1};
    uint32_t Before;
    do {
        // Passes repeat until one leaves the count unchanged.
        Before = MazeOutline.Count;
        SubdivideTemplateEdges(1, MazeOutline);
    } while (MazeOutline.Count != Before && NoFatalError);
    SmoothOutlineBezier(MazeOutline, BezierStep);
    // Drawn with 0, the value at which the fills below stop, so the outline confines them.
    DrawOutlinePolygon(MazeOutline, 0);

    // Filling from the corner outside the outlines clears the surroundings and leaves the carved
    // tiles as land; tunnel mazes empty the carved tiles instead.
    if (MazeIslands) {
        FillLand(1, OffY + 1, 0, 0);
    } else {
        // Find the first tunnel of the second tile row: past the solid land and the outline.
        const int32_t Y = OffY + CellSize + CellSize / 2;
        int32_t X = 0;
        while (X < LAND_WIDTH && LandCollision[Y][X] == lfBasic) ++X;
        while (X < LAND_WIDTH && LandCollision[Y][X] == 0) ++X;
        if (!Ensure(X + 1 < LAND_WIDTH, "Maze land: no tunnel to fill")) return;
        FillLand(X + 1, Y, 0, 0);
    }

    MapHogLimit = 32;
    MapHasGirders = (GameFlags & gfDisableGirders) == 0;
    LandBorderActive = false;
}

int32_t MazeCellOwner(int32_t X, int32_t Y) {
    return CellOwner.Inside(X, Y) ? CellOwner.At(X, Y) : -1;
}
bool MazeWallRightOpen(int32_t X, int32_t Y) {
    return WallRight.Inside(X, Y) && !WallRight.At(X, Y);
}
bool MazeWallBelowOpen(int32_t X, int32_t Y) {
    return WallBelow.Inside(X, Y) && !WallBelow.At(X, Y);
}

void InitLandGenMaze() {}

// The grid sizes drop to 0 as well, so afterwards MazeCellOwner gives -1 and both wall queries
// give false.
void FreeLandGenMaze() {
    CellOwner.Free();
    WallRight.Free();
    WallBelow.Free();
    EdgeV.Free();
    EdgeH.Free();
    MazeTiles.Free();
    WalkerDone = {};
    WalkerPos = {};
    WalkerTop = {};
    WalkerStack = {};
}
