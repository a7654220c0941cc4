#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Two builds of the game's page, screen by screen, in headless Chromium: the same steps on
each (the start, the File and Help menus opened, About, Configure with text typed into its
boxes, a new game's board and scorecard, the aiming picture held
on a tile), and the number of pixels that differ between the two builds' screenshots of each.
A smaller page must draw the very same pixels.

  /usr/bin/python3 bench/web_page_pixels.py OLD_PAGE_DIR NEW_PAGE_DIR

Prints one line a screen and exits 1 when any pixel differs. Screenshots go to a directory
under $E2E_SHOTS_DIR if it is set (kept).
"""

import os
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "web"))

from browser import WebSession  # noqa: E402
from e2e_support import Board, Processes, tile_centre  # noqa: E402
from e2e_test import DEPTH_CHARGE_EDIT  # noqa: E402
from web_play import (ABOUT_RECT, CONFIG_RECT, SCORES_RECT, load, new_game,  # noqa: E402
                      wait_for_window, wait_until_gone)


def settle(session, seconds=0.4):
    session.browser.pump(seconds)
    return session.screenshot()


class Kept(dict):
    """The screenshots by name, each also saved as it is taken."""

    def __init__(self, session):
        super().__init__()
        self.session = session

    def __setitem__(self, name, shot):
        super().__setitem__(name, shot)
        self.session.save(shot, name.replace(" ", "-"))


def screens(page):
    """The screenshots of one build, by name."""
    keep = os.environ.get("E2E_SHOTS_DIR")
    with tempfile.TemporaryDirectory(prefix="battleships-web-pixels-") as scratch:
        work = tempfile.mkdtemp(prefix="web-pixels-", dir=keep) if keep else scratch
        processes = Processes()
        session = WebSession(processes, Path(work), page)
        try:
            shots = Kept(session)
            load(session)
            shots["start"] = settle(session)
            session.browser.key("alt+f")
            shots["file menu"] = settle(session)
            session.browser.key("Escape", "Escape", "alt+h")
            shots["help menu"] = settle(session)
            session.browser.key("Escape", "Escape", "alt+h", "a")
            wait_for_window(session, ABOUT_RECT, "About")
            shots["about"] = settle(session)
            session.browser.key("Return")
            wait_until_gone(session, ABOUT_RECT, "About")
            session.browser.key("alt+f", "Down", "Return")
            wait_for_window(session, CONFIG_RECT, "Configure")
            shots["configure"] = settle(session)
            session.browser.click(*DEPTH_CHARGE_EDIT)
            session.browser.key("ctrl+a")
            session.browser.type("2")
            shots["configure typed"] = settle(session)
            session.browser.key("alt+d")
            wait_until_gone(session, CONFIG_RECT, "Configure")
            board = Board()
            new_game(session, board, "new-game")
            wait_for_window(session, SCORES_RECT, "the scorecard")
            shots["new game"] = settle(session)
            session.browser.press(*tile_centre(55))
            session.wait_for_screen("the aiming picture", lambda s: board.look(s, 55) == "aim")
            shots["aiming"] = settle(session)
        finally:
            session.stop()
            processes.stop_all()
    return shots


def differing(a, b):
    pa, pb = a.crop((0, 0, a.width, a.height)), b.crop((0, 0, b.width, b.height))
    return sum(1 for i in range(0, len(pa), 3) if pa[i:i + 3] != pb[i:i + 3])


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    old, new = (screens(Path(p).resolve()) for p in sys.argv[1:])
    worst = 0
    for name in old:
        count = differing(old[name], new[name])
        worst = max(worst, count)
        print(f"{name}: {count} pixels differ", flush=True)
    sys.exit(1 if worst else 0)


if __name__ == "__main__":
    main()
