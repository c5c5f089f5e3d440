#!/usr/bin/env python3
"""Draws Brimvale's pictures and writes them as PNG files next to this folder.

  res/icons/brimvale-32.png   the program icon: 32 x 32, 16 colours (VGA palette) plus a mask
  res/icons/brimvale-N.png    16, 48, 64, 128 and 256 pixel renderings of the same drawing
  res/linkcursor.png          the 32 x 32 black-and-white hand shown over links

Standard library only, so it runs on any Python 3: python3 res/tools/make_pictures.py
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.dirname(HERE)

# The 16-colour VGA palette, by its usual index.
VGA = [
    (0x00, 0x00, 0x00), (0x00, 0x00, 0x80), (0x00, 0x80, 0x00), (0x00, 0x80, 0x80),
    (0x80, 0x00, 0x00), (0x80, 0x00, 0x80), (0x80, 0x80, 0x00), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0x00, 0x00, 0xFF), (0x00, 0xFF, 0x00), (0x00, 0xFF, 0xFF),
    (0xFF, 0x00, 0x00), (0xFF, 0x00, 0xFF), (0xFF, 0xFF, 0x00), (0xFF, 0xFF, 0xFF),
]
BLACK, MAROON, OLIVE, SILVER, GRAY, RED, YELLOW, WHITE, CYAN = 0, 4, 6, 7, 8, 12, 14, 15, 11
CLEAR = 16  # the mask: index 16 is the transparent entry


def png(path, width, height, rows, palette=None):
    """rows: list of byte strings, one per line (palette indices, or RGBA when no palette)."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    colour_type = 3 if palette else 6
    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
    if palette:
        out += chunk(b"PLTE", b"".join(bytes(c[:3]) for c in palette))
        out += chunk(b"tRNS", bytes(c[3] for c in palette))
    out += chunk(b"IDAT", zlib.compress(b"".join(b"\x00" + r for r in rows), 9))
    out += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(out)


def draw_icon():
    """A broom sweeping, with a sparkle: 32 x 32 palette indices."""
    n = 32
    img = [[CLEAR] * n for _ in range(n)]
    # The broom lies along a diagonal from the handle's top (upper right) to the bristles'
    # edge (lower left); t runs along it, s across it.
    top = (27.5, 3.5)
    ax = (-1 / math.sqrt(2), 1 / math.sqrt(2))
    px = (1 / math.sqrt(2), 1 / math.sqrt(2))
    handle_end, band_end, broom_end = 16.5, 19.5, 31.0
    shape = {}
    for y in range(n):
        for x in range(n):
            dx, dy = x + 0.5 - top[0], y + 0.5 - top[1]
            t = dx * ax[0] + dy * ax[1]
            s = dx * px[0] + dy * px[1]
            if 0 <= t < handle_end and abs(s) <= 1.2:
                shape[(x, y)] = OLIVE if s < 0.2 else MAROON
            elif handle_end <= t < band_end and abs(s) <= 3.0:
                shape[(x, y)] = RED if t < band_end - 1.2 else MAROON
            elif band_end <= t < broom_end and abs(s) <= 3.0 + (t - band_end) * 0.42:
                stripe = int(math.floor((s + 20) / 1.6)) % 3
                shape[(x, y)] = OLIVE if stripe == 0 else YELLOW
    for (x, y), c in shape.items():
        img[y][x] = c
    # A black outline around the broom, as icons of the time had.
    for (x, y) in list(shape):
        for ox, oy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            xx, yy = x + ox, y + oy
            if 0 <= xx < n and 0 <= yy < n and (xx, yy) not in shape:
                img[yy][xx] = BLACK
    # The sparkle: a four-pointed star, top left, and a small twin below it.
    def star(cx, cy, arm, colour):
        for d in range(-arm, arm + 1):
            for (xx, yy) in ((cx + d, cy), (cx, cy + d)):
                img[yy][xx] = colour if abs(d) < arm else SILVER
        for ox, oy in ((1, 1), (-1, 1), (1, -1), (-1, -1)):
            img[cy + oy][cx + ox] = YELLOW
        img[cy][cx] = WHITE
    star(7, 7, 5, YELLOW)
    star(17, 25, 2, CYAN)
    # Dust swept away from the bristles.
    for (x, y) in ((23, 28), (26, 29), (21, 30), (28, 26)):
        img[y][x] = GRAY
    return img


def rgba(img):
    return [[(0, 0, 0, 0) if c == CLEAR else VGA[c] + (255,) for c in row] for row in img]


def scale_nearest(pix, factor):
    out = []
    for row in pix:
        wide = [p for p in row for _ in range(factor)]
        out.extend([wide] * factor)
    return out


def halve(pix):
    """2 x 2 box filter with premultiplied alpha, for the renderings between the integer sizes."""
    out = []
    for y in range(0, len(pix), 2):
        line = []
        for x in range(0, len(pix[0]), 2):
            quad = [pix[y][x], pix[y][x + 1], pix[y + 1][x], pix[y + 1][x + 1]]
            a = sum(p[3] for p in quad)
            if a == 0:
                line.append((0, 0, 0, 0))
                continue
            line.append(tuple(round(sum(p[i] * p[3] for p in quad) / a) for i in range(3))
                        + (round(a / 4),))
        out.append(line)
    return out


def write_rgba(path, pix):
    rows = [b"".join(bytes(p) for p in row) for row in pix]
    png(path, len(pix[0]), len(pix), rows)


HAND = """
................................
................................
................................
................................
................................
................................
................................
................................
................................
...........XXX..................
..........XoooX.................
..........XoooX.................
..........XoooX.................
..........XoooX.................
..........XoooXXX...............
..........XoooXooXXX............
..........XoooXooXooXX..........
..........XoooXooXooXoX.........
......XXX.XoooXooXooXooX........
.....XoooXXooooooooooooX........
.....XooooXooooooooooooX........
......XoooXooooooooooooX........
.......XooXooooooooooooX........
.......XooooooooooooooX.........
........XoooooooooooooX.........
........XooooooooooooX..........
.........XoooooooooooX..........
..........XooooooooooX..........
..........XXXXXXXXXXXX..........
..........XooooooooooX..........
..........XXXXXXXXXXXX..........
................................
"""


def draw_cursor():
    rows = [r for r in HAND.strip().split("\n")]
    assert len(rows) == 32 and all(len(r) == 32 for r in rows), "the hand must be 32 x 32"
    colour = {".": (0, 0, 0, 0), "X": (0, 0, 0, 255), "o": (255, 255, 255, 255)}
    return [[colour[ch] for ch in r] for r in rows]


def main():
    icon = draw_icon()
    palette = [c + (255,) for c in VGA] + [(0, 0, 0, 0)]
    png(os.path.join(RES, "icons", "brimvale-32.png"), 32, 32, [bytes(r) for r in icon], palette)
    pix = rgba(icon)
    for size in (64, 128, 256):
        write_rgba(os.path.join(RES, "icons", "brimvale-%d.png" % size),
                   scale_nearest(pix, size // 32))
    write_rgba(os.path.join(RES, "icons", "brimvale-48.png"), halve(scale_nearest(pix, 3)))
    write_rgba(os.path.join(RES, "icons", "brimvale-16.png"), halve(pix))
    write_rgba(os.path.join(RES, "linkcursor.png"), draw_cursor())
    for row in icon:
        print("".join(" " if c == CLEAR else "0123456789ABCDEF"[c] for c in row))


if __name__ == "__main__":
    main()
