#!/usr/bin/env python3
"""Writes the pinned values of the named easing functions at a quarter and three quarters of
their duration, computed in single precision step by step from the classic equations, with only
the Python standard library (each operation is done in double and rounded to single precision,
which is exact for + - * / and sqrt; sin, cos and pow are rounded once from double).

    tools/make-easing-table.py > tests/fixtures/easing/named-quarters.txt

Each line: name, t, b, c, d, and the result as the hex of its single-precision bits.
It takes no arguments. Exit codes: 0 the table was printed; 1 wrong usage.
"""
import math
import struct
import sys

from script_args import check


def f(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


def add(a, b): return f(a + b)
def sub(a, b): return f(a - b)
def mul(a, b): return f(a * b)
def div(a, b): return f(a / b)
def neg(a): return -a
def sqrt(a): return f(math.sqrt(a))
def sin(a): return f(math.sin(a))
def cos(a): return f(math.cos(a))
def pow2(e): return f(math.pow(2.0, e))


HALF_PI = f(1.5707964)
PI = f(3.1415927)
TWO_PI = f(6.2831855)
S = f(1.70158)
S2 = f(2.5949094)


def linear(t, b, c, d): return add(div(mul(c, t), d), b)


def in_quad(t, b, c, d):
    t = div(t, d)
    return add(mul(mul(c, t), t), b)


def out_quad(t, b, c, d):
    t = div(t, d)
    return add(mul(mul(neg(c), t), sub(t, 2.0)), b)


def in_out_quad(t, b, c, d):
    t = div(t, div(d, 2.0))
    if t < 1.0:
        return add(mul(mul(div(c, 2.0), t), t), b)
    t = sub(t, 1.0)
    return add(mul(div(neg(c), 2.0), sub(mul(t, sub(t, 2.0)), 1.0)), b)


def power_in(n):
    def fn(t, b, c, d):
        t = div(t, d)
        r = c
        for _ in range(n):
            r = mul(r, t)
        return add(r, b)
    return fn


def tn(t, n):
    r = t
    for _ in range(n - 1):
        r = mul(r, t)
    return r


def out_cubic(t, b, c, d):
    t = sub(div(t, d), 1.0)
    return add(mul(c, add(tn(t, 3), 1.0)), b)


def out_quart(t, b, c, d):
    t = sub(div(t, d), 1.0)
    return add(mul(neg(c), sub(tn(t, 4), 1.0)), b)


def out_quint(t, b, c, d):
    t = sub(div(t, d), 1.0)
    return add(mul(c, add(tn(t, 5), 1.0)), b)


def in_out_power(n):
    def fn(t, b, c, d):
        t = div(t, div(d, 2.0))
        if t < 1.0:
            r = div(c, 2.0)
            for _ in range(n):
                r = mul(r, t)
            return add(r, b)
        t = sub(t, 2.0)
        if n == 4:
            return add(mul(div(neg(c), 2.0), sub(tn(t, 4), 2.0)), b)
        return add(mul(div(c, 2.0), add(tn(t, n), 2.0)), b)
    return fn


def in_sine(t, b, c, d): return add(add(mul(neg(c), cos(mul(div(t, d), HALF_PI))), c), b)
def out_sine(t, b, c, d): return add(mul(c, sin(mul(div(t, d), HALF_PI))), b)
def in_out_sine(t, b, c, d): return add(mul(div(neg(c), 2.0), sub(cos(div(mul(PI, t), d)), 1.0)), b)


def in_expo(t, b, c, d):
    if t == 0.0:
        return b
    return add(mul(c, pow2(mul(10.0, sub(div(t, d), 1.0)))), b)


def out_expo(t, b, c, d):
    if t == d:
        return add(b, c)
    return add(mul(c, add(neg(pow2(div(mul(-10.0, t), d))), 1.0)), b)


def in_out_expo(t, b, c, d):
    if t == 0.0:
        return b
    if t == d:
        return add(b, c)
    t = div(t, div(d, 2.0))
    if t < 1.0:
        return add(mul(div(c, 2.0), pow2(mul(10.0, sub(t, 1.0)))), b)
    t = sub(t, 1.0)
    return add(mul(div(c, 2.0), add(neg(pow2(mul(-10.0, t))), 2.0)), b)


def in_circ(t, b, c, d):
    t = div(t, d)
    return add(mul(neg(c), sub(sqrt(sub(1.0, mul(t, t))), 1.0)), b)


def out_circ(t, b, c, d):
    t = sub(div(t, d), 1.0)
    return add(mul(c, sqrt(sub(1.0, mul(t, t)))), b)


def in_out_circ(t, b, c, d):
    t = div(t, div(d, 2.0))
    if t < 1.0:
        return add(mul(div(neg(c), 2.0), sub(sqrt(sub(1.0, mul(t, t))), 1.0)), b)
    t = sub(t, 2.0)
    return add(mul(div(c, 2.0), add(sqrt(sub(1.0, mul(t, t))), 1.0)), b)


def in_elastic(t, b, c, d):
    if t == 0.0:
        return b
    t = div(t, d)
    if t == 1.0:
        return add(b, c)
    p = mul(d, f(0.3))
    s = div(p, 4.0)
    t = sub(t, 1.0)
    return add(neg(mul(mul(c, pow2(mul(10.0, t))), sin(div(mul(sub(mul(t, d), s), TWO_PI), p)))), b)


def out_elastic(t, b, c, d):
    if t == 0.0:
        return b
    t = div(t, d)
    if t == 1.0:
        return add(b, c)
    p = mul(d, f(0.3))
    s = div(p, 4.0)
    return add(add(mul(mul(c, pow2(mul(-10.0, t))), sin(div(mul(sub(mul(t, d), s), TWO_PI), p))), c), b)


def in_out_elastic(t, b, c, d):
    if t == 0.0:
        return b
    t = div(t, div(d, 2.0))
    if t == 2.0:
        return add(b, c)
    p = mul(d, f(0.45))
    s = div(p, 4.0)
    if t < 1.0:
        t = sub(t, 1.0)
        return add(mul(-0.5, mul(mul(c, pow2(mul(10.0, t))), sin(div(mul(sub(mul(t, d), s), TWO_PI), p)))), b)
    t = sub(t, 1.0)
    return add(add(mul(mul(mul(c, pow2(mul(-10.0, t))), sin(div(mul(sub(mul(t, d), s), TWO_PI), p))), 0.5), c), b)


def in_back(t, b, c, d):
    t = div(t, d)
    return add(mul(mul(mul(c, t), t), sub(mul(add(S, 1.0), t), S)), b)


def out_back(t, b, c, d):
    t = sub(div(t, d), 1.0)
    return add(mul(c, add(mul(mul(t, t), add(mul(add(S, 1.0), t), S)), 1.0)), b)


def in_out_back(t, b, c, d):
    t = div(t, div(d, 2.0))
    if t < 1.0:
        return add(mul(div(c, 2.0), mul(mul(t, t), sub(mul(add(S2, 1.0), t), S2))), b)
    t = sub(t, 2.0)
    return add(mul(div(c, 2.0), add(mul(mul(t, t), add(mul(add(S2, 1.0), t), S2)), 2.0)), b)


def out_bounce(t, b, c, d):
    t = div(t, d)
    k = f(7.5625)
    if t < f(1.0 / 2.75):
        return add(mul(c, mul(mul(k, t), t)), b)
    if t < f(2.0 / 2.75):
        t = sub(t, f(1.5 / 2.75))
        return add(mul(c, add(mul(mul(k, t), t), 0.75)), b)
    if t < f(2.5 / 2.75):
        t = sub(t, f(2.25 / 2.75))
        return add(mul(c, add(mul(mul(k, t), t), 0.9375)), b)
    t = sub(t, f(2.625 / 2.75))
    return add(mul(c, add(mul(mul(k, t), t), 0.984375)), b)


def in_bounce(t, b, c, d): return add(sub(c, out_bounce(sub(d, t), 0.0, c, d)), b)


def in_out_bounce(t, b, c, d):
    if t < div(d, 2.0):
        return add(mul(in_bounce(mul(t, 2.0), 0.0, c, d), 0.5), b)
    return add(add(mul(out_bounce(sub(mul(t, 2.0), d), 0.0, c, d), 0.5), mul(c, 0.5)), b)


FUNCTIONS = [
    ("linear", linear), ("easeInQuad", in_quad), ("easeOutQuad", out_quad), ("easeInOutQuad", in_out_quad),
    ("easeInCubic", power_in(3)), ("easeOutCubic", out_cubic), ("easeInOutCubic", in_out_power(3)),
    ("easeInQuart", power_in(4)), ("easeOutQuart", out_quart), ("easeInOutQuart", in_out_power(4)),
    ("easeInQuint", power_in(5)), ("easeOutQuint", out_quint), ("easeInOutQuint", in_out_power(5)),
    ("easeInSine", in_sine), ("easeOutSine", out_sine), ("easeInOutSine", in_out_sine),
    ("easeInExpo", in_expo), ("easeOutExpo", out_expo), ("easeInOutExpo", in_out_expo),
    ("easeInCirc", in_circ), ("easeOutCirc", out_circ), ("easeInOutCirc", in_out_circ),
    ("easeInElastic", in_elastic), ("easeOutElastic", out_elastic), ("easeInOutElastic", in_out_elastic),
    ("easeInBack", in_back), ("easeOutBack", out_back), ("easeInOutBack", in_out_back),
    ("easeInBounce", in_bounce), ("easeOutBounce", out_bounce), ("easeInOutBounce", in_out_bounce),
]


def main():
    check(__doc__, sys.argv, 0)
    b, c, d = f(2.0), f(3.0), f(1.7)
    for name, fn in FUNCTIONS:
        for t in (div(d, 4.0), div(mul(3.0, d), 4.0)):
            v = fn(t, b, c, d)
            bits = struct.unpack('<I', struct.pack('<f', v))[0]
            print(f"{name} {t!r} {b!r} {c!r} {d!r} {bits:08x}")


if __name__ == "__main__":
    main()
