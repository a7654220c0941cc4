#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The page on a phone and on a page that changes size, in headless Chromium with DevTools'
device metrics and touch events. On a phone in portrait (390 x 844 CSS pixels at 3x) the game
is played by taps alone: the menus, the tiles, About and its OK; every window stands inside the
page, the scorecard below the board instead of over it. Turned to landscape, at 1024 x 600 and
back at 640 x 480, every window stands again where the keep-inside rule puts it, and the board
keeps its tiles. At 400 x 300 the board's columns all stand on the page, and a tap brings the
main window, and then the scorecard, forward.

Usage: web_phone_test.py PAGE_DIR (the folder tools/web-build makes)
Screenshots go to a directory under $E2E_SHOTS_DIR if it is set (kept).
"""

from browser import run_web_test
from e2e_support import (CELLS, CLIENT_H, FIRED_LOOKS, Board, cell_at, check, column_of,
                         describe_board, log, tile_centre)
from web_play import (ABOUT_RECT, FRAME, MAIN_RECT, RESULT_RECT, SCORES_RECT, Moved,
                      board_looks, frame_of, framed_at, kept_inside, load, overlaps,
                      wait_for_board, wait_for_window, wait_until_gone)

OVERALL_TIMEOUT = 200  # seconds; below the ctest TIMEOUT so that the cleanup still runs
PORTRAIT = (390, 844)
LANDSCAPE = (844, 390)
# Where the windows' controls lie in their client areas (pixels from the top-left corner).
FILE_ITEM, HELP_ITEM = (12, 9), (45, 9)  # in the main window's menu bar
NEW_GAME_ITEM, ABOUT_ITEM = (26, 30), (80, 118)  # in the opened File and Help menus
MENU_AREA = (0, 18, 200, 40)  # where the menus open, below the menu bar
ABOUT_OK = (103, 178)
RESULT_BUTTON = (112, 84)
STATED_SCORES = (3,) + SCORES_RECT[1:]  # the scorecard's own place, a pixel left of the page's


def at(rect, point):
    return rect[0] + point[0], rect[1] + point[1]


def tap_fire(session, main, cell):
    """Taps the tile; returns the look it takes, or "result" where a result window came up."""
    x, y = tile_centre(cell)
    view_x, view_y = x + main[0] - MAIN_RECT[0], y + main[1] - MAIN_RECT[1]
    session.browser.tap(view_x, view_y)
    result = kept_inside(RESULT_RECT, (session.browser.width, session.browser.height))

    def landed():
        shot = session.screenshot()
        if framed_at(shot, result):
            return "result"
        look = Board().look(Moved(shot, main), cell)
        return look if look in FIRED_LOOKS else None

    return session.wait_for(f"tile {cell} to show what it held after a tap", landed)


def open_menu(session, main, item):
    area = (main[0] + MENU_AREA[0], main[1] + MENU_AREA[1]) + MENU_AREA[2:]
    before = session.screenshot().crop(area)
    session.browser.tap(*at(main, item))
    session.wait_for_screen(f"a menu to open after a tap at {item}",
                            lambda s: s.crop(area) != before)


def page(session, size, scale, mobile):
    session.browser.set_page(size[0], size[1], scale, mobile)
    log(f"# the page: {size[0]}x{size[1]} at {scale}x" + (", a phone" if mobile else ""))


def check_apart(main, scores, size, what):
    check(not overlaps(frame_of(scores), main),
          f"{what}: the scorecard at {scores} covers the board at {main}")
    for name, rect in (("main window", main), ("scorecard", scores)):
        x, y, w, h = frame_of(rect)
        check(x >= 0 and y >= 0 and x + w <= size[0] and y + h <= size[1],
              f"{what}: the {name}'s frame {frame_of(rect)} is not inside the page {size}")


def run(session):
    browser = session.browser
    browser.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)
    page(session, PORTRAIT, 3, mobile=True)
    main = kept_inside(MAIN_RECT, PORTRAIT)
    shot = load(session, client=(main[0], main[1] + MAIN_RECT[3] - CLIENT_H))
    check(framed_at(shot, main), f"portrait: the main window is not framed at {main}")
    session.save(shot, "portrait")
    log(f"ok - portrait: the main window moved inside the page, to {main}")

    # File, New Game by taps; the scorecard comes up below the board.
    open_menu(session, main, FILE_ITEM)
    browser.tap(*at(main, NEW_GAME_ITEM))
    fired, revealed = {}, None
    wait_for_board(session, main, PORTRAIT, fired, "after File, New Game by taps")
    scores = (kept_inside(STATED_SCORES, PORTRAIT)[0], main[1] + main[3] + FRAME[3] + FRAME[1],
              STATED_SCORES[2], STATED_SCORES[3])
    shot = wait_for_window(session, scores, "portrait: the scorecard below the board")
    session.save(shot, "portrait-new-game")
    check_apart(main, scores, PORTRAIT, "portrait")

    for cell in (cell_at(1, 1), cell_at(10, 10), cell_at(5, 6)):
        look = tap_fire(session, main, cell)
        if look == "result":  # the depth charge: its window's button by a tap
            result = kept_inside(RESULT_RECT, PORTRAIT)
            browser.tap(*at(result, RESULT_BUTTON))
            wait_until_gone(session, result, "the result window after a tap on its button")
            log(f"ok - portrait: tile {cell} held the depth charge; its window closed by a tap")
            # The whole fleet is revealed now (all of the board is on the page in portrait):
            # from here on every tile must keep the look the reveal gave it.
            shot = session.wait_for_screen("the revealed fleet", lambda shot: all(
                look in FIRED_LOOKS for look in board_looks(shot, main, PORTRAIT).values()))
            revealed = board_looks(shot, main, PORTRAIT)
            break
        fired[cell] = look
    log(f"ok - portrait: tiles fired by taps: {fired}")
    fired = revealed or fired

    open_menu(session, main, HELP_ITEM)
    browser.tap(*at(main, ABOUT_ITEM))
    about = kept_inside(ABOUT_RECT, PORTRAIT)
    shot = wait_for_window(session, about, "portrait: About inside the page")
    session.save(shot, "portrait-about")
    browser.tap(*at(about, ABOUT_OK))
    wait_until_gone(session, about, "About after a tap on OK")
    log("ok - portrait: Help, About and its OK by taps")

    # The page changes size mid-game: every window is placed again, the board keeps its tiles.
    # The scorecard goes in front first, as after File, New Game: at 640 x 480 its frame and the
    # main window's share a column.
    browser.tap(scores[0] + 20, scores[1] - 10)
    for size, scale, mobile, what in ((LANDSCAPE, 3, True, "landscape"),
                                      ((1024, 600), 1, False, "1024x600"),
                                      ((640, 480), 1, False, "640x480")):
        page(session, size, scale, mobile)
        main = kept_inside(MAIN_RECT, size)
        scores = kept_inside(STATED_SCORES, size)
        shot = wait_for_window(session, main, f"{what}: the main window")
        wait_for_window(session, scores, f"{what}: the scorecard")
        check_apart(main, scores, size, what)
        shot, _ = wait_for_board(session, main, size, fired, f"at {what}")
        session.save(shot, what)
    check((main, scores) == (MAIN_RECT, SCORES_RECT),
          f"640x480: the windows at {main} and {scores}, not at their places")
    log("ok - landscape, 1024x600, 640x480: every window placed again, the tiles kept")

    # Too small for both: the board's columns stay on the page, and taps choose what is in front.
    small = (400, 300)
    page(session, small, 1, False)
    main, scores = kept_inside(MAIN_RECT, small), kept_inside(STATED_SCORES, small)
    shot, looks = wait_for_board(session, main, small, fired, "at 400x300", hidden_by=scores)
    session.save(shot, "400x300")
    columns = {column_of(cell) for cell in looks}
    check(columns == set(range(1, 11)), f"400x300: only the columns {sorted(columns)} on the page")
    check(main[0] - FRAME[0] >= 0 and main[0] + main[2] + FRAME[2] <= small[0] and
          main[1] - FRAME[1] == 0, f"400x300: the main window at {main} does not fit the page")
    log(f"ok - 400x300: the main window at {main}, all ten columns on the page\n"
        + describe_board({c: looks.get(c) for c in CELLS}))
    covered = cell_at(1, 4)  # a tile over which the scorecard lies
    check(covered not in looks, f"400x300: the scorecard at {scores} leaves tile {covered} free")
    browser.tap(main[0] + main[2] - 30, main[1] - 10)  # the main window's title bar
    shot = session.wait_for_screen(
        f"400x300: tile {covered} in front after a tap on the main window",
        lambda s: Board().look(Moved(s, main), covered) == fired.get(covered, "blank"))
    session.save(shot, "400x300-main-tapped")
    browser.tap(scores[0] + 20, scores[1] - 10)  # its title bar, left of the main window
    shot = wait_for_window(session, scores, "400x300: the scorecard in front after a tap")
    session.save(shot, "400x300-scorecard-tapped")
    check(Board().look(Moved(shot, main), covered) is None,
          f"400x300: tile {covered} shows in front of the tapped scorecard")
    log("ok - 400x300: a tap brings the main window forward, and then the scorecard")

    page(session, (640, 480), 1, False)
    wait_for_window(session, MAIN_RECT, "640x480 again: the main window")
    wait_for_window(session, SCORES_RECT, "640x480 again: the scorecard")
    shot, _ = wait_for_board(session, MAIN_RECT, (640, 480), fired, "at 640x480 again")
    session.save(shot, "640x480-again")
    log("ok - 640x480 again: every window back at its place")


if __name__ == "__main__":
    run_web_test(__doc__, run, OVERALL_TIMEOUT)
