#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The game's page against a bare Qt Widgets window's page, both built the same way for the
browser (emscripten, the Qt of tools/web-qt, asyncify, -Oz; web/CMakeLists.txt): what a visitor
downloads, gzip and brotli, and the time from the navigation to the main window's first draw in
headless Chromium on a line of 10 Mbit/s.

The programs are the desktop start-up bench's, built for the browser: battleships-probe (the
game's own start-up with a report of its first frame) and bare-window (a QMainWindow with the
game's menus, at the game window's size and place). Each page is served by tools/web-serve with
its precompressed copies, to a browser whose network DevTools throttles to 10 Mbit/s down
(Network.emulateNetworkConditions); every run starts a fresh browser on an empty profile, so
nothing comes from a cache. Two times a run, both from the document's time origin on the
browser's clock:
  - first draw: the first frame the browser composites (Page.startScreencast) in which the
    page's canvas shows the window's client area at its place (the game's blue; the bare
    window's grey), the time stamp the browser gives that frame;
  - first-frame line: the program's own "first-frame" console line, written when its first
    paint has returned to the event loop, which comes before the browser draws it.
The transfer sizes are those of the files each page loads (index.html, the .js and the .wasm)
as their .gz and .br copies beside them (web/make_page.py: gzip -9, brotli -q 11).

  /usr/bin/python3 bench/web_startup_bench.py --build-dir build/web-build --page build/web --runs 10

(/usr/bin/python3: python3-websocket is a Debian package.) It builds the two bench pages in the
given CMake tree of tools/web-build first.
"""

import argparse
import base64
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "web"))

from browser import Browser, WebServe  # noqa: E402
from e2e_support import BLUE, CLIENT_X, CLIENT_Y, Processes, Shot  # noqa: E402

PROGRAMS = ("battleships-probe", "bare-window")
# Where each window's client area shows first, and in what colour: a point inside its top-left
# corner, clear of any text and far enough from the frame for JPEG's blocks. The bare window's
# is the Fusion style's window grey.
PROBE = (CLIENT_X + 12, CLIENT_Y + 12)
CLIENT_COLOUR = {"battleships-probe": BLUE, "bare-window": (239, 239, 239)}
MBIT_S = 10
LINE = dict(offline=False, latency=20, downloadThroughput=MBIT_S * 1e6 / 8,
            uploadThroughput=MBIT_S * 1e6 / 8)


def transfer_size(page, program, encoding):
    files = [page / "index.html", page / f"{program}.js", page / f"{program}.wasm"]
    return sum((page / f"{f.name}.{encoding}").stat().st_size for f in files)


def decode(frame):
    jpeg = base64.b64decode(frame["data"])
    ppm = subprocess.run(["convert", "jpeg:-", "-depth", "8", "ppm:-"], input=jpeg,
                         capture_output=True, check=True, timeout=20).stdout
    return Shot(ppm)


def shows_client(frame, colour):
    # Within JPEG's error of the colour; the page's black and its text are far from both.
    return all(abs(a - b) <= 40 for a, b in zip(decode(frame).pixel(*PROBE), colour))


def cold_start(page, program, timeout=90):
    """One cold start on the throttled line: (first draw, first-frame line) in ms."""
    with tempfile.TemporaryDirectory(prefix="battleships-web-bench-") as work:
        processes = Processes()
        server = WebServe(page)
        try:  # the browser is stopped before its profile goes
            browser = Browser(processes, Path(work))
            browser.send("Network.enable")
            browser.send("Network.emulateNetworkConditions", **LINE)
            # JPEG: a PNG a frame costs the browser more time than the page's own start-up.
            browser.send("Page.startScreencast", format="jpeg", quality=90, maxWidth=browser.width,
                         maxHeight=browser.height, everyNthFrame=1)
            browser.send("Page.navigate", url=server.url + "index.html")
            frames = []
            deadline = time.monotonic() + timeout
            line_at = None
            while line_at is None or time.monotonic() < line_at + 1.5:
                if time.monotonic() > deadline:
                    raise RuntimeError(f"no first frame from {page} in {timeout} s: "
                                       + "; ".join(t for _, t in browser.console[-5:]))
                browser.pump(0.02)
                pending, browser.events = browser.events, []
                for event in pending:
                    if event["method"] == "Page.screencastFrame":
                        params = event["params"]
                        browser.send("Page.screencastFrameAck", sessionId=params["sessionId"])
                        frames.append(params)
                if line_at is None and any(t.startswith("first-frame") for _, t in browser.console):
                    line_at = time.monotonic()
            origin = browser.evaluate("performance.timeOrigin")
            line = next(t for t, text in browser.console if text.startswith("first-frame"))
            browser.send("Page.stopScreencast")
        finally:
            server.stop()
            processes.stop_all()
    # The first frame that shows the client area. The program paints before the browser draws,
    # and ends soon after (the page then hides the canvas): the frames from a little before its
    # line on, one by one.
    colour = CLIENT_COLOUR[program]
    for frame in frames:
        if frame["metadata"]["timestamp"] * 1000 >= line - 500 and shows_client(frame, colour):
            return frame["metadata"]["timestamp"] * 1000 - origin, line - origin
    last = decode(frames[-1]).pixel(*PROBE) if frames else None
    raise RuntimeError(f"{program}: none of {len(frames)} frames showed {colour} at {PROBE}"
                       f" (the last: {last})")


def spread(values):
    values = sorted(values)
    return f"median {statistics.median(values):.0f} (min {values[0]:.0f}, max {values[-1]:.0f})"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build-dir", type=Path, default=Path("build/web-build"))
    parser.add_argument("--page", type=Path, default=Path("build/web"),
                        help="the game's page, for its transfer size")
    parser.add_argument("--runs", type=int, default=10)
    args = parser.parse_args()

    # As tools/web-build builds: Debian's Node modules for emscripten's link step, Debian's
    # Python for the em* scripts, the SDK stand-in for Qt's toolchain file.
    tools = Path(__file__).resolve().parent.parent / "tools"
    emsdk = subprocess.run([str(tools / "web-qt"), "--emsdk"], check=True, capture_output=True,
                           text=True).stdout.strip()
    env = dict(os.environ, NODE_PATH="/usr/share/nodejs", EMSDK_PYTHON="/usr/bin/python3",
               EMSDK=emsdk)
    subprocess.run(["cmake", "--build", str(args.build_dir), "--target",
                    *(f"{p}-page" for p in PROGRAMS)], check=True, stdout=subprocess.DEVNULL,
                   env=env)
    pages = {p: args.build_dir / "bench-pages" / p for p in PROGRAMS}

    for encoding, name in (("gz", "gzip -9"), ("br", "brotli -q 11")):
        game = transfer_size(args.page, "battleships", encoding)
        bare = transfer_size(pages["bare-window"], "bare-window", encoding)
        print(f"transfer, {name}: game page {game / 1e6:.2f} MB ({game / 1024:.0f} KiB), "
              f"bare window {bare / 1e6:.2f} MB, ratio {game / bare:.3f}", flush=True)

    draws = {p: [] for p in PROGRAMS}
    lines = {p: [] for p in PROGRAMS}
    cold_start(pages["bare-window"], "bare-window")  # warms the machine's file cache only
    for _ in range(args.runs):
        for program in PROGRAMS:  # alternately, so that a busy spell hits both alike
            draw, line = cold_start(pages[program], program)
            draws[program].append(draw)
            lines[program].append(line)

    print(f"at {MBIT_S} Mbit/s, {args.runs} runs each, ms from the navigation:")
    for program in PROGRAMS:
        print(f"  {program}: first draw {spread(draws[program])}; "
              f"first-frame line {spread(lines[program])}")
    for what, times in (("first draw", draws), ("first-frame line", lines)):
        ratios = [g / b for g, b in zip(times["battleships-probe"], times["bare-window"])]
        print(f"ratio game/bare by the {what}: "
              f"{statistics.median(times['battleships-probe']) / statistics.median(times['bare-window']):.3f}"
              f" (run by run {min(ratios):.3f}-{max(ratios):.3f})")


if __name__ == "__main__":
    main()
