// Hedgehog movement over the collision land: one walking pixel with climbing and settling, the
// long, high and back jump starts, one tick of flight and the landing. The record is the
// caller's 104-byte TGear of the public header; the planner runs the same routines on copies,
// so the caller and the planner always agree on where a walk or a jump ends.
#pragma once

#include <cstdint>

#include "fpnum/fpnum.h"
#include "land2d/land2d.h"
#include "zbengine_future.h"

namespace gear {

using TGear = ::TGear;
using Land = land2d::Land2D<uint16_t>;

// State bits the physics reads and writes; every other bit of TGear::state is kept.
inline constexpr uint32_t kStateMoving = 0x4;
inline constexpr uint32_t kStateJumping = 0x100;
inline constexpr uint32_t kStateHighJump = 0x2000;
inline constexpr uint32_t kJumpBits = kStateMoving | kStateJumping | kStateHighJump;

// Speeds, raw magnitudes with 20 fraction bits.
inline constexpr uint64_t kLongJumpSpeed = 0x26666;  // 0.15 up and forward
inline constexpr uint64_t kHighJumpLift = 0x33333;   // 0.2 up
inline constexpr uint64_t kBackJumpLift = 0x40000;   // 0.25 up
inline constexpr uint64_t kBackJumpSpeed = 0x51EB;   // about 0.02 backward
inline constexpr uint64_t kBackJumpLimit = 0xCCCC;   // dy below 0.05 still allows a back jump
inline constexpr uint64_t kGravity = 524;            // per tick, about 0.0005

inline bool faces_left(const TGear& g) {
    return g.dx.sign != 0;
}

// One walking pixel in the facing direction (the magnitude of dx does not matter), climbing
// steps of up to 6 pixels, then settling up to 6 pixels down or starting to fall; true when
// the gear moved.
bool step(const Land& land, TGear& g);
// Lifts the gear by up to 2 pixels and starts a long jump; false (gear unchanged) when a wall
// or a ceiling is in the way.
bool start_long_jump(const Land& land, TGear& g);
// Starts a jump straight up; false under a ceiling.
bool start_high_jump(const Land& land, TGear& g);
// A back jump may start while a plain jump is still rising slowly or falling gently.
bool can_back_jump(const TGear& g);
bool start_back_jump(TGear& g);
// One tick of flight; false when the gear stands on land (nothing changes then).
bool jump_step(const Land& land, TGear& g);
// Ends a jump and drops the gear up to 6 pixels onto the land.
void stop_jump(const Land& land, TGear& g);
// XOR of the four motion magnitudes, shifted apart; signs and other fields do not enter.
uint32_t checksum(const TGear& g);

}  // namespace gear
