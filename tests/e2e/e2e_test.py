#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end test of the battleships executable.

Runs the real program on a private Xvfb server, drives it with xdotool (keys, pointer presses
and releases) and judges what it shows from screenshots taken with ImageMagick's `import`.
Whatever the random fleet is, the checks hold: the board is played cell by cell until a result
window appears, and the fleet is then counted on the revealed board.

Usage: e2e_test.py PATH_TO_BATTLESHIPS
Screenshots of each step go to $E2E_SHOTS_DIR if it is set (kept), else to a temporary
directory that is removed at the end.
"""

import itertools
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib
from pathlib import Path

RESOURCES = Path(__file__).resolve().parent.parent.parent / "resources"

# Geometry in pixels (15 twips each).
CLIENT_X, CLIENT_Y, CLIENT_W, CLIENT_H = 161, 100, 326, 330
TILE_SIZE = 34  # 512 twips, with a 1 px border around the 32 x 32 picture
SCORES_RECT = (3, 181, 150, 136)
RESULT_RECT = (216, 187, 221, 112)
CONFIG_RECT = (219, 130, 214, 289)
# The title labels, in client coordinates: left, top, width, height.
LABEL_RECTS = {"title": (16, 80, 289, 65), "prompt": (50, 200, 241, 65)}
# The depth-charge box of the configuration dialog: the frame at 360,360 twips, the box at
# 1680,2520 inside it, 615 x 315 twips; this point lies in its edit field, left of the arrow.
DEPTH_CHARGE_EDIT = (CONFIG_RECT[0] + (360 + 1680) // 15 + 8,
                     CONFIG_RECT[1] + (360 + 2520) // 15 + 10)

BLUE = (0, 0, 255)
RED = (255, 0, 0)
BLACK = (0, 0, 0)

PIECES = ("dc", "ms", "fr", "cr", "ac")
FIRED_LOOKS = ("water",) + PIECES
SHIP_CELLS = {"ms": 4 * 2, "fr": 3 * 3, "cr": 2 * 4, "ac": 1 * 5}  # the default fleet
HITS_NEEDED = sum(SHIP_CELLS.values())

RESULT_NAMES = "^Bad luck$|^Congratulations$"
DISMISS_KEY = {"Bad luck": "alt+n", "Congratulations": "alt+h"}

STEP_TIMEOUT = 5.0
OVERALL_TIMEOUT = 150  # seconds; below the ctest TIMEOUT so that the cleanup still runs


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def log(message):
    print(message, flush=True)


# --- Pictures -----------------------------------------------------------------------------


def read_xpm(path):
    """The pixels of a one-character-per-pixel XPM file, as rows of RGB bytes."""
    strings = re.findall(r'"([^"]*)"', path.read_text())
    width, height, colours, cpp = (int(v) for v in strings[0].split()[:4])
    assert cpp == 1, path
    palette = {}
    for entry in strings[1 : 1 + colours]:
        key, rest = entry[0], entry[1:].split()
        value = rest[rest.index("c") + 1]
        palette[key] = bytes.fromhex(value.lstrip("#"))
    rows = strings[1 + colours : 1 + colours + height]
    assert len(rows) == height and all(len(r) == width for r in rows), path
    return [b"".join(palette[ch] for ch in row) for row in rows]


def tile_looks():
    looks = {name: read_xpm(RESOURCES / f"{name}.xpm") for name in ("blank", "aim") + PIECES}
    looks["water"] = [bytes(BLUE) * 32] * 32
    return looks


class Shot:
    """One screenshot: 8-bit RGB pixels of the whole screen."""

    def __init__(self, ppm):
        match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", ppm)
        if not match or match.group(3) != b"255":
            raise Failure("import did not give an 8-bit PPM image")
        self.width, self.height = int(match.group(1)), int(match.group(2))
        self.data = ppm[match.end() : match.end() + self.width * self.height * 3]

    def pixel(self, x, y):
        offset = (y * self.width + x) * 3
        return tuple(self.data[offset : offset + 3])

    def row(self, x, y, width):
        offset = (y * self.width + x) * 3
        return self.data[offset : offset + width * 3]

    def crop(self, rect):
        x, y, w, h = rect
        return b"".join(self.row(x, y + dy, w) for dy in range(h))

    def png(self):
        raw = b"".join(b"\0" + self.row(0, y, self.width) for y in range(self.height))

        def chunk(kind, body):
            crc = zlib.crc32(kind + body)
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", crc)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)  # 8-bit RGB
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(raw, 1)) + chunk(b"IEND", b""))


# --- The board ----------------------------------------------------------------------------

CELLS = range(10, 110)


def column_left(column):
    return (489 * (column - 1) * 2 + 15) // 30  # 489 twips per column, rounded to pixels


def row_top(row):
    return 33 * (row - 1)  # 495 twips per row


def tile_geometry(cell):
    """Screen position of the tile's top-left corner and the size of the part of its picture
    that is not covered by the neighbours created after it (or cut off by the client edge)."""
    column, row = cell // 10, cell % 10 + 1
    left, top = column_left(column), row_top(row)
    right_limit = column_left(column + 1) if column < 10 else CLIENT_W + 1
    bottom_limit = row_top(row + 1) if row < 10 else CLIENT_H + 1
    visible_w = min(32, right_limit - left - 1)
    visible_h = min(32, bottom_limit - top - 1)
    return CLIENT_X + left, CLIENT_Y + top, visible_w, visible_h


def tile_centre(cell):
    x, y, _, _ = tile_geometry(cell)
    return x + TILE_SIZE // 2, y + TILE_SIZE // 2


class Board:
    def __init__(self):
        self.looks = tile_looks()

    def classify(self, shot, cell):
        """The look whose picture fills the tile exactly, with the black border, or None."""
        x, y, w, h = tile_geometry(cell)
        black_row = bytes(BLACK) * (w + 1)
        if shot.row(x, y, w + 1) != black_row:
            return None
        if any(shot.pixel(x, y + 1 + dy) != BLACK for dy in range(h)):
            return None
        for name, picture in self.looks.items():
            if all(shot.row(x + 1, y + 1 + dy, w) == picture[dy][: w * 3] for dy in range(h)):
                return name
        return None

    def all_tiles(self, shot):
        return {cell: self.classify(shot, cell) for cell in CELLS}


def describe_board(tiles):
    """A 10 x 10 text picture of the tiles, for failure messages."""
    code = {"blank": ".", "aim": "+", "water": "~", "dc": "D", "ms": "M", "fr": "F", "cr": "C",
            "ac": "A", None: "?"}
    return "\n".join(" ".join(code[tiles[c * 10 + r]] for c in range(1, 11)) for r in range(10))


# --- Processes ----------------------------------------------------------------------------


def die_with_parent():
    # Linux: if this script is killed (for instance by a test timeout), its children follow.
    try:
        import ctypes

        ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG
    except (OSError, AttributeError):
        pass


def stop(process, name):
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        log(f"# {name} did not stop on SIGTERM; killing it")
        process.kill()
        process.wait()


def start_xvfb():
    """Starts Xvfb on a display number of its own choosing; returns the process and display."""
    read_end, write_end = os.pipe()
    process = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "640x480x24", "-dpi", "96", "-br",
         "-nolisten", "tcp", "-noreset"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
        preexec_fn=die_with_parent)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + 10
    with os.fdopen(read_end, "rb", buffering=0) as pipe:
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline or process.poll() is not None:
                stop(process, "Xvfb")
                error = process.stderr.read().decode(errors="replace")
                raise Failure("Xvfb did not start: " + error)
            chunk = pipe.read(16)
            if not chunk:
                time.sleep(0.02)
            number += chunk
    return process, ":" + number.decode().strip()


class Session:
    """The X server, the program under test and the tools that drive and watch it."""

    def __init__(self, program, display, shots_dir, runtime_dir):
        self.shots_dir = shots_dir
        self.shot_count = 0
        self.last_shot = None
        self.env = dict(os.environ, DISPLAY=display)
        self.env.pop("XAUTHORITY", None)
        app_env = dict(self.env, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=str(runtime_dir))
        # Pixel sizes are checked exactly, so no scaling may come from the caller's session.
        for name in ("QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                     "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI", "QT_STYLE_OVERRIDE"):
            app_env.pop(name, None)
        self.app_log = open(shots_dir / "battleships.log", "wb")
        self.app = subprocess.Popen([program], env=app_env, stdout=self.app_log,
                                    stderr=subprocess.STDOUT, preexec_fn=die_with_parent)

    def close(self):
        stop(self.app, "battleships")
        self.app_log.close()

    def run(self, *args):
        result = subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=20)
        return result.returncode, result.stdout

    def xdotool(self, *args):
        code, out = self.run("xdotool", *args)
        check(code == 0, f"xdotool {' '.join(args)} failed")
        return out

    def alive(self):
        check(self.app.poll() is None, f"the program has ended (exit code {self.app.poll()})")

    def windows(self, pattern, key="--name"):
        code, out = self.run("xdotool", "search", "--onlyvisible", key, pattern)
        return [int(w) for w in out.split()] if code == 0 else []

    def window_name(self, window):
        return self.xdotool("getwindowname", str(window)).strip()

    def geometry(self, window):
        out = self.xdotool("getwindowgeometry", "--shell", str(window))
        values = dict(line.split("=", 1) for line in out.split())
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def focused(self):
        code, out = self.run("xdotool", "getwindowfocus")
        return int(out) if code == 0 and out.strip().isdigit() else None

    def screenshot(self):
        result = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env,
                                capture_output=True, timeout=20)
        check(result.returncode == 0, "import failed: " + result.stderr.decode(errors="replace"))
        self.last_shot = Shot(result.stdout)
        return self.last_shot

    def save(self, shot, name):
        self.shot_count += 1
        (self.shots_dir / f"{self.shot_count:02d}-{name}.png").write_bytes(shot.png())

    def wait_for(self, what, condition, timeout=STEP_TIMEOUT):
        """Polls condition() until it gives a true value, which is returned."""
        deadline = time.monotonic() + timeout
        while True:
            self.alive()
            value = condition()
            if value:
                return value
            if time.monotonic() > deadline:
                raise Failure(f"timed out after {timeout} s waiting for {what}; windows on screen: "
                              + ", ".join(repr(self.window_name(w)) for w in self.windows(".")))
            time.sleep(0.01)

    def wait_for_screen(self, what, predicate, timeout=STEP_TIMEOUT):
        """Takes screenshots until one satisfies predicate(shot); returns that one."""

        def matching():
            shot = self.screenshot()
            return shot if predicate(shot) else None

        return self.wait_for(what, matching, timeout)

    def wait_for_window(self, pattern):
        windows = self.wait_for(f"a visible window named {pattern}", lambda: self.windows(pattern))
        check(len(windows) == 1, f"{len(windows)} windows named {pattern}")
        return windows[0]

    def wait_until_gone(self, pattern):
        self.wait_for(f"the window {pattern} to go", lambda: not self.windows(pattern))


# --- The checks ---------------------------------------------------------------------------


def check_window_rect(session, window, rect, what):
    got = session.geometry(window)
    check(got == rect, f"{what}: expected client {rect[2]}x{rect[3]} at {rect[0]},{rect[1]}, "
                       f"got {got[2]}x{got[3]} at {got[0]},{got[1]}")


def check_start_screen(shot):
    """Red title labels on blue, centred in their rectangles; nothing but blue outside them."""
    reds = {name: [] for name in LABEL_RECTS}
    for y in range(CLIENT_H):
        for x in range(CLIENT_W):
            colour = shot.pixel(CLIENT_X + x, CLIENT_Y + y)
            inside = [name for name, (lx, ly, lw, lh) in LABEL_RECTS.items()
                      if lx <= x < lx + lw and ly <= y < ly + lh]
            if not inside:
                check(colour == BLUE, f"client pixel {x},{y} outside the labels is {colour}")
                continue
            # Text smoothing blends red into blue; it can bring no green.
            check(colour[1] == 0, f"client pixel {x},{y} in label {inside[0]} is {colour}")
            if colour == RED:
                reds[inside[0]].append((x, y))
    for name, points in reds.items():
        lx, _, lw, _ = LABEL_RECTS[name]
        check(len(points) > 100, f"label {name}: only {len(points)} red pixels")
        left = min(x for x, _ in points) - lx
        right = lx + lw - 1 - max(x for x, _ in points)
        check(abs(left - right) <= 4, f"label {name}: text not centred (margins {left}, {right})")


def check_menu_bar(session, main):
    x, y, w, h = session.geometry(main)
    menu_height = CLIENT_Y - y
    check((x, w) == (CLIENT_X, CLIENT_W) and y + h == CLIENT_Y + CLIENT_H,
          f"main window {w}x{h} at {x},{y} does not end at the client area 326x330 at 161,100")
    check(15 <= menu_height <= 30, f"menu bar {menu_height} px high")


def check_scorecard(session):
    """The scorecard at its place, drawn; returns its pixels."""
    scores = session.wait_for_window("^Scorecard$")
    check_window_rect(session, scores, SCORES_RECT, "Scorecard")
    x, y, w, h = SCORES_RECT

    def drawn(shot):
        dark = sum(1 for dy in range(h) for dx in range(w) if max(shot.pixel(x + dx, y + dy)) < 96)
        return shot.pixel(x, y) not in (BLACK, BLUE) and dark > 100

    shot = session.wait_for_screen("the scorecard with its text", drawn)
    check(shot.pixel(x - 1, y - 1) == BLACK and shot.pixel(x + w, y + h) == BLACK,
          "the screen around the scorecard is not bare")
    return shot.crop(SCORES_RECT)


def new_game(session, board, name):
    session.xdotool("key", "F2")
    shot = session.wait_for_screen("every tile blank after F2",
                                   lambda s: all(v == "blank" for v in board.all_tiles(s).values()))
    session.save(shot, name)
    return shot


def result_window(session):
    windows = session.windows(RESULT_NAMES)
    return windows[0] if windows else None


def fire(session, cells):
    """Presses and releases the pointer over each cell in turn, in one xdotool run."""
    args = []
    for cell in cells:
        x, y = tile_centre(cell)
        args += ["mousemove", str(x), str(y), "mousedown", "1", "mouseup", "1"]
    session.xdotool(*args)


def play_until_result(session, board, game, depth_charges):
    """Fires at every cell in order until a result window appears. Returns the window, its
    name, and the look each fired cell took.

    A shot that may end the game is fired on its own: once a result window is up, it takes the
    pointer's presses. Without depth charges only the last hit needed can end it, so the shots
    before it may go in one run."""
    fired = {}
    hits = 0
    cells = list(CELLS)
    while cells:
        if cells[0] % 10 == 0:
            # The first tile of each column is held down to see the aiming picture.
            cell = cells[0]
            x, y = tile_centre(cell)
            session.xdotool("mousemove", str(x), str(y), "mousedown", "1")
            shot = session.wait_for_screen(f"{game}: the aiming picture on cell {cell}",
                                           lambda s: board.classify(s, cell) == "aim")
            if cell == 10:
                session.save(shot, f"{game}-aim-cell-10")
            session.xdotool("mouseup", "1")
            batch = [cell]
        else:
            harmless = 1 if depth_charges else max(1, HITS_NEEDED - 1 - hits)
            batch = cells[:1] + list(itertools.takewhile(lambda c: c % 10 != 0, cells[1:harmless]))
            fire(session, batch)
        del cells[: len(batch)]

        def landed():
            shot = session.screenshot()
            looks = [board.classify(shot, c) for c in batch]
            if all(look in FIRED_LOOKS for look in looks):
                return looks
            # The result window may hide the last tile.
            if all(look in FIRED_LOOKS for look in looks[:-1]) and result_window(session):
                return looks[:-1] + ["hidden"]
            return None

        # A result window that came up after an earlier shot would block these.
        looks = session.wait_for(f"{game}: cells {batch[0]}..{batch[-1]} to show what they held",
                                 landed)
        for cell, look in zip(batch, looks):
            fired[cell] = look
            if look in SHIP_CELLS:
                hits += 1
            check(cell == batch[-1] or not game_over(look, hits),
                  f"{game}: shots after cell {cell} ({look}, {hits} hits) still landed")
        if not game_over(looks[-1], hits):
            # The window is mapped before the tile is drawn, so none may be up now.
            check(result_window(session) is None,
                  f"{game}: a result window came up after cell {batch[-1]} ({looks[-1]}, "
                  f"{hits} hits)")
        else:
            window = session.wait_for_window(RESULT_NAMES)
            name = session.window_name(window)
            if looks[-1] != "hidden":
                expected = "Bad luck" if looks[-1] == "dc" else "Congratulations"
                check(name == expected, f"{game}: cell {batch[-1]} uncovered {looks[-1]} after "
                                        f"{hits} hits, but the window is {name}")
            log(f"ok - {game}: '{name}' after cell {batch[-1]} ({hits} hits)")
            return window, name, fired
    raise Failure(f"{game}: every cell fired at and no result window:\n"
                  + describe_board(board.all_tiles(session.screenshot())))


def game_over(look, hits):
    return look in ("dc", "hidden") or hits == HITS_NEEDED


def finish_game(session, board, game, window, name, fired, depth_charges):
    """Checks the result window, dismisses it with its access key and checks the revealed
    fleet against the shots."""
    check_window_rect(session, window, RESULT_RECT, name)
    session.save(session.screenshot(), f"{game}-{name.replace(' ', '-').lower()}")
    check(session.focused() == window, f"{game}: '{name}' does not have the keyboard focus")
    session.xdotool("key", DISMISS_KEY[name])
    session.wait_until_gone(RESULT_NAMES)

    def revealed():
        s = session.screenshot()
        tiles = board.all_tiles(s)
        return (s, tiles) if all(v in FIRED_LOOKS for v in tiles.values()) else None

    shot, tiles = session.wait_for(f"{game}: every tile revealed after '{name}'", revealed)
    session.save(shot, f"{game}-revealed")
    last = max(fired)
    if fired[last] == "hidden":
        fired[last] = tiles[last]
    for cell, look in fired.items():
        check(tiles[cell] == look,
              f"{game}: cell {cell} showed {look} when fired, {tiles[cell]} after")
    counts = {look: sum(1 for v in tiles.values() if v == look) for look in FIRED_LOOKS}
    expected = dict(SHIP_CELLS, dc=depth_charges, water=100 - HITS_NEEDED - depth_charges)
    check(counts == expected,
          f"{game}: revealed {counts}, expected {expected}:\n{describe_board(tiles)}")
    hits = sum(1 for v in fired.values() if v in SHIP_CELLS)
    if name == "Bad luck":
        check(fired[last] == "dc",
              f"{game}: 'Bad luck' after cell {last}, which held {fired[last]}")
    else:
        check(hits == HITS_NEEDED and "dc" not in fired.values(),
              f"{game}: 'Congratulations' after {hits} hits; a depth charge fired at: "
              f"{'dc' in fired.values()}")
    log(f"ok - {game}: '{name}' dismissed with {DISMISS_KEY[name]}; fleet revealed: {counts}")
    return shot, hits


def check_fired_tile_is_dead(session, board, game, cell):
    before = board.classify(session.screenshot(), cell)
    x, y = tile_centre(cell)
    session.xdotool("mousemove", "--sync", str(x), str(y), "mousedown", "1")
    time.sleep(0.2)
    after = board.classify(session.screenshot(), cell)
    session.xdotool("mouseup", "1")
    time.sleep(0.2)
    check(after == before, f"{game}: pressing fired cell {cell} made it {after}, not {before}")
    check(result_window(session) is None,
          f"{game}: releasing on fired cell {cell} showed a result window")
    check(board.classify(session.screenshot(), cell) == before,
          f"{game}: fired cell {cell} changed on release")


def configure_no_depth_charges(session, main):
    # File > Configure: the menu opens on "New Game"; the next item is "Configure".
    before = set(session.windows("^battleships$", key="--class"))
    session.xdotool("key", "alt+f")
    session.wait_for("the File menu",
                     lambda: set(session.windows("^battleships$", key="--class")) - before)
    session.xdotool("key", "Down", "Return")
    config = session.wait_for_window("^Configure Battleships$")
    check_window_rect(session, config, CONFIG_RECT, "Configure Battleships")
    session.save(session.screenshot(), "configure")
    x, y = DEPTH_CHARGE_EDIT
    session.xdotool("mousemove", "--sync", str(x), str(y), "click", "1")
    session.xdotool("key", "ctrl+a")
    session.xdotool("type", "0")
    shot = session.screenshot()
    session.save(shot, "configure-no-depth-charges")
    session.xdotool("key", "alt+d")
    session.wait_until_gone("^Configure Battleships$")
    log("ok - Configure: depth charges set to 0 and applied with alt+d")
    # Without a window manager nobody hands the focus back to the main window.
    session.xdotool("windowfocus", "--sync", str(main))


def run(session):
    board = Board()
    main = session.wait_for_window("^Battleships Dravel$")
    check_menu_bar(session, main)
    title_row = (CLIENT_X, CLIENT_Y + 100, CLIENT_W, 1)  # crosses the letters of "Battleships"
    shot = session.wait_for_screen(
        "the title on blue",
        lambda s: s.pixel(CLIENT_X, CLIENT_Y) == BLUE and bytes(RED) in s.crop(title_row))
    session.save(shot, "start")
    check_start_screen(shot)
    others = [session.window_name(w) for w in session.windows(".") if w != main]
    check(not others, f"windows other than the main one at start-up: {others}")
    log("ok - start: 'Battleships Dravel', client 326x330 at 161,100, red labels on blue")

    # Clicking where the tiles will lie does nothing before the first game.
    client = (CLIENT_X, CLIENT_Y, CLIENT_W, CLIENT_H)
    x, y = tile_centre(10)
    session.xdotool("mousemove", "--sync", str(x), str(y), "click", "1")
    time.sleep(0.2)
    check(session.screenshot().crop(client) == shot.crop(client),
          "a click before the first game changed the window")
    log("ok - start: a click on the hidden board does nothing")

    # A window manager would focus the newly mapped window; there is none.
    session.xdotool("windowfocus", "--sync", str(main))
    new_game(session, board, "new-game-1")
    reset_scores = check_scorecard(session)
    check(session.focused() == main, "the main window lost the keyboard focus at the new game")
    log("ok - F2: 100 blank tiles in place, scorecard 150x136 at 3,181, main window has the focus")

    window, name, fired = play_until_result(session, board, "game-1", depth_charges=1)
    shot, hits = finish_game(session, board, "game-1", window, name, fired, depth_charges=1)
    if hits:
        check(shot.crop(SCORES_RECT) != reset_scores,
              "game-1: the scorecard did not change with the hits")
    check(session.focused() == main, "game-1: the main window did not get the focus back")
    check_fired_tile_is_dead(session, board, "game-1", 10)
    log("ok - game-1: a fired tile ignores a press and a release")

    configure_no_depth_charges(session, main)
    new_game(session, board, "new-game-2")
    session.wait_for_screen("game-2: the scorecard with the reset figures",
                            lambda s: s.crop(SCORES_RECT) == reset_scores)
    log("ok - F2 after Configure: blank board, scorecard reset")
    window, name, fired = play_until_result(session, board, "game-2", depth_charges=0)
    check(name == "Congratulations", f"game-2 without depth charges ended with '{name}'")
    shot, _ = finish_game(session, board, "game-2", window, name, fired, depth_charges=0)
    check(shot.crop(SCORES_RECT) != reset_scores,
          "game-2: the scorecard still shows the reset figures after a win")
    session.alive()


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    program = os.path.abspath(sys.argv[1])
    for tool in ("Xvfb", "xdotool", "import"):
        if shutil.which(tool) is None:
            sys.exit(f"{tool} is missing; tools/install-deps installs it")

    def on_signal(number, _frame):
        raise Failure(f"stopped by signal {number}")

    def on_alarm(_number, _frame):
        raise Failure(f"overall timeout of {OVERALL_TIMEOUT} s")

    signal.signal(signal.SIGTERM, on_signal)
    signal.signal(signal.SIGALRM, on_alarm)
    signal.alarm(OVERALL_TIMEOUT)

    keep = os.environ.get("E2E_SHOTS_DIR")
    shots_dir = Path(keep) if keep else Path(tempfile.mkdtemp(prefix="battleships-e2e-"))
    shots_dir.mkdir(parents=True, exist_ok=True)
    runtime_dir = Path(tempfile.mkdtemp(prefix="battleships-e2e-runtime-"))
    started = time.monotonic()
    xvfb = session = None
    status = 1
    try:
        xvfb, display = start_xvfb()
        log(f"# Xvfb on {display}; screenshots in {shots_dir}")
        session = Session(program, display, shots_dir, runtime_dir)
        run(session)
        status = 0
    except Failure as failure:
        log(f"FAIL: {failure}")
        if session is not None and session.last_shot is not None:
            session.save(session.last_shot, "failure")
    finally:
        signal.alarm(0)
        if session is not None:
            session.close()
        stop(xvfb, "Xvfb")
        shutil.rmtree(runtime_dir, ignore_errors=True)
        if not keep:
            shutil.rmtree(shots_dir, ignore_errors=True)
        elif status:
            log(f"# screenshots kept in {shots_dir}")
    log(f"{'PASS' if status == 0 else 'FAIL'} in {time.monotonic() - started:.1f} s")
    sys.exit(status)


if __name__ == "__main__":
    main()
