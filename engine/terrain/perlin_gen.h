// The Perlin-noise land generator: a height field of fixed-point gradient noise, tilted so the
// bottom is solid and the top open. The permutation shuffle is its only use of the generator.
#pragma once

#include <array>
#include <cstdint>

extern std::array<uint32_t, 512> PerlinPerm;
extern const std::array<int32_t, 256> PerlinFade;
// Whether the rows are worked eight columns to a vector, where the machine has such vectors (set
// from the machine; tests switch it off to compare with the four-column rows).
extern bool PerlinUseAvx2;

// Builds the land on a 4096 x 2048 land (sized by the caller). A feature size outside 1 .. 25 is
// a fatal error.
void GeneratePerlinLand();
void ShufflePerlinPermutation();
// Noise at (R, C) given in 16.16 fixed point (R the row, C the column coordinate).
int32_t PerlinNoise2D(uint32_t R, uint32_t C);
// PerlinNoise2D (R, Cs[I]) into Out[I] for Count columns of one row; the row's share of the work
// is done once.
void PerlinNoiseRow(uint32_t R, const uint32_t* Cs, int32_t* Out, int32_t Count);
int32_t PerlinGradient(uint32_t H, int32_t U0, int32_t V0);

// The land threshold and the noise scale of the settings (feature size 1 .. 25, filter 0 .. 5).
int32_t PerlinThreshold(int32_t FeatureSize);
int64_t PerlinScale(int32_t FeatureSize, uint32_t Filter);
// The level of cell (X, Y) from the noise N there: the noise tilted so the bottom is solid, and
// the outermost columns pushed down. The cell is land when its level reaches the threshold.
int32_t PerlinLevel(int32_t X, int32_t Y, int32_t N);
