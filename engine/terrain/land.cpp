// Land maps: the three grids, their sizing, and the play bounds of wrapping and bouncing maps.
#include "terrain/land.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "core/flags.h"
#include "terrain/land_gen.h"
#include "terrain/land_preview.h"

TCollisionArray LandCollision;
TLandArray LandColors;
TDirtyTag LandDirtyChunks;
int32_t LandColorShift = 0;
int32_t LeftX = 0, RightX = 0, TopY = 0, playWidth = 0, playHeight = 0;

namespace {

uint32_t NextPowerOfTwo(uint32_t N) {
    uint32_t P = 1;
    while (P < N && P < 0x80000000u) P <<= 1;
    return P;
}

// Resizes a grid keeping the cells that exist before and after; new cells are 0.
template <typename T>
void ResizeGrid(TLandGrid<T>& Grid, int32_t Width, int32_t Height) {
    if (Grid.Width == Width && Grid.Height == Height) return;
    decltype(Grid.Cells) Cells(static_cast<size_t>(Width) * static_cast<size_t>(Height));
    const int32_t KeepW = std::min(Width, Grid.Width);
    const int32_t KeepH = std::min(Height, Grid.Height);
    for (int32_t Y = 0; Y < KeepH; ++Y)
        std::copy_n(Grid[Y], KeepW, Cells.data() + static_cast<size_t>(Y) * static_cast<size_t>(Width));
    Grid.Cells = std::move(Cells);
    Grid.Width = Width;
    Grid.Height = Height;
}

template <typename T>
void ReleaseGrid(TLandGrid<T>& Grid) {
    Grid.Cells.clear();
    Grid.Cells.shrink_to_fit();
    Grid.Width = Grid.Height = 0;
}

// The first column, scanned in Step direction from Start, that holds any non-zero word; -1 when
// the land is empty.
int32_t FirstOccupiedColumn(int32_t Start, int32_t Step) {
    for (int32_t X = Start; X >= 0 && X < LAND_WIDTH; X += Step)
        for (int32_t Y = LAND_HEIGHT - 1; Y >= 0; --Y)
            if (LandCollision[Y][X] != 0) return X;
    return -1;
}

}  // namespace

void* AllocateLandBlock(std::size_t Bytes) {
    void* P = std::calloc(Bytes, 1);
#if defined(__linux__)
    // A land-sized block is tens of megabytes written in a few passes: in 2 MB pages it costs
    // one page fault per 2 MB instead of one per 4 KB. The advice covers the whole 2 MB pages
    // inside the block; the system may ignore it.
    constexpr std::uintptr_t HugePage = std::uintptr_t(2) << 20;
    const std::uintptr_t From = (reinterpret_cast<std::uintptr_t>(P) + HugePage - 1) & ~(HugePage - 1);
    const std::uintptr_t To = (reinterpret_cast<std::uintptr_t>(P) + Bytes) & ~(HugePage - 1);
    if (P && To > From) madvise(reinterpret_cast<void*>(From), To - From, MADV_HUGEPAGE);
#endif
    return P;
}

void SetLandSize(uint32_t Width, uint32_t Height) {
    const uint32_t W = NextPowerOfTwo(Width);
    const uint32_t H = NextPowerOfTwo(Height);
    const int32_t Shift = (QualityFlags & rqHalfColourMap) ? 1 : 0;
    // A quality change between two sizings must still give a colour grid of the right shape, so
    // the same size counts as "unchanged" only when the colour halving is unchanged too.
    const bool SameSize = static_cast<int32_t>(W) == LAND_WIDTH && static_cast<int32_t>(H) == LAND_HEIGHT &&
                          Shift == LandColorShift && !LandCollision.Empty();
    if (!SameSize) {
        LAND_WIDTH = static_cast<int32_t>(W);
        LAND_HEIGHT = static_cast<int32_t>(H);
        LandXBoundMask = -LAND_WIDTH;
        LandYBoundMask = -LAND_HEIGHT;
        WaterLine = LAND_HEIGHT;
        LandColorShift = Shift;
        ResizeGrid(LandColors, LAND_WIDTH >> Shift, LAND_HEIGHT >> Shift);
        ResizeGrid(LandCollision, LAND_WIDTH, LAND_HEIGHT);
        ResizeGrid(LandDirtyChunks, LAND_WIDTH / LandChunkSize, LAND_HEIGHT / LandChunkSize);
        // A very large land needs to zoom further out (the requested size decides, not the rounded).
        if (Width >= 8192 || Height >= 4096) ZoomLowest /= 2;
        ZoomRange = ZoomLowest - ZoomHighest;
    }
    ComputeSkySpan();
}

void ComputePlayBounds() {
    playHeight = LAND_HEIGHT;
    TopY = 0;
    if (MapGen == mgDrawn) return;
    if (WorldEdge == weNone) {
        playWidth = LAND_WIDTH;
        LeftX = 0;
        RightX = LAND_WIDTH - 1;
        return;
    }
    if (MapGen == mgForts && WorldEdge == weWrap) return;
    const int32_t First = FirstOccupiedColumn(0, 1);
    if (First >= 0) LeftX = std::max(0, First - 200);
    const int32_t Last = FirstOccupiedColumn(LAND_WIDTH - 1, -1);
    if (Last >= 0) RightX = std::min(LAND_WIDTH - 1, Last + 200);
    playWidth = RightX - LeftX + 1;
}

void InitLand() {
    InitLandDigest();  // clears the stored digest, registers "sendlanddigest" and "landcheck"
    LandBackSurface = nullptr;
    LandFromMask = false;
    LAND_WIDTH = 0;
    LAND_HEIGHT = 0;
    LandColorShift = 0;
}

void FreeLand() {
    ReleaseGrid(LandCollision);
    ReleaseGrid(LandColors);
    ReleaseGrid(LandDirtyChunks);
}
