#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A whole game on the page in headless Chromium: F2 shows 100 blank tiles and the scorecard
at its place, a press shows the aiming picture and the release uncovers the tile, the board is
played cell by cell until a result window comes up at its place, and after its dismissal the
whole fleet is revealed, matching every shot.

Usage: web_game_test.py PAGE_DIR (the folder tools/web-build makes)
Screenshots go to a directory under $E2E_SHOTS_DIR if it is set (kept).
"""

from browser import run_web_test
from e2e_support import Board, check, log
from web_play import (SCORES_RECT, dismiss_and_check_reveal, load, new_game, play_until_result,
                      wait_for_window)

OVERALL_TIMEOUT = 200  # seconds; below the ctest TIMEOUT so that the cleanup still runs


def run(session):
    board = Board()
    load(session)
    new_game(session, board, "new-game")
    shot = wait_for_window(session, SCORES_RECT, "F2: the scorecard")
    reset_scores = shot.crop(SCORES_RECT)
    log("ok - F2: 100 blank tiles in place, the scorecard at its place")

    name, fired = play_until_result(session, board, "game")
    name, shot = dismiss_and_check_reveal(session, board, "game", name, fired, depth_charges=1)
    if any(look not in ("water", "dc") for look in fired.values()):
        check(shot.crop(SCORES_RECT) != reset_scores, "the scorecard did not change with the hits")


if __name__ == "__main__":
    run_web_test(__doc__, run, OVERALL_TIMEOUT)
