#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The X server ends in the middle of a game: the program ends too, with the status of its own
(1, as Qt's X11 plugin ends it when the connection breaks), and, under the sanitizers, without a
leak report or an abort.

On a private Xvfb server: a new game, a shot that uncovers a tile, the aiming picture held on
another, and then the X server is killed. The program must be gone within the step time.

Usage: server_gone_test.py PATH_TO_BATTLESHIPS
"""

import signal

from e2e_support import FIRED_LOOKS, Board, Failure, check, log, run_test, tile_centre
from e2e_test import new_game

# What the program prints where it ends as it should: Qt's own line about the connection.
BROKEN = "The X11 connection broke"
SANITIZER_WORDS = ("LeakSanitizer", "AddressSanitizer", "runtime error")


def run(session, program):
    board = Board()
    session.start_program(program)
    main = session.wait_for_window("^Battleships Dravel$")
    session.focus(main)
    new_game(session, board, "new-game")

    # One tile fired, another held at aim: a game in the middle.
    x, y = tile_centre(44)
    session.xdotool("mousemove", str(x), str(y), "click", "1")

    def landed():
        # Where the random fleet put its depth charge there, "Bad luck" may cover the tile.
        if session.windows("^Bad luck$"):
            return "dc"
        look = board.look(session.screenshot(), 44)
        return look if look in FIRED_LOOKS else None

    if session.wait_for("the tile fired at uncovered", landed) == "dc":
        result = session.wait_for_window("^Bad luck$")
        session.focus(result)
        session.xdotool("key", "alt+n")
        session.wait_until_gone("^Bad luck$")
        session.focus(main)
    x, y = tile_centre(55)
    session.xdotool("mousemove", str(x), str(y), "mousedown", "1")
    session.wait_for_screen("the aiming picture", lambda s: board.look(s, 55) == "aim")

    game = session.app
    session.xvfb.send_signal(signal.SIGKILL)
    session.xvfb.wait(timeout=10)
    log("# the X server killed")
    try:
        status = game.wait(timeout=20)
    except Exception:
        raise Failure("the program still runs 20 s after its X server ended") from None
    output = session.program_output()
    session.app = None  # gone, as it should be; nothing more to ask of it
    found = [word for word in SANITIZER_WORDS if word in output]
    check(status == 1 and not found,
          f"exit status {status} (not 1), reports {found}; it printed:\n{output[-4000:]}")
    check(BROKEN in output, f"no line about the broken connection; it printed:\n{output[-2000:]}")
    log(f"ok - ended with status {status} after its X server was killed")


if __name__ == "__main__":
    run_test(__doc__, ("Xvfb", "xdotool"), run, 60)
