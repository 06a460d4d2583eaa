#!/usr/bin/env python3
"""Draws the application icon (a folder with an up and a down arrow) into an .ico file.

Usage: make_icon.py OUTPUT.ico. Each size drawn for itself, 32-bit colour with alpha: the small
icon at 16, 20, 24 and 32 pixels and the large one at 32, 40, 48 and 64, for 96, 120, 144 and
192 DPI."""
import struct
import sys

FOLDER_BACK = (0xE0, 0xA8, 0x28)
FOLDER_FRONT = (0xF6, 0xCA, 0x48)
OUTLINE = (0x7A, 0x52, 0x00)
UP = (0x1E, 0x9E, 0x3A)    # backup: green arrow going up
DOWN = (0x1F, 0x5F, 0xD0)  # restore: blue arrow going down


def px(size, fraction):
    """A fraction of the icon's side on the nearest whole pixel."""
    return int(fraction * size + 0.5)


def arrows(size):
    """The pixels of both arrows: shafts as wide at every row, heads widening two pixels a row,
    so each size gets straight, symmetric arrows rather than samples of a slanted outline."""
    width = max(2, px(size, 1 / 8))
    head = max(3, px(size, 0.16))
    top, bottom = px(size, 0.40), px(size, 0.84)
    tip = 2 if width % 2 == 0 else 1
    cells = {}
    for centre, up, colour in ((0.34, True, UP), (0.66, False, DOWN)):
        middle = centre * size
        for y in range(top, bottom):
            row = y - top if up else bottom - 1 - y
            span = tip + 2 * row if row < head else width
            left = int(middle - span / 2 + 0.5)
            for x in range(left, left + span):
                cells[(x, y)] = colour
    return cells


def pixel(size, x, y, cells):
    if (x, y) in cells:
        return cells[(x, y)] + (255,)
    left, right = px(size, 0.06), px(size, 0.94)
    if left <= x < right and px(size, 0.30) <= y < px(size, 0.88):
        return FOLDER_FRONT + (255,)
    if (left <= x < px(size, 0.44) and px(size, 0.12) <= y < px(size, 0.18)) or (
            left <= x < right and px(size, 0.18) <= y < px(size, 0.88)):
        return FOLDER_BACK + (255,)
    return (0, 0, 0, 0)


def image(size):
    rows = []
    cells = arrows(size)
    grid = [[pixel(size, x, y, cells) for x in range(size)] for y in range(size)]
    # A dark outline where an opaque pixel touches a transparent one.
    for y in range(size):
        for x in range(size):
            if grid[y][x][3] == 0:
                continue
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                nx, ny = x + dx, y + dy
                if not (0 <= nx < size and 0 <= ny < size) or grid[ny][nx][3] == 0:
                    if grid[y][x][:3] in (FOLDER_BACK, FOLDER_FRONT):
                        grid[y][x] = OUTLINE + (255,)
                    break
    # BMP rows run bottom-up, pixels BGRA; then the AND mask (all zero: alpha decides).
    for y in reversed(range(size)):
        rows.append(b"".join(bytes((b, g, r, a)) for r, g, b, a in grid[y]))
    mask_row = ((size + 31) // 32) * 4
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                         size * size * 4 + mask_row * size, 0, 0, 0, 0)
    return header + b"".join(rows) + bytes(mask_row * size)


def main():
    sizes = (16, 20, 24, 32, 40, 48, 64)
    images = [image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for s, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(images)
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
