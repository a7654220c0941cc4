#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The page zoomed and moved to a screen of another scale mid-game, in headless Chromium with
DevTools' device metrics: the browser's zoom to 200 % (the page half as large in CSS pixels,
two device pixels to each) and back, then a monitor at twice the scale. After each change a
tile is fired, and every tile on the page must then show its picture, pixel for pixel at each
scale: a window drawn only where it changed, over an image made new for the new scale, shows
black or noise where the rest of the board should be.

Usage: web_zoom_test.py PAGE_DIR (the folder tools/web-build makes)
Screenshots go to a directory under $E2E_SHOTS_DIR if it is set (kept).
"""

from browser import run_web_test
from e2e_support import CELLS, FIRED_LOOKS, Board, check, describe_board, log
from e2e_test import DEPTH_CHARGE_EDIT
from web_play import (CONFIG_RECT, MAIN_RECT, fire, kept_inside, load, new_game, wait_for_board,
                      wait_for_window, wait_until_gone)

OVERALL_TIMEOUT = 150  # seconds; below the ctest TIMEOUT so that the cleanup still runs
# (width, height, device pixels per CSS pixel, what it stands for). Chromium's emulation tells a
# page of a change of the scale alone only once, so the monitor comes last.
CHANGES = ((320, 240, 2, "zoomed to 200 %"), (640, 480, 1, "zoomed back to 100 %"),
           (640, 480, 2, "on a monitor at twice the scale"))


def run(session):
    browser = session.browser
    board = Board(focus_frame=True)
    load(session)
    # No depth charge, so that no result window comes over the board.
    browser.key("alt+f", "Down", "Return")
    wait_for_window(session, CONFIG_RECT, "File, Configure")
    browser.click(*DEPTH_CHARGE_EDIT)
    browser.key("ctrl+a", "0", "alt+d")
    wait_until_gone(session, CONFIG_RECT, "Configure")
    new_game(session, board, "new-game")
    fired = {}
    cells = iter(CELLS)

    def fire_next(what, main=MAIN_RECT):
        cell = next(cells)
        look = fire(session, board, cell, main=main)
        check(look in FIRED_LOOKS, f"{what}: tile {cell} shows {look} after a shot")
        fired[cell] = look
        return cell

    fire_next("at 100 %")
    for width, height, scale, what in CHANGES:
        browser.set_page(width, height, scale)
        # At 200 % the page is too small for the board: the main window stands at its top-left
        # corner, and the tiles that the page shows are read.
        main = kept_inside(MAIN_RECT, (width, height))
        wait_for_board(session, main, (width, height), fired, f"{what}, before a shot")
        cell = fire_next(what, main)
        shot, looks = wait_for_board(session, main, (width, height), fired, what)
        session.save(shot, what)
        log(f"ok - {what}: tile {cell} fired, every tile on the page right:\n"
            + describe_board({c: looks.get(c) for c in CELLS}))


if __name__ == "__main__":
    run_web_test(__doc__, run, OVERALL_TIMEOUT)
