#!/usr/bin/env python3
"""Independent reference of the Perlin noise tables and Noise2 values,
written from the algorithm description: prints the C++ table the renderer
tests compare with (perlin_reference.inc)."""
import math


def crt(state):
    state = (state * 214013 + 2531011) & 0xFFFFFFFF
    return state, (state >> 16) & 0x7FFF


def build(seed, b):
    state = seed & 0xFFFFFFFF
    p = [0] * (2 * b + 2)
    g1 = [0.0] * (2 * b + 2)
    g2 = [[0.0, 0.0] for _ in range(2 * b + 2)]
    def draw():
        nonlocal state
        state, r = crt(state)
        return (r % (b + b) - b) / b
    for i in range(b):
        p[i] = i
        g1[i] = draw()
        v = [draw(), draw()]
        n = math.sqrt(v[0] ** 2 + v[1] ** 2)
        g2[i] = [v[0] / n, v[1] / n] if n else v
        draw(); draw(); draw()  # the 3-D gradient
    for i in range(b - 1, 0, -1):
        state, r = crt(state)
        j = r % b
        p[i], p[j] = p[j], p[i]
    for i in range(b + 2):
        p[b + i] = p[i]
        g1[b + i] = g1[i]
        g2[b + i] = list(g2[i])
    return p, g1, g2


def setup(value, b):
    t = value + 4096.0
    whole = int(t)  # truncation
    b0 = whole & (b - 1)
    b1 = (b0 + 1) & (b - 1)
    r0 = t - whole
    return b0, b1, r0, r0 - 1.0


def noise2(tables, b, x, y):
    p, _, g2 = tables
    bx0, bx1, rx0, rx1 = setup(x, b)
    by0, by1, ry0, ry1 = setup(y, b)
    i, j = p[bx0], p[bx1]
    b00, b10, b01, b11 = p[i + by0], p[j + by0], p[i + by1], p[j + by1]
    s = lambda r: r * r * (3 - 2 * r)
    lerp = lambda t, a, c: a + t * (c - a)
    dot = lambda e, a, c: a * g2[e][0] + c * g2[e][1]
    sx = s(rx0)
    a = lerp(sx, dot(b00, rx0, ry0), dot(b10, rx1, ry0))
    c = lerp(sx, dot(b01, rx0, ry1), dot(b11, rx1, ry1))
    return lerp(s(ry0), a, c)


def main():
    print("// Made by perlin_reference.py: seed 5, table sizes 256 and 600.")
    for b in (256, 600):
        tables = build(5, b)
        print("const int kPermutation%d[16] = {%s};" % (b, ", ".join(str(v) for v in tables[0][:16])))
        values = [noise2(tables, b, i * 0.37 - 5.3, i * 0.91 + 2.1) for i in range(100)]
        print("const double kNoise2_%d[100] = {" % b)
        for k in range(0, 100, 4):
            print("    " + ", ".join("%.17g" % v for v in values[k:k + 4]) + ",")
        print("};")


main()
