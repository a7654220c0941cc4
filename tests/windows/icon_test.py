#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The icon inside battleships.exe, read back from the program in the zip with icoutils
(wrestool takes the icon group out of the program's resources, icotool the images out of the
icon), must be the program icon: its 32 x 32 image equal to resources/icon.xpm pixel for pixel,
transparent where the picture is, and the other sizes Windows asks for must be there.

Usage: icon_test.py ZIP ICON_XPM
Exits with 77 (skipped) when the zip or icoutils is missing.
"""

import shutil
import struct
import subprocess
import sys
import tempfile
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path[:0] = [str(HERE), str(HERE.parent / "e2e")]
from e2e_support import xpm_pixels  # noqa: E402
from wine_support import skip, unpack  # noqa: E402

SIZES = {16, 32, 48, 256}
TRANSPARENT = (0, 0, 0, 0)


def fail(message):
    print(f"FAIL: {message}", flush=True)
    sys.exit(1)


def read_xpm(path):
    """Rows of RGBA tuples of an XPM picture, its transparent pixels (0, 0, 0, 0)."""
    return [[TRANSPARENT if p is None else p + (255,) for p in row] for row in xpm_pixels(path)]


def read_png(data):
    """Rows of RGBA tuples of an 8-bit RGB or RGBA PNG, not interlaced: what the icon holds."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail("the 32 px icon image is not a PNG")
    pos, chunks = 8, {}
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos : pos + 8])
        chunks.setdefault(kind, []).append(data[pos + 8 : pos + 8 + length])
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[b"IHDR"][0])
    if depth != 8 or colour not in (2, 6) or interlace:
        fail(f"PNG of depth {depth}, colour type {colour}, interlace {interlace}: not expected")
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(b"".join(chunks[b"IDAT"]))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1 : (y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc
                                      else corner)) & 255
        rows.append([tuple(line[x * channels : x * channels + channels]) + ((255,) if channels == 3
                                                                            else ())
                     for x in range(width)])
        previous = line
    return rows


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    zip_path, xpm = sys.argv[1], Path(sys.argv[2])
    if not Path(zip_path).is_file():
        skip(f"no Windows build at {zip_path} (tools/windows-build makes it)")
    for tool in ("wrestool", "icotool"):
        if shutil.which(tool) is None:
            skip(f"{tool} is missing (Debian's icoutils; tools/windows-build installs it)")

    with tempfile.TemporaryDirectory(prefix="battleships-icon-") as work:
        work = Path(work)
        exe = unpack(zip_path, work / "unpacked") / "battleships.exe"
        ico = work / "battleships.ico"
        # Type 14 is the icon group: the directory Explorer reads, with its images.
        subprocess.run(["wrestool", "--extract", "--type=14", f"--output={ico}", str(exe)],
                       check=True)
        if not ico.is_file() or ico.stat().st_size == 0:
            fail(f"{exe.name} carries no icon")
        out = work / "images"
        out.mkdir()
        # All of them: icotool's --width/--index filters pick wrong among PNG images.
        subprocess.run(["icotool", "--extract", f"--output={out}", str(ico)], check=True)
        images = {}
        for image in sorted(out.iterdir()):
            rows = read_png(image.read_bytes())
            images.setdefault((len(rows[0]), len(rows)), rows)
        if set(images) != {(size, size) for size in SIZES}:
            fail(f"the icon holds the images {sorted(images)}, not {sorted(SIZES)} px squares")
        got = images[(32, 32)]

    want = read_xpm(xpm)
    # A transparent pixel's colour does not count, only that it is transparent.
    differences = [(x, y, got[y][x], want[y][x]) for y in range(32) for x in range(32)
                   if got[y][x] != want[y][x] and (got[y][x][3], want[y][x][3]) != (0, 0)]
    for x, y, g, w in differences[:10]:
        print(f"pixel {x},{y}: icon {g}, picture {w}")
    if differences:
        fail(f"{len(differences)} of 1024 pixels differ from {xpm.name}")
    transparent = sum(1 for row in want for pixel in row if pixel[3] == 0)
    print(f"ok - the icon in {exe.name} holds {sorted(SIZES)} px; its 32 px image equals "
          f"{xpm.name} in all 1024 pixels ({transparent} transparent)")


if __name__ == "__main__":
    main()
