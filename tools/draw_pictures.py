#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the eight 32 x 32 pictures and writes them as XPM text into resources/.

The committed XPM files are this script's output, so the artwork can be reviewed and redrawn
from code. Only the standard library is used.

    tools/draw_pictures.py                  # rewrite resources/*.xpm
    tools/draw_pictures.py --preview DIR    # also write each picture enlarged as DIR/<name>.png
"""

import argparse
import pathlib
import struct
import zlib

SIZE = 32

# The standard 16-colour palette; a pixel holds an index into it, or None for transparent.
PALETTE = [
    (0, 0, 0),
    (128, 0, 0),
    (0, 128, 0),
    (128, 128, 0),
    (0, 0, 128),
    (128, 0, 128),
    (0, 128, 128),
    (192, 192, 192),
    (128, 128, 128),
    (255, 0, 0),
    (0, 255, 0),
    (255, 255, 0),
    (0, 0, 255),
    (255, 0, 255),
    (0, 255, 255),
    (255, 255, 255),
]
BLACK, DARK_RED, LIGHT_GREY, DARK_GREY = 0, 1, 7, 8
RED, GREEN, YELLOW, BLUE, WHITE = 9, 10, 11, 12, 15
NAVY = 4


class Picture:
    def __init__(self, fill):
        self.px = [[fill] * SIZE for _ in range(SIZE)]

    def set(self, x, y, colour):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.px[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        """Fills the inclusive rectangle x0..x1, y0..y1."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, colour)

    def line(self, x0, y0, x1, y1, colour):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.set(x0, y0, colour)
            if (x0, y0) == (x1, y1):
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def rows(self, rows, x0, y0, colour):
        """Draws a small bitmap given as strings, '#' for a set pixel."""
        for dy, row in enumerate(rows):
            for dx, c in enumerate(row):
                if c == "#":
                    self.set(x0 + dx, y0 + dy, colour)


# --- The tile: black edge line, 2-pixel bevel, light grey face ---------------------------------


def tile(light, shade):
    """A 32 x 32 tile; `light` lies along the top and left, `shade` along the bottom and right.

    The two bevel colours meet on the diagonal x + y = 31 at the top-right and bottom-left
    corners, so the shade owns the diagonal itself.
    """
    pic = Picture(LIGHT_GREY)
    for y in range(SIZE):
        for x in range(SIZE):
            ring = min(x, y, SIZE - 1 - x, SIZE - 1 - y)
            if ring == 0:
                pic.set(x, y, BLACK)
            elif ring <= 2:
                pic.set(x, y, light if x + y < SIZE - 1 else shade)
    return pic


# The plus sign on the blank and aiming tiles: two overlapping arms.
PLUS_ARMS = ((12, 5, 19, 26), (5, 12, 26, 19))


def in_plus(x, y):
    return any(x0 <= x <= x1 and y0 <= y <= y1 for x0, y0, x1, y1 in PLUS_ARMS)


def plus_outline():
    """Pixels of the plus that touch (8-neighbourhood) a pixel outside it."""
    edge = set()
    for y in range(SIZE):
        for x in range(SIZE):
            if in_plus(x, y) and any(
                not in_plus(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)
            ):
                edge.add((x, y))
    return edge


def near(points, x, y, offsets):
    return any((x + dx, y + dy) in points for dx, dy in offsets)


UP_LEFT = ((-1, 0), (0, -1), (-1, -1))
DOWN_RIGHT = ((1, 0), (0, 1), (1, 1))


def blank():
    """The raised button with a plus engraved in it: a black groove with a white line one pixel
    below and to the right of it, which reads as a cut into the surface lit from the top left."""
    pic = tile(WHITE, DARK_GREY)
    edge = plus_outline()
    for y in range(SIZE):
        for x in range(SIZE):
            if (x, y) in edge:
                pic.set(x, y, BLACK)
            elif near(edge, x, y, UP_LEFT):
                pic.set(x, y, WHITE)
    return pic


FIRE = {
    10: ["###", "#..", "##.", "#..", "#.."],
    14: ["#", "#", "#", "#", "#"],
    16: ["##.", "#.#", "##.", "#.#", "#.#"],
    20: ["###", "#..", "##.", "#..", "###"],
}


def aim():
    """The pressed button: the bevel reversed and the plus standing out from the face, lit from
    the top left, with FIRE across its arm."""
    pic = tile(DARK_GREY, WHITE)
    edge = plus_outline()
    for y in range(SIZE):
        for x in range(SIZE):
            if (x, y) in edge:
                pic.set(x, y, BLACK)
            elif in_plus(x, y):
                continue
            # Where the two lines meet in a concave corner the shadow wins.
            elif near(edge, x, y, UP_LEFT):
                pic.set(x, y, DARK_GREY)
            elif near(edge, x, y, DOWN_RIGHT):
                pic.set(x, y, WHITE)
    for x0, rows in FIRE.items():
        pic.rows(rows, x0, 14, RED)
    return pic


# --- The depth charge ---------------------------------------------------------------------------


def depth_charge():
    pic = Picture(RED)
    # The drum on its side: rows 8..19, rounded black ends, a white gleam and a dark grey shade.
    pic.rect(4, 8, 26, 19, LIGHT_GREY)
    pic.rect(5, 10, 25, 10, WHITE)
    pic.rect(4, 17, 26, 19, DARK_GREY)
    for x in (3, 27):
        pic.rect(x, 8, x, 19, BLACK)
    for x in (2, 28):
        pic.rect(x, 9, x, 18, BLACK)
    # Hoops, lit on their left.
    for x in (10, 21):
        pic.rect(x, 8, x, 19, BLACK)
        pic.rect(x + 1, 8, x + 1, 19, DARK_GREY)
    # The cradle it rests in.
    pic.rect(3, 20, 27, 20, DARK_RED)
    for x in (4, 10, 19, 25):
        pic.rect(x, 21, x + 1, 22, DARK_RED)
    # The burst: rays fanning up from the middle of the drum, symmetric about x = 15.5.
    pic.rect(15, 3, 16, 16, YELLOW)
    pic.rect(14, 12, 17, 15, YELLOW)
    for top in (5, 9, 12):
        pic.line(15, 16, top, 3, YELLOW)
        pic.line(16, 16, SIZE - 1 - top, 3, YELLOW)
    return pic


# --- The ship letters ---------------------------------------------------------------------------

# Every letter fills the box x 7..24, y 3..28; shapes are given in box coordinates.
BOX_X, BOX_Y, BOX_W, BOX_H = 7, 3, 18, 26
STROKE = 5


def letter_m(x, y):
    if x < STROKE or x >= BOX_W - STROKE:
        return True
    if y > 15:
        return False
    d = (y * 6 + 7) // 15  # the inner diagonals meet at the bottom of the V, y = 15
    return d <= x < d + STROKE or d <= BOX_W - 1 - x < d + STROKE


def letter_f(x, y):
    return x < STROKE or y < STROKE or (11 <= y < 11 + STROKE and x < 14)


def letter_c(x, y):
    right, bottom = BOX_W - 1, BOX_H - 1
    # Rounded outer corners.
    if min(x + y, x + bottom - y, right - x + y, right - x + bottom - y) <= 2:
        return False
    # Rounded inner corners.
    if (x - STROKE) + (y - STROKE) <= 1 and x >= STROKE and y >= STROKE:
        return True
    if (x - STROKE) + (bottom - STROKE - y) <= 1 and x >= STROKE and y <= bottom - STROKE:
        return True
    if x < STROKE or y < STROKE or y > bottom - STROKE:
        return True
    # The ends of the arcs turn in, leaving the right side open.
    return x >= BOX_W - STROKE and (y <= 8 or y >= 17)


def letter_a(x, y):
    left = ((BOX_H - 1 - y) * 6 + 12) // 25  # left edge of the left leg; 6 at the apex, 0 below
    if left <= x < left + STROKE or left <= BOX_W - 1 - x < left + STROKE:
        return True
    return 15 <= y < 15 + STROKE and left <= x < BOX_W - left


def letter(shape):
    """A light grey letter standing out from red: each edge pixel is white or dark grey by which
    way the edge faces, taken from the pixels around it so that sloping strokes shade evenly."""
    inside = {
        (BOX_X + x, BOX_Y + y) for y in range(BOX_H) for x in range(BOX_W) if shape(x, y)
    }
    pic = Picture(RED)
    for x, y in inside:
        if all((x + dx, y + dy) in inside for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
            pic.set(x, y, LIGHT_GREY)
            continue
        nx = ny = 0
        for dy in range(-2, 3):
            for dx in range(-2, 3):
                if (x + dx, y + dy) not in inside:
                    nx, ny = nx + dx, ny + dy
        pic.set(x, y, WHITE if -nx - ny > 0 else DARK_GREY)
    return pic


# --- The program icon ---------------------------------------------------------------------------


def icon():
    pic = tile(WHITE, DARK_GREY)
    for x, y in ((0, 0), (SIZE - 1, 0), (0, SIZE - 1), (SIZE - 1, SIZE - 1)):
        pic.set(x, y, None)
    # Sea below the horizon, with a few darker wave marks.
    pic.rect(3, 17, 28, 28, BLUE)
    for x0, y0 in ((19, 18), (24, 19), (4, 20), (13, 26)):
        pic.rect(x0, y0, x0 + 2, y0, NAVY)
    # The warship on the horizon.
    pic.rect(6, 14, 25, 14, DARK_GREY)
    pic.rect(7, 15, 24, 15, BLACK)
    pic.rect(8, 16, 23, 16, BLACK)
    pic.rect(11, 12, 20, 13, DARK_GREY)
    pic.rect(13, 10, 16, 11, DARK_GREY)
    pic.rect(18, 10, 19, 11, BLACK)
    pic.rect(14, 7, 14, 9, BLACK)
    pic.rect(8, 13, 9, 13, BLACK)
    pic.line(6, 12, 8, 13, BLACK)
    pic.rect(22, 13, 23, 13, BLACK)
    pic.line(25, 12, 23, 13, BLACK)
    # The burst above it.
    for dx, dy in ((0, -3), (3, 0), (-3, 0), (2, -2), (-2, -2), (2, 2), (-2, 2), (0, 3)):
        pic.line(20, 6, 20 + dx, 6 + dy, RED)
    pic.rect(19, 5, 21, 7, RED)
    pic.set(20, 6, YELLOW)
    # The wake running down to the mine at the lower left.
    pic.line(11, 17, 6, 24, LIGHT_GREY)
    pic.line(12, 17, 7, 24, LIGHT_GREY)
    pic.rect(5, 24, 8, 27, BLACK)
    pic.rect(4, 25, 9, 26, BLACK)
    for x, y in ((6, 23), (7, 23), (3, 25), (10, 26), (6, 28), (7, 28)):
        pic.set(x, y, BLACK)
    # "BS" on the water.
    bs_b = ["###.", "#..#", "#..#", "###.", "#..#", "#..#", "###."]
    bs_s = [".###", "#...", "#...", ".##.", "...#", "...#", "###."]
    pic.rows(bs_b, 17, 21, GREEN)
    pic.rows(bs_s, 23, 21, GREEN)
    return pic


PICTURES = {
    "blank": blank,
    "aim": aim,
    "dc": depth_charge,
    "ms": lambda: letter(letter_m),
    "fr": lambda: letter(letter_f),
    "cr": lambda: letter(letter_c),
    "ac": lambda: letter(letter_a),
    "icon": icon,
}

# One character per colour: the palette index as a hexadecimal digit, a space for transparent.
CHARS = "0123456789abcdef"


def to_xpm(name, pic):
    used = sorted({c for row in pic.px for c in row}, key=lambda c: -1 if c is None else c)
    lines = [
        "/* XPM */",
        f"static const char* {name}_xpm[] = {{",
        f'"{SIZE} {SIZE} {len(used)} 1",',
    ]
    for c in used:
        if c is None:
            lines.append('"  c None",')
        else:
            r, g, b = PALETTE[c]
            lines.append(f'"{CHARS[c]} c #{r:02X}{g:02X}{b:02X}",')
    body = ['"' + "".join(" " if c is None else CHARS[c] for c in row) + '"' for row in pic.px]
    lines.append(",\n".join(body))
    lines.append("};")
    return "\n".join(lines) + "\n"


def to_png(pic, scale):
    """An enlarged RGBA PNG, for looking at a picture while drawing it."""
    raw = bytearray()
    for row in pic.px:
        line = bytearray()
        for c in row:
            rgba = (0, 0, 0, 0) if c is None else PALETTE[c] + (255,)
            line += bytes(rgba) * scale
        for _ in range(scale):
            raw += b"\0" + line

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    side = SIZE * scale
    header = struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0)
    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", header)
        + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
        + chunk(b"IEND", b"")
    )


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    root = pathlib.Path(__file__).resolve().parent.parent
    parser.add_argument("--out", type=pathlib.Path, default=root / "resources")
    parser.add_argument("--preview", type=pathlib.Path, help="also write enlarged PNGs here")
    parser.add_argument("--scale", type=int, default=12)
    args = parser.parse_args()
    for name, draw in PICTURES.items():
        pic = draw()
        (args.out / f"{name}.xpm").write_text(to_xpm(name, pic))
        if args.preview:
            args.preview.mkdir(parents=True, exist_ok=True)
            (args.preview / f"{name}.png").write_bytes(to_png(pic, args.scale))


if __name__ == "__main__":
    main()
