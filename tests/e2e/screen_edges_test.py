#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end: the windows stay on a small screen at twice the density.

Runs the real program on a private Xvfb server of 1024 x 768 pixels with QT_SCALE_FACTOR=2,
where the main window, Configure and About would stand partly below the bottom edge at their
fixed places: each is moved up just far enough, while the scorecard, which fits, keeps its
place. Window rectangles are those the X server reports, in device pixels.

Usage: screen_edges_test.py PATH_TO_BATTLESHIPS
"""

from e2e_support import check, log, run_test

SCREEN_W, SCREEN_H = 1024, 768
SCALE = 2
OVERALL_TIMEOUT = 60  # seconds; below the ctest TIMEOUT so that the cleanup still runs

# Client rectangles at the fixed places, in device-independent pixels.
MAIN_CLIENT = (161, 100, 326, 330)
SCORES = (3, 181, 150, 136)
CONFIG = (219, 130, 214, 289)
ABOUT = (211, 177, 241, 209)


def device(rect):
    return tuple(SCALE * v for v in rect)


def moved_up_onto_the_screen(rect):
    x, _, w, h = device(rect)
    return (x, SCREEN_H - h, w, h)


def check_rect(session, window, expected, what):
    got = session.geometry(window)
    check(got == expected, f"{what}: expected {expected[2]}x{expected[3]} at "
                           f"{expected[0]},{expected[1]}, got {got[2]}x{got[3]} at {got[0]},{got[1]}")
    log(f"ok - {what}: {got[2]}x{got[3]} at {got[0]},{got[1]}")


def open_from_menu(session, menu_key, item_keys):
    """Opens a menu by its access key, waits for its popup, then picks the item."""
    before = set(session.windows("^battleships$", key="--class"))
    session.xdotool("key", menu_key)
    session.wait_for("the menu to open",
                     lambda: set(session.windows("^battleships$", key="--class")) - before)
    session.xdotool("key", *item_keys)


def run(session, program):
    session.start_program(program, {"QT_SCALE_FACTOR": str(SCALE)})
    main = session.wait_for_window("^Battleships Dravel$")
    x, y, w, h = session.geometry(main)
    client_x, _, client_w, client_h = device(MAIN_CLIENT)
    # The whole window, menu bar included, ends on the screen's bottom edge.
    check((x, w) == (client_x, client_w) and y + h == SCREEN_H and h > client_h and y >= 0,
          f"main window {w}x{h} at {x},{y} does not stand at x {client_x} on the bottom edge")
    log(f"ok - main window: {w}x{h} at {x},{y}, moved up onto the bottom edge")

    session.focus(main)
    session.xdotool("key", "F2")
    check_rect(session, session.wait_for_window("^Scorecard$"), device(SCORES),
               "Scorecard at its place")

    session.focus(main)
    open_from_menu(session, "alt+f", ["Down", "Return"])
    config = session.wait_for_window("^Configure Battleships$")
    check_rect(session, config, moved_up_onto_the_screen(CONFIG), "Configure moved up")
    session.xdotool("key", "alt+d")
    session.wait_until_gone("^Configure Battleships$")

    session.focus(main)
    open_from_menu(session, "alt+h", ["a"])
    about = session.wait_for_window("^About Battleships Dravel$")
    check_rect(session, about, moved_up_onto_the_screen(ABOUT), "About moved up")
    session.xdotool("key", "Return")
    session.wait_until_gone("^About Battleships Dravel$")
    session.alive()


if __name__ == "__main__":
    run_test(__doc__, ("Xvfb", "xdotool"), run, OVERALL_TIMEOUT,
             screen=f"{SCREEN_W}x{SCREEN_H}x24")
