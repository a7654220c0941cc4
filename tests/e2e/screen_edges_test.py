#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end: the windows stay on a small screen at a higher density.

Runs the real program on a private Xvfb server. The case "x2": 1024 x 768 pixels with
QT_SCALE_FACTOR=2, where the main window, Configure and About would stand partly below the
bottom edge at their fixed places: each is moved up just far enough, while the scorecard, which
fits, keeps its place. The cases "x1.5" (800 x 600, QT_SCALE_FACTOR=1.5) and "144dpi" (640 x 480,
QT_FONT_DPI=144, which scales by 1.5 as well): Qt rounds a window's scaled position and size each
on its own, and a window moved onto the screen must still end on it, to the device pixel. Window
rectangles are those the X server reports, in device pixels.

Usage: screen_edges_test.py PATH_TO_BATTLESHIPS CASE
"""

import sys

from e2e_support import check, log, run_test

SCREEN_W, SCREEN_H = 1024, 768
SCALE = 2
OVERALL_TIMEOUT = 60  # seconds; below the ctest TIMEOUT so that the cleanup still runs

# Client rectangles at the fixed places, in device-independent pixels.
MAIN_CLIENT = (161, 100, 326, 330)
SCORES = (3, 181, 150, 136)
CONFIG = (219, 130, 214, 289)
ABOUT = (211, 177, 241, 209)

# At 1.5 times the density, the windows as the X server has them (x, y, width, height), worked
# out by hand from the client sizes (Configure 214 x 289, About 241 x 209, the main window 326
# wide and 348 tall with its menu bar) and Qt's rounding of 1.5 times the position and of the
# size, each to the nearest pixel, half away from zero. There is no window manager, so no frame.
FRACTIONAL = {
    # 800 x 600. The main window at y 53 would be 79.5 -> 80 + 522 = 602 tall, at 52 it ends at
    # 600; Configure at y 111 would be 166.5 -> 167 + 434 = 601, at 110 it ends at 599. About
    # fits at its place.
    "x1.5": ("800x600", {"QT_SCALE_FACTOR": "1.5"}, {
        "main": (242, 78, 489, 522),
        "Configure": (329, 165, 321, 434),
        "About": (317, 266, 362, 314),
    }),
    # 640 x 480, 426.67 x 320 device-independent pixels. Across: the main window at x 101 would
    # be 151.5 -> 152 + 489 = 641, at 100 it ends at 639; Configure at 213 would be 320 + 321,
    # at 212, 318 + 321 = 639; About at 186 would be 279 + 362, at 185, 277.5 -> 278 + 362 = 640.
    # Down: Configure at 31 would be 46.5 -> 47 + 434 = 481, at 30, 45 + 434 = 479; About at
    # 111 would be 167 + 314, at 110, 165 + 314 = 479. The main window is taller than the screen.
    "144dpi": ("640x480", {"QT_FONT_DPI": "144"}, {
        "main": (150, 0, 489, 522),
        "Configure": (318, 45, 321, 434),
        "About": (278, 165, 362, 314),
    }),
}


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


def run_doubled(session, program):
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
    session.open_from_menu("alt+f", "Down", "Return")
    config = session.wait_for_window("^Configure Battleships$")
    check_rect(session, config, moved_up_onto_the_screen(CONFIG), "Configure moved up")
    session.xdotool("key", "alt+d")
    session.wait_until_gone("^Configure Battleships$")

    session.focus(main)
    session.open_from_menu("alt+h", "a")
    about = session.wait_for_window("^About Battleships Dravel$")
    check_rect(session, about, moved_up_onto_the_screen(ABOUT), "About moved up")
    session.xdotool("key", "Return")
    session.wait_until_gone("^About Battleships Dravel$")
    session.alive()


def on_the_screen(screen, rect):
    x, y, w, h = rect
    return x >= 0 and y >= 0 and x + w <= screen[0] and (h > screen[1] or y + h <= screen[1])


def run_fractional(case):
    size, env, expected = FRACTIONAL[case]
    screen = tuple(int(v) for v in size.split("x"))

    def run(session, program):
        session.start_program(program, env)
        main = session.wait_for_window("^Battleships Dravel$")
        check_rect(session, main, expected["main"], "main window")
        session.focus(main)
        session.xdotool("key", "F2")
        scores = session.geometry(session.wait_for_window("^Scorecard$"))
        check(on_the_screen(screen, scores), f"the scorecard at {scores} is off the screen")

        session.focus(main)
        session.open_from_menu("alt+f", "Down", "Return")
        config = session.wait_for_window("^Configure Battleships$")
        check_rect(session, config, expected["Configure"], "Configure moved onto the screen")
        session.xdotool("key", "alt+d")
        session.wait_until_gone("^Configure Battleships$")

        session.focus(main)
        session.open_from_menu("alt+h", "a")
        about = session.wait_for_window("^About Battleships Dravel$")
        check_rect(session, about, expected["About"], "About on the screen")
        session.xdotool("key", "Return")
        session.wait_until_gone("^About Battleships Dravel$")
        session.alive()

    return run, f"{size}x24"


if __name__ == "__main__":
    case = sys.argv.pop(2) if len(sys.argv) == 3 else None
    if case == "x2":
        body, screen = run_doubled, f"{SCREEN_W}x{SCREEN_H}x24"
    elif case in FRACTIONAL:
        body, screen = run_fractional(case)
    else:
        sys.exit(__doc__)
    run_test(__doc__, ("Xvfb", "xdotool"), body, OVERALL_TIMEOUT, screen=screen)
