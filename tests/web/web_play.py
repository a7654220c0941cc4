# SPDX-License-Identifier: MIT
"""What the browser tests share beyond the browser: where the windows stand on the page, told
from the frames the browser build draws around them, and the game played with real mouse and
key events, judged with the end-to-end tests' board facts."""

from e2e_support import (BLUE, CELLS, CLIENT_H, CLIENT_W, CLIENT_X, CLIENT_Y, FIRED_LOOKS,
                         HITS_NEEDED, SHIP_CELLS, WHITE, Board, Failure, check, describe_board,
                         check_revealed_fleet, log, tile_centre, tile_geometry)
from e2e_test import CONFIG_RECT, FILE_MENU_RECT, LABEL_RECTS, RED, RESULT_RECT, SCORES_RECT, check_start_screen
from screen_edges_test import ABOUT

__all__ = ["ABOUT_RECT", "CONFIG_RECT", "FILE_MENU_RECT", "LABEL_RECTS", "RESULT_RECT", "SCORES_RECT", "MAIN_RECT",
           "FRAME", "Moved", "board_looks", "caption", "check_start_screen", "click_beside_modal",
           "frame_of", "framed_at", "kept_inside", "overlaps", "wait_for_board", "wait_for_window",
           "wait_until_gone", "load", "new_game", "fire", "play_until_result",
           "dismiss_and_check_reveal"]

ABOUT_RECT = ABOUT
# The scorecard's client stands 3 px from the screen's left edge, and the browser's frames are
# 4 px wide: the game moves it right just far enough to keep its frame on the page, as on any
# desktop whose frames are wider.
SCORES_RECT = (SCORES_RECT[0] + 1,) + SCORES_RECT[1:]
MENU_HEIGHT = 18  # the menu bar above the client area, as on Linux with the same font
MAIN_RECT = (CLIENT_X, CLIENT_Y - MENU_HEIGHT, CLIENT_W, CLIENT_H + MENU_HEIGHT)
DISMISS_KEY = {"Bad luck": "alt+n", "Congratulations": "alt+h"}
LOAD_TIMEOUT = 60  # seconds: the first compile of 19 MB of WebAssembly on a loaded machine


# The frame Qt draws around a window in the browser: left, top (the title bar), right, bottom.
FRAME = (4, 26, 4, 4)


def kept_inside(rect, page):
    """A window's client rectangle moved the least distance that brings it with its frame inside
    the page (width, height); where it is the larger, its left or top edge is the page's."""
    x, y, w, h = rect
    left, top, right, bottom = FRAME
    return (max(left, min(x, page[0] - right - w)), max(top, min(y, page[1] - bottom - h)), w, h)


class Moved:
    """A screenshot read as if the main window stood at its place on the 640 x 480 screen, for
    the end-to-end tests' board facts where the page has put it elsewhere."""

    def __init__(self, shot, main_rect):
        self.shot = shot
        self.dx, self.dy = main_rect[0] - MAIN_RECT[0], main_rect[1] - MAIN_RECT[1]

    def pixel(self, x, y):
        return self.shot.pixel(x + self.dx, y + self.dy)

    def row(self, x, y, width):
        return self.shot.row(x + self.dx, y + self.dy, width)


def frame_of(rect):
    x, y, w, h = rect
    left, top, right, bottom = FRAME
    return (x - left, y - top, w + left + right, h + top + bottom)


def overlaps(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def board_looks(shot, main, page, hidden_by=None):
    """The look of every tile that stands wholly on the page, but those under the window
    `hidden_by` (its client rectangle)."""
    view = Moved(shot, main)
    looks = {}
    for cell in CELLS:
        x, y, w, h = tile_geometry(cell)
        on_page = (x + view.dx, y + view.dy, w + 1, h + 1)
        if (on_page[0] + on_page[2] <= page[0] and on_page[1] + on_page[3] <= page[1]
                and not (hidden_by and overlaps(frame_of(hidden_by), on_page))):
            looks[cell] = Board().look(view, cell)
    return looks


def wait_for_board(session, main, page, fired, what, hidden_by=None):
    """Waits until every tile on the page shows what it showed before: blank, or what it was
    fired at."""

    def right(shot):
        looks = board_looks(shot, main, page, hidden_by)
        return all(look == fired.get(cell, "blank") for cell, look in looks.items())

    shot = session.wait_for_screen(f"every tile on the page right {what}", right)
    return shot, board_looks(shot, main, page, hidden_by)


def framed_at(shot, rect):
    """Whether a window's frame, as Qt draws it in the browser, lies exactly around the client
    rectangle rect (x, y, width, height): two white pixels on the left, right and bottom (three
    at a phone's scale) and four under the title bar, and grey beyond them at the frame's outer
    edge. A window a pixel off, or none, fails: its client's edge or the page shows
    where white should be, or white where the frame should end."""
    x, y, w, h = rect
    if x < 4 or y < 5 or x + w + 4 > shot.width or y + h + 4 > shot.height:
        return False
    ring = []
    for d in (1, 2):
        ring += [shot.pixel(x - d, y + dy) for dy in range(h)]
        ring += [shot.pixel(x + w - 1 + d, y + dy) for dy in range(h)]
        ring += [shot.pixel(x + dx, y + h - 1 + d) for dx in range(-2, w + 2)]
    for d in (1, 2, 3, 4):
        ring += [shot.pixel(x + dx, y - d) for dx in range(-2, w + 2)]
    if any(pixel != WHITE for pixel in ring):
        return False
    # At a phone's scale the white is a pixel wider, and the frame's grey a pixel further out.
    edges = [(shot.pixel(x - 3, y + h // 2), shot.pixel(x - 4, y + h // 2)),
             (shot.pixel(x + w + 2, y + h // 2), shot.pixel(x + w + 3, y + h // 2)),
             (shot.pixel(x + w // 2, y + h + 2), shot.pixel(x + w // 2, y + h + 3))]
    return (all(edge != (WHITE, WHITE) for edge in edges)
            and shot.pixel(x + w // 2, y - 5) != WHITE)


# The title bar of the active window, and a point of the main window's client that no modal
# window covers (a tile of the ninth row, or blue before the first game).
ACTIVE_CAPTION = (48, 140, 198)
MAIN_UNCOVERED = (170, 400)


def caption(shot, rect):
    """The colour of the title bar of the window whose client is rect."""
    return shot.pixel(rect[0] + rect[2] - 30, rect[1] - 6)


def click_beside_modal(session, rect, what):
    """Clicks the main window while the modal window `what` (client rect) is open: the modal
    window must stay the active one, as on a desktop, for the keys that follow."""
    session.browser.click(*MAIN_UNCOVERED)
    # The platform activates the clicked window first, and the modal one takes the keyboard back
    # a moment later: the screenshots start after that moment, and the keys after them.
    session.browser.pump(0.2)
    shot = session.wait_for_screen(
        f"{what} active after a click on the main window",
        lambda s: caption(s, rect) == ACTIVE_CAPTION and caption(s, MAIN_RECT) != ACTIVE_CAPTION)
    log(f"ok - {what} keeps the keyboard after a click on the main window")
    return shot


def wait_for_window(session, rect, what):
    shot = session.wait_for_screen(f"{what} framed at {rect}", lambda s: framed_at(s, rect))
    log(f"ok - {what}: client {rect[2]}x{rect[3]} at {rect[0]},{rect[1]}")
    return shot


def wait_until_gone(session, rect, what):
    return session.wait_for_screen(f"{what} to go", lambda s: not framed_at(s, rect))


def load(session, client=(CLIENT_X, CLIENT_Y)):
    """Opens the page and waits for the main window's title on blue, its client's top-left
    corner at `client`; returns that screenshot. The keyboard goes to the game's canvas from the
    start, before any click."""
    session.open()
    x, y = client
    title_row = (x, y + 100, CLIENT_W, 1)  # crosses the letters of "Battleships"
    shot = session.wait_for_screen(
        "the main window's title on blue",
        lambda s: s.pixel(x, y) == BLUE and bytes(RED) in s.crop(title_row),
        timeout=LOAD_TIMEOUT)
    check(session.message() is None, f"the page still says {session.message()!r}")
    focused = session.browser.evaluate("document.activeElement && document.activeElement.id")
    check(focused == "screen", f"the keyboard goes to {focused!r}, not to the game's canvas")
    return shot


def new_game(session, board, name):
    session.browser.key("F2")
    shot = session.wait_for_screen("every tile blank after F2",
                                   lambda s: all(v == "blank" for v in board.all_looks(s).values()))
    session.save(shot, name)
    return shot


def result_up(shot):
    return framed_at(shot, RESULT_RECT)


def fire(session, board, cell, show_aim=False, main=MAIN_RECT):
    """Presses the mouse over the cell and releases it there; with show_aim, the aiming picture
    must show while it is held. Returns the look the tile takes, or "hidden" where the result
    window that the shot brought up covers it. `main` is where the main window stands."""
    x, y = tile_centre(cell)
    x, y = x + main[0] - MAIN_RECT[0], y + main[1] - MAIN_RECT[1]
    session.browser.press(x, y)
    if show_aim:
        session.wait_for_screen(f"the aiming picture on cell {cell}",
                                lambda s: board.look(Moved(s, main), cell) == "aim")
    session.browser.release(x, y)

    def landed():
        shot = session.screenshot()
        look = board.look(Moved(shot, main), cell)
        if look in FIRED_LOOKS:
            return look
        return "hidden" if result_up(shot) else None

    return session.wait_for(f"cell {cell} to show what it held", landed)


def play_until_result(session, board, game, fired=None):
    """Fires at every cell in order, but those already fired (a dict cell: look), until a
    result window comes up; the first cell of each column is held down to see the aiming
    picture. Returns the window's name (told by the last shot, None where the window hides it)
    and the look each fired cell took."""
    fired = dict(fired or {})
    hits = sum(1 for look in fired.values() if look in SHIP_CELLS)
    for cell in CELLS:
        if cell in fired:
            continue
        look = fire(session, board, cell, show_aim=cell % 10 == 0)
        fired[cell] = look
        if look in SHIP_CELLS:
            hits += 1
        over = look in ("dc", "hidden") or hits == HITS_NEEDED
        if not over:
            check(not result_up(session.last_shot),
                  f"{game}: a result window came up after cell {cell} ({look}, {hits} hits)")
            continue
        shot = wait_for_window(session, RESULT_RECT, f"{game}: the result window")
        session.save(shot, f"{game}-result")
        # Where the window covers the tile, the revealed board tells which window it was.
        name = None if look == "hidden" else "Bad luck" if look == "dc" else "Congratulations"
        log(f"ok - {game}: {name or 'a result window'} after cell {cell} ({hits} hits)")
        return name, fired
    raise Failure(f"{game}: every cell fired at and no result window:\n"
                  + describe_board(board.all_looks(session.screenshot())))


def dismiss_and_check_reveal(session, board, game, name, fired, depth_charges):
    """Dismisses the result window with its access key (with Enter where the window's name is
    not known), after a click on the main window, and checks the revealed fleet against the
    shots; returns the name and the screenshot of the revealed board."""
    click_beside_modal(session, RESULT_RECT, f"{game}: the result window")
    session.browser.key(DISMISS_KEY[name] if name else "Return")
    wait_until_gone(session, RESULT_RECT, f"{game}: the result window")

    name, shot, _, counts = check_revealed_fleet(session, board, game, name, fired,
                                                 depth_charges)
    log(f"ok - {game}: '{name}' dismissed; fleet revealed: {counts}")
    return name, shot
