#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end test of the battleships executable.

Runs the real program on a private Xvfb server, drives it with xdotool (keys, pointer presses
and releases) and judges what it shows from screenshots taken with ImageMagick's `import`.
Whatever the random fleet is, the checks hold: the board is played cell by cell until a result
window appears, and the fleet is then counted on the revealed board.

Usage: e2e_test.py PATH_TO_BATTLESHIPS
Screenshots of each step go to a directory under $E2E_SHOTS_DIR if it is set (kept), else
to a temporary one that is removed at the end.
"""

import itertools
import subprocess
import time

from e2e_support import (BLACK, BLUE, CELLS, CLIENT_H, CLIENT_W, CLIENT_X, CLIENT_Y, FIRED_LOOKS,
                         HITS_NEEDED, RESULT_NAMES, SHIP_CELLS, STEP_TIMEOUT, Board, Failure,
                         check, check_revealed_fleet, describe_board, log, run_test,
                         tile_centre)

SCORES_RECT = (3, 181, 150, 136)
RESULT_RECT = (216, 187, 221, 112)
CONFIG_RECT = (219, 130, 214, 289)
# The opened File menu, right under the menu bar, in the face and size the platform gives menus.
FILE_MENU_RECT = (167, 100, 142, 92)
# The title labels, in client coordinates: left, top, width, height.
LABEL_RECTS = {"title": (16, 80, 289, 65), "prompt": (50, 200, 241, 65)}
# The depth-charge box of the configuration dialog: the frame at 360,360 twips, the box at
# 1680,2520 inside it, 615 x 315 twips; this point lies in its edit field, left of the arrow.
DEPTH_CHARGE_EDIT = (CONFIG_RECT[0] + (360 + 1680) // 15 + 8,
                     CONFIG_RECT[1] + (360 + 2520) // 15 + 10)

RED = (255, 0, 0)

DISMISS_KEY = {"Bad luck": "alt+n", "Congratulations": "alt+h"}

OVERALL_TIMEOUT = 150  # seconds; below the ctest TIMEOUT so that the cleanup still runs


# --- The checks ---------------------------------------------------------------------------


def check_window_rect(session, window, rect, what):
    got = session.geometry(window)
    check(got == rect, f"{what}: expected client {rect[2]}x{rect[3]} at {rect[0]},{rect[1]}, "
                       f"got {got[2]}x{got[3]} at {got[0]},{got[1]}")


def check_start_screen(shot):
    """Red title labels on blue, centred in their rectangles; nothing but blue outside them."""
    reds = {name: [] for name in LABEL_RECTS}
    for y in range(CLIENT_H):
        for x in range(CLIENT_W):
            colour = shot.pixel(CLIENT_X + x, CLIENT_Y + y)
            inside = [name for name, (lx, ly, lw, lh) in LABEL_RECTS.items()
                      if lx <= x < lx + lw and ly <= y < ly + lh]
            if not inside:
                check(colour == BLUE, f"client pixel {x},{y} outside the labels is {colour}")
                continue
            # Text smoothing blends red into blue; it can bring no green.
            check(colour[1] == 0, f"client pixel {x},{y} in label {inside[0]} is {colour}")
            if colour == RED:
                reds[inside[0]].append((x, y))
    for name, points in reds.items():
        lx, _, lw, _ = LABEL_RECTS[name]
        check(len(points) > 100, f"label {name}: only {len(points)} red pixels")
        left = min(x for x, _ in points) - lx
        right = lx + lw - 1 - max(x for x, _ in points)
        check(abs(left - right) <= 4, f"label {name}: text not centred (margins {left}, {right})")


def check_menu_bar(session, main):
    x, y, w, h = session.geometry(main)
    menu_height = CLIENT_Y - y
    check((x, w) == (CLIENT_X, CLIENT_W) and y + h == CLIENT_Y + CLIENT_H,
          f"main window {w}x{h} at {x},{y} does not end at the client area 326x330 at 161,100")
    check(15 <= menu_height <= 30, f"menu bar {menu_height} px high")


def check_scorecard(session):
    """The scorecard at its place, drawn; returns its pixels."""
    scores = session.wait_for_window("^Scorecard$")
    check_window_rect(session, scores, SCORES_RECT, "Scorecard")
    x, y, w, h = SCORES_RECT

    def drawn(shot):
        dark = sum(1 for dy in range(h) for dx in range(w) if max(shot.pixel(x + dx, y + dy)) < 96)
        return shot.pixel(x, y) not in (BLACK, BLUE) and dark > 100

    shot = session.wait_for_screen("the scorecard with its text", drawn)
    check(shot.pixel(x - 1, y - 1) == BLACK and shot.pixel(x + w, y + h) == BLACK,
          "the screen around the scorecard is not bare")
    return shot.crop(SCORES_RECT)


def new_game(session, board, name):
    session.xdotool("key", "F2")
    shot = session.wait_for_screen("every tile blank after F2",
                                   lambda s: all(v == "blank" for v in board.all_looks(s).values()))
    session.save(shot, name)
    return shot


def result_window(session):
    windows = session.windows(RESULT_NAMES)
    return windows[0] if windows else None


def fire(session, cells):
    """Presses and releases the pointer over each cell in turn, in one xdotool run."""
    args = []
    for cell in cells:
        x, y = tile_centre(cell)
        args += ["mousemove", str(x), str(y), "mousedown", "1", "mouseup", "1"]
    session.xdotool(*args)


def play_until_result(session, board, game, depth_charges):
    """Fires at every cell in order until a result window appears. Returns the window, its
    name, and the look each fired cell took.

    A shot that may end the game is fired on its own: once a result window is up, it takes the
    pointer's presses. Without depth charges only the last hit needed can end it, so the shots
    before it may go in one run."""
    fired = {}
    hits = 0
    cells = list(CELLS)
    while cells:
        if cells[0] % 10 == 0:
            # The first tile of each column is held down to see the aiming picture.
            cell = cells[0]
            x, y = tile_centre(cell)
            session.xdotool("mousemove", str(x), str(y), "mousedown", "1")
            shot = session.wait_for_screen(f"{game}: the aiming picture on cell {cell}",
                                           lambda s: board.look(s, cell) == "aim")
            if cell == 10:
                session.save(shot, f"{game}-aim-cell-10")
            session.xdotool("mouseup", "1")
            batch = [cell]
        else:
            harmless = 1 if depth_charges else max(1, HITS_NEEDED - 1 - hits)
            batch = cells[:1] + list(itertools.takewhile(lambda c: c % 10 != 0, cells[1:harmless]))
            fire(session, batch)
        del cells[: len(batch)]

        def landed():
            shot = session.screenshot()
            looks = [board.look(shot, c) for c in batch]
            if all(look in FIRED_LOOKS for look in looks):
                return looks
            # The result window may hide the last tile.
            if all(look in FIRED_LOOKS for look in looks[:-1]) and result_window(session):
                return looks[:-1] + ["hidden"]
            return None

        # A result window that came up after an earlier shot would block these.
        looks = session.wait_for(f"{game}: cells {batch[0]}..{batch[-1]} to show what they held",
                                 landed)
        for cell, look in zip(batch, looks):
            fired[cell] = look
            if look in SHIP_CELLS:
                hits += 1
            check(cell == batch[-1] or not game_over(look, hits),
                  f"{game}: shots after cell {cell} ({look}, {hits} hits) still landed")
        if not game_over(looks[-1], hits):
            # The window is mapped before the tile is drawn, so none may be up now.
            check(result_window(session) is None,
                  f"{game}: a result window came up after cell {batch[-1]} ({looks[-1]}, "
                  f"{hits} hits)")
        else:
            window = session.wait_for_window(RESULT_NAMES)
            name = session.window_name(window)
            if looks[-1] != "hidden":
                expected = "Bad luck" if looks[-1] == "dc" else "Congratulations"
                check(name == expected, f"{game}: cell {batch[-1]} uncovered {looks[-1]} after "
                                        f"{hits} hits, but the window is {name}")
            log(f"ok - {game}: '{name}' after cell {batch[-1]} ({hits} hits)")
            return window, name, fired
    raise Failure(f"{game}: every cell fired at and no result window:\n"
                  + describe_board(board.all_looks(session.screenshot())))


def game_over(look, hits):
    return look in ("dc", "hidden") or hits == HITS_NEEDED


def finish_game(session, board, game, window, name, fired, depth_charges):
    """Checks the result window, dismisses it with its access key and checks the revealed
    fleet against the shots."""
    check_window_rect(session, window, RESULT_RECT, name)
    session.save(session.screenshot(), f"{game}-{name.replace(' ', '-').lower()}")
    check(session.focused() == window, f"{game}: '{name}' does not have the keyboard focus")
    session.xdotool("key", DISMISS_KEY[name])
    session.wait_until_gone(RESULT_NAMES)

    name, shot, hits, counts = check_revealed_fleet(session, board, game, name, fired,
                                                    depth_charges)
    log(f"ok - {game}: '{name}' dismissed with {DISMISS_KEY[name]}; fleet revealed: {counts}")
    return shot, hits


def check_fired_tile_is_dead(session, board, game, cell):
    before = board.look(session.screenshot(), cell)
    x, y = tile_centre(cell)
    session.xdotool("mousemove", "--sync", str(x), str(y), "mousedown", "1")
    time.sleep(0.2)
    after = board.look(session.screenshot(), cell)
    session.xdotool("mouseup", "1")
    time.sleep(0.2)
    check(after == before, f"{game}: pressing fired cell {cell} made it {after}, not {before}")
    check(result_window(session) is None,
          f"{game}: releasing on fired cell {cell} showed a result window")
    check(board.look(session.screenshot(), cell) == before,
          f"{game}: fired cell {cell} changed on release")


def configure_no_depth_charges(session, main):
    """File, Configure, the menu and the dialog where they belong: the depth-charge box reached
    with the mouse and set to 0, applied with alt+d."""
    def check_menu(menu):
        check_window_rect(session, menu, FILE_MENU_RECT, "the File menu")

    def no_depth_charges(config):
        check_window_rect(session, config, CONFIG_RECT, "Configure Battleships")
        session.save(session.screenshot(), "configure")
        x, y = DEPTH_CHARGE_EDIT
        session.xdotool("mousemove", "--sync", str(x), str(y), "click", "1")
        session.xdotool("key", "ctrl+a")
        session.xdotool("type", "0")
        session.save(session.screenshot(), "configure-no-depth-charges")

    session.configure(main, no_depth_charges, menu_seen=check_menu)
    log("ok - Configure: depth charges set to 0 and applied with alt+d")


def exit_from_the_menu(session, main):
    """File, Exit ends the program, and cleanly: in the sanitizer build a leak found at the
    exit would turn the exit code."""
    session.focus(main)
    session.open_from_menu("alt+f", "x")
    try:
        code = session.app.wait(timeout=STEP_TIMEOUT * 2)
    except subprocess.TimeoutExpired:
        raise Failure("File, Exit did not end the program") from None
    check(code == 0, f"the program ended with exit code {code} after File, Exit:\n"
                     + session.program_output()[-3000:])
    log("ok - File, Exit ends the program with exit code 0")


def run(session, program):
    session.start_program(program)
    board = Board()
    main = session.wait_for_window("^Battleships Dravel$")
    check_menu_bar(session, main)
    title_row = (CLIENT_X, CLIENT_Y + 100, CLIENT_W, 1)  # crosses the letters of "Battleships"
    shot = session.wait_for_screen(
        "the title on blue",
        lambda s: s.pixel(CLIENT_X, CLIENT_Y) == BLUE and bytes(RED) in s.crop(title_row))
    session.save(shot, "start")
    check_start_screen(shot)
    others = [session.window_name(w) for w in session.windows(".") if w != main]
    check(not others, f"windows other than the main one at start-up: {others}")
    log("ok - start: 'Battleships Dravel', client 326x330 at 161,100, red labels on blue")

    # Clicking where the tiles will lie does nothing before the first game.
    client = (CLIENT_X, CLIENT_Y, CLIENT_W, CLIENT_H)
    x, y = tile_centre(10)
    session.xdotool("mousemove", "--sync", str(x), str(y), "click", "1")
    time.sleep(0.2)
    check(session.screenshot().crop(client) == shot.crop(client),
          "a click before the first game changed the window")
    log("ok - start: a click on the hidden board does nothing")

    # A window manager would focus the newly mapped window; there is none.
    session.focus(main)
    new_game(session, board, "new-game-1")
    reset_scores = check_scorecard(session)
    check(session.focused() == main, "the main window lost the keyboard focus at the new game")
    log("ok - F2: 100 blank tiles in place, scorecard 150x136 at 3,181, main window has the focus")

    window, name, fired = play_until_result(session, board, "game-1", depth_charges=1)
    shot, hits = finish_game(session, board, "game-1", window, name, fired, depth_charges=1)
    if hits:
        check(shot.crop(SCORES_RECT) != reset_scores,
              "game-1: the scorecard did not change with the hits")
    check(session.focused() == main, "game-1: the main window did not get the focus back")
    check_fired_tile_is_dead(session, board, "game-1", 10)
    log("ok - game-1: a fired tile ignores a press and a release")

    configure_no_depth_charges(session, main)
    new_game(session, board, "new-game-2")
    session.wait_for_screen("game-2: the scorecard with the reset figures",
                            lambda s: s.crop(SCORES_RECT) == reset_scores)
    log("ok - F2 after Configure: blank board, scorecard reset")
    window, name, fired = play_until_result(session, board, "game-2", depth_charges=0)
    check(name == "Congratulations", f"game-2 without depth charges ended with '{name}'")
    shot, _ = finish_game(session, board, "game-2", window, name, fired, depth_charges=0)
    check(shot.crop(SCORES_RECT) != reset_scores,
          "game-2: the scorecard still shows the reset figures after a win")
    session.alive()
    exit_from_the_menu(session, main)


if __name__ == "__main__":
    run_test(__doc__, ("Xvfb", "xdotool", "import"), run, OVERALL_TIMEOUT)
