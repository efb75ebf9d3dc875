// The deterministic game generator, the turn checksum and the cosmetic random source.
//
// Every random decision that changes the game state draws from one seeded lagged-Fibonacci ring
// (lags 24 and 55), in a fixed order, so that every peer, replay and video render stays in step.
// Looks (particles, voices, flakes) and the AI's trial choices draw from CosmeticRandom instead,
// which never touches the ring. Main thread only.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/zbfloat.h"

// Running turn checksum, compared between peers at every turn change (set to 0 by the game
// variables' init). The received counterpart, ReceivedTurnChecksum, belongs to the link.
extern uint32_t DesyncChecksum;

// Resets the ring from the first 54 characters of Seed (stopping at the first "|" when
// StopAtBar), fills the rest with a fixed value and runs 2048 steps.
void SeedRandom(std::string_view Seed, bool StopAtBar);
// One step discarded, the next value modulo M. M must be at least 1; a bound of 0 is reported
// through the normal error path (not fatal), still advances the ring by two steps and gives 0.
uint32_t RandomBelow(uint32_t M);
// One step discarded, the next 31-bit value as a positive magnitude: a number in [0, 0.5).
zbFloat RandomFraction();
// X with its sign taken from bit 0 of one step; the magnitude is kept bit for bit.
zbFloat RandomSign(zbFloat X);
// Advances the ring index and xors V into that entry; no generator step.
void MixIntoRandom(uint32_t V);
// Continues an Adler-32 checksum (RFC 1950) over Len bytes; Len <= 0 returns Adler unchanged.
uint32_t Adler32Update(uint32_t Adler, const void* Data, int32_t Len);

// The ring index and entry, for tests and diagnostics.
uint8_t RandomRingIndex();
uint32_t RandomRingEntry(int Index);

// The cosmetic source: a uniform value in 0 .. N-1 (0 when N is 0), not deterministic between
// runs. Never use it for anything that changes the game state.
uint32_t CosmeticRandom(uint32_t N);
uint64_t CosmeticRandom64(uint64_t N);
// Reseeds the cosmetic source (it starts seeded from the clock); for tests and the program entry.
void SeedCosmeticRandom(uint64_t Seed);
