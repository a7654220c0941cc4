#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Held keys and cut-short aims on the real program, with the X server's auto-repeat on and the
program's processor loaded.

The program runs on one processor beside three busy processes, so that it often reads the
release of a repeat apart from its press. The fleet is set to nothing, so that every shot wins.
Then, judged from screenshots:
- Space held on a tile for two seconds keeps the aiming picture and shows no result window; its
  release fires, and the result window stays up until Return dismisses it.
- Space or Return held on a tile while a click elsewhere ends the game: the result window that comes up
  under the held key stays up through its repeats and its release; once dismissed, the held tile
  shows what the reveal drew, and the release has fired nothing.
- A mouse button held on a tile while About opens from the keyboard (Alt+H, A) and released
  under it: once About is closed the tile shows what it showed before, and nothing has fired.

Usage: held_keys_test.py PATH_TO_BATTLESHIPS
Screenshots go to a directory under $E2E_SHOTS_DIR if it is set (kept).
"""

import time

from e2e_support import (RESULT_NAMES, Board, Failure, check, log, run_test, tile_centre)

RESULT = "^Congratulations$"
BURNERS = 3
HOLD_SECONDS = 2.0


def auto_repeat_on(session):
    from Xlib import X

    connection = session.xlib()
    connection.change_keyboard_control(auto_repeat_mode=X.AutoRepeatModeOn)
    connection.sync()
    check(connection.get_keyboard_control().global_auto_repeat == X.AutoRepeatModeOn,
          "the X server's auto-repeat is off")


class Checks:
    def __init__(self, session):
        self.session = session
        self.board = Board(focus_frame=True)

    def key(self, *keys):
        self.session.xdotool("key", *keys)

    def look(self, cell):
        return self.board.look(self.session.screenshot(), cell)

    def wait_for_look(self, cell, looks, what):
        return self.session.wait_for(what, lambda: self.look(cell) in looks)

    def empty_fleet(self, main):
        """Every count 0 in Configure, then F2: every shot is a win."""
        self.session.new_game_with(main, [0] * 5)
        self.wait_for_look(10, ("blank",), "a blank board after F2")
        log("ok - an empty fleet: every shot wins")

    def held(self, seconds, cell, result_up):
        """Watches while a key is held: the tile keeps its look, and the result window stays as
        it was (up or not)."""
        deadline = time.monotonic() + seconds
        looks = set()
        while time.monotonic() < deadline:
            shot = self.session.screenshot()
            up = bool(self.session.windows(RESULT))
            if up != result_up:
                self.session.save(shot, "held-key")
                raise Failure(f"the result window {'went' if result_up else 'came'} while the "
                              f"key was held on tile {cell}")
            if not result_up:
                looks.add(self.board.look(shot, cell))
            time.sleep(0.1)
        return looks

    def dismiss(self):
        window = self.session.wait_for_window(RESULT)
        self.session.focus(window)
        self.key("Return")
        self.session.wait_until_gone(RESULT_NAMES)

    def no_result_for(self, seconds, what):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            check(not self.session.windows(RESULT_NAMES), what)
            time.sleep(0.05)

    def held_space_fires_at_its_release(self):
        self.session.xdotool("keydown", "space")
        # A loaded program draws the aim a moment after the press; from then on it must stay.
        self.wait_for_look(10, ("aim",), "the aiming picture on tile 10")
        looks = self.held(HOLD_SECONDS, 10, result_up=False)
        check(looks == {"aim"}, f"tile 10 showed {sorted(map(str, looks))} while Space was held")
        self.session.xdotool("keyup", "space")
        self.session.wait_for_window(RESULT)
        time.sleep(0.5)
        check(self.session.windows(RESULT), "the result window went by itself")
        self.dismiss()
        log(f"ok - Space held {HOLD_SECONDS} s on tile 10: the aiming picture and no shot until "
            "its release, and the result window waited for Return")

    def new_game(self, main):
        self.session.focus(main)
        self.key("F2")
        self.wait_for_look(10, ("blank",), "a blank board after F2")

    def result_under_a_held_key(self, main, key):
        self.new_game(main)
        self.key("Right")  # tile 20
        self.session.xdotool("keydown", key)
        self.wait_for_look(20, ("aim",), "the aiming picture on tile 20")
        x, y = tile_centre(30)
        self.session.xdotool("mousemove", "--sync", str(x), str(y), "click", "1")
        self.session.wait_for_window(RESULT)
        self.held(HOLD_SECONDS, 20, result_up=True)
        self.session.xdotool("keyup", key)
        time.sleep(0.5)
        check(self.session.windows(RESULT), "the held key's release dismissed the result window")
        self.dismiss()
        self.wait_for_look(20, ("water",), "tile 20 revealed after the result window")
        self.no_result_for(1.0, "the held key's release fired after the result window")
        check(self.look(20) == "water", "tile 20 lost what the reveal drew")
        log(f"ok - a result window under a held {key} stayed up through the repeats and the "
            "release; the held tile shows its revealed picture and nothing fired")

    def mouse_aim_cut_by_about(self, main):
        self.new_game(main)
        x, y = tile_centre(40)
        self.session.xdotool("mousemove", "--sync", str(x), str(y), "mousedown", "1")
        self.wait_for_look(40, ("aim",), "the aiming picture on tile 40 under the mouse button")
        self.session.open_from_menu("alt+h", "a")
        about = self.session.wait_for_window("^About Battleships Dravel$")
        self.session.xdotool("mouseup", "1")
        self.session.focus(about)
        self.key("Return")
        self.session.wait_until_gone("^About Battleships Dravel$")
        self.wait_for_look(40, ("blank",), "tile 40 as it was before the aim, once About is gone")
        self.no_result_for(0.5, "a shot at tile 40, which was never released over it")
        log("ok - a mouse aim cut short by About (Alt+H, A): the tile shows what it showed "
            "before, and nothing fired")


def run(session, program):
    auto_repeat_on(session)
    cpu = session.load_one_processor(BURNERS)
    session.start_program(program, prefix=("taskset", "-c", cpu))
    main = session.wait_for_window("^Battleships Dravel$")
    log(f"# the program and {BURNERS} busy processes on processor {cpu}; auto-repeat on")
    checks = Checks(session)
    checks.empty_fleet(main)
    checks.held_space_fires_at_its_release()
    for key in ("space", "Return"):
        checks.result_under_a_held_key(main, key)
    checks.mouse_aim_cut_by_about(main)


if __name__ == "__main__":
    run_test(__doc__, ("Xvfb", "xdotool", "import", "taskset"), run, overall_timeout=150)
