#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Windows program, unpacked from its zip, played under Wine on a private Xvfb server.

The program runs with nothing but what the zip brings (no DLL search path into the build), in
the machine's Wine prefix for the tests. Judged from screenshots as the Linux end-to-end test judges
them: the main window with its caption at its place and the red titles on the blue board; F2
shows 100 blank tiles; a click fires at a tile and it shows what it held; File > Configure opens
the dialog at its place and its Done button closes it; File > Exit ends the program with exit
code 0.

Usage: played_test.py WINEPREFIX ZIP
Exits with 77 (skipped) when the zip or a tool is missing. Screenshots go to a directory
under $E2E_SHOTS_DIR if it is set (kept).
"""

import shutil
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path[:0] = [str(HERE), str(HERE.parent / "e2e")]

from e2e_support import (BLUE, CELLS, CLIENT_H, CLIENT_W, CLIENT_X, CLIENT_Y,  # noqa: E402
                         FIRED_LOOKS, RESULT_NAMES, Board, Failure, check, describe_board, log,
                         run_test, tile_centre)
from e2e_test import CONFIG_RECT, RED, RESULT_RECT, check_start_screen  # noqa: E402
from wine_support import Wine, skip, unpack  # noqa: E402

TOOLS = ("Xvfb", "xdotool", "import")
START_TIMEOUT = 90  # seconds: Wine's first start of a program in a prefix loads much
OVERALL_TIMEOUT = 200  # below the ctest TIMEOUT, which also covers making the prefix or
# waiting for another test to give it up
DISMISS_KEY = {"Bad luck": "alt+n", "Congratulations": "alt+h"}


def check_rect(session, window, rect, what):
    got = session.geometry(window)
    check(got == rect, f"{what}: expected {rect[2]}x{rect[3]} at {rect[0]},{rect[1]}, "
                       f"got {got[2]}x{got[3]} at {got[0]},{got[1]}")


def open_file_menu(session):
    before = set(session.windows("."))
    session.xdotool("key", "alt+f")
    session.wait_for("the File menu", lambda: set(session.windows(".")) - before)


class Played:
    """The game played from the folder app_dir (an installed copy), else from the zip that
    run_test passes."""

    def __init__(self, wine, app_dir=None):
        self.wine = wine
        self.app_dir = app_dir

    def __call__(self, session, zip_path):
        app_dir = self.app_dir or unpack(zip_path, session.work_dir / "unpacked")
        env = dict(self.wine.env, DISPLAY=session.display,
                   XDG_RUNTIME_DIR=session.env["XDG_RUNTIME_DIR"])
        with open(session.work_dir / "battleships.log", "wb") as output:
            session.app = session.processes.start(
                "battleships.exe", self.wine.command(app_dir / "battleships.exe"), env=env,
                cwd=app_dir, stdout=output, stderr=subprocess.STDOUT)
        main = session.wait_for("the main window 'Battleships Dravel'",
                                lambda: session.windows("^Battleships Dravel$"),
                                timeout=START_TIMEOUT)
        check(len(main) == 1, f"{len(main)} windows named 'Battleships Dravel'")
        main = main[0]
        self.start_screen(session, main)
        board = Board()
        self.new_game(session, board, main)
        self.fire(session, board)
        self.configure(session, main)
        self.exit(session, main)

    @staticmethod
    def start_screen(session, main):
        x, y, w, h = session.geometry(main)
        check((x, w) == (CLIENT_X, CLIENT_W) and y + h == CLIENT_Y + CLIENT_H,
              f"main window {w}x{h} at {x},{y} does not end at the client area 326x330 at 161,100")
        title_row = (CLIENT_X, CLIENT_Y + 100, CLIENT_W, 1)  # crosses the letters of the title
        shot = session.wait_for_screen(
            "the title on blue",
            lambda s: s.pixel(CLIENT_X, CLIENT_Y) == BLUE and bytes(RED) in s.crop(title_row),
            timeout=30)
        session.save(shot, "start")
        check_start_screen(shot)
        log("ok - start: 'Battleships Dravel', client 326x330 at 161,100, red titles on blue")

    @staticmethod
    def new_game(session, board, main):
        session.focus(main)
        session.xdotool("key", "F2")
        shot = session.wait_for_screen(
            "100 blank tiles after F2",
            lambda s: all(look == "blank" for look in board.all_looks(s).values()))
        session.save(shot, "new-game")
        log("ok - F2: 100 blank tiles in place")

    @staticmethod
    def fire(session, board):
        cell = 10
        x, y = tile_centre(cell)
        session.xdotool("mousemove", "--sync", str(x), str(y), "mousedown", "1")
        session.wait_for_screen("the aiming picture under the pressed button",
                                lambda s: board.look(s, cell) == "aim")
        session.xdotool("mouseup", "1")
        shot = session.wait_for_screen("the fired tile to show what it held",
                                       lambda s: board.look(s, cell) in FIRED_LOOKS)
        session.save(shot, "fired")
        looks = board.all_looks(shot)
        look = looks.pop(cell)
        if look == "dc":
            # The depth charge ends the game at once; its window is dismissed like on Linux.
            window = session.wait_for_window(RESULT_NAMES)
            name = session.window_name(window)
            check(name == "Bad luck", f"the depth charge brought '{name}'")
            check_rect(session, window, RESULT_RECT, name)
            session.xdotool("key", DISMISS_KEY[name])
            session.wait_until_gone(RESULT_NAMES)
        else:
            blank = {c for c, v in looks.items() if v == "blank"}
            check(blank == set(CELLS) - {cell},
                  f"one shot at cell {cell} ({look}) changed other tiles:\n"
                  + describe_board(board.all_looks(shot)))
            check(not session.windows(RESULT_NAMES), f"a result window after one shot ({look})")
        log(f"ok - a click at cell {cell} fired: it shows {look}")

    @staticmethod
    def configure(session, main):
        session.focus(main)
        open_file_menu(session)
        session.xdotool("key", "Down", "Return")  # New Game, then Configure
        config = session.wait_for_window("^Configure Battleships$")
        check_rect(session, config, CONFIG_RECT, "Configure Battleships")
        shot = session.wait_for_screen("the dialog drawn",
                                       lambda s: s.pixel(CONFIG_RECT[0] + 5, CONFIG_RECT[1] + 5)
                                       != (0, 0, 0))
        session.save(shot, "configure")
        session.xdotool("key", "alt+d")
        session.wait_until_gone("^Configure Battleships$")
        log("ok - Configure opens at its place; Done (alt+d) closes it")

    @staticmethod
    def exit(session, main):
        session.focus(main)
        open_file_menu(session)
        app, session.app = session.app, None  # its end is what is waited for now
        session.xdotool("key", "x")  # E&xit
        deadline = time.monotonic() + 20
        while app.poll() is None and time.monotonic() < deadline:
            time.sleep(0.05)
        check(app.poll() == 0, f"File > Exit: the program is still running or ended with "
                               f"{app.poll()}")
        check(not session.windows("^Battleships Dravel$"), "the main window is still shown")
        log("ok - File > Exit ended the program with exit code 0")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    prefix, zip_path = sys.argv[1], sys.argv[2]
    if not Path(zip_path).is_file():
        skip(f"no Windows build at {zip_path} (tools/windows-build makes it)")
    for tool in TOOLS:
        if shutil.which(tool) is None:
            skip(f"{tool} is missing (tools/install-deps installs it)")
    wine = Wine(prefix)
    with wine.locked():
        sys.argv[1:] = [zip_path]  # run_test takes the program's path as its one argument
        run_test(__doc__, TOOLS, Played(wine), OVERALL_TIMEOUT)


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        sys.exit(f"FAIL: {failure}")
