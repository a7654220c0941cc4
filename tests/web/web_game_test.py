#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A whole game on the page in headless Chromium: F2 shows 100 blank tiles and the scorecard
at its place; the arrow keys move the keyboard cursor and Space fires at its tile; a press
shows the aiming picture and the release uncovers the tile; the board is played cell by cell
until a result window comes up at its place; it keeps the keyboard when the main window is
clicked, and after its dismissal the whole fleet is revealed, matching every shot.

Usage: web_game_test.py PAGE_DIR (the folder tools/web-build makes)
Screenshots go to a directory under $E2E_SHOTS_DIR if it is set (kept).
"""

from browser import run_web_test
from e2e_support import FIRED_LOOKS, Board, check, log
from keyboard_game_test import CURSOR_MOVES
from web_play import (RESULT_RECT, SCORES_RECT, dismiss_and_check_reveal, load, new_game,
                      play_until_result, wait_for_window)

OVERALL_TIMEOUT = 200  # seconds; below the ctest TIMEOUT so that the cleanup still runs


def run(session):
    board = Board(focus_frame=True)
    load(session)
    new_game(session, board, "new-game")
    shot = wait_for_window(session, SCORES_RECT, "F2: the scorecard")
    reset_scores = shot.crop(SCORES_RECT)
    log("ok - F2: 100 blank tiles in place, the scorecard at its place")

    for key, cell in CURSOR_MOVES:
        session.browser.key(key)
        session.wait_for_screen(f"the keyboard cursor on tile {cell} after {key}",
                                lambda s: board.framed_cells(s) == [cell])
    log(f"ok - cursor: {', '.join(f'{k} to {c}' for k, c in CURSOR_MOVES)}")
    # The cursor ends on tile 10: Space held takes aim there, its release fires.
    session.browser.key("space", up=False)
    session.wait_for_screen("the aiming picture on tile 10 while Space is held",
                            lambda s: board.look(s, 10) == "aim")
    session.browser.key("space", down=False)
    shot = session.wait_for_screen("tile 10 fired with Space",
                                   lambda s: board.look(s, 10) in FIRED_LOOKS)
    session.save(shot, "fired-with-space")
    first = board.look(shot, 10)
    log(f"ok - Space fires at the cursor's tile 10: {first}")
    if first == "dc":  # the game is lost at once
        wait_for_window(session, RESULT_RECT, "game: the result window")
        name, fired = "Bad luck", {10: first}
    else:
        name, fired = play_until_result(session, board, "game", fired={10: first})
    name, shot = dismiss_and_check_reveal(session, board, "game", name, fired, depth_charges=1)
    if any(look not in ("water", "dc") for look in fired.values()):
        check(shot.crop(SCORES_RECT) != reset_scores, "the scorecard did not change with the hits")


if __name__ == "__main__":
    run_web_test(__doc__, run, OVERALL_TIMEOUT)
