#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Input that reaches the program in one batch with the dismissal of a result window.

On a private Xvfb server, the click on a result window's button and the input after it go out
through XTest in one flush, so that the program reads them as one batch, as it reads a fast
player's: the window's modal loop is still running when the rest of the batch is delivered.

- After a result window: its button and a press on a tile not fired at in one batch. The press
  comes after the reveal, so the tile shows the aiming picture while the button is held, and
  its release fires. The tile must hold water, or its shot would open a result window of its
  own: the first game is played to its result and revealed, a second result in the same game
  is brought about from what the reveal showed (the depth charge after a win, the last ship
  cells after a loss), and the tile pressed is open water not fired at.
- With a fleet of no pieces every shot wins: the button of "Congratulations" and clicks on two
  tiles in one batch. Each of the two shots shows its own window, one after the other, and no
  window is asked to show while it is already up.

Usage: batch_test.py PATH_TO_BATTLESHIPS
Screenshots go to a directory under $E2E_SHOTS_DIR if it is set (kept).
"""

import time

from e2e_support import (CELLS, RESULT_NAMES, SHIP_CELLS, Board, Failure, check, describe_board,
                         log, run_test, tile_centre)
from e2e_test import RESULT_RECT, finish_game, fire, play_until_result

# The result windows' button: 1080, 1080 twips into the client area, 1212 x 372.
BUTTON = (RESULT_RECT[0] + 72 + 40, RESULT_RECT[1] + 72 + 12)
DISMISS_KEY = {"Bad luck": "alt+n", "Congratulations": "alt+h"}


class MapCounter:
    """Counts how often a window is mapped and unmapped: a window shown again at once
    after it was hidden may never be seen gone by polling."""

    def __init__(self, session, window):
        from Xlib import X

        self.connection = session.xlib()
        self.kinds = {X.MapNotify: 0, X.UnmapNotify: 1}
        self.counts = [0, 0]
        self.window = window
        self.connection.create_resource_object("window", window).change_attributes(
            event_mask=X.StructureNotifyMask)
        self.connection.sync()

    def count(self):
        """(maps, unmaps) since the counter was made."""
        while self.connection.pending_events():
            event = self.connection.next_event()
            if event.type in self.kinds and event.window.id == self.window:
                self.counts[self.kinds[event.type]] += 1
        return tuple(self.counts)


def blank_board(session, board, what):
    """Waits for every tile blank, then checks that it stays so: a reveal that came late
    would draw over it."""
    session.wait_for_screen(what, lambda s: all(v == "blank" for v in board.all_looks(s).values()))
    time.sleep(0.5)
    looks = board.all_looks(session.screenshot())
    check(all(v == "blank" for v in looks.values()),
          f"{what}: the board did not stay blank:\n{describe_board(looks)}")


def clear_of_the_result_window(cell):
    """Whether the tile's centre lies outside the result window, which takes the pointer while
    it is up."""
    x, y, w, h = RESULT_RECT
    cx, cy = tile_centre(cell)
    return not (x <= cx < x + w and y <= cy < y + h)


def second_result(session, board, main, attempts=5):
    """Plays a game to its result, dismisses it and reads the revealed fleet, then fires at what
    ends the game a second time. Returns that second window's name and a tile of open water not
    fired at, clear of the window. A game whose shots left no such tile is played again."""
    for attempt in range(1, attempts + 1):
        game = f"game {attempt}"
        session.focus(main)
        session.xdotool("key", "F2")
        blank_board(session, board, f"{game}: every tile blank after F2")
        window, name, fired = play_until_result(session, board, game, depth_charges=1)
        shot, _ = finish_game(session, board, game, window, name, fired, depth_charges=1)
        tiles = board.all_looks(shot)
        water = [c for c in CELLS
                 if tiles[c] == "water" and c not in fired and clear_of_the_result_window(c)]
        if not water:
            log(f"# {game}: no open water left unfired; another game")
            continue
        # After a win the depth charge is still there; after a loss, the ship cells not hit.
        if name == "Congratulations":
            ending, second = [c for c in CELLS if tiles[c] == "dc"], "Bad luck"
        else:
            ending = [c for c in CELLS if tiles[c] in SHIP_CELLS and c not in fired]
            second = "Congratulations"
        session.focus(main)
        fire(session, ending)  # only the last of them ends the game
        again = session.wait_for_window(RESULT_NAMES)
        check(session.window_name(again) == second,
              f"{game}: after '{name}', shots at {ending} brought "
              f"'{session.window_name(again)}', not '{second}'")
        log(f"ok - {game}: '{second}' after '{name}' in the same game")
        return second, water[0]
    raise Failure(f"no game in {attempts} left a tile of open water unfired")


def press_in_the_batch(session, board, main):
    name, cell = second_result(session, board, main)
    session.batch(("click", *BUTTON), ("move", *tile_centre(cell)), ("press", 1))
    session.wait_until_gone(RESULT_NAMES)

    def revealed_around(shot):
        looks = board.all_looks(shot)
        return all(v != "blank" for v in looks.values()) and looks

    # The press comes after the reveal, so the tile keeps the aiming picture while it is held.
    session.wait_for_screen(f"the board revealed after '{name}'", revealed_around)
    time.sleep(0.3)
    looks = board.all_looks(session.screenshot())
    check(looks[cell] == "aim",
          f"tile {cell}, pressed in one batch with the button of '{name}', shows {looks[cell]} "
          f"while the button is held:\n{describe_board(looks)}")
    session.batch(("release", 1))
    session.wait_for_screen(f"tile {cell} fired at on the release",
                            lambda s: board.look(s, cell) not in ("aim", "blank", None))
    log(f"ok - a press in one batch with the button of '{name}': the tile shows the aiming "
        "picture after the reveal, and its release fires")


def shots_in_the_batch(session, board, main):
    session.new_game_with(main, [0] * 5, shot_name="configure-no-pieces")
    blank_board(session, board, "every tile blank after F2 with no pieces")
    x, y = tile_centre(10)
    session.xdotool("mousemove", "--sync", str(x), str(y), "click", "1")
    window = session.wait_for_window("^Congratulations$")
    log("ok - no pieces: the first shot wins")
    maps = MapCounter(session, window)
    cells = (20, 30)
    session.batch(("click", *BUTTON), *(("click", *tile_centre(c)) for c in cells))
    for n, cell in enumerate(cells, 1):
        session.wait_for(f"'Congratulations' shown again for the shot at tile {cell}",
                         lambda: maps.count() >= (n, n))
        session.save(session.screenshot(), f"congratulations-{n + 1}")
        session.focus(window)
        session.xdotool("key", DISMISS_KEY["Congratulations"])
        log(f"ok - the shot at tile {cell} from the batch showed its own 'Congratulations'")
    session.wait_until_gone(RESULT_NAMES)
    time.sleep(0.5)
    check(maps.count() == (2, 3), f"after the two shots the window was mapped and unmapped "
                                  f"{maps.count()} times, not (2, 3)")
    output = session.program_output()
    check("Recursive call" not in output, f"the program warned: {output[-1000:]}")
    log("ok - the two shots of the batch each showed their window, one after the other")


def run(session, program):
    session.start_program(program)
    main = session.wait_for_window("^Battleships Dravel$")
    board = Board()
    press_in_the_batch(session, board, main)
    shots_in_the_batch(session, board, main)
    session.alive()


if __name__ == "__main__":
    run_test(__doc__, ("Xvfb", "xdotool", "import"), run, overall_timeout=150)
