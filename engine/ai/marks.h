// A byte grid over the land at a quarter of its resolution, where the move search notes what it
// has already tried at a spot so that a walk coming back there stops early.
#pragma once

#include <cstdint>

// Mark bits.
inline constexpr uint8_t amWeaponsTested = 1, amBackFlipTried = 2, amLongJumpTried = 4;

// Sizes the grid to (LAND_WIDTH >> 2) x (LAND_HEIGHT >> 2) cells, all clear.
void InitAIGrid();
void FreeAIGrid();
void ResetAIGrid();
// Points outside the land are never marked and always test false.
void MarkAIGrid(int32_t X, int32_t Y, uint8_t Bits);
bool TestAIGridMark(int32_t X, int32_t Y, uint8_t Bits);
