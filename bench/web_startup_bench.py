#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The game's page against a bare Qt Widgets window's page, both built the same way for the
browser (emscripten, asyncify, -Os; web/CMakeLists.txt): what a visitor downloads, gzipped, and
the time from the navigation to the main window's first frame in headless Chromium.

The programs are the desktop start-up bench's, built for the browser: battleships-probe (the
game's own start-up with a report of its first frame) and bare-window (a QMainWindow with the
game's menus). Each prints "first-frame" once its window's first frame has been drawn; the time
is that console line's time stamp less the document's time origin, both the browser's clock.
Every run starts a fresh browser on an empty profile, so nothing comes from a cache. The
transfer sizes are those of the files each page loads (index.html, the .js and the .wasm),
gzip -9, as a server that compresses would send them; for the game, those of the page that
tools/web-build makes.

  python3 bench/web_startup_bench.py --build-dir build/web-build --page build/web --runs 10

(/usr/bin/python3: python3-websocket is a Debian package.) It builds the two bench pages in the
given CMake tree of tools/web-build first.
"""

import argparse
import gzip
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "web"))

from browser import Browser, Server  # noqa: E402
from e2e_support import Processes  # noqa: E402

PROGRAMS = ("battleships-probe", "bare-window")


def transfer_size(page, program):
    files = [page / "index.html", page / f"{program}.js", page / f"{program}.wasm"]
    return sum(len(gzip.compress(f.read_bytes(), 9)) for f in files)


def first_frame_ms(page, timeout=60):
    """One cold start: a fresh browser, the page navigated to, the first-frame line awaited."""
    with tempfile.TemporaryDirectory(prefix="battleships-web-bench-") as work:
        processes = Processes()
        server = Server(page)
        try:  # the browser is stopped before its profile goes
            browser = Browser(processes, Path(work))
            browser.navigate(server.url + "index.html")
            deadline = time.monotonic() + timeout
            while True:
                lines = [(t, text) for t, text in browser.console if text.startswith("first-frame")]
                if lines:
                    origin = browser.evaluate("performance.timeOrigin")
                    return lines[0][0] - origin
                if time.monotonic() > deadline:
                    raise RuntimeError(f"no first frame from {page} in {timeout} s: "
                                       + "; ".join(t for _, t in browser.console[-5:]))
                browser.pump(0.05)
        finally:
            server.stop()
            processes.stop_all()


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

    sizes = {"game page": transfer_size(args.page, "battleships"),
             "bare-window": transfer_size(pages["bare-window"], "bare-window")}
    times = {p: [] for p in PROGRAMS}
    first_frame_ms(pages["bare-window"])  # warms the machine's file cache, not the browser's
    for _ in range(args.runs):
        for program in PROGRAMS:  # alternately, so that a busy spell hits both alike
            times[program].append(first_frame_ms(pages[program]))

    print(f"transfer, gzip -9: game page {sizes['game page'] / 1024:.0f} KiB, bare window "
          f"{sizes['bare-window'] / 1024:.0f} KiB, ratio {sizes['game page'] / sizes['bare-window']:.3f}")
    medians = {p: statistics.median(v) for p, v in times.items()}
    for program in PROGRAMS:
        values = sorted(times[program])
        print(f"first frame, {program}: median {medians[program]:.0f} ms "
              f"(min {values[0]:.0f}, max {values[-1]:.0f}, {len(values)} runs)")
    print(f"first frame ratio game/bare: "
          f"{medians['battleships-probe'] / medians['bare-window']:.3f}")


if __name__ == "__main__":
    main()
