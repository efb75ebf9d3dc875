// Hedgehog physics as a caller sees it: only the public header and the shared library.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "zbengine_future.h"

namespace {

// Hands the field back to dispose_game_field, so a test that leaves early through a failed ASSERT
// still releases it.
struct FieldDeleter {
    void operator()(GameField* f) const { dispose_game_field(f); }
};
using FieldPtr = std::unique_ptr<GameField, FieldDeleter>;

constexpr uint16_t kLand = 0x8000;
constexpr int32_t kRadius = 9;
constexpr int32_t kFloor = 200;
// A gear's y is its centre: with radius 9 on a floor whose first solid row is 200, it rests at 200
// - 9 = 191.
constexpr int32_t kStanding = kFloor - kRadius;

FixedPoint whole(int32_t v) {
    return zbf_new(v, 1);
}
int64_t px(FixedPoint f) {
    return zbf_round(f);
}

class GearApi : public ::testing::Test {
  protected:
    FieldPtr field{create_empty_game_field(512, 256)};

    void solid(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) land_set(field.get(), x, y, kLand);
    }
    // Zeroes the whole struct first, so state, dy and the fields not set here start from known
    // values. The mask has every bit set and so includes kLand.
    static TGear hog(int32_t x, int32_t y, bool left = false) {
        TGear g;
        std::memset(&g, 0, sizeof g);
        g.x = whole(x);
        g.y = whole(y);
        // The facing is carried by the sign of dx, so the smallest non-zero magnitude gives a
        // direction with almost no speed.
        g.dx = zbf_with_sign(zbf_min_positive(), left);
        g.radius = kRadius;
        g.collision_mask = 0xFFFF;
        return g;
    }
};

}  // namespace

TEST(GearChecksumApi, PositionsOfOnePixel) {
    struct Case {
        int32_t x, y;
        uint32_t sum;
    };
    // x alone gives 0x100000 and y alone 0x200000, and (1, 1) gives their sum, 0x300000. The case
    // (-1, 1) expects the same value, so the sign of x must not show.
    for (const Case c : {Case{1, 0, 0x100000}, Case{0, 1, 0x200000}, Case{1, 1, 0x300000}, Case{-1, 1, 0x300000}}) {
        TGear g;
        std::memset(&g, 0, sizeof g);
        g.x = whole(c.x);
        g.y = whole(c.y);
        EXPECT_EQ(gear_checksum(&g), c.sum) << c.x << "," << c.y;
    }
}

TEST(GearBackJumpApi, Boundaries) {
    struct Case {
        uint32_t state;
        FixedPoint dy;
        bool can;
    };
    // The limit is exclusive: 0xCCCB passes and 0xCCCC does not. The rising value has a larger
    // magnitude but a negative sign, and still passes, so the comparison must respect the sign.
    const FixedPoint below = {0, 0xCCCB}, at = {0, 0xCCCC}, rising = {~uint64_t{0}, 0x26666};
    // State 0 is a gear that is not jumping. 0x2104 already carries the 0x2000 bit that a started
    // back jump sets, so a second one is refused.
    for (const Case c : {Case{0x104, below, true}, Case{0x104, at, false}, Case{0x104, rising, true},
                         Case{0, below, false}, Case{0x2104, below, false}}) {
        TGear g;
        std::memset(&g, 0, sizeof g);
        g.state = c.state;
        g.dx = zbf_min_positive();
        g.dy = c.dy;
        EXPECT_EQ(hedgehog_can_back_jump(&g), c.can) << std::hex << c.state << " " << c.dy.magnitude;
        // Must come after the query above, because a successful start sets 0x2000 and changes the
        // speeds that the query reads.
        EXPECT_EQ(hedgehog_start_back_jump(&g), c.can);
        if (c.can) {
            EXPECT_EQ(g.state & 0x2000u, 0x2000u);
            EXPECT_TRUE(zbf_is_negative(g.dx)) << "turned round";
            EXPECT_EQ(g.dx.magnitude, 0x51EBu);
            EXPECT_TRUE(zbf_op_eq(g.dy, zbf_op_neg(zbf_new(1, 4))));
        }
    }
}

TEST_F(GearApi, JumpStartValues) {
    solid(0, kFloor, 511, 255);
    TGear g = hog(100, kStanding, true);
    ASSERT_TRUE(hedgehog_start_long_jump(field.get(), &g));
    EXPECT_EQ(px(g.y), kStanding - 2);
    EXPECT_EQ(g.dy.sign, ~uint64_t{0});
    EXPECT_EQ(g.dy.magnitude, 0x26666u);
    EXPECT_EQ(g.dx.sign, ~uint64_t{0});
    EXPECT_EQ(g.dx.magnitude, 0x26666u);
    EXPECT_EQ(g.state, 0x104u);

    TGear h = hog(100, kStanding);
    ASSERT_TRUE(hedgehog_start_high_jump(field.get(), &h));
    EXPECT_EQ(px(h.y), kStanding);
    EXPECT_EQ(h.dy.sign, ~uint64_t{0});
    EXPECT_EQ(h.dy.magnitude, 0x33333u);
    // The high jump leaves dx as hog() set it, one positive unit, whereas the long jump above
    // replaces it with 0x26666.
    EXPECT_EQ(h.dx.sign, 0u);
    EXPECT_EQ(h.dx.magnitude, 1u);
    EXPECT_EQ(h.state, 0x104u);

    // Flight ends on the floor and the landing clears the jump bits.
    int ticks = 0;
    while (hedgehog_jump_step(field.get(), &g)) ASSERT_LT(++ticks, 5000);
    // The step function only reports that the flight is over; this separate call is what brings
    // the state from 0x104 back to 0.
    hedgehog_stop_jump(field.get(), &g);
    EXPECT_EQ(px(g.y), kStanding);
    EXPECT_LT(px(g.x), 100 - 31);
    EXPECT_EQ(g.state, 0u);
}

TEST_F(GearApi, WalkClimbsOnePixelAndStopsAtSeven) {
    struct Case {
        int32_t height;
        bool moves;
        int32_t y_after;
    };
    for (const Case c : {Case{1, true, kStanding - 1}, Case{7, false, kStanding}}) {
        // Each case needs fresh land, or the ledge of the case before would still stand.
        field.reset(create_empty_game_field(512, 256));
        solid(0, kFloor, 511, 255);
        // The ledge begins at column 109, the gear's right edge at x = 100, so the very first step
        // meets it.
        solid(100 + kRadius, kFloor - c.height, 511, kFloor - 1);
        TGear g = hog(100, kStanding);
        EXPECT_EQ(hedgehog_step(field.get(), &g), c.moves) << c.height;
        EXPECT_EQ(px(g.x), c.moves ? 101 : 100);
        EXPECT_EQ(px(g.y), c.y_after);
    }
}

TEST_F(GearApi, WalkOffALedgeStartsAFall) {
    solid(0, kFloor, 108, 255);
    solid(109, kFloor + 50, 511, 255);
    TGear g = hog(100, kStanding);
    // A non-zero dy beforehand gives the zero checks below a meaning: the start of the fall has to
    // reset it.
    g.dy = whole(2);
    int steps = 0;
    while ((g.state & 0x4) == 0) {
        ASSERT_TRUE(hedgehog_step(field.get(), &g));
        ASSERT_EQ(px(g.y), kStanding);
        ASSERT_LT(++steps, 100);
    }
    EXPECT_EQ(px(g.x), 117) << "the last column under the gear was 108";
    EXPECT_TRUE(zbf_is_zero(g.dy));
    // Sign and magnitude are stored apart, so a zero can still carry a negative sign; this rules
    // that out.
    EXPECT_FALSE(zbf_is_negative(g.dy));
    int ticks = 0;
    while (hedgehog_jump_step(field.get(), &g)) ASSERT_LT(++ticks, 5000);
    hedgehog_stop_jump(field.get(), &g);
    EXPECT_EQ(px(g.y), kStanding + 50);
}
