// Hedgehog physics on a small field: walking, climbing, settling and falling, the jump starts,
// flight, landing and the checksum, bit for bit in the library's fixed point.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "fpnum/fpnum.h"
#include "game_field.h"
#include "gear.h"

using fpnum::FPNum;

namespace {

// Any bit inside the gear's collision mask would do; hog() sets the mask to 0xFFFF, so this value
// is always seen.
constexpr uint16_t kLand = 0x8000;
constexpr int32_t kRadius = 9;
constexpr int32_t kGroundRow = 100;                   // first solid row of the floor
// The floor scan looks at row y + radius, so a centre at 91 has row 100, the first solid one,
// directly under it.
constexpr int32_t kStandingY = kGroundRow - kRadius;  // centre row of a gear standing on it

FixedPoint fp(int64_t whole) {
    return FPNum::from_int(whole);
}
// Builds a value from sign and magnitude separately, which is how the tests reach negative zero.
// One pixel is 0x100000 units, so 0x26666 is about 0.15 pixel.
FixedPoint raw(bool negative, uint64_t magnitude) {
    return FPNum::from_parts(negative, magnitude);
}
int64_t px(const FixedPoint& f) {
    return FPNum(f).round();
}

class GearPhysics : public ::testing::Test {
  protected:
    GameField field = game_field::make_empty(256, 128);
    // Bound to the member inside field, not to one particular grid. Tests that assign a fresh
    // field in a loop can go on using land and will see the new, blank cells.
    gear::Land& land = field.collision_land;

    void solid(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) land.set(x, y, kLand);
    }
    // Fills down to row 127, the bottom of the 128-row field, so nothing can fall through the
    // floor.
    void floor_from(int32_t x0, int32_t x1, int32_t top = kGroundRow) { solid(x0, top, x1, 127); }

    // Facing is carried by the sign of dx, so a gear at rest still gets the smallest non-zero
    // magnitude, 1, with the wanted sign.
    static TGear hog(int32_t x, int32_t y, bool left = false) {
        TGear g{};
        g.x = fp(x);
        g.y = fp(y);
        g.dx = raw(left, 1);
        g.radius = kRadius;
        g.collision_mask = 0xFFFF;
        return g;
    }
};

}  // namespace

TEST_F(GearPhysics, WalksOnePixelPerStepWhateverTheSpeed) {
    floor_from(0, 255);
    struct Case {
        bool left;
        uint64_t speed;
        int32_t dir;
    };
    // Speeds run from zero to several pixels and the expected move stays one pixel: walking takes
    // just the sign of dx. The zero speed with a negative sign must still walk left.
    for (const Case c : {Case{false, 1, 1}, Case{false, 5u << 20, 1}, Case{true, 0, -1}, Case{true, 3u << 20, -1}}) {
        TGear g = hog(100, kStandingY, c.left);
        g.dx.magnitude = c.speed;
        for (int i = 1; i <= 3; ++i) {
            ASSERT_TRUE(gear::step(land, g));
            EXPECT_EQ(px(g.x), 100 + c.dir * i) << "left=" << c.left << " speed=" << c.speed;
            EXPECT_EQ(px(g.y), kStandingY);
        }
        EXPECT_EQ(g.state & gear::kStateMoving, 0u);
        EXPECT_EQ(g.dx.magnitude, c.speed) << "walking does not touch the speed";
    }
}

// A step up to 6 pixels is climbed; 7 pixels is a wall. Negative zero faces left.
TEST_F(GearPhysics, ClimbsStepsUpToSixPixels) {
    struct Case {
        int32_t height;
        bool left;
        bool moves;
    };
    for (const Case c : {Case{1, false, true}, Case{6, false, true}, Case{7, false, false}, Case{1, true, true},
                         Case{7, true, false}}) {
        // Clears the steps of the previous case, which would otherwise stay in the land.
        field = game_field::make_empty(256, 128);
        floor_from(0, 255);
        const int32_t x = 100;
        // The step begins right at the gear's leading edge.
        if (c.left)
            solid(0, kGroundRow - c.height, x - kRadius, kGroundRow - 1);
        else
            solid(x + kRadius, kGroundRow - c.height, 255, kGroundRow - 1);
        // With x = 100 and radius 9 the wall scan looks at column 109 (91 when facing left),
        // exactly where the step starts, so the first call already has to climb or refuse.
        TGear g = hog(x, kStandingY, c.left);
        g.y = FPNum(g.y) + FPNum::from_parts(false, 0x4000);  // a fraction must survive the climb
        const TGear before = g;
        EXPECT_EQ(gear::step(land, g), c.moves) << "height " << c.height;
        if (c.moves) {
            EXPECT_EQ(px(g.x), x + (c.left ? -1 : 1));
            EXPECT_EQ(px(g.y), kStandingY - c.height);
            EXPECT_EQ(g.y.magnitude & 0xFFFFF, 0x4000u);
        } else {
            // A refused step must give back the exact position, fraction included, and not leave
            // the gear partly lifted by the climb attempt.
            EXPECT_EQ(g.x.magnitude, before.x.magnitude);
            EXPECT_EQ(g.y.magnitude, before.y.magnitude);
        }
        EXPECT_EQ(g.state, 0u);
    }
}

TEST_F(GearPhysics, CeilingStopsTheClimb) {
    floor_from(0, 255);
    solid(109, kGroundRow - 1, 255, kGroundRow - 1);
    // The single cell is at row 82, the row the upward scan reads at y = 91. Without it the
    // one-pixel step at column 109 would be climbed, as the previous test shows.
    solid(100, kStandingY - kRadius, 100, kStandingY - kRadius);  // a cell right above the head
    TGear g = hog(100, kStandingY);
    EXPECT_FALSE(gear::step(land, g));
    EXPECT_EQ(px(g.x), 100);
    EXPECT_EQ(px(g.y), kStandingY);
}

TEST_F(GearPhysics, BlockedStepStillSettles) {
    floor_from(0, 255);
    solid(109, 0, 255, kGroundRow - 1);
    // Starts three pixels above the floor against a full-height wall. The return value reports the
    // sideways move alone, so it is false even though y still drops from 88 to 91.
    TGear g = hog(100, kStandingY - 3);
    EXPECT_FALSE(gear::step(land, g));
    EXPECT_EQ(px(g.x), 100);
    EXPECT_EQ(px(g.y), kStandingY);
}

// Walking over an edge: a drop of up to 6 pixels is followed, a deeper one starts a fall.
TEST_F(GearPhysics, WalkingOffALedge) {
    for (const int32_t drop : {4, 6, 7, 40}) {
        field = game_field::make_empty(256, 128);
        floor_from(0, 58);
        // The drop of 40 would begin at row 140, outside the 128 rows, so that case has no lower
        // floor at all.
        if (kGroundRow + drop < 128) floor_from(59, 255, kGroundRow + drop);
        TGear g = hog(50, kStandingY);
        // A non-zero dy makes it visible below that starting a fall resets the vertical speed.
        g.dy = fp(1);
        int steps = 0;
        // The floor scan covers columns x - 8 to x + 8. At x = 66 it still touches column 58, the
        // last of the upper floor; at x = 67 it starts at 59 and the support is gone. From x = 50
        // that takes 17 steps.
        while (px(g.x) < 67) {
            ASSERT_TRUE(gear::step(land, g));
            ++steps;
            if (px(g.x) < 67) {
                ASSERT_EQ(px(g.y), kStandingY) << "still on the upper floor";
            }
        }
        EXPECT_EQ(steps, 17);
        if (drop <= 6) {
            EXPECT_EQ(px(g.y), kStandingY + drop);
            EXPECT_EQ(g.state & gear::kStateMoving, 0u);
        } else {
            // The step that finds the deep drop leaves y alone. It sets the moving bit and a clean
            // zero dy, so the fall begins from the ledge height.
            EXPECT_EQ(px(g.y), kStandingY) << "drop " << drop;
            EXPECT_NE(g.state & gear::kStateMoving, 0u);
            EXPECT_EQ(g.dy.magnitude, 0u);
            EXPECT_EQ(g.dy.sign, 0u);
        }
    }
}

TEST_F(GearPhysics, LongJumpStart) {
    struct Case {
        const char* what;
        int32_t cell_x, cell_y;  // one obstacle cell relative to the gear, or none
        bool obstacle;
        bool starts;
        int32_t lift;
    };
    // The wall scan covers rows y - 8 to y + 8. In the second case the cell is at row 81: lifted
    // by two, y = 89 scans from row 81 and hits it; lifted by one, y = 90 scans from row 82 and is
    // free. The last two obstacles stop the jump whatever the lift.
    const Case cases[] = {
        {"free", 0, 0, false, true, 2},
        {"cell just above the wall scan of a two-pixel lift", kRadius, -kRadius - 1, true, true, 1},
        {"ceiling", 0, -kRadius, true, false, 0},
        {"wall", kRadius, 0, true, false, 0},
    };
    for (const Case& c : cases) {
        field = game_field::make_empty(256, 128);
        floor_from(0, 255);
        if (c.obstacle) land.set(100 + c.cell_x, kStandingY + c.cell_y, kLand);
        TGear g = hog(100, kStandingY);
        g.y = FPNum(g.y) + FPNum::from_parts(false, 0x123);
        // The high-jump bit must be gone after a successful start, while the unrelated bit 0x10
        // has to survive, giving 0x114.
        g.state = 0x10 | gear::kStateHighJump;
        const TGear before = g;
        EXPECT_EQ(gear::start_long_jump(land, g), c.starts) << c.what;
        EXPECT_EQ(FPNum(g.y), FPNum(before.y) - FPNum::from_int(c.lift)) << c.what;
        if (c.starts) {
            EXPECT_EQ(FPNum(g.dy), FPNum::from_parts(true, 0x26666));
            EXPECT_EQ(g.dx.magnitude, 0x26666u);
            EXPECT_EQ(g.dx.sign, 0u);
            EXPECT_EQ(g.state, 0x10u | 0x104u);
        } else {
            EXPECT_EQ(g.state, before.state);
            EXPECT_EQ(g.dy.magnitude, before.dy.magnitude);
        }
    }
}

TEST_F(GearPhysics, HighJumpStartKeepsFacing) {
    floor_from(0, 255);
    TGear g = hog(100, kStandingY, true);
    // The large forward speed must be cut to magnitude 1 while its sign stays, so the jump goes
    // straight up and the gear still knows which way it faces.
    g.dx.magnitude = 0x50000;
    g.state = 0x2000;
    ASSERT_TRUE(gear::start_high_jump(land, g));
    EXPECT_EQ(FPNum(g.dy), FPNum::from_parts(true, 0x33333));
    EXPECT_EQ(g.dx.magnitude, 1u);
    EXPECT_NE(g.dx.sign, 0u);
    EXPECT_EQ(g.state, 0x104u);
    EXPECT_EQ(px(g.y), kStandingY) << "a high jump starts where the gear stands";

    land.set(100, kStandingY - kRadius, kLand);
    TGear under = hog(100, kStandingY);
    const TGear before = under;
    EXPECT_FALSE(gear::start_high_jump(land, under));
    // Comparing whole structs shows that a refused start changes no field, not just the ones
    // checked above.
    EXPECT_EQ(0, std::memcmp(&under, &before, sizeof under));
}

TEST(GearBackJump, ConditionBoundaries) {
    struct Case {
        const char* what;
        uint32_t state;
        uint64_t dx_mag;
        bool dy_neg;
        uint64_t dy_mag;
        bool can;
    };
    // A back jump needs the jump bit 0x100, no 0x2000 bit yet, a dx magnitude below 2, and a dy
    // that is either negative or below 0xCCCC. Each refused row breaks one of these conditions,
    // apart from the standing one, which simply lacks the jump bit.
    const Case cases[] = {
        {"standing", 0, 1, false, 0, false},
        {"jumping, dy just below 0.05", 0x104, 1, false, 0xCCCB, true},
        {"dy exactly 0.05", 0x104, 1, false, 0xCCCC, false},
        {"rising", 0x104, 0, true, 0x26666, true},
        {"negative zero dy", 0x104, 1, true, 0, true},
        {"still moving forward", 0x104, 2, false, 0, false},
        {"already a back jump", 0x2104, 1, false, 0, false},
        {"jump bit without moving bit", 0x100, 1, false, 0, true},
    };
    for (const Case& c : cases) {
        TGear g{};
        g.state = c.state;
        g.dx = raw(false, c.dx_mag);
        g.dy = raw(c.dy_neg, c.dy_mag);
        EXPECT_EQ(gear::can_back_jump(g), c.can) << c.what;
        // Works on a copy so that g stays as the reference for the unchanged check, and so that
        // can_back_jump and start_back_jump are compared on the same input.
        TGear started = g;
        EXPECT_EQ(gear::start_back_jump(started), c.can) << c.what;
        if (c.can) {
            EXPECT_EQ(started.state, c.state | 0x2000u);
            EXPECT_EQ(FPNum(started.dy), FPNum::from_parts(true, 0x40000));
            EXPECT_NE(started.dx.sign, 0u) << "turned round";
            EXPECT_EQ(started.dx.magnitude, 0x51EBu);
        } else {
            EXPECT_EQ(0, std::memcmp(&started, &g, sizeof g)) << c.what;
        }
    }
}

TEST_F(GearPhysics, JumpStepFlight) {
    floor_from(0, 255);
    // Rising in free air: gravity added, position moved, no landing test.
    TGear g = hog(100, 40);
    g.dx = raw(false, 0x26666);
    g.dy = raw(true, 0x26666);
    g.state = 0x104;
    ASSERT_TRUE(gear::jump_step(land, g));
    // Gravity is 524 units per step, about 0.0005 pixel. It is added to dy before the move, so y
    // below already uses the reduced speed.
    EXPECT_EQ(FPNum(g.dy), FPNum::from_parts(true, 0x26666 - 524));
    EXPECT_EQ(FPNum(g.x), FPNum::from_int(100) + FPNum::from_parts(false, 0x26666));
    EXPECT_EQ(FPNum(g.y), FPNum::from_int(40) - FPNum::from_parts(false, 0x26666 - 524));

    // Standing on the floor and not rising: nothing changes.
    TGear standing = hog(100, kStandingY);
    const TGear before = standing;
    // False means there was no flight step to make because the gear rests on something; callers
    // use it as the landing signal.
    EXPECT_FALSE(gear::jump_step(land, standing));
    EXPECT_EQ(0, std::memcmp(&standing, &before, sizeof before));

    // Rising into a ceiling stops the rise; jumping into a wall kills the forward speed.
    solid(0, 21, 255, 21);
    solid(120, 0, 255, 99);
    // At (111, 30) the gear's upward scan reads row 21 and its wall scan column 120, so it touches
    // both obstacles at once.
    TGear bump = hog(111, 30);
    bump.dx = raw(false, 0x26666);
    bump.dy = raw(true, 0x26666);
    bump.state = 0x104;
    ASSERT_TRUE(gear::jump_step(land, bump));
    // The rise is zeroed before gravity is added, which leaves exactly one step of downward speed.
    EXPECT_EQ(FPNum(bump.dy), FPNum::from_parts(false, 524));
    EXPECT_EQ(bump.dx.magnitude, 1u);
    EXPECT_EQ(bump.dx.sign, 0u);

    // Falling to one row above the floor snaps onto it.
    TGear falling = hog(60, kStandingY - 2);
    // Adding 524 makes dy exactly one pixel, so y goes from 89 to 90. The floor is then one row
    // further down, and the landing snap supplies the last pixel to 91.
    falling.dy = raw(false, 0x100000 - 524);
    falling.state = 0x4;
    ASSERT_TRUE(gear::jump_step(land, falling));
    EXPECT_EQ(px(falling.y), kStandingY);
    EXPECT_FALSE(gear::jump_step(land, falling));
}

TEST_F(GearPhysics, StopJumpUndoesAFreshBackJumpTurn) {
    floor_from(0, 255);
    struct Case {
        uint32_t state;
        uint64_t dx_mag;
        bool turned_back;
    };
    // The speed 0x51EB is the one start_back_jump sets. A back jump still at or below it gets its
    // turn undone; one unit more, or no 0x2000 bit, keeps the facing.
    for (const Case c : {Case{0x2104, 0x51EB, true}, Case{0x2104, 0x51EC, false}, Case{0x104, 1, false}}) {
        TGear g = hog(100, kStandingY - 4, true);
        // Bit 0x40 stands for state that has nothing to do with jumping and must come through the
        // stop untouched.
        g.state = c.state | 0x40;
        g.dx.magnitude = c.dx_mag;
        g.dy = fp(1);
        gear::stop_jump(land, g);
        EXPECT_EQ(g.dx.sign == 0, c.turned_back) << std::hex << c.state << " " << c.dx_mag;
        EXPECT_EQ(g.dx.magnitude, 1u);
        EXPECT_EQ(g.dy.magnitude, 0u);
        EXPECT_EQ(g.dy.sign, 0u);
        EXPECT_EQ(g.state, 0x40u);
        EXPECT_EQ(px(g.y), kStandingY) << "dropped onto the floor";
    }
    TGear high = hog(100, 30);
    // The floor is 61 rows below this gear, so the drop runs to its limit and ends in mid-air.
    gear::stop_jump(land, high);
    EXPECT_EQ(px(high.y), 36) << "drops at most 6 pixels";
}

// A whole long jump over flat ground lands on the floor, forward, with the jump bits cleared.
TEST_F(GearPhysics, LongJumpLandsAheadOnTheFloor) {
    floor_from(0, 255);
    for (const bool left : {false, true}) {
        TGear g = hog(128, kStandingY, left);
        ASSERT_TRUE(gear::start_long_jump(land, g));
        int ticks = 0;
        while (gear::jump_step(land, g)) ASSERT_LT(++ticks, 5000);
        gear::stop_jump(land, g);
        // Rising at 0x26666 and losing 524 per step takes about 300 steps to the top and as many
        // back, so a flight under 500 steps means gravity or start speed changed. At about 0.15
        // pixel per step it covers roughly 90 pixels, which stays inside the field from column 128
        // either way.
        EXPECT_GT(ticks, 500);
        EXPECT_EQ(px(g.y), kStandingY);
        EXPECT_GT(left ? 128 - px(g.x) : px(g.x) - 128, 31);
        EXPECT_EQ(g.state & gear::kJumpBits, 0u);
        EXPECT_EQ(gear::faces_left(g), left);
    }
}

TEST(GearChecksum, MixesShiftedMagnitudes) {
    struct Case {
        FixedPoint x, y, dx, dy;
        uint32_t sum;
    };
    // The sum is x ^ (y << 1) ^ (dx << 2) ^ (dy << 3), cut to 32 bits. Signs are ignored, bits
    // shifted or stored above bit 31 vanish, and the last row gives 13 where plain addition would
    // give 17.
    const Case cases[] = {
        {fp(1), fp(0), fp(0), fp(0), 0x100000},
        {fp(0), fp(1), fp(0), fp(0), 0x200000},
        {fp(1), fp(1), fp(0), fp(0), 0x300000},
        {fp(0), fp(0), fp(1), fp(0), 0x400000},
        {fp(0), fp(0), fp(0), fp(1), 0x800000},
        {fp(-1), fp(-1), raw(true, 0), raw(true, 0), 0x300000},
        {raw(false, 0x1'0000'0001), raw(false, 0x8000'0000), fp(0), fp(0), 0x1},
        {raw(false, 3), raw(false, 1), raw(false, 1), raw(false, 1), 3u ^ 2u ^ 4u ^ 8u},
    };
    for (const Case& c : cases) {
        TGear g{};
        g.x = c.x;
        g.y = c.y;
        g.dx = c.dx;
        g.dy = c.dy;
        // State and radius are filled with noise to show that they do not enter the checksum.
        g.state = 0xFFFF;
        g.radius = 77;
        EXPECT_EQ(gear::checksum(g), c.sum);
    }
}
