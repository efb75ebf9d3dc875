/* zbengine_future: land generation, fixed point, hedgehog physics and AI planning.
 *
 * The whole interface is the 59 plain C functions below. Conventions shared by all of them:
 * - Text arguments are zero-terminated UTF-8 strings; text results come as a ShortString.
 * - Objects (GameField, AI) are opaque pointers created and disposed in pairs; the caller owns
 *   them in between. A null, foreign or disposed pointer is outside the contract.
 * - There are no error codes. A failure the library cannot absorb (invalid UTF-8, an unreadable
 *   template or theme file, a row outside a grid, a fixed-point division by zero, a refused
 *   field size) writes a message naming it to standard error and aborts the process.
 * - Everything runs on the caller's thread; the library creates no threads and takes no locks.
 *   One object may be used from one thread at a time.
 *
 * Memory bound: a game field's play width and height may each be at most ZBF_MAX_FIELD_SIDE
 * (8192); its grids are rounded up to powers of two, so the two layers of the largest field
 * take 384 MiB. A larger size is refused by stopping the process before anything is allocated. */
#ifndef ZBENGINE_FUTURE_H
#define ZBENGINE_FUTURE_H

#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#include <stddef.h>
#else
#include <cstddef>
#endif

#if defined(_WIN32)
#if defined(ZBF_BUILDING)
#define ZBF_API __declspec(dllexport)
#else
#define ZBF_API __declspec(dllimport)
#endif
#else
#define ZBF_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#define ZBF_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define ZBF_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Records crossing the interface ---------------------------------------------------------- */

/* A fixed-point number: value = +-magnitude / 2^20. sign is 0 (non-negative) or all ones
 * (negative); callers pass only those two words. Negative zero exists and equals zero in
 * comparisons and sums. */
typedef struct FixedPoint {
    uint64_t sign;
    uint64_t magnitude;
} FixedPoint;
ZBF_STATIC_ASSERT(sizeof(FixedPoint) == 16, "FixedPoint must be 16 bytes");

/* A length-prefixed text of exactly 256 bytes: length (0..254), the bytes, then zeros.
 * A text of 255 bytes or more comes out as all zeros (the empty string). */
typedef struct ShortString {
    uint8_t length;
    char text[255];
} ShortString;
ZBF_STATIC_ASSERT(sizeof(ShortString) == 256, "ShortString must be 256 bytes");

/* The hedgehog record of the physics and planner functions, owned by the caller. Its byte layout
 * (104 bytes) is part of the interface; reserved fields are copied but never read. */
typedef struct TGear {
    uint8_t reserved0[16];
    FixedPoint x;            /* column of the centre */
    FixedPoint y;            /* row of the centre, growing downward */
    FixedPoint dx;           /* horizontal speed per tick; its sign word is also the facing (all ones = left) */
    FixedPoint dy;           /* vertical speed per tick, negative = upward */
    uint32_t state;          /* 0x4 moving, 0x100 jumping, 0x2000 high or back jump; others kept */
    int32_t radius;          /* pixels */
    uint16_t collision_mask; /* ANDed with collision cells */
    uint16_t padding0;
    int32_t angle; /* aim angle in units of pi/2048 from straight up */
    uint8_t reserved1[4];
    uint8_t padding1[4];
} TGear;
ZBF_STATIC_ASSERT(sizeof(TGear) == 104, "TGear must be 104 bytes");
ZBF_STATIC_ASSERT(offsetof(TGear, x) == 16, "TGear.x offset");
ZBF_STATIC_ASSERT(offsetof(TGear, y) == 32, "TGear.y offset");
ZBF_STATIC_ASSERT(offsetof(TGear, dx) == 48, "TGear.dx offset");
ZBF_STATIC_ASSERT(offsetof(TGear, dy) == 64, "TGear.dy offset");
ZBF_STATIC_ASSERT(offsetof(TGear, state) == 80, "TGear.state offset");
ZBF_STATIC_ASSERT(offsetof(TGear, radius) == 84, "TGear.radius offset");
ZBF_STATIC_ASSERT(offsetof(TGear, collision_mask) == 88, "TGear.collision_mask offset");
ZBF_STATIC_ASSERT(offsetof(TGear, angle) == 92, "TGear.angle offset");
ZBF_STATIC_ASSERT(offsetof(TGear, reserved1) == 96, "TGear.reserved1 offset");

/* Opaque objects. */
typedef struct GameField GameField;
typedef struct AI AI;

/* The largest play width or height of a game field. */
#define ZBF_MAX_FIELD_SIDE 8192

/* The most targets a planner weighs (every hedgehog of a full game fits). */
#define ZBF_MAX_TARGETS 64

/* Number of ammo counts ai_add_team_hedgehog reads (indexed by ammo type 0..60). */
#define ZBF_AMMO_TYPE_COUNT 61

/* ---- Game field and land access (12) ---------------------------------------------------------- */

/* A new field with empty collision and pixel layers of the given play size (grids rounded up to
 * powers of two); no generation settings. A side above ZBF_MAX_FIELD_SIDE stops the process. */
ZBF_API GameField* create_empty_game_field(uint32_t width, uint32_t height);
/* Frees the field; the pointer and every row pointer obtained from it become invalid. */
ZBF_API void dispose_game_field(GameField* field);
/* The collision layer's grid width and height and its play box width and height. */
ZBF_API void get_game_field_parameters(const GameField* field, uint32_t* width, uint32_t* height, int32_t* play_width,
                                       int32_t* play_height);
/* The 16-bit collision cell at (x, y); 0 outside the grid. */
ZBF_API uint16_t land_get(const GameField* field, int32_t x, int32_t y);
/* Writes a collision cell; ignored outside the grid. */
ZBF_API void land_set(GameField* field, int32_t x, int32_t y, uint16_t value);
/* Pointer to the grid-width cells of collision row y; a row outside the grid stops the process. */
ZBF_API uint16_t* land_row(GameField* field, int32_t y);
/* Flood fill of the collision layer from (x, y) inside the play box, bounded by border_value and
 * fill_value cells; nothing happens outside the play box. */
ZBF_API void land_fill(GameField* field, int32_t x, int32_t y, uint16_t border_value, uint16_t fill_value);
/* The 32-bit pixel at (x, y); 0 outside the grid. */
ZBF_API uint32_t land_pixel_get(const GameField* field, int32_t x, int32_t y);
/* Writes a pixel; ignored outside the grid. */
ZBF_API void land_pixel_set(GameField* field, int32_t x, int32_t y, uint32_t value);
/* Pointer to pixel row y; a row outside the grid stops the process. Stale after apply_theme. */
ZBF_API uint32_t* land_pixel_row(GameField* field, int32_t y);
/* Scans column x +- radius (by direction), rows y-radius+1..y+radius-1; first non-zero cell AND mask. */
ZBF_API uint16_t test_collision_x(const GameField* field, int32_t x, int32_t y, int32_t radius, int8_t direction,
                                  uint16_t mask);
/* Scans row y +- radius (by direction), columns x-radius+1..x+radius-1; first non-zero cell AND mask. */
ZBF_API uint16_t test_collision_y(const GameField* field, int32_t x, int32_t y, int32_t radius, int8_t direction,
                                  uint16_t mask);

/* ---- Land generation and theme (4) ------------------------------------------------------------ */

/* A new field generated from "maze_templates.yaml" in data_path, seeded by the seed text. */
ZBF_API GameField* generate_maze_game_field(uint32_t feature_size, const char* seed, const char* template_type,
                                            const char* data_path);
/* A new field generated from "map_templates.yaml" in data_path, seeded by the seed text. */
ZBF_API GameField* generate_outline_templated_game_field(uint32_t feature_size, const char* seed,
                                                         const char* template_type, const char* data_path);
/* A new field generated from "wfc_templates.toml" in data_path; feature size must lie in 1..25. */
ZBF_API GameField* generate_wfc_templated_game_field(uint32_t feature_size, const char* seed, const char* template_type,
                                                     const char* data_path);
/* Replaces the pixel layer of a generated field with the land textured from Themes/<theme_name>. */
ZBF_API void apply_theme(GameField* field, const char* data_path, const char* theme_name);

/* ---- Fixed point (26) ------------------------------------------------------------------------- */

/* Magnitude of a, sign cleared. */
ZBF_API FixedPoint zbf_abs(FixedPoint a);
/* Length of (dx, dy): OR of the magnitudes when both are below 1/16, else the exact 128-bit root. */
ZBF_API FixedPoint zbf_distance(FixedPoint dx, FixedPoint dy);
/* True when the sign word is set (negative zero included). */
ZBF_API bool zbf_is_negative(FixedPoint a);
/* True when the magnitude is 0 (either sign). */
ZBF_API bool zbf_is_zero(FixedPoint a);
/* The smallest positive value (magnitude 1). */
ZBF_API FixedPoint zbf_min_positive(void);
/* num / den, truncating; den = 0 stops the process. */
ZBF_API FixedPoint zbf_new(int32_t num, uint32_t den);
/* a / b, truncating, saturated; b of magnitude 0 stops the process. */
ZBF_API FixedPoint zbf_op_div(FixedPoint a, FixedPoint b);
/* a / n, truncating; n = 0 stops the process. */
ZBF_API FixedPoint zbf_op_div_int(FixedPoint a, int32_t n);
/* a == b (negative zero equals zero). */
ZBF_API bool zbf_op_eq(FixedPoint a, FixedPoint b);
/* a > b by signed value. */
ZBF_API bool zbf_op_gt(FixedPoint a, FixedPoint b);
/* a < b by signed value. */
ZBF_API bool zbf_op_lt(FixedPoint a, FixedPoint b);
/* a - b; the magnitude keeps its low 64 bits on overflow. */
ZBF_API FixedPoint zbf_op_minus(FixedPoint a, FixedPoint b);
/* a * b, truncating, saturated. */
ZBF_API FixedPoint zbf_op_mul(FixedPoint a, FixedPoint b);
/* a * n, saturated. */
ZBF_API FixedPoint zbf_op_mul_int(FixedPoint a, int32_t n);
/* -a (zero becomes negative zero and back). */
ZBF_API FixedPoint zbf_op_neg(FixedPoint a);
/* a + b; a zero sum is positive; the magnitude keeps its low 64 bits on overflow. */
ZBF_API FixedPoint zbf_op_plus(FixedPoint a, FixedPoint b);
/* From the engine's 32.32 magnitude: the low 12 fraction bits are dropped. */
ZBF_API FixedPoint zbf_raw(bool negative, uint64_t engine_magnitude);
/* Truncation toward zero to an integer. */
ZBF_API int64_t zbf_round(FixedPoint a);
/* Magnitude of a with the sign of b. */
ZBF_API FixedPoint zbf_sign_as(FixedPoint a, FixedPoint b);
/* -1 when the sign word is set (negative zero included), else +1; never 0. */
ZBF_API int8_t zbf_signum(FixedPoint a);
/* a squared, saturated, positive. */
ZBF_API FixedPoint zbf_sqr(FixedPoint a);
/* dx^2 + dy^2 (each saturated, sum modulo 2^64), positive. */
ZBF_API FixedPoint zbf_sqr_distance(FixedPoint dx, FixedPoint dy);
/* Square root of the magnitude (sign ignored), positive. */
ZBF_API FixedPoint zbf_sqrt(FixedPoint a);
/* The nearest double (negative zero gives -0.0). */
ZBF_API double zbf_to_f64(FixedPoint a);
/* The shortest round-trip decimal text of zbf_to_f64, without exponent. */
ZBF_API ShortString zbf_to_str(FixedPoint a);
/* Magnitude of a with the sign given by negative. */
ZBF_API FixedPoint zbf_with_sign(FixedPoint a, bool negative);

/* ---- Hedgehog physics (8) --------------------------------------------------------------------- */

/* One walking pixel in the facing direction with climbing and settling; true when it moved. */
ZBF_API bool hedgehog_step(const GameField* field, TGear* gear);
/* One tick of flight; false when the gear stands on land. */
ZBF_API bool hedgehog_jump_step(const GameField* field, TGear* gear);
/* Starts a long jump; true when it started. */
ZBF_API bool hedgehog_start_long_jump(const GameField* field, TGear* gear);
/* Starts a high jump; true when it started. */
ZBF_API bool hedgehog_start_high_jump(const GameField* field, TGear* gear);
/* True when a back jump may start now. */
ZBF_API bool hedgehog_can_back_jump(const TGear* gear);
/* Turns a jump into a back jump; true when it did. */
ZBF_API bool hedgehog_start_back_jump(TGear* gear);
/* Ends a jump and drops the gear onto the land (at most 6 pixels). */
ZBF_API void hedgehog_stop_jump(const GameField* field, TGear* gear);
/* 32-bit checksum of the gear's position and speed magnitudes. */
ZBF_API uint32_t gear_checksum(const TGear* gear);

/* ---- AI planner (9) --------------------------------------------------------------------------- */

/* A new planner for the field; the field must outlive it (dispose the planner first). */
ZBF_API AI* create_ai(const GameField* field);
/* Frees the planner; the field is not touched. */
ZBF_API void dispose_ai(AI* ai);
/* Empties the team. */
ZBF_API void ai_clear_team(AI* ai);
/* Appends a hedgehog (copies of the gear and of ZBF_AMMO_TYPE_COUNT ammo counts); the first one
 * added is the one planned for. */
ZBF_API void ai_add_team_hedgehog(AI* ai, const TGear* gear, const uint32_t* ammo);
/* Appends a target: health > 0 an enemy, <= 0 a hedgehog of the planner's own side. Targets beyond
 * the first ZBF_MAX_TARGETS are ignored, which keeps one decision's time bounded. */
ZBF_API void ai_add_target(AI* ai, int32_t x, int32_t y, int32_t health, int32_t radius, float scale);
/* Empties the target list. */
ZBF_API void ai_clear_targets(AI* ai);
/* Replaces the plan with a new one (may leave none): the move to the reachable place whose best
 * shot rates highest, then the shot. Equal ratings go to the place the search reached first, then
 * to the lowest ammo type, so equal inputs always give byte-identical plans. */
ZBF_API void ai_think(AI* ai);
/* True while a plan is present. */
ZBF_API bool ai_have_plan(const AI* ai);
/* Writes this tick's engine command text (lines separated by a line feed; empty when there is
 * nothing to send) into *out, given the hedgehog's current record. */
ZBF_API void ai_get_action(AI* ai, const TGear* gear, ShortString* out);

#ifdef __cplusplus
}
#endif

#endif /* ZBENGINE_FUTURE_H */
