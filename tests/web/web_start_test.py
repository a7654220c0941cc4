#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The game's page in headless Chromium: it loads with the keyboard on the game's canvas, the
main window stands at its place with its title labels, About opens at its place and keeps the
keyboard when the main window is clicked, and File, Exit ends the game, which the page then
says.

Usage: web_start_test.py PAGE_DIR (the folder tools/web-build makes)
Screenshots go to a directory under $E2E_SHOTS_DIR if it is set (kept).
"""

from browser import run_web_test
from e2e_support import BLUE, CLIENT_H, CLIENT_W, CLIENT_X, CLIENT_Y, check, log, tile_centre
from web_play import (ABOUT_RECT, FILE_MENU_RECT, MAIN_RECT, check_start_screen,
                      click_beside_modal, framed_at, load, wait_for_window, wait_until_gone)

OVERALL_TIMEOUT = 150  # seconds; below the ctest TIMEOUT so that the cleanup still runs


def run(session):
    shot = load(session)
    session.save(shot, "start")
    check_start_screen(shot)
    check(framed_at(shot, MAIN_RECT), f"the main window is not framed at {MAIN_RECT}")
    log("ok - the page loads; main window client 326x330 at 161,100 under its menu bar, "
        "red labels on blue")

    # Clicking where the tiles will lie does nothing before the first game.
    client = (CLIENT_X, CLIENT_Y, CLIENT_W, CLIENT_H)
    session.browser.click(*tile_centre(10))
    session.browser.pump(0.3)
    check(session.screenshot().crop(client) == shot.crop(client),
          "a click before the first game changed the window")

    # The opened menu's texts are in the platform's face and size, as on Debian's desktop: its
    # grey frame lies exactly on the desktop's rectangle.
    session.browser.key("alt+f")
    x, y, w, h = FILE_MENU_RECT
    frame = (149, 149, 149)

    def menu_framed(shot):
        edges = [shot.pixel(x, y + h // 2), shot.pixel(x + w - 1, y + h // 2),
                 shot.pixel(x + w // 2, y + h - 1)]
        beyond = [shot.pixel(x + w, y + h // 2), shot.pixel(x + w // 2, y + h)]
        return all(p == frame for p in edges) and all(p != frame for p in beyond)

    shot = session.wait_for_screen(f"the File menu framed at {FILE_MENU_RECT}", menu_framed)
    session.save(shot, "file-menu")
    session.browser.key("Escape", "Escape")
    session.wait_for_screen("the File menu to close", lambda s: not menu_framed(s))
    log(f"ok - the File menu opens at {FILE_MENU_RECT}, as on the desktop")

    session.browser.key("alt+h", "a")
    shot = wait_for_window(session, ABOUT_RECT, "Help, About Battleships: About")
    session.save(shot, "about")
    check(shot.pixel(CLIENT_X, CLIENT_Y) == BLUE, "the main window's client is gone behind About")
    # A modal window's loop waits for input, as on the desktop, instead of spinning: the
    # windows' first show leaves a deferred delete behind, which Qt 6.4.2's wasm event
    # dispatcher would count as work to do for as long as About is open (our Qt patch).
    busy = session.browser.busy_seconds(2.0)
    check(busy < 0.5, f"the page ran tasks for {busy:.2f} s of 2 s while About was open")
    log(f"ok - the page is idle while About is open ({busy:.3f} s busy in 2 s)")
    shot = click_beside_modal(session, ABOUT_RECT, "About")
    session.save(shot, "about-after-click")
    session.browser.key("Return")
    wait_until_gone(session, ABOUT_RECT, "About")
    log("ok - About closes with Enter after a click on the main window")

    session.browser.key("alt+f", "x")
    text = session.wait_for("the page to say that the game has ended", session.message)
    check(text.startswith("The game has ended."), f"after File, Exit the page says {text!r}")
    shot = session.screenshot()
    session.save(shot, "ended")
    check(shot.pixel(CLIENT_X + CLIENT_W // 2, CLIENT_Y + CLIENT_H // 2) != BLUE,
          "the main window still shows after File, Exit")
    log(f"ok - File, Exit ends the game; the page says {text!r}")


if __name__ == "__main__":
    run_web_test(__doc__, run, OVERALL_TIMEOUT)
