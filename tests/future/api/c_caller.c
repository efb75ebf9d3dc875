/* A plain C11 caller of the companion library that sees nothing but the public header. It calls
 * every one of the 59 functions at least once and checks what comes back: the records have their
 * documented sizes and layout from C, values cross the interface intact in both directions, and
 * the objects are created and disposed in pairs.
 *
 * Usage: c_caller <data folder>. Exit code 0 means every check held. */
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zbengine_future.h"

static int failures = 0;

#define CHECK(cond)                                                                  \
    do {                                                                             \
        if (!(cond)) {                                                               \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            ++failures;                                                              \
        }                                                                            \
    } while (0)

static const uint64_t NEG = ~(uint64_t)0;

static FixedPoint fp(uint64_t sign, uint64_t magnitude) {
    FixedPoint f;
    f.sign = sign;
    f.magnitude = magnitude;
    return f;
}

static int same(FixedPoint a, uint64_t sign, uint64_t magnitude) {
    return a.sign == sign && a.magnitude == magnitude;
}

static int text_is(ShortString s, const char* text) {
    return s.length == strlen(text) && memcmp(s.text, text, s.length) == 0;
}

static void fixed_point(void) {
    const FixedPoint zero = fp(0, 0), neg_zero = fp(NEG, 0);
    const FixedPoint one = zbf_new(1, 1), two = zbf_new(2, 1);

    CHECK(same(zbf_new(1, 3), 0, 0x55555));
    CHECK(same(zbf_new(-7, 2), NEG, 0x380000));
    CHECK(same(zbf_new(INT32_MIN, 1), NEG, (uint64_t)1 << 51));
    CHECK(same(zbf_min_positive(), 0, 1));
    CHECK(same(zbf_abs(zbf_new(-7, 2)), 0, 0x380000));
    CHECK(same(zbf_op_neg(zero), NEG, 0));
    CHECK(same(zbf_op_neg(neg_zero), 0, 0));

    /* Products and quotients truncate and saturate with the computed sign. */
    CHECK(same(zbf_op_mul(fp(0, (uint64_t)1 << 44), fp(0, (uint64_t)1 << 44)), 0, NEG));
    CHECK(same(zbf_op_mul(fp(0, (uint64_t)1 << 40), fp(NEG, (uint64_t)1 << 40)), NEG, (uint64_t)1 << 60));
    CHECK(same(zbf_op_mul_int(zbf_new(-1, 2), 3), NEG, 0x180000));
    CHECK(same(zbf_op_mul_int(fp(0, NEG), -2), NEG, NEG));
    CHECK(same(zbf_op_div(one, zbf_new(3, 1)), 0, 0x55555));
    CHECK(same(zbf_op_div(fp(0, NEG), zbf_min_positive()), 0, NEG));
    CHECK(same(zbf_op_div_int(zbf_new(7, 1), -2), NEG, 0x380000));

    /* Sums are exact signed sums; a zero sum is positive; magnitudes wrap. */
    CHECK(same(zbf_op_plus(neg_zero, neg_zero), 0, 0));
    CHECK(same(zbf_op_plus(zbf_new(-3, 1), one), NEG, 0x200000));
    CHECK(same(zbf_op_plus(fp(0, NEG), one), 0, 0xFFFFF));
    CHECK(same(zbf_op_minus(zbf_new(-5, 4), zbf_new(-5, 4)), 0, 0));
    CHECK(same(zbf_op_minus(one, two), NEG, 0x100000));

    /* Negative zero compares as zero but reports itself negative. */
    CHECK(zbf_op_eq(zero, neg_zero));
    CHECK(!zbf_op_lt(neg_zero, zero) && !zbf_op_gt(zero, neg_zero));
    CHECK(zbf_op_lt(zbf_new(-1, 1), zbf_min_positive()) && zbf_op_gt(two, one));
    CHECK(!zbf_op_eq(one, zbf_op_neg(one)));
    CHECK(zbf_signum(neg_zero) == -1 && zbf_signum(zero) == 1);
    CHECK(zbf_is_negative(neg_zero) && !zbf_is_negative(zero));
    CHECK(zbf_is_zero(neg_zero) && !zbf_is_zero(zbf_min_positive()));
    CHECK(same(zbf_sign_as(one, neg_zero), NEG, 0x100000));
    CHECK(same(zbf_with_sign(zbf_new(-1, 1), false), 0, 0x100000));

    /* Roots, squares and distances. */
    CHECK(same(zbf_sqrt(fp(NEG, 0x400000)), 0, 0x200000));
    CHECK(same(zbf_sqrt(two), 0, 1482910)); /* floor(sqrt(2) * 2^20) */
    CHECK(same(zbf_sqr(zbf_new(-3, 1)), 0, 0x900000));
    CHECK(same(zbf_sqr_distance(zbf_new(3, 1), zbf_new(-4, 1)), 0, 0x1900000));
    CHECK(same(zbf_distance(fp(0, 0x8000), fp(NEG, 0x4000)), 0, 0xC000));
    CHECK(same(zbf_distance(zbf_new(3, 1), zbf_new(-4, 1)), 0, 0x500000));

    /* Conversions. */
    CHECK(same(zbf_raw(false, 0x180000000ull), 0, 0x180000));
    CHECK(same(zbf_raw(true, 0x180000FFFull), NEG, 0x180000));
    CHECK(zbf_round(zbf_new(-11, 4)) == -2 && zbf_round(zbf_new(11, 4)) == 2);
    CHECK(zbf_to_f64(zbf_new(-7, 2)) == -3.5);
    CHECK(text_is(zbf_to_str(zbf_min_positive()), "0.00000095367431640625"));
    CHECK(text_is(zbf_to_str(zbf_new(3, 1)), "3"));
    CHECK(text_is(zbf_to_str(zbf_new(1, 2)), "0.5"));
    CHECK(text_is(zbf_to_str(neg_zero), "-0"));
}

static void game_field(void) {
    GameField* field = create_empty_game_field(1000, 500);
    uint32_t width = 0, height = 0;
    int32_t play_width = 0, play_height = 0;
    get_game_field_parameters(field, &width, &height, &play_width, &play_height);
    CHECK(width == 1024 && height == 512 && play_width == 1000 && play_height == 500);

    land_set(field, 20, 30, 0x8000);
    CHECK(land_get(field, 20, 30) == 0x8000);
    CHECK(land_row(field, 30)[20] == 0x8000);
    land_row(field, 511)[1023] = 0x0101; /* the last cell of the grid, written through the row */
    CHECK(land_get(field, 1023, 511) == 0x0101);
    land_set(field, -1, 30, 0x8000);
    land_set(field, 1024, 30, 0x8000);
    CHECK(land_get(field, -1, 30) == 0 && land_get(field, 1024, 30) == 0 && land_get(field, 0, 512) == 0);
    CHECK(land_get(field, 1023, 29) == 0 && land_get(field, 0, 31) == 0); /* nothing wrapped into a row */

    /* The collision queries return the masked cell, not just a flag. */
    CHECK(test_collision_x(field, 10, 30, 10, 1, 0xFFFF) == 0x8000);
    CHECK(test_collision_x(field, 10, 30, 10, 1, 0x00FF) == 0);
    CHECK(test_collision_y(field, 20, 20, 10, 1, 0xF000) == 0x8000);
    CHECK(test_collision_y(field, 20, 40, 10, -1, 0xFFFF) == 0x8000);
    CHECK(test_collision_y(field, 20, 40, 10, 1, 0xFFFF) == 0);

    /* A fill inside a closed ring of border cells stays inside it. */
    for (int32_t i = 100; i <= 110; ++i) {
        land_set(field, i, 100, 0x8000);
        land_set(field, i, 110, 0x8000);
        land_set(field, 100, i, 0x8000);
        land_set(field, 110, i, 0x8000);
    }
    land_fill(field, 105, 105, 0x8000, 0x4000);
    CHECK(land_get(field, 101, 101) == 0x4000 && land_get(field, 109, 109) == 0x4000);
    CHECK(land_get(field, 100, 105) == 0x8000 && land_get(field, 99, 105) == 0 && land_get(field, 111, 105) == 0);

    land_pixel_set(field, 5, 6, 0xFF00FF00u);
    CHECK(land_pixel_get(field, 5, 6) == 0xFF00FF00u);
    CHECK(land_pixel_row(field, 6)[5] == 0xFF00FF00u);
    land_pixel_set(field, 5, -6, 0xFFu);
    CHECK(land_pixel_get(field, 5, -6) == 0 && land_pixel_get(field, 1024, 6) == 0);
    dispose_game_field(field);
}

/* Any collision cell set in the whole grid. */
static int has_land(GameField* field, uint32_t width, uint32_t height) {
    for (uint32_t y = 0; y < height; ++y) {
        const uint16_t* row = land_row(field, (int32_t)y);
        for (uint32_t x = 0; x < width; ++x)
            if (row[x] != 0) return 1;
    }
    return 0;
}

static int same_land(GameField* a, GameField* b, uint32_t width, uint32_t height) {
    for (uint32_t y = 0; y < height; ++y)
        if (memcmp(land_row(a, (int32_t)y), land_row(b, (int32_t)y), width * sizeof(uint16_t)) != 0) return 0;
    return 1;
}

typedef GameField* (*Generator)(uint32_t, const char*, const char*, const char*);

static void land_generation(const char* data) {
    const struct {
        Generator generate;
        uint32_t feature_size;
        const char* type;
    } cases[] = {
        {generate_outline_templated_game_field, 12, "small"},
        {generate_maze_game_field, 12, "small_tunnels"},
        {generate_wfc_templated_game_field, 12, "small"},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        GameField* a = cases[i].generate(cases[i].feature_size, "c caller", cases[i].type, data);
        GameField* b = cases[i].generate(cases[i].feature_size, "c caller", cases[i].type, data);
        uint32_t width = 0, height = 0;
        int32_t play_width = 0, play_height = 0;
        get_game_field_parameters(a, &width, &height, &play_width, &play_height);
        CHECK(width >= 256 && (width & (width - 1)) == 0 && (height & (height - 1)) == 0);
        CHECK(play_width > 0 && (uint32_t)play_width <= width && play_height > 0 && (uint32_t)play_height <= height);
        CHECK(has_land(a, width, height));
        CHECK(same_land(a, b, width, height)); /* same seed, same land */
        if (i == 0) {
            /* Texturing paints the pixel layer where the land is. */
            CHECK(land_pixel_get(a, (int32_t)width / 2, (int32_t)height - 1) == 0);
            apply_theme(a, data, "Nature");
            uint32_t painted = 0;
            for (uint32_t y = 0; y < height; ++y) {
                const uint32_t* pixels = land_pixel_row(a, (int32_t)y);
                const uint16_t* cells = land_row(a, (int32_t)y);
                for (uint32_t x = 0; x < width; ++x)
                    if (cells[x] != 0 && pixels[x] != 0) ++painted;
            }
            CHECK(painted > 0);
        }
        dispose_game_field(a);
        dispose_game_field(b);
    }
}

enum { RADIUS = 9, FLOOR = 200, STANDING = FLOOR - RADIUS };

static TGear hog(int32_t x, int32_t y) {
    TGear g;
    memset(&g, 0, sizeof g);
    g.x = zbf_new(x, 1);
    g.y = zbf_new(y, 1);
    g.dx = zbf_min_positive();
    g.radius = RADIUS;
    g.collision_mask = 0xFFFF;
    return g;
}

static void solid(GameField* field, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x) land_set(field, x, y, 0x8000);
}

static void physics(void) {
    GameField* field = create_empty_game_field(512, 256);
    solid(field, 0, FLOOR, 511, 255);
    solid(field, 120, FLOOR - 1, 511, FLOOR - 1); /* a step of one pixel */
    solid(field, 200, FLOOR - 8, 511, FLOOR - 2); /* a wall of seven more */

    TGear g = hog(100, STANDING);
    CHECK(hedgehog_step(field, &g) && zbf_round(g.x) == 101 && zbf_round(g.y) == STANDING);
    g = hog(111, STANDING); /* the step begins under the gear's leading edge */
    CHECK(hedgehog_step(field, &g) && zbf_round(g.x) == 112 && zbf_round(g.y) == STANDING - 1);
    g = hog(191, STANDING - 1);
    CHECK(!hedgehog_step(field, &g) && zbf_round(g.x) == 191 && zbf_round(g.y) == STANDING - 1);

    /* Jump starts. */
    g = hog(60, STANDING);
    CHECK(hedgehog_start_long_jump(field, &g));
    CHECK(same(g.dy, NEG, 0x26666) && same(g.dx, 0, 0x26666) && g.state == 0x104);
    CHECK(zbf_round(g.y) == STANDING - 2);
    CHECK(!hedgehog_can_back_jump(&g)); /* too fast forward for a back jump */
    g = hog(60, STANDING);
    CHECK(hedgehog_start_high_jump(field, &g) && same(g.dy, NEG, 0x33333) && same(g.dx, 0, 1));
    CHECK(hedgehog_can_back_jump(&g));
    CHECK(hedgehog_start_back_jump(&g) && same(g.dy, NEG, 0x40000) && same(g.dx, NEG, 0x51EB));
    CHECK((g.state & 0x2000) && !hedgehog_can_back_jump(&g) && !hedgehog_start_back_jump(&g));

    /* Fly until the gear stands again, then land. */
    int ticks = 0;
    while (hedgehog_jump_step(field, &g) && ticks < 5000) ++ticks;
    CHECK(ticks > 0 && ticks < 5000);
    hedgehog_stop_jump(field, &g);
    CHECK(g.state == 0 && same(g.dy, 0, 0) && same(g.dx, 0, 1)); /* the back jump's turn is undone */
    CHECK(zbf_round(g.y) == STANDING);

    TGear c;
    memset(&c, 0, sizeof c);
    c.x = zbf_new(1, 1);
    c.y = zbf_new(1, 1);
    CHECK(gear_checksum(&c) == 0x300000);
    dispose_game_field(field);
}

/* Plays the planner's commands on the gear like a game would: held keys walk and turn the
 * hedgehog, jumps fly until it stands, the aim keys move the angle one unit per tick. */
typedef struct Driver {
    GameField* field;
    TGear gear;
    int left, right, up, down, weapon, attacking, fired;
} Driver;

static void command(Driver* d, const char* line, size_t n) {
#define IS(text) (n == strlen(text) && memcmp(line, text, n) == 0)
    if (IS("/+left"))
        d->left = 1;
    else if (IS("/-left"))
        d->left = 0;
    else if (IS("/+right"))
        d->right = 1;
    else if (IS("/-right"))
        d->right = 0;
    else if (IS("/+up"))
        d->up = 1;
    else if (IS("/-up"))
        d->up = 0;
    else if (IS("/+down"))
        d->down = 1;
    else if (IS("/-down"))
        d->down = 0;
    else if (IS("/ljump"))
        hedgehog_start_long_jump(d->field, &d->gear);
    else if (IS("/hjump"))
        hedgehog_start_high_jump(d->field, &d->gear);
    else if (IS("/setweap \003"))
        d->weapon = 3;
    else if (IS("/+attack"))
        d->attacking = 1;
    else if (IS("/-attack"))
        d->attacking = 0, ++d->fired;
    else if (n >= 7 && memcmp(line, "/timer ", 7) == 0) {
    } else {
        fprintf(stderr, "unknown command %.*s\n", (int)n, line);
        ++failures;
    }
#undef IS
}

static void apply(Driver* d, const ShortString* s) {
    size_t start = 0;
    for (size_t i = 0; i <= s->length; ++i)
        if (i == s->length || s->text[i] == '\n') {
            if (i > start) command(d, s->text + start, i - start);
            start = i + 1;
        }
}

static void tick(Driver* d) {
    if (d->gear.state & 0x4) {
        if (!hedgehog_jump_step(d->field, &d->gear)) hedgehog_stop_jump(d->field, &d->gear);
        return;
    }
    if (d->up && d->gear.angle > 0) --d->gear.angle;
    if (d->down && d->gear.angle < 2048) ++d->gear.angle;
    if (d->left != d->right) {
        if (zbf_is_negative(d->gear.dx) != (d->left != 0))
            d->gear.dx = zbf_op_neg(d->gear.dx); /* turning takes a tick of its own */
        else
            hedgehog_step(d->field, &d->gear);
    }
}

static void planner(void) {
    GameField* field = create_empty_game_field(1024, 512);
    solid(field, 0, 400, 1023, 511);
    solid(field, 420, 360, 440, 399); /* something to jump over */
    AI* ai = create_ai(field);
    /* Exactly the documented number of counts, on the heap, so that a sanitizer sees any read past it. */
    uint32_t* ammo = calloc(ZBF_AMMO_TYPE_COUNT, sizeof *ammo);
    ammo[3] = 1; /* bazooka */
    Driver d;
    memset(&d, 0, sizeof d);
    d.field = field;
    d.gear = hog(300, 391);
    ShortString out;

    ai_get_action(ai, &d.gear, &out);
    CHECK(out.length == 0);
    ai_add_team_hedgehog(ai, &d.gear, ammo);
    ai_add_target(ai, 800, 391, 100, 9, 1.0f);
    ai_add_target(ai, 150, 391, -100, 9, 1.0f);
    ai_think(ai);
    CHECK(ai_have_plan(ai));
    for (int t = 0; t < 200000 && ai_have_plan(ai); ++t) {
        ai_get_action(ai, &d.gear, &out);
        apply(&d, &out);
        tick(&d);
    }
    CHECK(!ai_have_plan(ai));
    CHECK(d.weapon == 3 && d.fired == 1 && !d.attacking); /* it reached every checked place and fired */

    ai_clear_targets(ai);
    ai_think(ai);
    CHECK(!ai_have_plan(ai)); /* nothing to shoot at */
    ai_add_target(ai, 800, 391, 100, 9, 1.0f);
    ai_clear_team(ai);
    ai_think(ai);
    CHECK(!ai_have_plan(ai)); /* nobody to plan for */
    free(ammo);
    dispose_ai(ai);
    dispose_game_field(field);
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
        return 2;
    }
    CHECK(sizeof(FixedPoint) == 16);
    CHECK(sizeof(ShortString) == 256);
    CHECK(sizeof(TGear) == 104);
    CHECK(offsetof(TGear, state) == 80 && offsetof(TGear, angle) == 92);
    fixed_point();
    game_field();
    land_generation(argv[1]);
    physics();
    planner();
    if (failures) {
        fprintf(stderr, "%d check(s) failed\n", failures);
        return 1;
    }
    printf("c_caller: all checks passed\n");
    return 0;
}
