// Theme objects, sprays and girders. Images from data files may have any size, so every stamp
// is clipped to the land. The placement searches keep their candidates in fixed module arrays:
// nothing is allocated while they run.
#include "terrain/theme_objects.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/bit_rows.h"
#include "core/cmd_settings.h"
#include "core/effects.h"
#include "core/errors.h"
#include "core/images.h"
#include "core/log.h"
#include "core/random.h"
#include "core/variables.h"
#include "terrain/land.h"
#include "terrain/land_gen.h"

namespace {

struct TPlacedRect {
    int32_t X = 0, Y = 0, W = 0, H = 0;
};

// The rectangle that fills the list is stored before the check ends the run.
std::array<TPlacedRect, MaxPlacedRects> PlacedRects;
int32_t PlacedCount = 0;

struct TCandidate {
    int32_t X = 0, Y = 0;
};
std::array<TCandidate, MaxObjectCandidates> ObjectCandidates;
std::array<TCandidate, MaxSprayCandidates> SprayCandidates;
// A spray search on a map counts the positions of a pass instead of listing them, and finds the
// chosen one again from its pass: the column, the pass's first row and limit, and how many
// positions came before.
struct TSprayPass {
    int32_t X, First, Limit, Before;
};
std::vector<TSprayPass> SprayPasses;

// Bitmaps of the collision layer for the placement searches: a bit per cell says whether it
// holds exactly lfBasic (Solid) or exactly 0 (Empty), the two values the searches compare
// outlines with. The column bitmaps put 64 cells of a column in one word (the searches walk
// down columns, and the land grid puts a whole row between two cells of a column); the row
// bitmaps put 64 cells of a row in one word, for the top and bottom lines of the outlines. They
// are built when a search run starts, kept in step with every stamp it makes and dropped when it
// ends; the capacity stays for the next game.
struct TColumnBits {
    bool Live = false;
    int32_t Width = 0, Height = 0;             // the land they were made for (0: none)
    int32_t Words = 0;                         // words per column
    int32_t RowWords = 0;                      // words per row
    std::vector<uint64_t> Solid, Empty;        // column X, rows 64 W ..: [X * Words + W]
    std::vector<uint64_t> RowSolid, RowEmpty;  // row Y, columns 64 W ..: [Y * RowWords + W]
    std::vector<uint64_t> CandidateRows;       // one column: the rows an object search still tries
    std::vector<uint8_t> ChangedBlocks;        // while building: the blocks of a band to turn again
    // Per column X: the first and last word of its solid and of its empty column bitmap that
    // has a bit set (first > last: none), so that a search skips the words where a corner can
    // hold nowhere.
    std::vector<int32_t> SolidFirst, SolidLast, EmptyFirst, EmptyLast;
};
TColumnBits ColumnBits;
// One row of cells as read while the bitmaps are built.
std::vector<uint64_t> ReadSolid, ReadEmpty;

inline const uint64_t* ColumnOf(int64_t X, uint16_t Value) {
    return (Value == 0 ? ColumnBits.Empty : ColumnBits.Solid).data() +
           static_cast<std::size_t>(X) * static_cast<std::size_t>(ColumnBits.Words);
}
inline const uint64_t* RowOf(int64_t Y, uint16_t Value) {
    return (Value == 0 ? ColumnBits.RowEmpty : ColumnBits.RowSolid).data() +
           static_cast<std::size_t>(Y) * static_cast<std::size_t>(ColumnBits.RowWords);
}

inline void SetBit(uint64_t& Word, uint64_t Bit, bool On) {
    Word = On ? (Word | Bit) : (Word & ~Bit);
}

// The set words of the columns X0 … X1 - 1 (inside the land) noted anew.
void NoteSetWords(int64_t X0, int64_t X1) {
    const int64_t Words = ColumnBits.Words;
    auto Note = [Words](const uint64_t* Col, int32_t& First, int32_t& Last) {
        First = int32_t(Words);
        Last = -1;
        for (int64_t W = 0; W < Words; ++W)
            if (Col[W] != 0) {
                First = std::min(First, int32_t(W));
                Last = int32_t(W);
            }
    };
    for (int64_t X = X0; X < X1; ++X) {
        const std::size_t I = static_cast<std::size_t>(X);
        Note(ColumnBits.Solid.data() + X * Words, ColumnBits.SolidFirst[I], ColumnBits.SolidLast[I]);
        Note(ColumnBits.Empty.data() + X * Words, ColumnBits.EmptyFirst[I], ColumnBits.EmptyLast[I]);
    }
}

// Re-reads the cells of the rectangle [X0, X1) x [Y0, Y1), clipped to the land.
void RefreshColumnBits(int64_t X0, int64_t Y0, int64_t X1, int64_t Y1) {
    X0 = std::max<int64_t>(X0, 0);
    Y0 = std::max<int64_t>(Y0, 0);
    X1 = std::min<int64_t>(X1, LAND_WIDTH);
    Y1 = std::min<int64_t>(Y1, LAND_HEIGHT);
    const std::size_t Words = static_cast<std::size_t>(ColumnBits.Words);
    const std::size_t RowWords = static_cast<std::size_t>(ColumnBits.RowWords);
    for (int64_t Y = Y0; Y < Y1; ++Y) {
        const uint16_t* Row = LandCollision[int32_t(Y)];
        const std::size_t Word = static_cast<std::size_t>(Y >> 6);
        const uint64_t Bit = uint64_t(1) << (Y & 63);
        for (int64_t X = X0; X < X1; ++X) {
            const std::size_t I = static_cast<std::size_t>(X) * Words + Word;
            const std::size_t J = static_cast<std::size_t>(Y) * RowWords + static_cast<std::size_t>(X >> 6);
            const uint64_t RowBit = uint64_t(1) << (X & 63);
            const uint16_t V = Row[X];
            SetBit(ColumnBits.Solid[I], Bit, V == lfBasic);
            SetBit(ColumnBits.Empty[I], Bit, V == 0);
            SetBit(ColumnBits.RowSolid[J], RowBit, V == lfBasic);
            SetBit(ColumnBits.RowEmpty[J], RowBit, V == 0);
        }
    }
    if (Y0 < Y1) NoteSetWords(X0, X1);
}

// The whole land in blocks of 64 x 64 cells: each row of a block is read as 64 bits at once
// (the row bitmaps), and the block of row words turned into column words. The bitmaps kept from
// the last run (the sprays' run, for the objects) are mostly still right: a block whose rows
// read as before keeps its column words.
void StartColumnBits() {
    const bool Kept = ColumnBits.Width == LAND_WIDTH && ColumnBits.Height == LAND_HEIGHT;
    ColumnBits.Width = LAND_WIDTH;
    ColumnBits.Height = LAND_HEIGHT;
    const int32_t Words = (LAND_HEIGHT + 63) / 64, RowWords = (LAND_WIDTH + 63) / 64;
    ColumnBits.Words = Words;
    ColumnBits.RowWords = RowWords;
    const std::size_t ColumnSize = static_cast<std::size_t>(LAND_WIDTH) * static_cast<std::size_t>(Words);
    const std::size_t RowSize = static_cast<std::size_t>(LAND_HEIGHT) * static_cast<std::size_t>(RowWords);
    ColumnBits.Solid.resize(ColumnSize);
    ColumnBits.Empty.resize(ColumnSize);
    ColumnBits.RowSolid.resize(RowSize);
    ColumnBits.RowEmpty.resize(RowSize);
    ColumnBits.CandidateRows.resize(static_cast<std::size_t>(Words));
    for (auto* V : {&ColumnBits.SolidFirst, &ColumnBits.SolidLast, &ColumnBits.EmptyFirst, &ColumnBits.EmptyLast})
        V->resize(static_cast<std::size_t>(LAND_WIDTH));
    // A band of 64 rows at a time: each row read from start to end into its row words (noting
    // the blocks whose rows read differently than before), then the blocks turned.
    ColumnBits.ChangedBlocks.resize(static_cast<std::size_t>(RowWords));
    uint64_t SolidBlock[64], EmptyBlock[64];
    ReadSolid.resize(static_cast<std::size_t>(RowWords));
    ReadEmpty.resize(static_cast<std::size_t>(RowWords));
    for (int32_t W = 0; W < Words; ++W) {
        const int32_t Y0 = 64 * W, Rows = std::min(64, LAND_HEIGHT - Y0);
        std::fill(ColumnBits.ChangedBlocks.begin(), ColumnBits.ChangedBlocks.end(), uint8_t(!Kept));
        for (int32_t R = 0; R < Rows; ++R) {
            const std::size_t Row = static_cast<std::size_t>(Y0 + R) * static_cast<std::size_t>(RowWords);
            RowMasksOfEqual(LandCollision[Y0 + R], LAND_WIDTH, lfBasic, 0, ReadSolid.data(), ReadEmpty.data());
            for (int32_t J = 0; J < RowWords; ++J) {
                const uint64_t Solid = ReadSolid[static_cast<std::size_t>(J)];
                const uint64_t Empty = ReadEmpty[static_cast<std::size_t>(J)];
                uint64_t& OldSolid = ColumnBits.RowSolid[Row + static_cast<std::size_t>(J)];
                uint64_t& OldEmpty = ColumnBits.RowEmpty[Row + static_cast<std::size_t>(J)];
                ColumnBits.ChangedBlocks[static_cast<std::size_t>(J)] |= OldSolid != Solid || OldEmpty != Empty;
                OldSolid = Solid;
                OldEmpty = Empty;
            }
        }
        for (int32_t J = 0; J < RowWords; ++J) {
            if (!ColumnBits.ChangedBlocks[static_cast<std::size_t>(J)]) continue;
            const int32_t X0 = 64 * J, Columns = std::min(64, LAND_WIDTH - X0);
            for (int32_t R = 0; R < 64; ++R) {
                const std::size_t I =
                    static_cast<std::size_t>(Y0 + R) * static_cast<std::size_t>(RowWords) + static_cast<std::size_t>(J);
                SolidBlock[R] = R < Rows ? ColumnBits.RowSolid[I] : 0;
                EmptyBlock[R] = R < Rows ? ColumnBits.RowEmpty[I] : 0;
            }
            // Open sky and solid ground are blocks of one value, which are their own transpose.
            auto Uniform = [](const uint64_t* Block) {
                if (Block[0] != 0 && Block[0] != ~uint64_t(0)) return false;
                for (int32_t R = 1; R < 64; ++R)
                    if (Block[R] != Block[0]) return false;
                return true;
            };
            if (!Uniform(SolidBlock)) TransposeBits64(SolidBlock);
            if (!Uniform(EmptyBlock)) TransposeBits64(EmptyBlock);
            for (int32_t C = 0; C < Columns; ++C) {
                const std::size_t I =
                    static_cast<std::size_t>(X0 + C) * static_cast<std::size_t>(Words) + static_cast<std::size_t>(W);
                ColumnBits.Solid[I] = SolidBlock[C];
                ColumnBits.Empty[I] = EmptyBlock[C];
            }
        }
    }
    NoteSetWords(0, LAND_WIDTH);
    ColumnBits.Live = true;
}

void StopColumnBits() {
    ColumnBits.Live = false;
}

// Whether the bits From .. To (inclusive) of a bitmap are all set; true for an empty range.
inline bool BitsAllSet(const uint64_t* Bits, int64_t From, int64_t To) {
    if (From > To) return true;
    const int64_t W0 = From >> 6, W1 = To >> 6;
    const uint64_t First = ~uint64_t(0) << (From & 63);
    const uint64_t Last = ~uint64_t(0) >> (63 - (To & 63));
    if (W0 == W1) return (Bits[W0] & First & Last) == (First & Last);
    if ((Bits[W0] & First) != First || (Bits[W1] & Last) != Last) return false;
    for (int64_t W = W0 + 1; W < W1; ++W)
        if (Bits[W] != ~uint64_t(0)) return false;
    return true;
}

// Whether every cell of column X from row Y0 to row Y1 (inclusive, inside the land) holds Value
// (lfBasic or 0); true for an empty range.
inline bool ColumnHolds(int64_t X, int64_t Y0, int64_t Y1, uint16_t Value) {
    return BitsAllSet(ColumnOf(X, Value), Y0, Y1);
}

// The same for row Y from column X0 to column X1.
inline bool RowHolds(int64_t Y, int64_t X0, int64_t X1, uint16_t Value) {
    return BitsAllSet(RowOf(Y, Value), X0, X1);
}

inline bool CellHoldsBits(int64_t X, int64_t Y, uint16_t Value) {
    return (RowOf(Y, Value)[X >> 6] >> (X & 63)) & 1;
}

// The bits K of a word with K = Q (mod Step), for each Q.
template <int32_t Step>
constexpr std::array<uint64_t, Step> LatticeMasks() {
    std::array<uint64_t, Step> M{};
    for (int32_t K = 0; K < 64; ++K) M[static_cast<std::size_t>(K % Step)] |= uint64_t(1) << K;
    return M;
}

// The first bit at or after From, in steps of Step from From, that is set in Bits; Limit when
// there is none before Limit (From >= 0; the bits below Limit exist).
template <int32_t Step>
int64_t NextLatticeBit(const uint64_t* Bits, int64_t From, int64_t Limit) {
    static constexpr std::array<uint64_t, Step> Masks = LatticeMasks<Step>();
    if (From >= Limit) return Limit;
    // Bit 64 W + K is on the steps of From when K = From - 64 W (mod Step); the residue goes
    // down by 64 (mod Step) from one word to the next.
    int64_t W = From >> 6;
    int64_t Q = ((From - 64 * W) % Step + Step) % Step;
    const int64_t LastWord = (Limit - 1) >> 6;
    uint64_t M = Bits[W] & (~uint64_t(0) << (From & 63)) & Masks[static_cast<std::size_t>(Q)];
    while (M == 0) {
        if (++W > LastWord) return Limit;
        Q -= 64 % Step;
        if (Q < 0) Q += Step;
        M = Bits[W] & Masks[static_cast<std::size_t>(Q)];
    }
    return std::min(64 * W + LowestBit(M), Limit);
}

// How many bits from From up to Limit (not included), in steps of Step from From, are set; the
// words outside FirstWord … LastWord are known to be 0.
template <int32_t Step>
int64_t CountLatticeBits(const uint64_t* Bits, int64_t From, int64_t Limit, int64_t FirstWord = 0,
                         int64_t LastWord = INT64_MAX) {
    static constexpr std::array<uint64_t, Step> Masks = LatticeMasks<Step>();
    if (From >= Limit) return 0;
    int64_t N = 0;
    const int64_t W0 = From >> 6, W1 = (Limit - 1) >> 6;
    const int64_t A = std::max(W0, FirstWord), B = std::min(W1, LastWord);
    int64_t Q = ((From - 64 * A) % Step + Step) % Step;  // as in NextLatticeBit
    for (int64_t W = A; W <= B; ++W) {
        uint64_t M = Bits[W] & Masks[static_cast<std::size_t>(Q)];
        if (W == W0) M &= ~uint64_t(0) << (From & 63);
        if (W == W1) M &= ~uint64_t(0) >> (63 - ((Limit - 1) & 63));
        N += CountBits(M);
        Q -= 64 % Step;
        if (Q < 0) Q += Step;
    }
    return N;
}

// ---- Spray maps ----
// Where a spray of one size may go during a spray run: bit T of column X (laid out like the
// column bitmaps) is set when TryPutSpray's outline test holds for the spray's top left corner
// at (X, T + 8) and the spray there would overlap no placed rectangle. Sprays colour the surface
// only, so the outlines keep their answers for the whole run, and the placed rectangles only
// grow: each new one clears the positions it blocks. The outline part is made from the solid
// column bitmap with ANDs over runs of cells of doubling length, a few passes over the map,
// instead of walking outlines at tens of thousands of positions per spray. A theme with more
// sizes than maps keeps the walk for the rest.
struct TSprayMap {
    int32_t Width = 0, Height = 0;
    int32_t Applied = 0;  // placed rectangles cleared from the map
    std::vector<uint64_t> Bits;
    // Per column: the first and last word that had a bit set when the map was made (clearing
    // only takes bits away, so the words outside stay 0).
    std::vector<int32_t> FirstWord, LastWord;
};
constexpr int32_t MaxSprayMaps = 8;
std::array<TSprayMap, MaxSprayMaps> SprayMaps;
int32_t SprayMapCount = 0;
bool SprayMapsLive = false;
std::vector<uint64_t> SprayScratch;

// Bits T + S (zero past the last row) of one column, for the rows of word W.
inline uint64_t ColumnBitsFrom(const uint64_t* Col, int64_t W, int64_t S) {
    const int64_t Words = ColumnBits.Words;
    const int64_t I = W + (S >> 6);
    const unsigned Off = unsigned(S & 63);
    const uint64_t Lo = I < Words ? Col[I] : 0;
    if (Off == 0) return Lo;
    const uint64_t Hi = I + 1 < Words ? Col[I + 1] : 0;
    return (Lo >> Off) | (Hi << (64 - Off));
}

// One column: bit T := bit T and bit T + S (S >= 0). The words are read ahead of the ones
// written, so the column is changed in place.
void AndRowsAhead(uint64_t* Col, int64_t S) {
    // ColumnBitsFrom with its word and bit offsets taken out of the loop: the words reaching
    // past the column read as 0.
    const int64_t Words = ColumnBits.Words, Q = S >> 6;
    const unsigned Off = unsigned(S & 63);
    const int64_t Full = std::max<int64_t>(Words - Q, 0);  // the words with a word Q ahead
    if (Off == 0) {
        for (int64_t W = 0; W < Full; ++W) Col[W] &= Col[W + Q];
    } else if (Full > 0) {
        for (int64_t W = 0; W + 1 < Full; ++W) Col[W] &= (Col[W + Q] >> Off) | (Col[W + Q + 1] << (64 - Off));
        Col[Full - 1] &= Col[Words - 1] >> Off;
    }
    std::fill(Col + Full, Col + Words, uint64_t(0));
}

// Words W0 … W1 - 1 of every column X := those of column X and column X + S (S >= 0; columns
// past the land are empty).
void AndColumnsAhead(uint64_t* Map, int64_t S, int64_t W0, int64_t W1) {
    const int64_t Words = ColumnBits.Words;
    const int64_t Last = LAND_WIDTH - S;
    for (int64_t X = 0; X < LAND_WIDTH; ++X) {
        uint64_t* Col = Map + X * Words;
        if (X < Last) {
            const uint64_t* Other = Col + S * Words;
            for (int64_t W = W0; W < W1; ++W) Col[W] &= Other[W];
        } else {
            std::fill(Col + W0, Col + W1, uint64_t(0));
        }
    }
}

// Bit T becomes the AND of the N bits T … T + N - 1 (N >= 1), or of the N columns X … X + N - 1:
// runs of doubling length, then one more overlapping run.
template <typename TAndAhead>
void AndRuns(uint64_t* Map, int64_t N, TAndAhead&& AndAhead) {
    int64_t Run = 1;
    for (; 2 * Run <= N; Run *= 2) AndAhead(Map, Run);
    if (N > Run) AndAhead(Map, N - Run);
}

// The map is a megabyte or more, so its passes are ordered to stay in the caches: the runs along
// a column are worked column by column (every pass over one column while it is at hand), the
// runs across columns a few words of every column at a time. Each word ends as the passes over
// the whole map in turn would leave it.
void BuildSprayMap(TSprayMap& Map) {
    const int64_t W = Map.Width, H = int64_t(Map.Height) + 16;  // the outline TryPutSpray tests
    const int64_t Words = ColumnBits.Words;
    const std::size_t Size = ColumnBits.Solid.size();
    // The left and right columns of the outline, rows T + 1 … T + H - 1 without the middle row
    // of an even height.
    SprayScratch.resize(Size);
    uint64_t* Sides = SprayScratch.data();
    const int64_t Half = H / 2;
    const int64_t SideRun = H % 2 == 0 ? Half - 1 : H - 1;
    for (int64_t X = 0; X < LAND_WIDTH; ++X) {
        uint64_t* Col = Sides + X * Words;
        if (SideRun < 1) {
            std::fill_n(Col, Words, ~uint64_t(0));
            continue;
        }
        std::copy_n(ColumnBits.Solid.data() + X * Words, Words, Col);
        AndRuns(Col, SideRun, AndRowsAhead);
        for (int64_t Wd = 0; Wd < Words; ++Wd)
            Col[Wd] = ColumnBitsFrom(Col, Wd, 1) & (H % 2 == 0 ? ColumnBitsFrom(Col, Wd, Half + 1) : ~uint64_t(0));
    }
    // The top and bottom rows of the outline, columns X … X + W without the middle column of an
    // even width.
    Map.Bits.assign(ColumnBits.Solid.begin(), ColumnBits.Solid.end());
    uint64_t* Bits = Map.Bits.data();
    constexpr int64_t BlockWords = 8;
    for (int64_t W0 = 0; W0 < Words; W0 += BlockWords) {
        const int64_t W1 = std::min(Words, W0 + BlockWords);
        auto Ahead = [W0, W1](uint64_t* M, int64_t S) { AndColumnsAhead(M, S, W0, W1); };
        if (W % 2 == 0) {
            AndRuns(Bits, W / 2, Ahead);
            Ahead(Bits, W / 2 + 1);
        } else {
            AndRuns(Bits, W + 1, Ahead);
        }
    }
    Map.FirstWord.assign(static_cast<std::size_t>(LAND_WIDTH), int32_t(Words));
    Map.LastWord.assign(static_cast<std::size_t>(LAND_WIDTH), -1);
    for (int64_t X = 0; X < LAND_WIDTH; ++X) {
        uint64_t* Col = Bits + X * Words;
        if (X + W >= LAND_WIDTH) {
            std::fill_n(Col, Words, uint64_t(0));
            continue;
        }
        AndRowsAhead(Col, H);
        const uint64_t* Left = Sides + X * Words;
        const uint64_t* Right = Sides + (X + W) * Words;
        for (int64_t Wd = 0; Wd < Words; ++Wd) {
            Col[Wd] &= Left[Wd] & Right[Wd];
            if (Col[Wd] != 0) {
                Map.FirstWord[static_cast<std::size_t>(X)] =
                    std::min(Map.FirstWord[static_cast<std::size_t>(X)], int32_t(Wd));
                Map.LastWord[static_cast<std::size_t>(X)] = int32_t(Wd);
            }
        }
    }
    Map.Applied = 0;
}

// Clears the positions at which the spray would overlap a placed rectangle added since the map
// last looked.
void ClearBlockedSprayPositions(TSprayMap& Map) {
    const int32_t N = std::min(PlacedCount, MaxPlacedRects);
    const int64_t Words = ColumnBits.Words;
    for (; Map.Applied < N; ++Map.Applied) {
        const TPlacedRect& P = PlacedRects[static_cast<std::size_t>(Map.Applied)];
        // The overlap test at (X, Y) with Y = T + 8, solved for X and T.
        const int64_t X0 = std::max<int64_t>(int64_t(P.X) - Map.Width + 1, 0);
        const int64_t X1 = std::min<int64_t>(int64_t(P.X) + P.W - 1, LAND_WIDTH - 1);
        const int64_t T0 = std::max<int64_t>(int64_t(P.Y) - Map.Height + 1 - 8, 0);
        const int64_t T1 = std::min<int64_t>(int64_t(P.Y) + P.H - 1 - 8, LAND_HEIGHT - 1);
        if (X0 > X1 || T0 > T1) continue;
        for (int64_t X = X0; X <= X1; ++X) {
            uint64_t* Col = Map.Bits.data() + X * Words;
            for (int64_t W = T0 >> 6; W <= T1 >> 6; ++W) {
                const uint64_t From = W == T0 >> 6 ? ~uint64_t(0) << (T0 & 63) : ~uint64_t(0);
                const uint64_t To = W == T1 >> 6 ? ~uint64_t(0) >> (63 - (T1 & 63)) : ~uint64_t(0);
                Col[W] &= ~(From & To);
            }
        }
    }
}

// The map of a spray of Width x Height, up to date with the placed rectangles; nil outside a
// spray run, for sizes the maps do not cover, and when every map is taken.
TSprayMap* SprayMapFor(int32_t Width, int32_t Height) {
    if (!SprayMapsLive || Width < 1 || Height < 0) return nullptr;
    TSprayMap* Map = nullptr;
    for (int32_t I = 0; I < SprayMapCount && !Map; ++I)
        if (SprayMaps[static_cast<std::size_t>(I)].Width == Width &&
            SprayMaps[static_cast<std::size_t>(I)].Height == Height)
            Map = &SprayMaps[static_cast<std::size_t>(I)];
    if (!Map) {
        if (SprayMapCount == MaxSprayMaps) return nullptr;
        Map = &SprayMaps[static_cast<std::size_t>(SprayMapCount++)];
        Map->Width = Width;
        Map->Height = Height;
        BuildSprayMap(*Map);
    }
    // A list that was started again since (not during a spray run) needs the map made anew.
    if (Map->Applied > std::min(PlacedCount, MaxPlacedRects)) BuildSprayMap(*Map);
    ClearBlockedSprayPositions(*Map);
    return Map;
}

void StartSprayMaps() {
    SprayMapCount = 0;
    SprayMapsLive = true;
}

void StopSprayMaps() {
    SprayMapsLive = false;
}

inline uint32_t Pixel(const SDL_Surface* S, int32_t X, int32_t Y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(S->pixels) + Y * S->pitch)[X];
}

inline uint32_t Channel(uint32_t C, int Shift) {
    return (C >> Shift) & 0xFF;
}

// Opaque land in front of an image pixel P: the land colour T laid over P.
uint32_t LandOverImage(uint32_t T, uint32_t P) {
    const uint32_t Ta = T >> 24, Pa = P >> 24;
    uint32_t Out = 0;
    for (int Shift = 0; Shift < 24; Shift += 8)
        Out |= (((255 - Ta) * Channel(P, Shift) + Ta * Channel(T, Shift)) / 255) << Shift;
    return Out | (((Pa * 255 + (255 - Pa) * Ta) / 255) << 24);
}

// An overlay pixel P laid over the land colour Q.
uint32_t OverlayOverLand(uint32_t Q, uint32_t P) {
    const uint32_t Qa = Q >> 24, Pa = P >> 24;
    uint32_t Out = 0;
    for (int Shift = 0; Shift < 24; Shift += 8)
        Out |= (((255 - Pa) * Channel(Q, Shift) + Pa * Channel(P, Shift)) / 255) << Shift;
    return Out | (((Qa * 255 + (255 - Qa) * Pa) / 255) << 24);
}

void BlendImagePixelIntoLand(int32_t X, int32_t Y, uint32_t P) {
    uint32_t& T = LandColorAt(X, Y);
    if ((P >> 24) > 0 && (T >> 24) < 255) T = (T >> 24) > 0 ? LandOverImage(T, P) : P;
}

// Collision word from a mask pixel, or Word itself for colour mixes that mean nothing.
uint16_t WordFromMask(uint32_t M, uint16_t Word) {
    const uint32_t R = M & 0xFF, G = (M >> 8) & 0xFF, B = (M >> 16) & 0xFF, A = M >> 24;
    if (A == 0) return 0;
    if (R && G && B) return lfObject;
    if (!R && !G && !B) {
        NoLandBackground = false;
        return lfBasic;
    }
    if (R && !G && !B) return lfIndestructible;
    if (!R && !G && B) return lfObject | lfIce;
    if (!R && G && !B) return lfObject | lfBouncy;
    return Word;
}

// Lock and depth checks shared by the stamps; true when the stamp may go on.
bool StampReady(SDL_Surface* Image, const TSurfaceLock& Lock, const char* DepthMessage) {
    if (!EnsureSDL(Lock.Ok(), "SDL_LockSurface")) return false;
    if (!Ensure(Image->format->BytesPerPixel == 4, DepthMessage)) return false;
    return true;
}

// The part of an image of W x H placed at (X, Y) that lies inside the land: columns C0 .. C1 - 1
// and rows R0 .. R1 - 1 of the image.
struct TClip {
    int32_t C0, C1, R0, R1;
};
TClip ClipToLand(int32_t X, int32_t Y, int32_t W, int32_t H) {
    TClip C;
    C.C0 = static_cast<int32_t>(std::clamp<int64_t>(-int64_t(X), 0, W));
    C.C1 = static_cast<int32_t>(std::clamp<int64_t>(int64_t(LAND_WIDTH) - X, 0, W));
    C.R0 = static_cast<int32_t>(std::clamp<int64_t>(-int64_t(Y), 0, H));
    C.R1 = static_cast<int32_t>(std::clamp<int64_t>(int64_t(LAND_HEIGHT) - Y, 0, H));
    return C;
}

// The pixels a spray blend would change on cells that hold nothing, put back afterwards.
std::vector<uint32_t> SprayKept;

// Image blended onto the land-sized Surface at (X, Y), but only onto the cells whose collision
// word is not 0.
void BlendOntoLandCells(SDL_Surface* Image, SDL_Surface* Surface, int32_t X, int32_t Y) {
    const TClip Clip = ClipToLand(X, Y, std::min(Image->w, Surface->w), std::min(Image->h, Surface->h));
    const int32_t Columns = std::max(Clip.C1 - Clip.C0, 0), Rows = std::max(Clip.R1 - Clip.R0, 0);
    auto Cell = [&](int32_t R, int32_t C) {
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(Surface->pixels) + (Y + R) * Surface->pitch) + X + C;
    };
    SprayKept.resize(static_cast<std::size_t>(Columns) * static_cast<std::size_t>(Rows));
    for (int32_t R = 0; R < Rows; ++R)
        std::copy_n(Cell(Clip.R0 + R, Clip.C0), Columns, SprayKept.begin() + std::ptrdiff_t(R) * Columns);
    BlendSurfaceRect(Image, Surface, 0, 0, Image->w, Image->h, X, Y);
    for (int32_t R = 0; R < Rows; ++R) {
        const uint16_t* Words = LandCollision[Y + Clip.R0 + R];
        uint32_t* Px = Cell(Clip.R0 + R, Clip.C0);
        for (int32_t C = 0; C < Columns; ++C)
            if (Words[X + Clip.C0 + C] == 0) Px[C] = SprayKept[static_cast<std::size_t>(R * Columns + C)];
    }
}

bool RectInsideLand(int64_t X, int64_t Y, int64_t W, int64_t H) {
    return X >= 0 && Y >= 0 && X + W <= LAND_WIDTH && Y + H <= LAND_HEIGHT;
}

inline bool CellHolds(int64_t X, int64_t Y, uint16_t Value) {
    return X >= 0 && Y >= 0 && X < LAND_WIDTH && Y < LAND_HEIGHT && LandCollision[int32_t(Y)][int32_t(X)] == Value;
}

inline bool CellTouches(int32_t X, int32_t Y, uint16_t Bits) {
    return (LandCollision[Y][X] & Bits) != 0;
}

// MaxCount scaled by the map's hedgehog limit (unsigned arithmetic), at least 1.
int32_t ScaledCount(int32_t MaxCount) {
    const uint32_t N = (static_cast<uint32_t>(MaxCount) * MapHogLimit) / 18u;
    return static_cast<int32_t>(std::max<uint32_t>(N, 1));
}

// Passes over the entries from a random start, each placing at most one, until a pass places
// nothing.
template <typename TTry, typename TMaxCount>
void ScatterPasses(int32_t Count, TTry&& TryEntry, TMaxCount&& MaxCountOf) {
    bool Placed;
    do {
        const int32_t S = static_cast<int32_t>(RandomBelow(static_cast<uint32_t>(Count)));
        Placed = false;
        for (int32_t J = 0; J < Count; ++J) {
            const int32_t K = (J + S) % Count;
            if (MaxCountOf(K) != 0 && !Placed) Placed = TryEntry(K);
        }
    } while (Placed && NoFatalError);
}

}  // namespace

void BlitImageToLand(int32_t X, int32_t Y, int32_t FrameWidth, SDL_Surface* Image, uint16_t LandFlags, bool Flip) {
    ConsoleWrite("Generating collision info... ");
    if (!Ensure(Image != nullptr, "Land object should be 32bit")) return;
    {
        TSurfaceLock Lock(Image);
        if (!StampReady(Image, Lock, "Land object should be 32bit")) return;
        const int32_t W = FrameWidth == 0 ? Image->w : std::min(FrameWidth, Image->w);
        const TClip Clip = ClipToLand(X, Y, W, Image->h);
        for (int32_t R = Clip.R0; R < Clip.R1; ++R)
            for (int32_t C = Clip.C0; C < Clip.C1; ++C) {
                const uint32_t P = Pixel(Image, Flip ? Image->w - 1 - C : C, R);
                if ((P >> 24) == 0) continue;
                BlendImagePixelIntoLand(X + C, Y + R, P);
                uint16_t& Word = LandCollision[Y + R][X + C];
                if (Word <= 255) Word = LandFlags | lfObject;
            }
    }
    ConsoleWriteLine("ok");
}

void BlitImageToLandMasked(int32_t X, int32_t Y, SDL_Surface* Image, SDL_Surface* Mask) {
    ConsoleWrite("Generating collision info... ");
    if (!Ensure(Image != nullptr && Mask != nullptr, "Land object should be 32bit")) return;
    {
        TSurfaceLock Lock(Image), MaskLock(Mask);
        if (!StampReady(Image, Lock, "Land object should be 32bit")) return;
        if (!StampReady(Mask, MaskLock, "Land object should be 32bit")) return;
        const TClip Clip = ClipToLand(X, Y, Image->w, Image->h);
        for (int32_t R = Clip.R0; R < Clip.R1; ++R)
            for (int32_t C = Clip.C0; C < Clip.C1; ++C) {
                const uint32_t P = Pixel(Image, C, R);
                BlendImagePixelIntoLand(X + C, Y + R, P);
                uint16_t& Word = LandCollision[Y + R][X + C];
                // Land that is not object land stays; a mask smaller than its image leaves the
                // rest of the collision alone.
                if ((Word >= 256 && !(Word & lfObject)) || C >= Mask->w || R >= Mask->h) continue;
                Word = WordFromMask(Pixel(Mask, C, R), Word);
            }
    }
    ConsoleWriteLine("ok");
}

void BlitOverlayToLand(int32_t X, int32_t Y, SDL_Surface* Image) {
    ConsoleWrite("Generating overlay collision info... ");
    if (!Ensure(Image != nullptr, "Land object overlay should be 32bit")) return;
    {
        TSurfaceLock Lock(Image);
        if (!StampReady(Image, Lock, "Land object overlay should be 32bit")) return;
        const TClip Clip = ClipToLand(X, Y, Image->w, Image->h);
        for (int32_t R = Clip.R0; R < Clip.R1; ++R)
            for (int32_t C = Clip.C0; C < Clip.C1; ++C) {
                const uint32_t P = Pixel(Image, C, R);
                if ((P >> 24) == 0) continue;
                uint32_t& Q = LandColorAt(X + C, Y + R);
                Q = ((P >> 24) < 255 && Q != 0) ? OverlayOverLand(Q, P) : P;
                uint16_t& Word = LandCollision[Y + R][X + C];
                if (Word <= 255) Word = lfObject;
            }
    }
    ConsoleWriteLine("ok");
}

void AddRect(int32_t X, int32_t Y, int32_t W, int32_t H) {
    if (PlacedCount >= MaxPlacedRects) return;  // already reported
    PlacedRects[static_cast<std::size_t>(PlacedCount)] = TPlacedRect{X, Y, W, H};
    ++PlacedCount;
    Ensure(PlacedCount < MaxPlacedRects, "AddRect: overflow");
}

bool RectOverlapsPlaced(int32_t X, int32_t Y, int32_t W, int32_t H) {
    const int32_t N = std::min(PlacedCount, MaxPlacedRects);
    for (int32_t I = 0; I < N; ++I) {
        const TPlacedRect& P = PlacedRects[static_cast<std::size_t>(I)];
        if (int64_t(P.X) < int64_t(X) + W && int64_t(X) < int64_t(P.X) + P.W && int64_t(P.Y) < int64_t(Y) + H &&
            int64_t(Y) < int64_t(P.Y) + P.H)
            return true;
    }
    return false;
}

void ResetPlacedRects() {
    PlacedCount = 0;
}
void FreePlacedRects() {
    PlacedCount = 0;
}
int32_t PlacedRectCount() {
    return PlacedCount;
}

int32_t CountLandInColumn(int32_t X, int32_t Y, int32_t H) {
    if (!IsLandX(X)) return 0;
    const int32_t Y0 = std::max(Y, 0);
    const int32_t Y1 = static_cast<int32_t>(std::min<int64_t>(int64_t(Y) + H, LAND_HEIGHT));
    int32_t N = 0;
    for (int32_t Yy = Y0; Yy < Y1; ++Yy) N += LandCollision[Yy][X] != 0;
    return N;
}

bool CheckRectOutline(const TThemeRect& Rect, int32_t X, int32_t Y, uint16_t Value) {
    const int64_t L = int64_t(X) + Rect.X, T = int64_t(Y) + Rect.Y;
    const int64_t Rt = L + Rect.W, B = T + Rect.H;
    // With a width of at least 1 the first pair tests all four corners, so an outline reaching
    // outside the land fails there; inside it the cells need no bounds checks. This is the
    // searches' innermost test.
    if (Rect.W >= 1) {
        if (L < 0 || T < 0 || B < 0 || Rt >= LAND_WIDTH || B >= LAND_HEIGHT || T >= LAND_HEIGHT) return false;
        const uint16_t* Top = LandCollision[int32_t(T)];
        const uint16_t* Bottom = LandCollision[int32_t(B)];
        for (int64_t I = L, J = Rt; I <= Rt - Rect.W / 2 - 1; ++I, --J)
            if (Top[I] != Value || Top[J] != Value || Bottom[I] != Value || Bottom[J] != Value) return false;
        for (int64_t I = T + 1, J = B - 1; I <= B - Rect.H / 2 - 1; ++I, --J)
            if (LandCollision[int32_t(I)][L] != Value || LandCollision[int32_t(I)][Rt] != Value ||
                LandCollision[int32_t(J)][L] != Value || LandCollision[int32_t(J)][Rt] != Value)
                return false;
        return true;
    }
    // Pairs from both ends; for an even size the middle column or row is not tested.
    for (int64_t K = 0, I = L, J = Rt; I <= Rt - Rect.W / 2 - 1; ++K, I = L + K, J = Rt - K)
        if (!CellHolds(I, T, Value) || !CellHolds(J, T, Value) || !CellHolds(I, B, Value) || !CellHolds(J, B, Value))
            return false;
    for (int64_t K = 0, I = T + 1, J = B - 1; I <= B - Rect.H / 2 - 1; ++K, I = T + 1 + K, J = B - 1 - K)
        if (!CellHolds(L, I, Value) || !CellHolds(Rt, I, Value) || !CellHolds(L, J, Value) || !CellHolds(Rt, J, Value))
            return false;
    return true;
}

bool RectOutlineTouches(const TThemeRect& Rect, int32_t X, int32_t Y, uint16_t Bits) {
    const int64_t L = int64_t(X) + Rect.X, T = int64_t(Y) + Rect.Y;
    const int64_t R = L + Rect.W - 1, B = T + Rect.H - 1;
    auto Inside = [](int64_t Cx, int64_t Cy) { return Cx >= 0 && Cy >= 0 && Cx < LAND_WIDTH && Cy < LAND_HEIGHT; };
    if (!Inside(L, T) || !Inside(R, T) || !Inside(L, B) || !Inside(R, B)) return false;
    const int32_t L32 = int32_t(L), T32 = int32_t(T), R32 = int32_t(R), B32 = int32_t(B);
    for (int32_t I = std::min(L32, R32); I <= std::max(L32, R32); ++I)
        if (CellTouches(I, T32, Bits) || CellTouches(I, B32, Bits)) return true;
    for (int32_t I = std::min(T32, B32); I <= std::max(T32, B32); ++I)
        if (CellTouches(L32, I, Bits) || CellTouches(R32, I, Bits)) return true;
    return false;
}

// The four corners of an outline that CheckRectOutline tests first, and its bounds test: most
// positions fail here (inside solid land the outland outline fails, in the air the inland one),
// so checking every rectangle's corners before any whole outline saves walking the outlines
// that pass. An outline of width below 1 has no corners to test.
static bool RectCornersHold(const TThemeRect& Rect, int32_t X, int32_t Y, uint16_t Value) {
    if (Rect.W < 1) return true;
    const int64_t L = int64_t(X) + Rect.X, T = int64_t(Y) + Rect.Y;
    const int64_t Rt = L + Rect.W, B = T + Rect.H;
    if (L < 0 || T < 0 || B < 0 || Rt >= LAND_WIDTH || B >= LAND_HEIGHT || T >= LAND_HEIGHT) return false;
    if (ColumnBits.Live && (Value == 0 || Value == lfBasic))
        return CellHoldsBits(L, T, Value) && CellHoldsBits(Rt, T, Value) && CellHoldsBits(L, B, Value) &&
               CellHoldsBits(Rt, B, Value);
    const uint16_t* Top = LandCollision[int32_t(T)];
    const uint16_t* Bottom = LandCollision[int32_t(B)];
    return Top[L] == Value && Top[Rt] == Value && Bottom[L] == Value && Bottom[Rt] == Value;
}

// CheckRectOutline's answer for the searches: the same cells (rows T and B from L to Rt, columns
// L and Rt between them, without the middle column or row of an even size), tested as ranges,
// the columns through the column bitmaps while a search run keeps them.
// CornersKnown: the caller has found the corners and bounds to hold already.
static bool OutlineHolds(const TThemeRect& Rect, int32_t X, int32_t Y, uint16_t Value, bool CornersKnown = false) {
    if (!ColumnBits.Live || Rect.W < 1 || (Value != 0 && Value != lfBasic)) return CheckRectOutline(Rect, X, Y, Value);
    const int64_t L = int64_t(X) + Rect.X, T = int64_t(Y) + Rect.Y;
    const int64_t Rt = L + Rect.W, B = T + Rect.H;
    if (!CornersKnown) {
        if (L < 0 || T < 0 || B < 0 || Rt >= LAND_WIDTH || B >= LAND_HEIGHT || T >= LAND_HEIGHT) return false;
        // The corners first: they decide almost every position of a search.
        if (!CellHoldsBits(L, T, Value) || !CellHoldsBits(Rt, T, Value) || !CellHoldsBits(L, B, Value) ||
            !CellHoldsBits(Rt, B, Value))
            return false;
    }
    if (Rect.W % 2 == 0) {
        const int64_t MidX = L + Rect.W / 2;
        if (!RowHolds(T, L, MidX - 1, Value) || !RowHolds(T, MidX + 1, Rt, Value) || !RowHolds(B, L, MidX - 1, Value) ||
            !RowHolds(B, MidX + 1, Rt, Value))
            return false;
    } else if (!RowHolds(T, L, Rt, Value) || !RowHolds(B, L, Rt, Value)) {
        return false;
    }
    if (Rect.H >= 2 && Rect.H % 2 == 0) {
        const int64_t MidY = T + Rect.H / 2;
        return ColumnHolds(L, T + 1, MidY - 1, Value) && ColumnHolds(Rt, T + 1, MidY - 1, Value) &&
               ColumnHolds(L, MidY + 1, B - 1, Value) && ColumnHolds(Rt, MidY + 1, B - 1, Value);
    }
    return ColumnHolds(L, T + 1, B - 1, Value) && ColumnHolds(Rt, T + 1, B - 1, Value);
}

// The rows FromY … ToY (inclusive, inside the land) of object column X at which RectCornersHold
// passes for every inland and outland rectangle, as a column bitmap (bit Y for row Y) in
// CandidateRows, read from the column bitmaps 64 rows at a time. A clear bit is a position
// CheckCanPlaceObject refuses; a set bit still needs the test.
static void FindCornerRows(const TThemeObject& Obj, int64_t X, int64_t FromY, int64_t ToY) {
    // Each corner as a column bitmap and a row offset (whole words and bits); a word of rows
    // stops at the first corner that fails all of them (in the air the inland corners fail, in
    // the ground the outland ones). Rows outside the land read as clear.
    struct TCorner {
        const uint64_t* Column;
        int64_t Words;
        unsigned Bits;
    };
    std::array<TCorner, 8 * MaxThemeRects> Corners;
    std::size_t Count = 0;
    bool Possible = true;
    // The words of rows that some corner can pass: a corner reads words W + Words (and the next
    // one when it is not word aligned) of its column, which are 0 outside the column's set words.
    int64_t Lowest = FromY >> 6, Highest = ToY >> 6;
    auto Add = [&](const TThemeRect& R, uint16_t Value) {
        if (R.W < 1 || !Possible) return;
        const int64_t L = X + R.X, Rt = L + R.W;
        if (L < 0 || Rt >= LAND_WIDTH) {
            Possible = false;
            return;
        }
        const uint64_t *Left = ColumnOf(L, Value), *Right = ColumnOf(Rt, Value);
        for (const int64_t Offset : {int64_t(R.Y), int64_t(R.Y) + R.H}) {
            const int64_t Words = Offset >> 6;
            const unsigned Bits = unsigned(Offset & 63);
            Corners[Count++] = TCorner{Left, Words, Bits};
            Corners[Count++] = TCorner{Right, Words, Bits};
            for (const int64_t Column : {L, Rt}) {
                const std::size_t I = static_cast<std::size_t>(Column);
                const int64_t First = Value == 0 ? ColumnBits.EmptyFirst[I] : ColumnBits.SolidFirst[I];
                const int64_t Last = Value == 0 ? ColumnBits.EmptyLast[I] : ColumnBits.SolidLast[I];
                Lowest = std::max(Lowest, First - Words - (Bits != 0 ? 1 : 0));
                Highest = std::min(Highest, Last - Words);
            }
        }
    };
    // Inland and outland rectangles taken in turn: a word of rows in the air or in the ground
    // then fails at the first or the second rectangle's corners (the bitmap is their AND, in
    // any order).
    for (int32_t I = 0; I < std::max(Obj.InlandCount, Obj.OutlandCount); ++I) {
        if (I < Obj.InlandCount) Add(Obj.InlandRects[static_cast<std::size_t>(I)], lfBasic);
        if (I < Obj.OutlandCount) Add(Obj.OutlandRects[static_cast<std::size_t>(I)], 0);
    }
    uint64_t* Rows = ColumnBits.CandidateRows.data();
    const uint64_t Words = static_cast<uint64_t>(ColumnBits.Words);
    auto Read = [Words](const uint64_t* Column, int64_t I) {
        return static_cast<uint64_t>(I) < Words ? Column[I] : uint64_t(0);
    };
    for (int64_t W = FromY >> 6; W <= ToY >> 6; ++W) {
        if (W < Lowest || W > Highest) {
            Rows[W] = 0;
            continue;
        }
        uint64_t M = Possible ? ~uint64_t(0) : 0;
        for (std::size_t I = 0; I < Count && M; ++I) {
            const TCorner& C = Corners[I];
            const int64_t At = W + C.Words;
            const uint64_t Low = Read(C.Column, At);
            M &= C.Bits == 0 ? Low : (Low >> C.Bits) | (Read(C.Column, At + 1) << (64 - C.Bits));
        }
        Rows[W] = M;
    }
}

namespace {

// CheckCanPlaceObject; CornersKnown: the corner tests of the inland and outland rectangles
// (RectCornersHold) are known to pass, as at the rows FindCornerRows leaves set.
bool CanPlaceObject(int32_t X, int32_t Y, const TThemeObject& Obj, bool CornersKnown) {
    // A pure test: its parts are tried cheapest first (the outlines fail at once almost
    // everywhere), which gives the same answer as any other order.
    if (!CornersKnown) {
        for (int32_t I = 0; I < Obj.InlandCount; ++I)
            if (!RectCornersHold(Obj.InlandRects[static_cast<std::size_t>(I)], X, Y, lfBasic)) return false;
        for (int32_t I = 0; I < Obj.OutlandCount; ++I)
            if (!RectCornersHold(Obj.OutlandRects[static_cast<std::size_t>(I)], X, Y, 0)) return false;
    }
    for (int32_t I = 0; I < Obj.InlandCount; ++I)
        if (!OutlineHolds(Obj.InlandRects[static_cast<std::size_t>(I)], X, Y, lfBasic, CornersKnown)) return false;
    for (int32_t I = 0; I < Obj.OutlandCount; ++I)
        if (!OutlineHolds(Obj.OutlandRects[static_cast<std::size_t>(I)], X, Y, 0, CornersKnown)) return false;
    for (int32_t I = 0; I < Obj.OverlayCount; ++I) {
        const TThemeOverlay& O = Obj.Overlays[static_cast<std::size_t>(I)];
        const int64_t OX = int64_t(X) + O.X, OY = int64_t(Y) + O.Y;
        if (!RectInsideLand(OX, OY, O.Width, O.Height)) return false;
        if (RectOverlapsPlaced(int32_t(OX), int32_t(OY), O.Width, O.Height)) return false;
    }
    if (Obj.AnchorCount > 0) {
        bool Anchored = false;
        for (int32_t I = 0; I < Obj.AnchorCount && !Anchored; ++I)
            Anchored = RectOutlineTouches(Obj.AnchorRects[static_cast<std::size_t>(I)], X, Y, lfLandMask);
        if (!Anchored) return false;
    }
    return !RectOverlapsPlaced(X, Y, Obj.Width, Obj.Height);
}

}  // namespace

bool CheckCanPlaceObject(int32_t X, int32_t Y, const TThemeObject& Obj) {
    return CanPlaceObject(X, Y, Obj, false);
}

bool TryPutThemeObject(TThemeObject& Obj) {
    if (Obj.MaxCount == 0) return false;
    if (!Obj.Surf) {  // a description read without its images
        Obj.MaxCount = 0;
        return false;
    }
    const bool OnBottom = Obj.InlandCount > 0 && Obj.InlandRects[0].X == 0 && Obj.InlandRects[0].Y == 0 &&
                          Obj.InlandRects[0].W == 0 && Obj.InlandRects[0].H == 0;
    int32_t Count = 0;
    int64_t X = LeftX;
    const int64_t End = int64_t(LAND_HEIGHT) - Obj.Height;
    // Every third row from TopY + 32 while above End, and always the first; a bottom object is
    // tried only at End. The corner bitmaps skip the rows whose corners fail (rows outside the
    // land have no bit and are tried).
    const int64_t FirstY = OnBottom ? End : int64_t(TopY) + 32;
    const int64_t LastY = std::min(End, int64_t(LAND_HEIGHT)) - 1;
    const bool Skip = ColumnBits.Live && !OnBottom && FirstY >= 0 && FirstY <= LastY;
    bool Full = false;
    auto Try = [&](int64_t Y, bool CornersKnown) {
        if (!CanPlaceObject(int32_t(X), int32_t(Y), Obj, CornersKnown)) return;
        if (Count < MaxObjectCandidates - 1)
            ObjectCandidates[static_cast<std::size_t>(Count++)] = TCandidate{int32_t(X), int32_t(Y)};
        else
            Full = true;
    };
    do {
        if (!Skip) {
            int64_t Y = FirstY;
            do {
                Try(Y, false);
                Y += 3;
            } while (!OnBottom && Y < End && !Full);
        } else {
            FindCornerRows(Obj, X, FirstY, LastY);
            const uint64_t* Rows = ColumnBits.CandidateRows.data();
            for (int64_t Y = NextLatticeBit<3>(Rows, FirstY, LastY + 1); Y <= LastY && !Full;
                 Y = NextLatticeBit<3>(Rows, Y + 3, LastY + 1))
                Try(Y, true);
        }
        // A full list ends the search; the column step still draws.
        if (Full) X = LAND_WIDTH;
        X += RandomBelow(6) + 3;
    } while (X < int64_t(RightX) - Obj.Width);

    if (Count == 0) {
        Obj.MaxCount = 0;
        return false;
    }
    const TCandidate C = ObjectCandidates[RandomBelow(static_cast<uint32_t>(Count))];
    if (Obj.Mask)
        BlitImageToLandMasked(C.X, C.Y, Obj.Surf, Obj.Mask);
    else
        BlitImageToLand(C.X, C.Y, 0, Obj.Surf, 0, false);
    AddRect(C.X, C.Y, Obj.Width, Obj.Height);
    if (ColumnBits.Live) RefreshColumnBits(C.X, C.Y, int64_t(C.X) + Obj.Surf->w, int64_t(C.Y) + Obj.Surf->h);
    for (int32_t I = 0; I < Obj.OverlayCount; ++I) {
        const TThemeOverlay& O = Obj.Overlays[static_cast<std::size_t>(I)];
        BlitOverlayToLand(C.X + O.X, C.Y + O.Y, O.Surf);
        AddRect(C.X + O.X, C.Y + O.Y, Obj.Width, Obj.Height);
        if (ColumnBits.Live && O.Surf)
            RefreshColumnBits(int64_t(C.X) + O.X, int64_t(C.Y) + O.Y, int64_t(C.X) + O.X + O.Surf->w,
                              int64_t(C.Y) + O.Y + O.Surf->h);
    }
    --Obj.MaxCount;
    return true;
}

void ScatterThemeObjects(TThemeObjects& Objects) {
    if (Objects.Count <= 0) return;
    ConsoleWriteLine("Adding theme objects...");
    const int32_t Count = std::min(Objects.Count, MaxThemeObjects);
    for (int32_t I = 0; I < Count; ++I) {
        TThemeObject& Obj = Objects.Objects[static_cast<std::size_t>(I)];
        Obj.MaxCount = ScaledCount(Obj.MaxCount);
    }
    StartColumnBits();
    ScatterPasses(
        Count, [&](int32_t K) { return TryPutThemeObject(Objects.Objects[static_cast<std::size_t>(K)]); },
        [&](int32_t K) { return Objects.Objects[static_cast<std::size_t>(K)].MaxCount; });
    StopColumnBits();
}

bool TryPutSpray(TThemeSpray& Spray, SDL_Surface* Surface, bool LandCellsOnly) {
    if (Spray.MaxCount == 0) return false;
    // A spray without its image, or too large for the land, cannot be placed; the random bounds
    // below must stay above zero.
    if (!Spray.Surf || !Surface || int64_t(LAND_WIDTH) - Spray.Width < 1 ||
        int64_t(LAND_HEIGHT) - Spray.Height - 16 < 1) {
        if (Spray.Surf) Warn("Spray image too large for the land, skipped");
        Spray.MaxCount = 0;
        return false;
    }
    const int64_t X0 = RandomBelow(static_cast<uint32_t>(LAND_WIDTH - Spray.Width));
    const int64_t Y0 = RandomBelow(static_cast<uint32_t>(LAND_HEIGHT - Spray.Height - 16));
    // A full candidate list moves the scan here, past every limit, so the current passes end.
    constexpr int64_t PastTheLand = 0xFF000000;

    int32_t Count = 0;
    int64_t X = X0, Y = Y0 + 8;
    int32_t XPass = 0;
    auto Take = [&](bool Fits) {
        if (!Fits) return;
        if (Count < MaxSprayCandidates - 1)
            SprayCandidates[static_cast<std::size_t>(Count++)] = TCandidate{int32_t(X), int32_t(Y)};
        else
            X = Y = PastTheLand;
    };
    const TSprayMap* Positions = SprayMapFor(Spray.Width, Spray.Height);
    const int64_t Words = ColumnBits.Words;
    // The columns are at least 12 apart, and each has two passes.
    SprayPasses.clear();
    SprayPasses.reserve(static_cast<std::size_t>(2 * (LAND_WIDTH / 12 + 2)));
    if (Positions) {
        // The same scan read from the map: a pass down a column tests its first row, then every
        // 12th row while below its limit. A pass is counted at once and kept for finding its
        // candidates again; the pass in which the list fills keeps those that fit in the list,
        // and the one after them ends the scan of the column as in the plain search.
        const int64_t YEnd = int64_t(LAND_HEIGHT) - Spray.Height - 8;
        auto Pass = [&](int64_t First, int64_t Limit) {
            if (X >= LAND_WIDTH) return;
            const uint64_t* Col = Positions->Bits.data() + X * Words;
            const int64_t Found =
                int64_t((Col[(First - 8) >> 6] >> ((First - 8) & 63)) & 1) +
                CountLatticeBits<12>(Col, First + 4, Limit - 8, Positions->FirstWord[static_cast<std::size_t>(X)],
                                     Positions->LastWord[static_cast<std::size_t>(X)]);
            const int64_t Room = MaxSprayCandidates - 1 - Count;
            if (Found > 0 && Room > 0)
                SprayPasses.push_back(TSprayPass{int32_t(X), int32_t(First), int32_t(Limit), Count});
            Count += int32_t(std::min(Found, Room));
            if (Found > Room) X = Y = PastTheLand;
        };
        do {
            Pass(Y, YEnd);
            Pass(8, std::min(YEnd, Y0 + 8));
            Y = 8;
            X += RandomBelow(12) + 12;
            if (X >= int64_t(LAND_WIDTH) - Spray.Width || (XPass == 1 && X >= X0)) {
                ++XPass;
                X = 0;
            }
        } while (XPass != 2);
    } else {
        const TThemeRect TestRect{0, 0, Spray.Width, Spray.Height + 16};
        do {
            int32_t YPass = 0;
            do {
                Take(X < LAND_WIDTH && Y < LAND_HEIGHT && OutlineHolds(TestRect, int32_t(X), int32_t(Y - 8), lfBasic) &&
                     !RectOverlapsPlaced(int32_t(X), int32_t(Y), Spray.Width, Spray.Height));
                Y += 12;
                if (Y >= int64_t(LAND_HEIGHT) - Spray.Height - 8 || (YPass == 1 && Y >= Y0 + 8)) {
                    ++YPass;
                    Y = 8;
                }
            } while (YPass != 2);
            X += RandomBelow(12) + 12;
            if (X >= int64_t(LAND_WIDTH) - Spray.Width || (XPass == 1 && X >= X0)) {
                ++XPass;
                X = 0;
            }
        } while (XPass != 2);
    }

    if (Count == 0) {
        Spray.MaxCount = 0;
        return false;
    }
    const int32_t Chosen = static_cast<int32_t>(RandomBelow(static_cast<uint32_t>(Count)));
    TCandidate C{};
    if (!Positions) {
        C = SprayCandidates[static_cast<std::size_t>(Chosen)];
    } else {
        // The last pass that starts at or before the chosen candidate holds it.
        const TSprayPass& P = *(std::upper_bound(SprayPasses.begin(), SprayPasses.end(), Chosen,
                                                 [](int32_t K, const TSprayPass& Q) { return K < Q.Before; }) -
                                1);
        const uint64_t* Col = Positions->Bits.data() + int64_t(P.X) * Words;
        int64_t T = P.First - 8;
        if (((Col[T >> 6] >> (T & 63)) & 1) == 0) T = NextLatticeBit<12>(Col, T + 12, P.Limit - 8);
        for (int64_t Skip = Chosen - P.Before; Skip > 0; --Skip) T = NextLatticeBit<12>(Col, T + 12, P.Limit - 8);
        C = TCandidate{P.X, int32_t(T + 8)};
    }
    if (LandCellsOnly) {
        BlendOntoLandCells(Spray.Surf, Surface, C.X, C.Y);
    } else {
        BlendSurfaceRect(Spray.Surf, Surface, 0, 0, Spray.Surf->w, Spray.Surf->h, C.X, C.Y);
    }
    AddRect(C.X - 32, C.Y - 32, Spray.Width + 64, Spray.Height + 64);
    --Spray.MaxCount;
    return true;
}

void ScatterSprayObjects(SDL_Surface* Surface, TThemeSprays& Sprays, bool LandCellsOnly) {
    if (Sprays.Count <= 0) return;
    ConsoleWriteLine("Adding spray objects...");
    const int32_t Count = std::min(Sprays.Count, MaxThemeSprays);
    for (int32_t I = 0; I < Count; ++I) {
        TThemeSpray& Spray = Sprays.Sprays[static_cast<std::size_t>(I)];
        Spray.MaxCount = ScaledCount(Spray.MaxCount);
    }
    // Sprays colour the surface only: the collision layer, and so the bitmaps, stay as built.
    StartColumnBits();
    StartSprayMaps();
    ScatterPasses(
        Count,
        [&](int32_t K) { return TryPutSpray(Sprays.Sprays[static_cast<std::size_t>(K)], Surface, LandCellsOnly); },
        [&](int32_t K) { return Sprays.Sprays[static_cast<std::size_t>(K)].MaxCount; });
    StopSprayMaps();
    StopColumnBits();
}

void ScatterSprays(SDL_Surface* Surface, bool LandCellsOnly) {
    ResetPlacedRects();
    ScatterSprayObjects(Surface, ThemeSprays, LandCellsOnly);
    FreePlacedRects();
}

bool TryPlaceGirder(int32_t FromX, SDL_Surface*& GirderImage) {
    if (!GirderImage) GirderImage = LoadDataImageAltPath(dpTheme, dpGraphics, "Girder", 0x1E);
    if (!GirderImage || GirderImage->w <= 0) return false;
    const int32_t H = GirderImage->h;
    auto CL = [H](int32_t X, int32_t Y) { return CountLandInColumn(X, Y, H); };

    int32_t X = 0, X1 = 0, C = 0;
    int32_t Y = TopY + 150;
    for (;;) {
        Y += 24;
        X = FromX;
        while (X > LeftX + 150 && CL(X, Y) == 0) X -= 2;
        const int32_t L0 = X;
        do {
            C = CL(X, Y);
            X1 = X;
            X -= 2;
        } while (!(X < LeftX + 100 || C == 0 || C == H || X < L0 - 12));

        if (C == H) {
            X = FromX;
            while (X < RightX - 100 && CL(X, Y) == 0) X += 2;
            const int32_t R0 = X;
            do {
                X += 2;
                C = CL(X, Y);
            } while (!(X >= RightX - 150 || C == 0 || C == H || X > R0 + 12 || X - X1 > 899));
            if (X < RightX - 100 && C == H && X - X1 > 200 && X - X1 < 900 &&
                !RectOverlapsPlaced(X1 - 32, Y - 64, X - X1 + 64, 144))
                break;
        }
        if (Y > LAND_HEIGHT - 125) return false;
    }

    const int32_t ImageW = GirderImage->w;
    for (int32_t D = X1; D < X && NoFatalError; D += ImageW)
        BlitImageToLand(D, Y, std::min(X - D, ImageW), GirderImage, ThemeIce ? lfIce : uint16_t(0), false);
    AddRect(X1 - 8, Y - 32, X - X1 + 16, 80);
    return true;
}

void PlaceGirdersAndObjects() {
    ResetPlacedRects();
    if (MapHasGirders) {
        SDL_Surface* GirderImage = nullptr;
        const int32_t Step = std::max(playWidth / 8, 256);
        int32_t X = LeftX + Step;
        do {
            TryPlaceGirder(X, GirderImage);
            X += Step;
        } while (X <= RightX - Step && NoFatalError);
        if (GirderImage) SDL_FreeSurface(GirderImage);
    }
    if ((GameFlags & gfDisableLandObjects) == 0) ScatterThemeObjects(ThemeObjects);
    DrawLoadingProgress();
    FreePlacedRects();
}

void ReleaseThemeImages(TThemeObjects& Objects, TThemeSprays& Sprays) {
    auto Free = [](SDL_Surface*& S) {
        if (S) SDL_FreeSurface(S);
        S = nullptr;
    };
    for (TThemeObject& Obj : Objects.Objects) {
        Free(Obj.Surf);
        Free(Obj.Mask);
        for (TThemeOverlay& O : Obj.Overlays) Free(O.Surf);
    }
    for (TThemeSpray& Spray : Sprays.Sprays) Free(Spray.Surf);
}

void ReleaseThemeObjectImages() {
    ReleaseThemeImages(ThemeObjects, ThemeSprays);
}
