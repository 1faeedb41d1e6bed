#!/usr/bin/env python3
"""Tells whether the close button of a window's title bar shows a cross.

  caption-cross.py SCREENSHOT LEFT TOP RIGHT

SCREENSHOT is a picture of the desktop (screen coordinates); LEFT, TOP and
RIGHT are the window's edges. The button is the rightmost run of
button-face columns in the title bar; its glyph is the dark pixels inside.
A cross is as wide as high and mirrors onto itself left to right and top
to bottom; a letter drawn in its place ("r" where the button face is
missing) does not. Prints the figures; exits 0 for a cross, 1 otherwise.
"""
import subprocess
import sys


def pixels(shot, left, top, width, height):
    out = subprocess.run(
        ["convert", shot, "-crop", f"{width}x{height}+{left}+{top}", "+repage",
         "-depth", "8", "txt:-"], capture_output=True, text=True, check=True).stdout
    grid = {}
    for line in out.splitlines()[1:]:
        where, _, rest = line.partition(":")
        x, y = (int(v) for v in where.split(","))
        rgb = rest.split("(")[1].split(")")[0].split(",")[:3]
        grid[(x, y)] = tuple(int(float(c)) for c in rgb)
    return grid


def is_face(rgb):
    return min(rgb) >= 170 and max(rgb) - min(rgb) <= 24


def is_ink(rgb):
    return max(rgb) < 90


def face_parts(grid):
    """The bounding boxes of the connected areas of button face."""
    seen, parts = set(), []
    for start in grid:
        if start in seen or not is_face(grid[start]):
            continue
        seen.add(start)
        todo, xs, ys = [start], [], []
        while todo:
            x, y = todo.pop()
            xs.append(x)
            ys.append(y)
            for near in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if near in grid and near not in seen and is_face(grid[near]):
                    seen.add(near)
                    todo.append(near)
        parts.append((min(xs), min(ys), max(xs), max(ys)))
    return parts


def main():
    shot, left, top, right = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    width, height = 48, 32
    grid = pixels(shot, right - width, top, width, height)
    # A caption button: a patch of face 10 to 24 pixels wide and 9 to 22
    # high, set apart from the frame and the client area by the caption.
    buttons = [p for p in face_parts(grid)
               if 10 <= p[2] - p[0] + 1 <= 24 and 9 <= p[3] - p[1] + 1 <= 22]
    if not buttons:
        print("no caption button found")
        return 1
    x0, y0, x1, y1 = max(buttons, key=lambda p: p[2])
    ink = {(x, y) for x in range(x0 + 1, x1) for y in range(y0 + 1, y1)
           if is_ink(grid[(x, y)])}
    if len(ink) < 8:
        print(f"no glyph on the button ({len(ink)} dark pixels)")
        return 1
    gx0, gx1 = min(x for x, _ in ink), max(x for x, _ in ink)
    gy0, gy1 = min(y for _, y in ink), max(y for _, y in ink)
    across = sum((gx0 + gx1 - x, y) in ink for x, y in ink) / len(ink)
    down = sum((x, gy0 + gy1 - y) in ink for x, y in ink) / len(ink)
    square = min(gx1 - gx0, gy1 - gy0) / max(gx1 - gx0, gy1 - gy0, 1)
    print(f"button {x1 - x0 + 1}x{y1 - y0 + 1}, glyph {gx1 - gx0 + 1}x{gy1 - gy0 + 1} "
          f"of {len(ink)} pixels, mirrored across {across:.2f}, down {down:.2f}")
    return 0 if across >= 0.9 and down >= 0.9 and square >= 0.7 else 1


if __name__ == "__main__":
    sys.exit(main())
