#!/usr/bin/env python3
"""Draws the application icon (a folder with an up and a down arrow) into an .ico file.

Usage: make_icon.py OUTPUT.ico. Sizes 16, 32 and 48, 32-bit colour with alpha."""
import struct
import sys

FOLDER_BACK = (0xE0, 0xA8, 0x28)
FOLDER_FRONT = (0xF6, 0xCA, 0x48)
OUTLINE = (0x7A, 0x52, 0x00)
UP = (0x1E, 0x9E, 0x3A)    # backup: green arrow going up
DOWN = (0x1F, 0x5F, 0xD0)  # restore: blue arrow going down


def inside(box, u, v):
    return box[0] <= u < box[2] and box[1] <= v < box[3]


def arrow(u, v, cx, up):
    """An arrow of unit-square coordinates centred on cx between v=0.40 and v=0.84."""
    top, bottom, head = 0.40, 0.84, 0.16
    if up:
        tip, base = top, top + head
        if tip <= v < base and abs(u - cx) <= (v - tip) * 0.9:
            return True
        return base <= v < bottom and abs(u - cx) <= 0.055
    tip, base = bottom, bottom - head
    if base <= v < tip and abs(u - cx) <= (tip - v) * 0.9:
        return True
    return top <= v < base and abs(u - cx) <= 0.055


def pixel(u, v):
    back = [(0.06, 0.12, 0.44, 0.26), (0.06, 0.18, 0.94, 0.88)]
    front = (0.06, 0.30, 0.94, 0.88)
    if arrow(u, v, 0.34, True):
        return UP + (255,)
    if arrow(u, v, 0.66, False):
        return DOWN + (255,)
    if inside(front, u, v):
        return FOLDER_FRONT + (255,)
    if any(inside(b, u, v) for b in back):
        return FOLDER_BACK + (255,)
    return (0, 0, 0, 0)


def image(size):
    rows = []
    grid = [[pixel((x + 0.5) / size, (y + 0.5) / size) for x in range(size)] for y in range(size)]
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
    sizes = (16, 32, 48)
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
