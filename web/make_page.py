#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Puts a page together from a linked program: index.html with the sizes of the files it loads
(its progress bar counts the bytes as they come, whatever encoding the server sends them in),
the web app manifest with icons drawn from the game's XPM icon, the service worker that keeps
the files for play without a connection, each named with a version made from the files'
contents, and beside each text file its .gz and .br, which a server that honours them sends
instead (tools/web-serve).

  make_page.py --template web/index.html.in --program-dir DIR --program NAME --title TITLE
               --icon resources/icon.xpm --sw web/sw.js.in --out PAGE_DIR [--wasm-opt PATH]
"""

import argparse
import gzip
import hashlib
import json
import re
import shutil
import struct
import subprocess
import sys
import zlib
from pathlib import Path

ICON_SIZES = (32, 192, 512)  # the tab's icon, and the two that browsers ask of an installed app
COMPRESSED = (".html", ".js", ".wasm", ".webmanifest")


def read_xpm(path):
    """The pixels of an XPM picture (one character a pixel), as rows of RGBA tuples."""
    strings = re.findall(r'"((?:[^"\\]|\\.)*)"', Path(path).read_text())
    width, height, colours, per_pixel = (int(v) for v in strings[0].split()[:4])
    palette = {}
    for line in strings[1:1 + colours]:
        key, rest = line[:per_pixel], line[per_pixel:].split()
        value = rest[rest.index("c") + 1]
        if value.lower() == "none":
            palette[key] = (0, 0, 0, 0)
        else:
            rgb = int(value.lstrip("#"), 16)
            palette[key] = (rgb >> 16 & 255, rgb >> 8 & 255, rgb & 255, 255)
    rows = strings[1 + colours:1 + colours + height]
    return [[palette[row[x * per_pixel:(x + 1) * per_pixel]] for x in range(width)]
            for row in rows]


def png(pixels, size):
    """A square RGBA PNG of the picture enlarged to size, each source pixel a square block
    (the icon is pixel art: smoothing would blur it)."""
    source = len(pixels)
    raw = bytearray()
    for y in range(size):
        raw.append(0)
        row = pixels[y * source // size]
        for x in range(size):
            raw.extend(row[x * source // size])

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def fill(template, values):
    text = Path(template).read_text()
    for key, value in values.items():
        text = text.replace(f"@{key}@", str(value))
    left = re.findall(r"@BATTLESHIPS_[A-Z_]+@", text)
    if left:
        sys.exit(f"make_page.py: {template} names {', '.join(sorted(set(left)))}, not given")
    return text


def compress(path):
    data = path.read_bytes()
    # No name and no time in the header: the same file gives the same .gz.
    with open(f"{path}.gz", "wb") as out, gzip.GzipFile(fileobj=out, mode="wb", compresslevel=9,
                                                        filename="", mtime=0) as packed:
        packed.write(data)
    subprocess.run(["brotli", "--quality=11", "--force", f"--output={path}.br", str(path)],
                   check=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    for name in ("template", "program-dir", "program", "title", "icon", "sw", "out"):
        parser.add_argument(f"--{name}", required=True)
    parser.add_argument("--wasm-opt", help="binaryen's wasm-opt, to run -Oz over the program once "
                        "more on its way into the page")
    args = parser.parse_args()

    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    program = args.program
    for suffix in (".js", ".wasm"):
        source = Path(args.program_dir) / f"{program}{suffix}"
        if source.resolve() == (out / source.name).resolve():  # a page made again in place
            continue
        if suffix == ".wasm" and args.wasm_opt:
            subprocess.run([args.wasm_opt, "-Oz", str(source), "-o", str(out / source.name)],
                           check=True)
        else:
            shutil.copyfile(source, out / source.name)

    pixels = read_xpm(args.icon)
    icons = {size: png(pixels, size) for size in ICON_SIZES}
    for size, data in icons.items():
        (out / f"icon-{size}.png").write_bytes(data)
    manifest = {
        "name": args.title,
        "short_name": args.title.split()[0],
        "start_url": "./",
        "scope": "./",
        "display": "standalone",
        "background_color": "#000000",
        "icons": [{"src": f"icon-{size}.png", "sizes": f"{size}x{size}", "type": "image/png"}
                  for size in ICON_SIZES if size > 32],
    }
    (out / "manifest.webmanifest").write_text(json.dumps(manifest, indent=2) + "\n")

    # The version: the files the page is made of, and what makes the page itself.
    digest = hashlib.sha256()
    for part in [out / f"{program}.js", out / f"{program}.wasm", out / "manifest.webmanifest",
                 Path(args.template), Path(args.sw)] + [out / f"icon-{s}.png" for s in ICON_SIZES]:
        digest.update(part.read_bytes())
    version = digest.hexdigest()[:16]

    values = {
        "BATTLESHIPS_WEB_TITLE": args.title,
        "BATTLESHIPS_WEB_PROGRAM": program,
        "BATTLESHIPS_WEB_VERSION": version,
        "BATTLESHIPS_WEB_JS_SIZE": (out / f"{program}.js").stat().st_size,
        "BATTLESHIPS_WEB_WASM_SIZE": (out / f"{program}.wasm").stat().st_size,
    }
    (out / "index.html").write_text(fill(args.template, values))
    # What the worker keeps: the page under both its names and what it loads, by the names the
    # page asks for (the program's files carry the version, so a new page never gets old ones).
    values["BATTLESHIPS_WEB_FILES"] = json.dumps(
        ["./", "index.html", f"{program}.js?v={version}", f"{program}.wasm?v={version}",
         "manifest.webmanifest"] + [f"icon-{s}.png" for s in ICON_SIZES])
    (out / "sw.js").write_text(fill(args.sw, values))

    for path in sorted(out.iterdir()):
        if path.suffix in COMPRESSED:
            compress(path)


if __name__ == "__main__":
    main()
