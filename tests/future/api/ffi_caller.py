#!/usr/bin/env python3
"""A foreign-language caller of the companion library: loads the shared library with ctypes,
declares the records byte for byte as the public header does, gives every one of the 59 functions
its C signature and calls each of them, checking that values cross the C interface intact,
including by-value records, caller-owned gear records, row pointers and process-stopping failures.

Usage: ffi_caller.py <path to libzbengine_future.so> <data folder> [failure name]
Exit code 0 means every check held."""
import ctypes
import signal
import subprocess
import sys

NEG = (1 << 64) - 1
c = ctypes


class FixedPoint(c.Structure):
    _fields_ = [("sign", c.c_uint64), ("magnitude", c.c_uint64)]


class ShortString(c.Structure):
    _fields_ = [("length", c.c_uint8), ("text", c.c_char * 255)]


class TGear(c.Structure):
    _fields_ = [("reserved0", c.c_uint8 * 16), ("x", FixedPoint), ("y", FixedPoint), ("dx", FixedPoint),
                ("dy", FixedPoint), ("state", c.c_uint32), ("radius", c.c_int32), ("collision_mask", c.c_uint16),
                ("padding0", c.c_uint16), ("angle", c.c_int32), ("reserved1", c.c_uint8 * 4),
                ("padding1", c.c_uint8 * 4)]


FP, FIELD, AI, GEAR = FixedPoint, c.c_void_p, c.c_void_p, c.POINTER(TGear)
I32, U32, U16, STR = c.c_int32, c.c_uint32, c.c_uint16, c.c_char_p

# name: (result, argument types), family by family as the header declares them.
SIGNATURES = {
    "create_empty_game_field": (FIELD, [U32, U32]),
    "dispose_game_field": (None, [FIELD]),
    "get_game_field_parameters": (None, [FIELD, c.POINTER(U32), c.POINTER(U32), c.POINTER(I32), c.POINTER(I32)]),
    "land_get": (U16, [FIELD, I32, I32]),
    "land_set": (None, [FIELD, I32, I32, U16]),
    "land_row": (c.POINTER(U16), [FIELD, I32]),
    "land_fill": (None, [FIELD, I32, I32, U16, U16]),
    "land_pixel_get": (U32, [FIELD, I32, I32]),
    "land_pixel_set": (None, [FIELD, I32, I32, U32]),
    "land_pixel_row": (c.POINTER(U32), [FIELD, I32]),
    "test_collision_x": (U16, [FIELD, I32, I32, I32, c.c_int8, U16]),
    "test_collision_y": (U16, [FIELD, I32, I32, I32, c.c_int8, U16]),
    "generate_maze_game_field": (FIELD, [U32, STR, STR, STR]),
    "generate_outline_templated_game_field": (FIELD, [U32, STR, STR, STR]),
    "generate_wfc_templated_game_field": (FIELD, [U32, STR, STR, STR]),
    "apply_theme": (None, [FIELD, STR, STR]),
    "zbf_abs": (FP, [FP]),
    "zbf_distance": (FP, [FP, FP]),
    "zbf_is_negative": (c.c_bool, [FP]),
    "zbf_is_zero": (c.c_bool, [FP]),
    "zbf_min_positive": (FP, []),
    "zbf_new": (FP, [I32, U32]),
    "zbf_op_div": (FP, [FP, FP]),
    "zbf_op_div_int": (FP, [FP, I32]),
    "zbf_op_eq": (c.c_bool, [FP, FP]),
    "zbf_op_gt": (c.c_bool, [FP, FP]),
    "zbf_op_lt": (c.c_bool, [FP, FP]),
    "zbf_op_minus": (FP, [FP, FP]),
    "zbf_op_mul": (FP, [FP, FP]),
    "zbf_op_mul_int": (FP, [FP, I32]),
    "zbf_op_neg": (FP, [FP]),
    "zbf_op_plus": (FP, [FP, FP]),
    "zbf_raw": (FP, [c.c_bool, c.c_uint64]),
    "zbf_round": (c.c_int64, [FP]),
    "zbf_sign_as": (FP, [FP, FP]),
    "zbf_signum": (c.c_int8, [FP]),
    "zbf_sqr": (FP, [FP]),
    "zbf_sqr_distance": (FP, [FP, FP]),
    "zbf_sqrt": (FP, [FP]),
    "zbf_to_f64": (c.c_double, [FP]),
    "zbf_to_str": (ShortString, [FP]),
    "zbf_with_sign": (FP, [FP, c.c_bool]),
    "hedgehog_step": (c.c_bool, [FIELD, GEAR]),
    "hedgehog_jump_step": (c.c_bool, [FIELD, GEAR]),
    "hedgehog_start_long_jump": (c.c_bool, [FIELD, GEAR]),
    "hedgehog_start_high_jump": (c.c_bool, [FIELD, GEAR]),
    "hedgehog_can_back_jump": (c.c_bool, [GEAR]),
    "hedgehog_start_back_jump": (c.c_bool, [GEAR]),
    "hedgehog_stop_jump": (None, [FIELD, GEAR]),
    "gear_checksum": (U32, [GEAR]),
    "create_ai": (AI, [FIELD]),
    "dispose_ai": (None, [AI]),
    "ai_clear_team": (None, [AI]),
    "ai_add_team_hedgehog": (None, [AI, GEAR, c.POINTER(U32)]),
    "ai_add_target": (None, [AI, I32, I32, I32, I32, c.c_float]),
    "ai_clear_targets": (None, [AI]),
    "ai_think": (None, [AI]),
    "ai_have_plan": (c.c_bool, [AI]),
    "ai_get_action": (None, [AI, GEAR, c.POINTER(ShortString)]),
}


class Recorder:
    """The library with every call counted, so the caller can prove it reached all 59."""

    def __init__(self, path):
        self.lib = c.CDLL(path)
        self.called = set()
        for name, (restype, argtypes) in SIGNATURES.items():
            fn = getattr(self.lib, name)
            fn.restype, fn.argtypes = restype, argtypes

    def __getattr__(self, name):
        fn = getattr(self.lib, name)
        self.called.add(name)
        return fn


# Failures that must stop the process, each run in a child: (name, call, text on standard error).
FAILURES = {
    "divide-by-zero": (lambda lib, data: lib.zbf_op_div_int(lib.zbf_new(1, 1), 0), "division by zero"),
    "row-outside": (lambda lib, data: lib.land_row(lib.create_empty_game_field(16, 16), 16), "out of range"),
    "bad-utf8": (lambda lib, data: lib.generate_outline_templated_game_field(12, b"seed \xff", b"small", data),
                 "utf-8"),
}


def fp(sign, mag):
    return FixedPoint(sign, mag)


def same(a, sign, mag):
    return a.sign == sign and a.magnitude == mag


def text(s):
    return s.text[:s.length].decode()


def whole(lib, v):
    return lib.zbf_new(v, 1)


def fixed_point(lib, check):
    zero, neg_zero, one = fp(0, 0), fp(NEG, 0), fp(0, 1 << 20)
    check(same(lib.zbf_new(1, 3), 0, 0x55555), "zbf_new(1, 3)")
    check(same(lib.zbf_new(-7, 2), NEG, 0x380000), "zbf_new(-7, 2)")
    check(same(lib.zbf_min_positive(), 0, 1), "zbf_min_positive")
    check(same(lib.zbf_abs(fp(NEG, 5)), 0, 5), "zbf_abs")
    big = fp(0, 1 << 44)
    check(same(lib.zbf_op_mul(big, big), 0, NEG), "saturating product")
    check(same(lib.zbf_op_mul(fp(0, 1 << 40), fp(NEG, 1 << 40)), NEG, 1 << 60), "product 2^60")
    check(same(lib.zbf_op_mul_int(fp(0, NEG), -2), NEG, NEG), "saturating integer product")
    check(same(lib.zbf_op_div(one, whole(lib, 3)), 0, 0x55555), "zbf_op_div")
    check(same(lib.zbf_op_div_int(whole(lib, 7), -2), NEG, 0x380000), "zbf_op_div_int")
    check(lib.zbf_op_eq(zero, neg_zero), "0 == -0")
    check(not lib.zbf_op_lt(neg_zero, zero) and not lib.zbf_op_gt(zero, neg_zero), "-0 neither below nor above 0")
    check(lib.zbf_op_gt(one, neg_zero) and lib.zbf_op_lt(whole(lib, -1), zero), "ordering by signed value")
    check(lib.zbf_signum(neg_zero) == -1 and lib.zbf_signum(zero) == 1, "signum of zeros")
    check(lib.zbf_is_negative(neg_zero) and lib.zbf_is_zero(neg_zero), "-0 is negative and zero")
    check(same(lib.zbf_op_neg(zero), NEG, 0), "neg 0")
    check(same(lib.zbf_op_plus(neg_zero, neg_zero), 0, 0), "-0 + -0")
    check(same(lib.zbf_op_plus(fp(0, NEG), one), 0, 0xFFFFF), "sum keeps the low 64 bits")
    check(same(lib.zbf_op_minus(fp(NEG, 77), fp(NEG, 77)), 0, 0), "a - a")
    check(same(lib.zbf_distance(fp(0, 0x8000), fp(0, 0x4000)), 0, 0xC000), "distance shortcut")
    check(same(lib.zbf_distance(whole(lib, 3), whole(lib, -4)), 0, 0x500000), "distance 3, 4")
    check(same(lib.zbf_sqr_distance(whole(lib, 3), whole(lib, -4)), 0, 25 << 20), "squared distance")
    check(same(lib.zbf_sqr(whole(lib, -3)), 0, 9 << 20), "zbf_sqr")
    check(same(lib.zbf_sqrt(fp(NEG, 4 << 20)), 0, 2 << 20), "zbf_sqrt(-4)")
    check(same(lib.zbf_sign_as(one, neg_zero), NEG, 1 << 20), "zbf_sign_as")
    check(same(lib.zbf_with_sign(fp(NEG, 9), False), 0, 9), "zbf_with_sign")
    check(same(lib.zbf_raw(False, 0x180000000), 0, 0x180000), "zbf_raw")
    check(lib.zbf_round(lib.zbf_new(-11, 4)) == -2, "round -2.75")
    check(lib.zbf_to_f64(lib.zbf_new(-7, 2)) == -3.5, "to_f64")
    for value, expected in [(lib.zbf_min_positive(), "0.00000095367431640625"), (whole(lib, 3), "3"),
                            (lib.zbf_new(1, 2), "0.5"), (neg_zero, "-0")]:
        check(text(lib.zbf_to_str(value)) == expected, "to_str " + expected)


def parameters(lib, field):
    w, h, pw, ph = U32(), U32(), I32(), I32()
    lib.get_game_field_parameters(field, c.byref(w), c.byref(h), c.byref(pw), c.byref(ph))
    return w.value, h.value, pw.value, ph.value


def game_field(lib, check):
    field = lib.create_empty_game_field(1000, 500)
    check(parameters(lib, field) == (1024, 512, 1000, 500), "field parameters")
    lib.land_set(field, 20, 30, 0x8000)
    lib.land_set(field, -1, 30, 0x8000)
    check(lib.land_get(field, 20, 30) == 0x8000 and lib.land_get(field, -1, 30) == 0, "cells on and off the grid")
    row = lib.land_row(field, 30)
    check(row[20] == 0x8000, "row pointer reads the cell")
    row[21] = 0x0100
    check(lib.land_get(field, 21, 30) == 0x0100, "row pointer writes the cell")
    check(lib.test_collision_x(field, 10, 30, 10, 1, 0xF000) == 0x8000, "masked column scan")
    check(lib.test_collision_y(field, 21, 20, 10, 1, 0x0F00) == 0x0100, "masked row scan")
    check(lib.test_collision_y(field, 21, 20, 10, -1, 0xFFFF) == 0, "scan away from the land")
    lib.land_fill(field, 500, 300, 0x8000, 0x4000)
    check(lib.land_get(field, 12, 511) == 0x4000 and lib.land_get(field, 11, 511) == 0, "fill covers the play box")
    lib.land_pixel_set(field, 5, 6, 0xFF00FF00)
    check(lib.land_pixel_get(field, 5, 6) == 0xFF00FF00, "pixel set and get")
    check(lib.land_pixel_row(field, 6)[5] == 0xFF00FF00, "pixel row pointer")
    check(lib.land_pixel_get(field, 5, 512) == 0, "pixel off the grid")
    lib.dispose_game_field(field)


def land_generation(lib, check, data):
    for generate, size, kind in [(lib.generate_outline_templated_game_field, 12, b"small"),
                                 (lib.generate_maze_game_field, 12, b"small_tunnels"),
                                 (lib.generate_wfc_templated_game_field, 12, b"small")]:
        a, b = generate(size, b"ffi", kind, data), generate(size, b"ffi", kind, data)
        w, h, pw, ph = parameters(lib, a)
        check(w & (w - 1) == 0 and h & (h - 1) == 0 and 0 < pw <= w and 0 < ph <= h, "generated sizes")
        rows_a = [bytes(c.string_at(lib.land_row(a, y), 2 * w)) for y in range(h)]
        rows_b = [bytes(c.string_at(lib.land_row(b, y), 2 * w)) for y in range(h)]
        check(rows_a == rows_b, "same seed, same land (%s)" % kind.decode())
        check(any(r.strip(b"\0") for r in rows_a), "generated land is not empty (%s)" % kind.decode())
        if generate == lib.generate_outline_templated_game_field:
            lib.apply_theme(a, data, b"Nature")
            painted = any(c.string_at(lib.land_pixel_row(a, y), 4 * w).strip(b"\0") for y in range(h))
            check(painted, "apply_theme paints pixels")
        lib.dispose_game_field(a)
        lib.dispose_game_field(b)


def hog(lib, x, y):
    g = TGear()
    g.x, g.y, g.dx = whole(lib, x), whole(lib, y), lib.zbf_min_positive()
    g.radius, g.collision_mask = 9, 0xFFFF
    return g


def physics(lib, check):
    field = lib.create_empty_game_field(512, 256)
    floor = 200
    for x in range(512):
        for y in range(floor, 256):
            lib.land_set(field, x, y, 0x8000)
    for x in range(120, 512):  # a step of one pixel ...
        lib.land_set(field, x, floor - 1, 0x8000)
    for x in range(200, 512):  # ... and a wall seven pixels high behind it
        for y in range(floor - 8, floor - 1):
            lib.land_set(field, x, y, 0x8000)
    standing = floor - 9

    g = hog(lib, 111, standing)
    check(lib.hedgehog_step(field, c.byref(g)) and lib.zbf_round(g.x) == 112 and lib.zbf_round(g.y) == standing - 1,
          "climbs a one-pixel step")
    g = hog(lib, 191, standing - 1)
    check(not lib.hedgehog_step(field, c.byref(g)) and lib.zbf_round(g.x) == 191, "blocked by a seven-pixel wall")

    g = hog(lib, 60, standing)
    check(lib.hedgehog_start_long_jump(field, c.byref(g)), "long jump starts")
    check(same(g.dy, NEG, 0x26666) and same(g.dx, 0, 0x26666) and g.state == 0x104, "long jump start values")
    g = hog(lib, 60, standing)
    check(lib.hedgehog_start_high_jump(field, c.byref(g)) and same(g.dy, NEG, 0x33333), "high jump start values")
    check(lib.hedgehog_can_back_jump(c.byref(g)), "back jump possible while rising slowly")
    check(lib.hedgehog_start_back_jump(c.byref(g)) and same(g.dx, NEG, 0x51EB), "back jump turns the gear")
    ticks = 0
    while lib.hedgehog_jump_step(field, c.byref(g)) and ticks < 5000:
        ticks += 1
    check(0 < ticks < 5000, "the jump lands")
    lib.hedgehog_stop_jump(field, c.byref(g))
    check(g.state == 0 and same(g.dx, 0, 1) and lib.zbf_round(g.y) == standing, "stop_jump stands the gear")
    g = TGear()
    g.x, g.y = whole(lib, 1), whole(lib, 1)
    check(lib.gear_checksum(c.byref(g)) == 0x300000, "gear_checksum")
    lib.dispose_game_field(field)


def planner(lib, check):
    field = lib.create_empty_game_field(1024, 512)
    for y in range(400, 512):
        row = lib.land_row(field, y)
        for x in range(1024):
            row[x] = 0x8000
    ai = lib.create_ai(field)
    out = ShortString()
    g = hog(lib, 300, 391)
    lib.ai_get_action(ai, c.byref(g), c.byref(out))
    check(out.length == 0, "no plan, empty action")
    ammo = (U32 * 61)()
    ammo[3] = 1
    lib.ai_add_team_hedgehog(ai, c.byref(g), ammo)
    lib.ai_add_target(ai, 800, 391, 100, 9, 1.0)
    lib.ai_think(ai)
    check(lib.ai_have_plan(ai), "a plan on flat ground")
    texts = []
    for _ in range(100):  # the hedgehog stays where it is; the plan's first move is all we need
        lib.ai_get_action(ai, c.byref(g), c.byref(out))
        if out.length:
            texts.append(text(out))
    check(texts and texts[0].startswith("/"), "commands come as console text: %r" % texts[:3])
    lib.ai_clear_targets(ai)
    lib.ai_think(ai)
    check(not lib.ai_have_plan(ai), "no targets, no plan")
    lib.ai_clear_team(ai)
    lib.ai_add_target(ai, 800, 391, 100, 9, 1.0)
    lib.ai_think(ai)
    check(not lib.ai_have_plan(ai), "no team, no plan")
    lib.dispose_ai(ai)
    lib.dispose_game_field(field)


def main():
    path, data = sys.argv[1], sys.argv[2].encode()
    lib = Recorder(path)
    if len(sys.argv) > 3:
        FAILURES[sys.argv[3]][0](lib, data)
        return 0  # not reached when the library behaves

    failures = []

    def check(cond, what):
        if not cond:
            failures.append(what)

    check(c.sizeof(FixedPoint) == 16 and c.sizeof(ShortString) == 256 and c.sizeof(TGear) == 104, "record sizes")
    check(TGear.state.offset == 80 and TGear.angle.offset == 92, "gear layout")
    fixed_point(lib, check)
    game_field(lib, check)
    land_generation(lib, check, data)
    physics(lib, check)
    planner(lib, check)
    missing = sorted(set(SIGNATURES) - lib.called)
    check(len(SIGNATURES) == 59 and not missing, "functions never called: %s" % missing)

    for name, (_, expected) in FAILURES.items():
        child = subprocess.run([sys.executable, __file__, path, data, name], capture_output=True, text=True,
                               errors="replace")
        check(child.returncode == -signal.SIGABRT, "%s aborts (exit %d)" % (name, child.returncode))
        check(expected in child.stderr.lower(), "%s message: %r" % (name, child.stderr[-300:]))

    for f in failures:
        print("check failed:", f, file=sys.stderr)
    if not failures:
        print("ffi_caller: all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
