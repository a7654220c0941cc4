#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A whole game played with the keyboard alone, on a private Xvfb server.

After F2 the arrow keys, Home and End move the cursor (checked at the board's edges first),
then the board is walked column by column in a snake, Space firing at every tile, until a
result window appears; Enter dismisses it and the whole fleet must be on the board. Every
step is judged from a screenshot: the dashed focus frame on the cursor's tile and on no other,
the aiming picture while Space is held, and every fired tile showing what it held. No pointer
event is sent. Whatever the random fleet is, the checks hold.

Usage: keyboard_game_test.py PATH_TO_BATTLESHIPS
Screenshots go to a directory under $E2E_SHOTS_DIR if it is set (kept).
"""

from e2e_support import (CELLS, FIRED_LOOKS, HITS_NEEDED, RESULT_NAMES, SHIP_CELLS, Board,
                         Failure, cell_at, check, describe_board, log, run_test)

# Cursor moves from tile 10, where a new game puts it, each with the tile it must end on. The
# moves that stop at an edge are each followed by one that shows where the cursor really is.
CURSOR_MOVES = [
    ("Up", 10),  # the frame appears with the first arrow key, even one that cannot move
    ("Left", 10),
    ("Right", 20),
    ("Down", 21),
    ("End", 109),
    ("Down", 109),
    ("Right", 109),
    ("Left", 99),
    ("Up", 98),
    ("Home", 10),
]


def snake():
    """Every cell once, column by column, down the odd columns and up the even ones, each with
    the key that moves the cursor there from the one before."""
    for column in range(1, 11):
        rows = range(1, 11) if column % 2 else range(10, 0, -1)
        for n, row in enumerate(rows):
            if n:
                key = "Down" if column % 2 else "Up"
            else:
                key = "Right" if column > 1 else None
            yield key, cell_at(column, row)


class Game:
    def __init__(self, session):
        self.session = session
        self.board = Board(focus_frame=True)
        self.fired = {}  # cell -> the look it took

    def state(self, shot):
        return self.board.all_looks(shot), self.board.framed_cells(shot)

    def expected_looks(self):
        return {cell: self.fired.get(cell, "blank") for cell in CELLS}

    def wait_for_board(self, what, framed, looks=None, shot=None):
        """Screenshots, starting with shot if one is given, until the board shows looks (by
        default: the fired tiles as they were fired, all others blank) and the frame on exactly
        the cells in framed."""
        looks = looks or self.expected_looks()
        last = {"shot": shot}

        def matches():
            shot = last.pop("shot", None) or self.session.screenshot()
            got, got_framed = self.state(shot)
            last.update(looks=got, framed=got_framed)
            return shot if got == looks and got_framed == list(framed) else None

        try:
            return self.session.wait_for(what, matches)
        except Failure as failure:
            if "looks" not in last:  # the program ended before a screenshot was judged
                raise
            raise Failure(f"{failure}; the board shows (frame in brackets):\n"
                          f"{describe_board(last['looks'], last['framed'])}\nexpected:\n"
                          f"{describe_board(looks, framed)}") from None

    def key(self, *keys):
        self.session.xdotool("key", *keys)

    def check_cursor_moves(self):
        for n, (key, cell) in enumerate(CURSOR_MOVES):
            self.key(key)
            shot = self.wait_for_board(f"the frame on tile {cell} after {key}", [cell])
            if n == 0:
                self.session.save(shot, "first-frame")
        log(f"ok - cursor: {', '.join(f'{k} to {c}' for k, c in CURSOR_MOVES)}; edges hold")

    def fire(self, cell, show_aim):
        """Fires at the cursor's tile with Space; returns its look ("hidden" if a result window
        covers it) and the screenshot that shows it."""
        if show_aim:
            self.session.xdotool("keydown", "space")
            looks = self.expected_looks()
            looks[cell] = "aim"
            shot = self.wait_for_board(f"the aiming picture on tile {cell} while Space is held",
                                       [cell], looks)
            if cell == 10:
                self.session.save(shot, "aim-tile-10")
            self.session.xdotool("keyup", "space")
        else:
            self.key("space")

        def landed():
            shot = self.session.screenshot()
            look = self.board.look(shot, cell)
            if look in FIRED_LOOKS:
                return look, shot
            return ("hidden", shot) if self.session.windows(RESULT_NAMES) else None

        return self.session.wait_for(f"tile {cell} to show what it held", landed)

    def play(self):
        """Walks the board until a result window appears; returns its id and name."""
        hits = 0
        for key, cell in snake():
            if key:
                self.key(key)
            # Aiming is looked at on the first tile of each column.
            look, shot = self.fire(cell, show_aim=key != ("Down" if cell // 10 % 2 else "Up"))
            self.fired[cell] = look
            if look == "hidden":
                break
            hits += look in SHIP_CELLS
            if look == "dc" or hits == HITS_NEEDED:
                break
            # The frame stays on the fired tile; nothing else has changed.
            self.wait_for_board(f"the board after firing at tile {cell}", [cell], shot=shot)
            check(not self.session.windows(RESULT_NAMES),
                  f"a result window after tile {cell} ({look}, {hits} hits)")
        else:
            raise Failure("every tile fired at and no result window")
        window = self.session.wait_for_window(RESULT_NAMES)
        name = self.session.window_name(window)
        self.session.save(self.session.screenshot(), "result")
        log(f"ok - '{name}' after {len(self.fired)} shots ({hits} hits, last tile {cell}: "
            f"{look}); the frame followed the cursor all the way")
        return window, name, cell

    def dismiss_and_check_reveal(self, window, name, last):
        self.session.focus(window)
        self.key("Return")
        self.session.wait_until_gone(RESULT_NAMES)

        def revealed():
            shot = self.session.screenshot()
            looks, framed = self.state(shot)
            return (shot, looks, framed) if all(v in FIRED_LOOKS for v in looks.values()) else None

        shot, looks, framed = self.session.wait_for(f"every tile revealed after '{name}'", revealed)
        self.session.save(shot, "revealed")
        if self.fired[last] == "hidden":
            self.fired[last] = looks[last]
        check(framed == [last], f"after the reveal the frame is on {framed}, not on tile {last}")
        changed = [c for c, look in self.fired.items() if looks[c] != look]
        check(not changed, f"fired tiles changed at the reveal: {changed}")
        counts = {look: sum(1 for v in looks.values() if v == look) for look in FIRED_LOOKS}
        expected = dict(SHIP_CELLS, dc=1, water=100 - HITS_NEEDED - 1)
        check(counts == expected,
              f"revealed {counts}, expected {expected}:\n{describe_board(looks, framed)}")
        lost = self.fired[last] == "dc"
        check(name == ("Bad luck" if lost else "Congratulations"),
              f"'{name}' after the last shot uncovered {self.fired[last]}")
        log(f"ok - Enter dismissed '{name}'; the whole fleet is on the board: {counts}")
        return looks


def run(session, program):
    session.start_program(program)
    main = session.wait_for_window("^Battleships Dravel$")
    session.focus(main)
    game = Game(session)
    session.xdotool("key", "F2")
    shot = game.wait_for_board("100 blank tiles and no frame after F2", [])
    session.save(shot, "new-game")
    log("ok - F2: 100 blank tiles, no focus frame before the first arrow key")

    game.check_cursor_moves()
    window, name, last = game.play()
    revealed = game.dismiss_and_check_reveal(window, name, last)

    # The board has the keyboard back without any help, and a new game starts the cursor over.
    game.key("End")
    game.wait_for_board("the frame on tile 109 after End, once the result window is gone", [109],
                        revealed)
    game.key("F2")
    game.fired.clear()
    game.wait_for_board("a blank board without a frame after the second F2", [])
    game.key("Down")
    game.wait_for_board("the frame on tile 11 after Down in the new game", [11])
    log("ok - after the game: End moves the frame, F2 clears the board and hides the frame, "
        "and the cursor starts again on tile 10")


if __name__ == "__main__":
    run_test(__doc__, ("Xvfb", "xdotool", "import"), run, overall_timeout=150)
