// Hedgehog walking and jumping physics, and the physics family of the C interface.
#include "gear.h"

#include "game_field.h"

using fpnum::FPNum;

namespace gear {

namespace {

const FPNum kOnePixel = FPNum::from_int(1);

// Whole pixels of the centre, rounded toward zero and kept to 32 bits like every land access.
int32_t pixel(const FixedPoint& v) {
    return FPNum(v).round_i32();
}
// Row arithmetic wraps like the 32-bit coordinates it works on instead of overflowing.
int32_t offset(int32_t row, int32_t k) {
    return int32_t(uint32_t(row) + uint32_t(k));
}

int8_t facing(const TGear& g) {
    return faces_left(g) ? -1 : 1;
}

bool wall(const Land& land, const TGear& g, int32_t row) {
    return game_field::test_collision_x(land, pixel(g.x), row, g.radius, facing(g), g.collision_mask) != 0;
}
bool ceiling(const Land& land, const TGear& g, int32_t row) {
    return game_field::test_collision_y(land, pixel(g.x), row, g.radius, -1, g.collision_mask) != 0;
}
bool ground(const Land& land, const TGear& g, int32_t row) {
    return game_field::test_collision_y(land, pixel(g.x), row, g.radius, 1, g.collision_mask) != 0;
}

void set_dx_magnitude(TGear& g, uint64_t magnitude) {
    g.dx.magnitude = magnitude;
}
void set(FixedPoint& f, FPNum v) {
    f = v;
}

void start_jump_state(TGear& g) {
    // Clearing all jump bits first drops a high-jump bit left by an earlier jump, which would make
    // can_back_jump refuse.
    g.state = (g.state & ~kJumpBits) | kStateMoving | kStateJumping;
}

constexpr int kMaxClimb = 6;
constexpr int kMaxSettle = 6;
constexpr int kMaxDrop = 6;

}  // namespace

bool step(const Land& land, TGear& g) {
    const FixedPoint remembered_y = g.y;
    bool blocked = false;
    if (wall(land, g, pixel(g.y))) {
        blocked = true;
        // Raises the gear one pixel at a time until the wall clears. A 3-pixel step takes three
        // raises, from row 100 to 97, and then the move; a ceiling or six fruitless raises leave
        // blocked set, and the saved height comes back.
        for (int climb = 0; climb < kMaxClimb; ++climb) {
            if (ceiling(land, g, pixel(g.y))) break;
            set(g.y, FPNum(g.y) - kOnePixel);
            if (!wall(land, g, pixel(g.y))) {
                blocked = false;
                break;
            }
        }
    }
    if (blocked) {
        g.y = remembered_y;
    } else {
        set(g.x, faces_left(g) ? FPNum(g.x) - kOnePixel : FPNum(g.x) + kOnePixel);
    }

    // Read after the move, so settling looks for ground under the new column. It also runs for a
    // blocked gear, which can therefore sink or begin to fall while the result is false.
    const int32_t row = pixel(g.y);
    for (int k = 0; k <= kMaxSettle; ++k) {
        if (ground(land, g, offset(row, k))) {
            set(g.y, FPNum(g.y) + FPNum::from_int(k));
            return !blocked;
        }
    }
    set(g.dy, FPNum());
    // With no ground within reach the fall begins at vertical speed 0 from the current height, and
    // jump_step can carry it on from there.
    g.state |= kStateMoving;
    return !blocked;
}

bool start_long_jump(const Land& land, TGear& g) {
    const FixedPoint remembered_y = g.y;
    const int32_t row = pixel(g.y);
    if (!ceiling(land, g, row)) {
        if (!wall(land, g, offset(row, -2))) {
            set(g.y, FPNum(g.y) - FPNum::from_int(2));
        } else if (!wall(land, g, offset(row, -1))) {
            set(g.y, FPNum(g.y) - kOnePixel);
        }
    }
    // The lift tested only the wall at the new row, so wall and ceiling are both checked there
    // before anything but y changes.
    const int32_t lifted = pixel(g.y);
    if (!wall(land, g, lifted) && !ceiling(land, g, lifted)) {
        set(g.dy, FPNum::from_parts(true, kLongJumpSpeed));
        set_dx_magnitude(g, kLongJumpSpeed);
        start_jump_state(g);
        return true;
    }
    g.y = remembered_y;
    return false;
}

bool start_high_jump(const Land& land, TGear& g) {
    if (ceiling(land, g, pixel(g.y))) return false;
    set(g.dy, FPNum::from_parts(true, kHighJumpLift));
    set_dx_magnitude(g, 1);  // the smallest step keeps the facing in the sign word
    start_jump_state(g);
    return true;
}

// The dx test rules out a long jump in free flight (0x26666) yet admits one that jump_step slowed
// to 1 at a wall. A high jump starts at dy -209715 and gains 524 per tick, so without a ceiling it
// stays below the limit of 52428 for 500 ticks.
bool can_back_jump(const TGear& g) {
    return (g.state & (kStateJumping | kStateHighJump)) == kStateJumping && g.dx.magnitude <= 1 &&
           FPNum(g.dy) < FPNum::from_parts(false, kBackJumpLimit);
}

bool start_back_jump(TGear& g) {
    if (!can_back_jump(g)) return false;
    // This bit makes can_back_jump false, so one jump turns back once at most.
    g.state |= kStateHighJump;
    set(g.dy, FPNum::from_parts(true, kBackJumpLift));
    g.dx.sign = ~g.dx.sign;
    set_dx_magnitude(g, kBackJumpSpeed);
    return true;
}

bool jump_step(const Land& land, TGear& g) {
    const int32_t row = pixel(g.y);
    // Only a gear that is not moving upward can land; a jump that has just started may still touch
    // the ground and would otherwise end on its first tick.
    if (g.dy.sign == 0 && ground(land, g, row)) return false;
    if ((g.state & kStateJumping) != 0 && wall(land, g, row)) set_dx_magnitude(g, 1);
    // Hitting a ceiling cancels the rise before gravity is added, so the same tick already begins
    // the descent.
    if (g.dy.sign != 0 && ceiling(land, g, row)) set(g.dy, FPNum());

    set(g.dy, FPNum(g.dy) + FPNum::from_parts(false, kGravity));
    set(g.x, FPNum(g.x) + FPNum(g.dx));
    set(g.y, FPNum(g.y) + FPNum(g.dy));
    if (FPNum(g.dy).is_negative()) return true;

    // Touching down on the next row below is smoothed out; the landing itself is found by the
    // caller's next call, which sees the ground.
    const int32_t landed_row = pixel(g.y);
    if (!ground(land, g, landed_row) && ground(land, g, offset(landed_row, 1))) set(g.y, FPNum(g.y) + kOnePixel);
    return true;
}

void stop_jump(const Land& land, TGear& g) {
    // A back jump that still flies at its own speed turns the gear back to where it faced.
    if ((g.state & kStateHighJump) != 0 && g.dx.magnitude < kBackJumpSpeed + 1) g.dx.sign = ~g.dx.sign;
    // Has to follow the turn-back test above, which reads the high-jump bit and the speed before
    // they are reset.
    g.state &= ~kJumpBits;
    set(g.dy, FPNum());
    set_dx_magnitude(g, 1);
    for (int drop = 0; drop < kMaxDrop; ++drop) {
        // Tested before each drop, so a gear already on land does not move; after six drops the
        // loop ends with or without land.
        if (ground(land, g, pixel(g.y))) break;
        set(g.y, FPNum(g.y) + kOnePixel);
    }
}

uint32_t checksum(const TGear& g) {
    // The cast keeps the low 32 bits. With 20 fraction bits, x = 1 and y = 2 at rest give 0x100000
    // ^ 0x400000 = 0x500000, and the share of x repeats every 4096 pixels.
    return uint32_t(g.x.magnitude ^ (g.y.magnitude << 1) ^ (g.dx.magnitude << 2) ^ (g.dy.magnitude << 3));
}

}  // namespace gear

extern "C" {

bool hedgehog_step(const GameField* field, TGear* gear) {
    return gear::step(field->collision_land, *gear);
}
bool hedgehog_jump_step(const GameField* field, TGear* gear) {
    return gear::jump_step(field->collision_land, *gear);
}
bool hedgehog_start_long_jump(const GameField* field, TGear* gear) {
    return gear::start_long_jump(field->collision_land, *gear);
}
bool hedgehog_start_high_jump(const GameField* field, TGear* gear) {
    return gear::start_high_jump(field->collision_land, *gear);
}
bool hedgehog_can_back_jump(const TGear* gear) {
    return gear::can_back_jump(*gear);
}
bool hedgehog_start_back_jump(TGear* gear) {
    return gear::start_back_jump(*gear);
}
void hedgehog_stop_jump(const GameField* field, TGear* gear) {
    gear::stop_jump(field->collision_land, *gear);
}
uint32_t gear_checksum(const TGear* gear) {
    return gear::checksum(*gear);
}

}  // extern "C"
