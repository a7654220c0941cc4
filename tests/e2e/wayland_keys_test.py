#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Fire keys on the real program as a native Wayland client: weston's X11 backend runs inside
a private Xvfb server, and the game on weston (QT_QPA_PLATFORM=wayland), driven through XTest
on the X server, which weston turns into Wayland input. Under Wayland Qt makes a held key's
repeats itself and marks them, and a release that is not marked is real.

The fleet is one aircraft carrier and no depth charge, so that no shot ends the game; the
scorecard is switched off, as weston gives every new window the keyboard. Judged from
screenshots (the board is found on the screen, where weston placed the window):
- Space tapped on a tile, then a mouse click on another tile 5, 15 and 25 ms after the Space
  release: both shots fire, each time.
- Space held 1.5 s on a tile (weston's repeat): the aiming picture until the release, then the
  shot.

Usage: wayland_keys_test.py PATH_TO_BATTLESHIPS
Screenshots go to a directory under $E2E_SHOTS_DIR if it is set (kept).
"""

import re
import subprocess
import time

import e2e_support
from e2e_support import (BLACK, Board, check, log, run_test,
                         tile_geometry, wait_for_fired)

SOCKET = "battleships-keys"
# xdotool's name of a modifier key, as X names the key.
MODIFIERS = {"shift": "Shift_L"}
SCREEN = "1024x768x24"
# The style's highlight, on the open menu's current item.
HIGHLIGHT = bytes((48, 140, 198))


def start_weston(session):
    runtime = session.work_dir / "wayland"
    runtime.mkdir(mode=0o700)
    log_file = runtime / "weston.log"
    session.processes.start(
        "weston", ["weston", "--backend=x11-backend.so", "--width=1000", "--height=740",
                   f"--socket={SOCKET}", "--no-config", f"--log={log_file}"],
        group=True, env=dict(session.env, XDG_RUNTIME_DIR=str(runtime)),
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    session.wait_for("weston's Wayland socket", lambda: (runtime / SOCKET).exists())
    # Its window on the X server takes the keyboard; no window manager hands it over.
    window = session.wait_for("weston's window on the X server", lambda: re.search(
        r"window id (\d+)", log_file.read_text(errors="replace") if log_file.exists() else ""))
    session.focus(int(window.group(1)))
    # weston's X11 backend passes the X pointer's motion on as moves relative to where the
    # pointer entered its window, and maps that entry through its output's transform, which
    # its first repaint sets up: an entry before it puts weston's pointer at the corner, offset
    # from the X pointer until the next entry. So the pointer goes out of the window and back
    # in once weston has painted (its panel or background on the screen).
    session.wait_for("weston's first frame", lambda: weston_painted(session.screenshot()))
    session.xdotool("mousemove", "--sync", "1015", "760")
    session.xdotool("mousemove", "--sync", "500", "500")
    return runtime


def weston_painted(shot):
    """Whether weston's desktop shows: its panel along the top or its background below, where
    the X server's screen is black until weston draws."""
    return any(shot.pixel(x, y) != BLACK for x, y in ((500, 16), (500, 400), (100, 700)))


def find_board(shot, board):
    """Where weston put the client area: the offset at which tile 10 shows the blank picture
    under its black border."""
    blank = board.looks["blank"][0]
    x0, y0, _, _ = tile_geometry(10)
    for y in range(shot.height - 34):
        line = shot.row(0, y + 1, shot.width)
        start = line.find(blank)
        while start >= 0:
            if start % 3 == 0:
                x = start // 3 - 1
                if x >= 0 and shot.row(x, y, 33) == bytes(33 * 3):
                    return x - x0, y - y0
            start = line.find(blank, start + 1)
    return None


class Checks:
    def __init__(self, session):
        self.session = session
        self.board = Board(focus_frame=True)
        self.fired = set()

    def key(self, *keys):
        """Taps the keys 60 ms apart. A key alone goes down and up in one flush to the X
        server: sent apart, a loaded machine can hold it past weston's repeat delay, and the game
        rightly takes the repeat as a second press. A chord (ctrl+a) goes through xdotool."""
        from Xlib import X, XK
        from Xlib.ext import xtest

        connection = self.session.xlib()
        for n, name in enumerate(keys):
            if n:
                time.sleep(0.06)
            if "+" in name:
                self.session.xdotool("key", name)
                continue
            code = connection.keysym_to_keycode(XK.string_to_keysym(MODIFIERS.get(name, name)))
            check(code, f"no key code for {name}")
            xtest.fake_input(connection, X.KeyPress, code)
            xtest.fake_input(connection, X.KeyRelease, code)
            connection.sync()

    def looks(self):
        return self.board.all_looks(self.session.screenshot())

    def check_fired(self, what):
        """Waits until the tiles fired so far, and no others, show a fired look."""
        wait_for_fired(self.session, self.looks, self.fired, what)

    def xtest(self, *events):
        """("down"|"up", key), ("pause", seconds), ("click", x, y), each flushed at once."""
        from Xlib import X, XK
        from Xlib.ext import xtest

        connection = self.session.xlib()
        for kind, *args in events:
            if kind == "pause":
                time.sleep(args[0])
            elif kind == "click":
                xtest.fake_input(connection, X.MotionNotify, x=args[0], y=args[1])
                xtest.fake_input(connection, X.ButtonPress, 1)
                xtest.fake_input(connection, X.ButtonRelease, 1)
            else:
                code = connection.keysym_to_keycode(XK.string_to_keysym(args[0]))
                xtest.fake_input(connection, X.KeyPress if kind == "down" else X.KeyRelease,
                                 code)
            connection.sync()

    def gate_log(self):
        return [line for line in self.session.program_output().splitlines()
                if line.startswith("battleships.keyboard:")]

    def keys_reach(self, what, *keys, shows=None):
        """Types keys, and waits until the game has had their releases (one a key of a chord),
        or, with shows, until a window of that class has come up (the release of the key that
        opened it may go to no window of ours)."""
        before = self.gate_log()
        self.key(*keys)
        releases = sum(len(key.split("+")) for key in keys)

        def reached():
            new = self.gate_log()[len(before):]
            if shows:
                return any(f"shown: {shows}" in line for line in new)
            return sum(" release " in line for line in new) >= releases

        self.session.wait_for(what, reached)

    def keyboard_in(self, title):
        """Waits until the window titled so has the keyboard and its shortcuts (F2): Shift,
        until its release goes there (weston hands the keyboard to a new window a moment after
        it came up), and until the game has made it the active window (a moment later again:
        a key before that goes to the window, but no shortcut of it fires)."""
        def there():
            self.key("shift")
            lines = self.gate_log()
            releases = [line for line in lines if " release 16777248 " in line]
            active = [line for line in lines if " active: " in line]
            return (releases and releases[-1].endswith(f'to "{title}" passed') and active
                    and active[-1].endswith(f'active: "{title}"'))

        self.session.wait_for(f"the keyboard in the window {title!r}", there)

    def from_menu(self, what, *keys):
        """Alt+F, and once the File menu is on the screen (weston may close a menu at once
        under load: then Alt+F again), keys."""
        def opened():
            # The open menu's current item shows the highlight, some 2400 pixels; the File
            # title in the menu bar some 270. New highlight, not a mere change: the screen
            # before may still show the menu that was open last.
            before = self.session.screenshot().data
            self.keys_reach("the File menu", "alt+f", shows="QMenu")
            deadline = time.monotonic() + 3
            while time.monotonic() < deadline:
                now = self.session.screenshot().data
                # Every third pixel.
                if sum(now[i:i + 3] == HIGHLIGHT and before[i:i + 3] != HIGHLIGHT
                       for i in range(0, len(now), 9)) > 400:
                    return True
                time.sleep(0.1)
            return False

        self.session.wait_for(f"the File menu on the screen, for {what}", opened)
        self.keys_reach(what, *keys, shows="ui::Config" if what == "Configure" else None)

    def set_up(self):
        """Into the game's window, the scorecard off, one carrier, a new game; finds the board."""
        self.session.wait_for("the game on weston", lambda: self.gate_log())
        self.keyboard_in("Battleships Dravel")
        # Show Scores is the menu's third item.
        self.from_menu("Show Scores off", "Down", "Down", "Return")
        self.keyboard_in("Battleships Dravel")
        self.from_menu("Configure", "Down", "Return")
        self.keyboard_in("Configure Battleships")
        self.keys_reach("one carrier", "Tab", "ctrl+a", "1")
        for _ in range(4):
            self.keys_reach("no other piece", "Tab", "ctrl+a", "0")
        self.key("alt+d")  # its releases may go to no window of ours: the dialog goes
        self.keyboard_in("Battleships Dravel")
        self.key("F2")
        offset = self.session.wait_for("the board on the screen",
                                       lambda: find_board(self.session.screenshot(), self.board))
        e2e_support.CLIENT_X += offset[0]
        e2e_support.CLIENT_Y += offset[1]
        if any("shown: ui::Scores" in line for line in self.gate_log()):
            # Show Scores was not switched off (weston closed the menu): the scorecard took the
            # keyboard, and a click on the main window's title gives it back.
            self.session.xdotool("mousemove", str(e2e_support.CLIENT_X + 100),
                                 str(e2e_support.CLIENT_Y - 40), "click", "1")
            self.keyboard_in("Battleships Dravel")
        looks = self.looks()
        check(all(look == "blank" for look in looks.values()),
              f"the new game's board as found shows {sorted(set(map(str, looks.values())))}")
        log(f"ok - the game on weston: the scorecard off, one carrier, a new game; the board at "
            f"{e2e_support.CLIENT_X}, {e2e_support.CLIENT_Y}")

    def click_after_a_key_shot(self, cell, other, pause):
        x, y, _, _ = tile_geometry(other)
        # The pointer onto the tile first, until weston draws it there (it is late under load):
        # weston takes a button where its pointer last went.
        self.session.xdotool("mousemove", str(x + 8), str(y + 8))
        self.session.wait_for(f"weston's pointer over tile {other}",
                              lambda: self.board.look(self.session.screenshot(), other) is None)
        self.xtest(("down", "space"), ("up", "space"), ("pause", pause),
                   ("click", x + 16, y + 16))
        # weston draws its pointer into the screenshots: away from the board.
        self.session.xdotool("mousemove", "900", "100")
        self.session.wait_for(f"weston's pointer off tile {other}",
                              lambda: self.board.look(self.session.screenshot(), other) is not None)
        self.fired |= {cell, other}
        self.check_fired(f"Space on tile {cell}, a click on tile {other} {pause * 1000:.0f} ms "
                         "after the release")

    def held(self, cell, seconds):
        self.xtest(("down", "space"))
        self.session.wait_for(f"the aiming picture on tile {cell}", lambda: self.board.look(
            self.session.screenshot(), cell) == "aim")
        deadline = time.monotonic() + seconds
        seen = set()
        while time.monotonic() < deadline:
            seen.add(self.board.look(self.session.screenshot(), cell))
            time.sleep(0.1)
        self.xtest(("up", "space"))
        check(seen == {"aim"}, f"tile {cell} showed {sorted(map(str, seen))} while Space was held")
        self.fired.add(cell)
        self.check_fired(f"the shot at tile {cell} after Space's release")


def run(session, program):
    runtime = start_weston(session)
    session.start_program(program, {"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": SOCKET,
                                    "XDG_RUNTIME_DIR": str(runtime),
                                    "QT_LOGGING_RULES": "battleships.keyboard.debug=true"})
    checks = Checks(session)
    checks.set_up()
    lines = [line for line in session.program_output().splitlines()
             if line.startswith("battleships.keyboard:")]
    check(lines and "marked events" in lines[0], f"the game is no Wayland client: {lines[:1]}")
    # The cursor goes down column 1; the clicks go to column 10.
    for n, pause in enumerate((0.005, 0.015, 0.025)):
        if n:
            checks.key("Down")
        checks.click_after_a_key_shot(10 + n, 100 + n, pause)
    log("ok - a click 5, 15 and 25 ms after a Space release: both shots fire each time")
    checks.key("Down")
    checks.held(13, 1.5)
    log("ok - Space held 1.5 s on tile 13: the aim until the release, then the shot")


if __name__ == "__main__":
    run_test(__doc__, ("Xvfb", "xdotool", "import", "weston"), run, overall_timeout=100,
             screen=SCREEN)
