/* A plain C11 caller of the companion library that sees nothing but the public header: it checks
 * that the records have their documented sizes and layout from C and that values cross the
 * interface intact in both directions. Exit code 0 means every check held. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "zbengine_future.h"

/* Feeds known inputs to the fixed-point and game-field functions and compares what returns with
   expected values. A failed check prints its place and text and adds to one shared counter, so the
   later checks still run. The entry point reads that counter last to choose the exit code. */
static int failures = 0;

#define CHECK(cond)                                                                  \
    do {                                                                             \
        if (!(cond)) {                                                               \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            ++failures;                                                              \
        }                                                                            \
    } while (0)

static int same(FixedPoint a, uint64_t sign, uint64_t magnitude) {
    return a.sign == sign && a.magnitude == magnitude;
}

static int text_is(ShortString s, const char* text) {
    /* Comparing lengths first keeps memcmp within both texts, and the record's text needs no
       terminating zero. */
    return s.length == strlen(text) && memcmp(s.text, text, s.length) == 0;
}

static void fixed_point(void) {
    const uint64_t neg = ~(uint64_t)0;
    const FixedPoint third = zbf_new(1, 3);
    /* The magnitude counts steps of 2^-20: 2^20 / 3 = 349525.33, cut to 0x55555. */
    CHECK(same(third, 0, 0x55555));
    CHECK(same(zbf_new(-7, 2), neg, 0x380000));
    CHECK(same(zbf_op_mul(zbf_new(3, 1), zbf_new(-1, 2)), neg, 0x180000));
    /* The raw input carries 32 fraction bits, so 1.5 arrives as 0x180000000 and loses its low 12
       bits to become 0x180000. */
    CHECK(same(zbf_raw(false, 0x180000000ull), 0, 0x180000));
    /* -2.75 gives -2, not -3: the fraction is dropped toward zero. */
    CHECK(zbf_round(zbf_new(-11, 4)) == -2);
    /* Zero keeps its sign: negated zero reports -1 and prints "-0", yet compares equal to plain
       zero. */
    CHECK(zbf_signum(zbf_op_neg(zbf_new(0, 1))) == -1);
    CHECK(zbf_op_eq(zbf_new(0, 1), zbf_op_neg(zbf_new(0, 1))));
    CHECK(zbf_op_lt(zbf_new(-1, 1), zbf_min_positive()));
    CHECK(zbf_to_f64(zbf_new(-7, 2)) == -3.5);
    CHECK(text_is(zbf_to_str(zbf_min_positive()), "0.00000095367431640625"));
    CHECK(text_is(zbf_to_str(zbf_new(3, 1)), "3"));
    CHECK(text_is(zbf_to_str(zbf_op_neg(zbf_new(0, 1))), "-0"));
}

static void game_field(void) {
    GameField* field = create_empty_game_field(1000, 500);
    uint32_t width = 0, height = 0;
    int32_t play_width = 0, play_height = 0;
    get_game_field_parameters(field, &width, &height, &play_width, &play_height);
    /* The stored land is rounded up to powers of two, while the play area keeps the requested 1000
       by 500. */
    CHECK(width == 1024 && height == 512 && play_width == 1000 && play_height == 500);
    land_set(field, 20, 30, 0x8000);
    CHECK(land_get(field, 20, 30) == 0x8000);
    CHECK(land_row(field, 30)[20] == 0x8000);
    CHECK(land_get(field, -1, 30) == 0);
    /* Centre 10 plus radius 10, facing right, probes column 20, where the pixel was set above. */
    CHECK(test_collision_x(field, 10, 30, 10, 1, 0xFFFF) == 0x8000);
    land_pixel_set(field, 5, 6, 0xFF00FF00u);
    CHECK(land_pixel_get(field, 5, 6) == 0xFF00FF00u);
    dispose_game_field(field);
}

int main(void) {
    CHECK(sizeof(FixedPoint) == 16);
    CHECK(sizeof(ShortString) == 256);
    CHECK(sizeof(TGear) == 104);
    CHECK(offsetof(TGear, state) == 80 && offsetof(TGear, angle) == 92);
    fixed_point();
    game_field();
    if (failures) {
        fprintf(stderr, "%d check(s) failed\n", failures);
        return 1;
    }
    printf("c_caller: all checks passed\n");
    return 0;
}
