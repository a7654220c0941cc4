#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Fire keys held and tapped on the real program under X11, with the X server's auto-repeat on
and the program's processor loaded; with "bridge", also with Qt's screen-reader bridge on (an
AT-SPI listener registered, so that the bridge holds every key event back until the registry
has seen it, and passes it on as a copy without its time stamp).

The fleet is one aircraft carrier and no depth charge, and the shots go down the board's
diagonal, one tile a row and a column: no shot can end the game. Judged from screenshots:
- Space held 2 s at each of the repeat rates 250/40, 500/5 and 200/100 (delay in ms, repeats a
  second), and Return at 200/100 (3 s with the bridge): the aiming picture until the release,
  no tile fired meanwhile, then the one shot.
- Space tapped on a tile, Down, Right and Space tapped on the next, all in one XTest flush: both
  fire.
- Space tapped on a tile and the next tile's Space pressed while the program is stopped for
  100 ms (SIGSTOP, SIGCONT): both fire, the second at its release.
- Space held on a tile and released in another client's window, or under another client's
  keyboard grab: nothing fires; back on the board the next press aims and fires.
- With the bridge: Alt+F opens the File menu and it stays open, five times.
The program logs what its keyboard gate sees; the test checks from it that the X server sends
held keys as repeated presses (detectable auto-repeat) and, with the bridge, that the key
events came through it.

Usage: key_repeat_test.py PATH_TO_BATTLESHIPS [bridge]
Screenshots go to a directory under $E2E_SHOTS_DIR if it is set (kept).
"""

import os
import signal
import sys
import time

from accessibility_test import BUS_LAUNCHER, Bus
from e2e_support import FIRED_LOOKS, Board, Failure, check, log, run_test, wait_for_fired

BURNERS = 3
# Down the diagonal: column n, row n.
DIAGONAL = [10 * n + n - 1 for n in range(1, 11)]


class Checks:
    def __init__(self, session):
        self.session = session
        self.board = Board(focus_frame=True)
        self.fired = {}  # cell -> look
        self.next = 0  # the next tile of the diagonal; the cursor stands on it

    def key(self, *keys):
        self.session.xdotool("key", *keys)

    def looks(self):
        return self.board.all_looks(self.session.screenshot())

    def wait_for_look(self, cell, looks, what):
        return self.session.wait_for(what, lambda: self.board.look(self.session.screenshot(), cell)
                                     in looks)

    def check_fired(self, what):
        """Waits until the tiles fired so far, and no others, show a fired look."""
        wait_for_fired(self.session, self.looks, self.fired, what)

    def one_carrier(self, main):
        """Configure: one aircraft carrier and nothing else, then F2."""
        self.session.new_game_with(main, [1, 0, 0, 0, 0])
        self.wait_for_look(10, ("blank",), "a blank board after F2")

    def step(self):
        """The cursor to the next tile of the diagonal; returns it."""
        cell = DIAGONAL[self.next]
        if self.next:
            self.key("Down", "Right")
        self.next += 1
        return cell

    def held(self, key, delay, rate, seconds):
        self.session.run("xset", "r", "rate", str(delay), str(rate))
        cell = self.step()
        self.session.xdotool("keydown", key)
        self.wait_for_look(cell, ("aim",), f"the aiming picture on tile {cell} under {key}")
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            shot = self.session.screenshot()
            look = self.board.look(shot, cell)
            fired = [c for c in self.board.all_looks(shot) if c not in self.fired
                     and self.board.look(shot, c) in FIRED_LOOKS]
            if look != "aim" or fired:
                self.session.save(shot, "held")
                raise Failure(f"{key} held on tile {cell} at {delay}/{rate}: the tile shows "
                              f"{look}, fired meanwhile: {fired}")
            time.sleep(0.1)
        self.session.xdotool("keyup", key)
        self.fired[cell] = "shot"
        self.check_fired(f"the shot at tile {cell} after {key}'s release")
        log(f"ok - {key} held {seconds} s at repeat delay {delay} ms, {rate} a second: the aim "
            f"until the release, then one shot")

    def xtest(self, *events):
        """Key presses and releases through XTest in one flush: ("down"|"up", key name)."""
        from Xlib import X, XK
        from Xlib.ext import xtest

        connection = self.session.xlib()
        for kind, name in events:
            code = connection.keysym_to_keycode(XK.string_to_keysym(name))
            xtest.fake_input(connection, X.KeyPress if kind == "down" else X.KeyRelease, code)
        connection.sync()

    def two_taps_in_one_flush(self):
        first, second = self.step(), DIAGONAL[self.next]
        self.next += 1
        self.xtest(("down", "space"), ("up", "space"), ("down", "Down"), ("up", "Down"),
                   ("down", "Right"), ("up", "Right"), ("down", "space"), ("up", "space"))
        self.fired[first] = self.fired[second] = "shot"
        self.check_fired(f"tiles {first} and {second} tapped in one flush")
        log(f"ok - Space on tile {first}, Down, Right, Space on tile {second} in one XTest flush: "
            "both fire")

    def taps_around_a_stall(self):
        first, second = self.step(), DIAGONAL[self.next]
        self.next += 1
        pid = self.session.app.pid
        os.kill(pid, signal.SIGSTOP)
        try:
            self.xtest(("down", "space"), ("up", "space"), ("down", "Down"), ("up", "Down"),
                       ("down", "Right"), ("up", "Right"), ("down", "space"))
            time.sleep(0.1)
        finally:
            os.kill(pid, signal.SIGCONT)
        self.wait_for_look(second, ("aim",), f"the aiming picture on tile {second}")
        self.xtest(("up", "space"))
        self.fired[first] = self.fired[second] = "shot"
        self.check_fired(f"tiles {first} and {second} tapped around a stall")
        log(f"ok - Space tapped on tile {first}, then tile {second}'s Space pressed while the "
            "program was stopped for 100 ms: both fire")

    def released_elsewhere(self, main, how):
        """Space held on a tile, then the keyboard to another client (its window takes the
        focus, or it grabs the keyboard), where Space is released: the aim ends and nothing
        fires; back on the board, Space aims and fires as before."""
        from Xlib import X

        connection = self.session.xlib()
        screen = connection.screen()
        cell = self.step()
        self.session.xdotool("keydown", "space")
        self.wait_for_look(cell, ("aim",), f"the aiming picture on tile {cell}")
        if how == "focus":
            other = screen.root.create_window(0, 0, 40, 40, 0, screen.root_depth,
                                              override_redirect=True)
            other.map()
            connection.sync()
            self.session.focus(other.id)
            self.wait_for_look(cell, ("blank",), f"tile {cell} as before, once the keyboard left")
        else:
            check(screen.root.grab_keyboard(True, X.GrabModeAsync, X.GrabModeAsync,
                                            X.CurrentTime) == X.GrabSuccess,
                  "the test could not grab the keyboard")
        connection.sync()
        time.sleep(0.3)
        self.session.xdotool("keyup", "space")
        if how == "focus":
            other.destroy()
            connection.sync()
            self.session.focus(main)
        else:
            connection.ungrab_keyboard(X.CurrentTime)
            connection.sync()
        time.sleep(0.5)
        where = "in another client" if how == "focus" else "under another client's grab"
        self.check_fired(f"nothing fired by Space released {where}")
        self.session.xdotool("keydown", "space")
        self.wait_for_look(cell, ("aim",), f"the aiming picture on tile {cell} at a new press")
        self.session.xdotool("keyup", "space")
        self.fired[cell] = "shot"
        self.check_fired(f"the shot at tile {cell} after the keyboard came back")
        log(f"ok - Space held on tile {cell} and released {where}: nothing fired; back on the "
            "board it aims and fires")

    def menu_stays_open(self, main, times):
        for n in range(times):
            popup = self.session.open_from_menu("alt+f")
            time.sleep(0.5)
            check(popup in self.session.windows("^battleships$", key="--class"),
                  f"the File menu that Alt+F opened closed by itself (try {n + 1})")
            self.key("Escape", "Escape")
            self.session.wait_for("the File menu to close", lambda: popup not in
                                  self.session.windows("^battleships$", key="--class"))
            self.session.focus(main)
        log(f"ok - Alt+F opened the File menu {times} times, and it stayed open")


def gate_lines(session):
    return [line for line in session.program_output().splitlines()
            if line.startswith("battleships.keyboard:")]


def run(session, program, bridge):
    from Xlib import X

    connection = session.xlib()
    connection.change_keyboard_control(auto_repeat_mode=X.AutoRepeatModeOn)
    connection.sync()
    env = {"QT_LOGGING_RULES": "battleships.keyboard.debug=true"}
    if bridge:
        # Its event listeners make Qt's bridge hold the key events back for the registry.
        Bus(session)
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    cpu = session.load_one_processor(BURNERS)
    session.start_program(program, env, prefix=("taskset", "-c", cpu))
    main = session.wait_for_window("^Battleships Dravel$")
    log(f"# the program and {BURNERS} busy processes on processor {cpu}; auto-repeat on"
        + ("; the screen-reader bridge on" if bridge else ""))
    checks = Checks(session)
    checks.one_carrier(main)
    lines = gate_lines(session)
    check(any("repeats come as presses" in line for line in lines[:1]),
          f"the X server gave no detectable auto-repeat: {lines[:1]}")
    if bridge:
        check(any(" posted " in line for line in lines),
              "no key event came through the screen-reader bridge")
        check(not any("from the window system" in line for line in lines),
              "key events reached the gate before the screen-reader bridge")
    for delay, rate in ((250, 40), (500, 5), (200, 100)):
        checks.held("space", delay, rate, 2)
    checks.held("Return", 200, 100, 3 if bridge else 2)
    checks.two_taps_in_one_flush()
    checks.taps_around_a_stall()
    checks.released_elsewhere(main, "focus")
    checks.released_elsewhere(main, "grab")
    if bridge:
        checks.menu_stays_open(main, 5)


if __name__ == "__main__":
    bridged = sys.argv[2:] == ["bridge"]
    if bridged:
        del sys.argv[2]
    tools = ("Xvfb", "xdotool", "import", "taskset", "xset")
    if bridged:
        tools += ("dbus-daemon", BUS_LAUNCHER)
    run_test(__doc__, tools, lambda session, program: run(session, program, bridged),
             overall_timeout=100)
