#!/usr/bin/env python3
"""A foreign-language caller of the companion library: loads the shared library with ctypes,
declares the records byte for byte as the public header does, and checks that values cross the C
interface intact, including by-value records and a process-stopping failure.

Usage: ffi_caller.py <path to libzbengine_future.so> [divide-by-zero]
Exit code 0 means every check held."""
import ctypes
import signal
import subprocess
import sys

NEG = (1 << 64) - 1


class FixedPoint(ctypes.Structure):
    _fields_ = [("sign", ctypes.c_uint64), ("magnitude", ctypes.c_uint64)]


class ShortString(ctypes.Structure):
    _fields_ = [("length", ctypes.c_uint8), ("text", ctypes.c_char * 255)]


def load(path):
    lib = ctypes.CDLL(path)
    fp_fns = ["zbf_abs", "zbf_op_neg", "zbf_sqr", "zbf_sqrt"]
    for name in fp_fns:
        getattr(lib, name).argtypes = [FixedPoint]
        getattr(lib, name).restype = FixedPoint
    for name in ["zbf_op_plus", "zbf_op_minus", "zbf_op_mul", "zbf_op_div", "zbf_distance", "zbf_sqr_distance",
                 "zbf_sign_as"]:
        getattr(lib, name).argtypes = [FixedPoint, FixedPoint]
        getattr(lib, name).restype = FixedPoint
    for name in ["zbf_op_eq", "zbf_op_lt", "zbf_op_gt"]:
        getattr(lib, name).argtypes = [FixedPoint, FixedPoint]
        getattr(lib, name).restype = ctypes.c_bool
    lib.zbf_new.argtypes = [ctypes.c_int32, ctypes.c_uint32]
    lib.zbf_new.restype = FixedPoint
    lib.zbf_raw.argtypes = [ctypes.c_bool, ctypes.c_uint64]
    lib.zbf_raw.restype = FixedPoint
    lib.zbf_round.argtypes = [FixedPoint]
    lib.zbf_round.restype = ctypes.c_int64
    lib.zbf_signum.argtypes = [FixedPoint]
    lib.zbf_signum.restype = ctypes.c_int8
    lib.zbf_is_negative.argtypes = [FixedPoint]
    lib.zbf_is_negative.restype = ctypes.c_bool
    lib.zbf_to_f64.argtypes = [FixedPoint]
    lib.zbf_to_f64.restype = ctypes.c_double
    lib.zbf_to_str.argtypes = [FixedPoint]
    lib.zbf_to_str.restype = ShortString
    lib.zbf_min_positive.argtypes = []
    lib.zbf_min_positive.restype = FixedPoint
    lib.zbf_op_div_int.argtypes = [FixedPoint, ctypes.c_int32]
    lib.zbf_op_div_int.restype = FixedPoint
    return lib


def main():
    path = sys.argv[1]
    lib = load(path)
    if len(sys.argv) > 2 and sys.argv[2] == "divide-by-zero":
        lib.zbf_op_div_int(lib.zbf_new(1, 1), 0)
        return 0  # not reached when the library behaves

    failures = []

    def check(cond, what):
        if not cond:
            failures.append(what)

    def fp(sign, mag):
        return FixedPoint(sign, mag)

    def same(a, sign, mag):
        return a.sign == sign and a.magnitude == mag

    def text(s):
        return s.text[:s.length].decode()

    check(ctypes.sizeof(FixedPoint) == 16 and ctypes.sizeof(ShortString) == 256, "record sizes")
    check(same(lib.zbf_new(1, 3), 0, 0x55555), "zbf_new(1, 3)")
    check(same(lib.zbf_new(-7, 2), NEG, 0x380000), "zbf_new(-7, 2)")
    big = fp(0, 1 << 44)
    check(same(lib.zbf_op_mul(big, big), 0, NEG), "saturating product")
    check(same(lib.zbf_op_mul(fp(0, 1 << 40), fp(0, 1 << 40)), 0, 1 << 60), "product 2^60")
    zero, neg_zero = fp(0, 0), fp(NEG, 0)
    check(lib.zbf_op_eq(zero, neg_zero), "0 == -0")
    check(not lib.zbf_op_lt(neg_zero, zero), "not -0 < 0")
    check(lib.zbf_signum(neg_zero) == -1 and lib.zbf_signum(zero) == 1, "signum of zeros")
    check(same(lib.zbf_op_plus(neg_zero, neg_zero), 0, 0), "-0 + -0")
    check(same(lib.zbf_distance(fp(0, 0x8000), fp(0, 0x4000)), 0, 0xC000), "distance shortcut")
    check(same(lib.zbf_raw(False, 0x180000000), 0, 0x180000), "zbf_raw")
    check(lib.zbf_round(lib.zbf_new(-11, 4)) == -2, "round -2.75")
    check(lib.zbf_to_f64(lib.zbf_new(-7, 2)) == -3.5, "to_f64")
    for value, expected in [(lib.zbf_min_positive(), "0.00000095367431640625"), (lib.zbf_new(3, 1), "3"),
                            (lib.zbf_new(1, 2), "0.5"), (neg_zero, "-0")]:
        check(text(lib.zbf_to_str(value)) == expected, "to_str " + expected)

    child = subprocess.run([sys.executable, __file__, path, "divide-by-zero"], capture_output=True, text=True)
    check(child.returncode == -signal.SIGABRT, "division by zero aborts (exit %d)" % child.returncode)
    check("division by zero" in child.stderr, "division by zero message: %r" % child.stderr)

    for f in failures:
        print("check failed:", f, file=sys.stderr)
    if not failures:
        print("ffi_caller: all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
