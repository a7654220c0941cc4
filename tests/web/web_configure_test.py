#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Configure on the page in headless Chromium: it opens at its place from the File menu, keeps
the keyboard when the main window is clicked (Escape then leaves it), takes counts typed into its
boxes, refuses one out of range with a message box, and applies the
corrected one: with no depth charge the next game, played to its end, is won. Then the main
window's close box ends the game, which the page says.

Usage: web_configure_test.py PAGE_DIR (the folder tools/web-build makes)
Screenshots go to a directory under $E2E_SHOTS_DIR if it is set (kept).
"""

from browser import run_web_test
from e2e_support import BLUE, CLIENT_X, CLIENT_Y, Board, check, log
from e2e_test import DEPTH_CHARGE_EDIT
from web_play import (CONFIG_RECT, MAIN_RECT, click_beside_modal, dismiss_and_check_reveal, load,
                      new_game, play_until_result, wait_for_window, wait_until_gone)

OVERALL_TIMEOUT = 200  # seconds; below the ctest TIMEOUT so that the cleanup still runs
# The close box: near the right end of the main window's title bar.
CLOSE_BOX = (MAIN_RECT[0] + MAIN_RECT[2] - 10, MAIN_RECT[1] - 14)


def configure(session):
    # File, Configure: the menu opens on "New Game"; the next item is "Configure". Escape after a
    # click on the main window leaves it as Done does.
    session.browser.key("alt+f", "Down", "Return")
    wait_for_window(session, CONFIG_RECT, "File, Configure: Configure Battleships")
    click_beside_modal(session, CONFIG_RECT, "Configure")
    session.browser.key("Escape")
    wait_until_gone(session, CONFIG_RECT, "Configure after Escape")
    session.browser.key("alt+f", "Down", "Return")
    shot = wait_for_window(session, CONFIG_RECT, "File, Configure again")
    session.save(shot, "configure")
    session.browser.click(*DEPTH_CHARGE_EDIT)
    session.browser.key("ctrl+a")
    session.browser.type("40000")
    typed = session.screenshot()
    session.save(typed, "configure-40000")
    session.browser.key("alt+d")
    # The refusal: a message box over the dialog, which stays.
    x, y, w, h = CONFIG_RECT
    middle = (x, y + h // 3, w, h // 3)
    shot = session.wait_for_screen("the refusal's message box",
                                   lambda s: s.crop(middle) != typed.crop(middle))
    session.save(shot, "configure-refused")
    session.browser.key("Return")
    shot = session.wait_for_screen("the message box to go",
                                   lambda s: s.crop(middle) == typed.crop(middle))
    check(session.message() is None, "the page says something after the refusal")
    log("ok - Configure: 40000 depth charges refused with a message box; the dialog stays")
    # The refused count is selected: what is typed now replaces it.
    session.browser.type("0")
    session.save(session.screenshot(), "configure-0")
    session.browser.key("alt+d")
    wait_until_gone(session, CONFIG_RECT, "Configure")
    log("ok - Configure: depth charges set to 0 and applied with alt+d")


def run(session):
    board = Board()
    load(session)
    configure(session)
    new_game(session, board, "new-game")
    name, fired = play_until_result(session, board, "game")
    check(name in (None, "Congratulations"), f"a game without depth charges ended with '{name}'")
    name, _ = dismiss_and_check_reveal(session, board, "game", name, fired, depth_charges=0)
    check(name == "Congratulations", f"a game without depth charges ended with '{name}'")

    session.browser.click(*CLOSE_BOX)
    text = session.wait_for("the page to say that the game has ended", session.message)
    check(text.startswith("The game has ended."), f"after the close box the page says {text!r}")
    shot = session.screenshot()
    session.save(shot, "ended")
    check(shot.pixel(CLIENT_X, CLIENT_Y) != BLUE, "the main window still shows after its close")
    log(f"ok - the main window's close box ends the game; the page says {text!r}")


if __name__ == "__main__":
    run_web_test(__doc__, run, OVERALL_TIMEOUT)
