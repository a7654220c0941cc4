#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""What a screen reader learns of the game, read over AT-SPI from the running program.

Starts a private Xvfb server, a private D-Bus session bus and the AT-SPI bus on it
(at-spi-bus-launcher; the registry daemon is started by that bus on demand), then the program
with Qt's AT-SPI bridge forced on. Checks the tiles' names, descriptions and positions, the
scorecard's names, the result windows and the configuration dialog, and that every change of a
tile's description is announced by exactly one object:property-change:accessible-description
event, which carries the new text. Two games are played: one with the default fleet, ended by
whichever result comes, by clicking each tile where AT-SPI says it is; one without depth
charges, which can only be won, through each tile's "Press" action, which must be answered at
once, also when the shot ends the game. Between them, the menu items and buttons that open
modal windows must be answered before their windows, and a hidden or blocked window must take
no action; a random run (its seed from ACCESSIBILITY_SEED) mixes such actions with tile presses
and Space held under the server's auto-repeat. A close request ends the program with status
0, under the sanitizers with nothing leaked.

Needs the Debian interpreter (python3-pyatspi lives there), not a virtual environment's.
Usage: accessibility_test.py PATH_TO_BATTLESHIPS
"""

import os
import random
import subprocess
import time

from e2e_support import (CELLS, CLIENT_X, CLIENT_Y, RESULT_NAMES, STEP_TIMEOUT, TILE_SIZE,
                         Failure, check, column_left, column_of, log, row_of, row_top, run_test,
                         start_session_bus)

BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

NOT_FIRED = "not fired"
# What a fired tile's description may say, and the scorecard row and size of each ship.
CONTENTS = ("water", "depth charge", "minesweeper", "frigate", "cruiser", "aircraft carrier")
SHIPS = {"minesweeper": ("Sweepers", 2), "frigate": ("Frigates", 3), "cruiser": ("Cruisers", 4),
         "aircraft carrier": ("Carriers", 5)}
DEFAULT_FLEET = {"minesweeper": 4, "frigate": 3, "cruiser": 2, "aircraft carrier": 1,
                 "depth charge": 1}
RESULTS = {
    "Bad luck": "Bad luck, The enemy got you first",
    "Congratulations": "Well done, the enemy fleet is sunk and you have saved your country",
}
# The configuration dialog's rows, top to bottom, with the default count each box shows.
CONFIG_ROWS = [("Aircraft Carriers", " 1"), ("Cruisers", " 2"), ("Frigates", " 3"),
               ("Minesweepers", " 4"), ("Depth Charges", " 1")]

# The shot that sinks a ship is described with the scorecard's row that counts it.
SUNK = ". Sunk: "

PRESS = "Press"
# A screen reader gives up on a call after about a second.
ANSWER_SECONDS = 1.0

DESCRIPTION_EVENT = "object:property-change:accessible-description"
NAME_EVENT = "object:property-change:accessible-name"


def number_text(n):
    """A count as the program writes it: a blank where a minus sign would go."""
    return f" {n}" if n >= 0 else str(n)


def content(description):
    """What a fired tile's description says it held, without the sinking's row."""
    return description.split(SUNK, 1)[0]


def tile_name(cell):
    return f"Column {column_of(cell)}, row {row_of(cell)}"


class Bus:
    """The AT-SPI side: a private session bus with the accessibility bus launched on it."""

    def __init__(self, session):
        self.session = session
        session_bus = start_session_bus(session.processes, session.env)
        # No settings daemon comes up behind the launcher's back.
        session.env.update(DBUS_SESSION_BUS_ADDRESS=session_bus, GSETTINGS_BACKEND="memory")
        session.processes.start("at-spi-bus-launcher", [BUS_LAUNCHER, "--launch-immediately"],
                                group=True, env=session.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        # libatspi finds the bus through the session bus (or the X root window), both read from
        # this process's environment when it is first used.
        os.environ.update(DISPLAY=session.display, DBUS_SESSION_BUS_ADDRESS=session_bus,
                          XDG_RUNTIME_DIR=session.env["XDG_RUNTIME_DIR"])
        try:
            import gi

            gi.require_version("Atspi", "2.0")
            from gi.repository import Gio, GLib
        except (ImportError, ValueError) as error:
            raise Failure(f"{error}: this needs Debian's python3 with python3-pyatspi "
                          "(tools/install-deps installs it)") from None

        self.glib = GLib
        connection = Gio.bus_get_sync(Gio.BusType.SESSION, None)

        def launched():
            reply = connection.call_sync(
                "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                "NameHasOwner", GLib.Variant("(s)", ("org.a11y.Bus",)), None,
                Gio.DBusCallFlags.NONE, 1000, None)
            return reply.unpack()[0]

        session.wait_for("at-spi-bus-launcher to own org.a11y.Bus", launched, timeout=10,
                         pause=0.02)
        address = connection.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                        "GetAddress", None, None, Gio.DBusCallFlags.NONE, 5000,
                                        None).unpack()[0]
        log(f"# AT-SPI bus at {address}")
        # Only now: libatspi asks for the bus when it is loaded, and D-Bus would launch another.
        import pyatspi

        self.pyatspi = pyatspi
        self.events = []  # (type, source name, source, kind of data)
        for kind in (DESCRIPTION_EVENT, NAME_EVENT):
            pyatspi.Registry.registerEventListener(self._on_event, kind)

    def _on_event(self, event):
        try:
            name = event.source.name
        except Exception:  # the source may be gone
            name = None
        self.events.append((event.type, name, event.source, type(event.any_data).__name__))

    def pump(self, seconds=0.0):
        """Delivers the events that have come in, waiting up to seconds for more."""
        context = self.glib.MainContext.default()
        deadline = time.monotonic() + seconds
        while True:
            while context.iteration(False):
                pass
            if time.monotonic() >= deadline:
                return
            time.sleep(0.005)

    def wait_for(self, what, condition, timeout=STEP_TIMEOUT):
        def pumped():
            self.pump()
            return condition()

        return self.session.wait_for(what, pumped, timeout=timeout, pause=0.005)

    def application(self, name):
        desktop = self.pyatspi.Registry.getDesktop(0)

        def found():
            apps = [desktop[i] for i in range(desktop.childCount)]
            return next((a for a in apps if a is not None and a.name == name), None)

        app = self.wait_for(f"the application '{name}' on the AT-SPI desktop", found, timeout=10)
        # Every property read goes to the program, so nothing stale is ever judged.
        app.set_cache_mask(self.pyatspi.Atspi.Cache.NONE)
        return app

    def events_of(self, kind, source_name=None):
        return [e for e in self.events
                if e[0] == kind and (source_name is None or e[1] == source_name)]


def children(accessible):
    return [accessible[i] for i in range(accessible.childCount)]


def find_all(accessible, predicate, depth=6):
    found = [accessible] if predicate(accessible) else []
    if depth:
        for child in children(accessible):
            found += find_all(child, predicate, depth - 1)
    return found


def states(accessible):
    return {s.value_nick for s in accessible.getState().getStates()}


def relation_targets(accessible, nick):
    return [relation.getTarget(i) for relation in accessible.getRelationSet()
            if relation.getRelationType().value_nick == nick
            for i in range(relation.getNTargets())]


def timed_action(accessible, name, what):
    """One of the object's actions, as a screen reader calls it: the call must be answered at
    once, whatever window the action opens."""
    action = accessible.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    check(name in names, f"{what} offers the actions {names}, not {name!r}")
    started = time.monotonic()
    try:
        action.doAction(names.index(name))
    except Exception as error:  # the call's timeout comes back as a GLib error
        raise Failure(f"{what}: the screen reader's {name!r} got no answer after "
                      f"{time.monotonic() - started:.1f} s: {error}") from None
    took = time.monotonic() - started
    check(took < ANSWER_SECONDS, f"{what}: {name!r} was answered after {took:.1f} s")


class Gate:
    """What a screen reader's actions do where they meet a modal window: each is answered at
    once, and a window that is hidden or that a modal window blocks takes none."""

    def __init__(self, checks):
        self.checks = checks
        self.session = checks.session
        self.bus = checks.bus
        bar = find_all(checks.main, lambda a: a.getRoleName() == "menu bar", depth=2)
        check(len(bar) == 1, "no menu bar over AT-SPI")
        self.menus = {item.name: item for item in children(bar[0])}
        self.items = {}
        for title, menu in self.menus.items():
            for popup in children(menu):
                for item in children(popup):
                    self.items[(title, item.name)] = item
        check(("File", "Configure") in self.items and ("Help", "About Battleships") in self.items,
              f"menu items over AT-SPI: {sorted(self.items)}")

    def key(self, *keys):
        self.session.xdotool("key", *keys)

    def visible_windows(self):
        """The program's windows on screen, popups (menus, lists) included."""
        return len(self.session.windows(".", key="--class"))

    def windows_named(self, pattern, count):
        return self.session.wait_for(f"{count} windows named {pattern}",
                                     lambda: (lambda w: w if len(w) == count else None)(
                                         self.session.windows(pattern)))

    def nothing_opens(self, before, what):
        self.bus.pump(0.4)
        check(self.visible_windows() == before, f"{what} opened a window")

    def configure(self, first_box_text):
        """Types a text into the aircraft-carrier box through Configure, then Done."""
        self.session.focus(self.checks.window)
        self.session.open_from_menu("alt+f", "Down", "Return")
        window = self.session.wait_for_window("^Configure Battleships$")
        self.session.focus(window)
        self.key("Tab", "ctrl+a")
        self.session.xdotool("type", first_box_text)
        self.key("alt+d")
        self.session.wait_until_gone("^Configure Battleships$")

    def run(self):
        # File -> Configure is answered before the dialog opens; its Done, before the refusal.
        timed_action(self.items[("File", "Configure")], PRESS, "File -> Configure")
        window = self.session.wait_for_window("^Configure Battleships$")
        dialog = self.bus.wait_for("the configuration dialog over AT-SPI", lambda: next(
            (c for c in children(self.checks.app)
             if c.name == "Configure Battleships" and "showing" in states(c)), None))
        done = find_all(dialog, lambda a: a.getRoleName() == "push button" and a.name == "Done")
        boxes = find_all(dialog, lambda a: a.getRoleName() == "combo box")
        check(len(done) == 1 and len(boxes) == 5, "Done and the five boxes over AT-SPI")
        done = done[0]
        self.done, self.boxes = done, boxes
        self.session.focus(window)
        self.key("Tab", "ctrl+a")
        self.session.xdotool("type", "40000")
        self.bus.wait_for("the carrier box to read 40000", lambda: boxes[0].name == "40000")
        timed_action(done, PRESS, "Configure's Done, with a count it refuses")
        refusal = [w for w in self.windows_named("^Configure Battleships$", 2) if w != window]
        self.session.focus(refusal[0])
        self.key("Return")
        self.windows_named("^Configure Battleships$", 1)
        self.session.focus(window)
        self.key("ctrl+a", "1", "alt+d")
        self.session.wait_until_gone("^Configure Battleships$")
        log("ok - File -> Configure and the refused Done are answered before their windows")

        # The dialog, hidden, is out of the tree; a screen reader that kept it finds it inert.
        names = [c.name for c in children(self.checks.app)]
        check("Configure Battleships" not in names,
              f"the hidden dialog is still among the application's windows: {names}")
        sweepers = boxes[3]
        edits = find_all(sweepers, lambda a: a.getRoleName() == "text", depth=2)
        check(edits, "the minesweeper box has no text field over AT-SPI")
        edits[0].queryEditableText().setTextContents("3")
        before = self.visible_windows()
        timed_action(done, PRESS, "the hidden dialog's Done")
        timed_action(boxes[0], "ShowMenu", "a box of the hidden dialog")
        self.nothing_opens(before, "ShowMenu on a box of the hidden dialog")
        check("expanded" not in states(boxes[0]), "the hidden dialog's box opened its list")
        self.checks.new_game("the screen-reader gate")
        self.checks.check_scorecard("after Done on the hidden dialog", {}, DEFAULT_FLEET)
        edits[0].queryEditableText().setTextContents(" 4")
        log("ok - the hidden configuration dialog: out of the tree; Done stored nothing, and its "
            "box opened no list")

        # About is answered before it opens; under it, the menus do not open.
        timed_action(self.items[("Help", "About Battleships")], PRESS, "Help -> About")
        about = self.session.wait_for_window("^About Battleships Dravel$")
        before = self.visible_windows()
        for title in ("File", "Help"):
            timed_action(self.menus[title], "ShowMenu", f"{title} under About")
            self.nothing_opens(before, f"ShowMenu on {title} under About")
        timed_action(boxes[0], "ShowMenu", "a box of the hidden dialog, under About")
        self.nothing_opens(before, "ShowMenu on the hidden dialog's box under About")
        self.session.focus(about)
        self.key("Return")
        self.session.wait_until_gone("^About Battleships Dravel$")
        log("ok - Help -> About is answered before it opens; File, Help and the hidden "
            "dialog's box open nothing over it")

        # New Game with a fleet that does not fit: answered before its message.
        self.configure("99")
        timed_action(self.items[("File", "New Game")], PRESS, "File -> New Game, no room")
        message = [w for w in self.windows_named("^Battleships Dravel$", 2)
                   if w != self.checks.window]
        self.session.focus(message[0])
        self.key("Return")
        self.windows_named("^Battleships Dravel$", 1)
        self.configure(" 1")
        log("ok - File -> New Game with a fleet that does not fit is answered before its "
            "message")

    def random_run(self, seed, steps):
        """Screen-reader actions mixed with fire keys held under auto-repeat, at random: every
        call is answered at once, the hidden dialog and the windows under a modal window open
        nothing, and no result window goes without Return."""
        rng = random.Random(seed)
        log(f"# random run: seed {seed}, {steps} steps (ACCESSIBILITY_SEED picks another)")
        tiles = [tile for tile, _, _ in self.checks.tiles.values()]
        counts = {}
        for _ in range(steps):
            kind = rng.choice(("press tile", "hold key", "hidden dialog", "under About",
                               "new game"))
            counts[kind] = counts.get(kind, 0) + 1
            if kind == "press tile":
                timed_action(rng.choice(tiles), PRESS, "a tile, in the random run")
                self.bus.pump(0.05)
            elif kind == "hold key":
                self.session.focus(self.checks.window)
                self.key(rng.choice(("Up", "Down", "Left", "Right")))
                self.session.xdotool("keydown", "space")
                time.sleep(rng.uniform(0.05, 1.2))  # past the server's repeat delay, often
                self.session.xdotool("keyup", "space")
                self.bus.pump(0.1)
            elif kind == "hidden dialog":
                before = self.visible_windows()
                timed_action(self.done, PRESS, "the hidden dialog's Done, in the random run")
                timed_action(rng.choice(self.boxes), "ShowMenu",
                             "a box of the hidden dialog, in the random run")
                self.nothing_opens(before, "an action on the hidden dialog")
            elif kind == "under About" and not self.session.windows(RESULT_NAMES):
                timed_action(self.items[("Help", "About Battleships")], PRESS, "Help -> About")
                about = self.session.wait_for_window("^About Battleships Dravel$")
                before = self.visible_windows()
                timed_action(self.menus[rng.choice(("File", "Help"))], "ShowMenu",
                             "a menu under About, in the random run")
                timed_action(rng.choice(tiles), PRESS, "a tile under About, in the random run")
                self.nothing_opens(before, "an action under About")
                self.session.focus(about)
                self.key("Return")
                self.session.wait_until_gone("^About Battleships Dravel$")
            elif kind == "new game" and not self.session.windows(RESULT_NAMES):
                timed_action(self.items[("File", "New Game")], PRESS, "File -> New Game")
                self.bus.pump(0.2)
            results = self.session.windows(RESULT_NAMES)
            if results:
                # It stays until Return, whatever keys were held when it came.
                time.sleep(0.3)
                check(self.session.windows(RESULT_NAMES) == results,
                      "a result window went without Return")
                self.session.focus(results[0])
                self.key("Return")
                self.session.wait_until_gone(RESULT_NAMES)
            check(not self.session.windows("^Configure Battleships$"),
                  "the configuration dialog came up in the random run")
        log(f"ok - random run of {steps} steps ({', '.join(f'{n} {k}' for k, n in counts.items())})"
            ": every call answered at once, nothing opened on a hidden or blocked window")


class Checks:
    def __init__(self, session, bus, program):
        self.session = session
        self.bus = bus
        session.start_program(program, {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        self.app = bus.application("Battleships")
        self.window = session.wait_for_window("^Battleships Dravel$")
        self.main = self.window_named("Battleships Dravel")
        check(self.main.getRoleName() == "frame",
              f"the main window is a {self.main.getRoleName()} over AT-SPI")
        boards = [c for c in children(self.main) if c.name == "Board"]
        check(len(boards) == 1, "no object named 'Board' in the main window")
        self.board = boards[0]
        self.tiles = {}

    def window_named(self, name):
        found = self.bus.wait_for(f"the window '{name}' over AT-SPI",
                                  lambda: [c for c in children(self.app) if c.name == name])
        check(len(found) == 1, f"{len(found)} windows named '{name}' over AT-SPI")
        return found[0]

    def new_game(self, game):
        # The tiles a new game sets back to "not fired" announce it; those events are let in
        # and set aside, so that each game's count starts at nothing.
        resets = sum(1 for t, _, _ in self.tiles.values() if t.description != NOT_FIRED)
        self.bus.pump()
        self.bus.events.clear()
        self.session.focus(self.window)
        self.session.xdotool("key", "F2")
        self.bus.wait_for("every tile showing after F2",
                          lambda: len(self.showing_tiles()) == len(CELLS))
        self.bus.wait_for(f"{resets} description-changed events of the reset tiles",
                          lambda: len(self.bus.events_of(DESCRIPTION_EVENT)) >= resets)
        self.bus.pump(0.2)
        self.bus.events.clear()
        log(f"ok - {game}: F2 shows the 100 tiles")

    def showing_tiles(self):
        return [t for t in children(self.board)
                if t.name.startswith("Column ") and "showing" in states(t)]

    def check_tiles(self, game):
        """Each tile once by its column and row, a button, not fired, where its name says."""
        by_name = {}
        for tile in self.showing_tiles():
            check(tile.name not in by_name, f"two tiles named '{tile.name}'")
            by_name[tile.name] = tile
        missing = [tile_name(c) for c in CELLS if tile_name(c) not in by_name]
        check(not missing and len(by_name) == len(CELLS),
              f"{game}: tiles missing over AT-SPI: {missing[:5]}; extra: "
              f"{sorted(set(by_name) - {tile_name(c) for c in CELLS})[:5]}")
        for cell in CELLS:
            tile = by_name[tile_name(cell)]
            check(tile.getRoleName() == "push button", f"{tile.name}: role {tile.getRoleName()}")
            check(tile.description == NOT_FIRED,
                  f"{game}: {tile.name} is described as '{tile.description}'")
            box = tile.queryComponent().getExtents(self.bus.pyatspi.DESKTOP_COORDS)
            expected = (CLIENT_X + column_left(column_of(cell)), CLIENT_Y + row_top(row_of(cell)),
                        TILE_SIZE, TILE_SIZE)
            check((box.x, box.y, box.width, box.height) == expected,
                  f"{tile.name} is at {box.x},{box.y} {box.width}x{box.height} on screen, "
                  f"expected {expected}")
            self.tiles[cell] = (tile, box.x + box.width // 2, box.y + box.height // 2)
        log(f"ok - {game}: 100 buttons 'Column 1, row 1' .. 'Column 10, row 10', each "
            f"'{NOT_FIRED}' and where its name puts it")

    def scorecard_names(self):
        scorecard = self.window_named("Scorecard")
        check("showing" in states(scorecard), "the scorecard is not showing")
        labels = find_all(scorecard, lambda a: a.getRoleName() == "label")
        return {label.name.split(" ", 1)[0]: label.name for label in labels if " " in label.name}

    def check_scorecard(self, what, hits, fleet):
        """The figure labels' names: the row, a blank, then the figure as shown."""
        names = self.scorecard_names()
        for kind, (row, size) in SHIPS.items():
            count = fleet[kind]
            if kind in hits:
                figure = f"{number_text(hits[kind] // size)} / {number_text(count)}"
            else:
                figure = f"0 / {number_text(count)}"
            check(names.get(row) == f"{row} {figure}",
                  f"{what}: the scorecard's {row} figure is named {names.get(row)!r}, "
                  f"expected {row + ' ' + figure!r}")

    def fire(self, cell, press):
        tile, x, y = self.tiles[cell]
        if press:
            self.press(tile)
        else:
            self.session.xdotool("mousemove", "--sync", str(x), str(y), "click", "1")
        description = self.bus.wait_for(f"{tile.name} to be described as fired at",
                                        lambda: tile.description != NOT_FIRED and tile.description)
        check(content(description) in CONTENTS,
              f"{tile.name} is described as '{description}' when fired")
        self.bus.wait_for(f"a description-changed event from {tile.name}",
                          lambda: self.bus.events_of(DESCRIPTION_EVENT, tile.name))
        return description

    def press(self, tile):
        """The tile's "Press" action, as a screen reader calls it: the call is answered at once,
        also when the shot ends the game, whose result window then waits for the player."""
        action = tile.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        check(PRESS in names, f"{tile.name} offers the actions {names}, not {PRESS!r}")
        started = time.monotonic()
        try:
            action.doAction(names.index(PRESS))
        except Exception as error:  # the call's timeout comes back as a GLib error
            raise Failure(f"{tile.name}: the screen reader's {PRESS!r} got no answer after "
                          f"{time.monotonic() - started:.1f} s: {error}") from None
        took = time.monotonic() - started
        check(took < ANSWER_SECONDS, f"{tile.name}: {PRESS!r} was answered after {took:.1f} s")

    def play(self, game, fleet, press=False):
        """Fires at every tile in turn, with a click or with the tile's "Press" action, until a
        result window comes; returns its name."""
        hits = {}
        fired = {}
        for cell in CELLS:
            described = self.fire(cell, press)
            description = content(described)
            fired[cell] = described
            if description in SHIPS:
                hits[description] = hits.get(description, 0) + 1
                row, size = SHIPS[description]
                # The hit that completes a ship's worth says so, with the scorecard's new row.
                sinks = hits[description] % size == 0
                sunk = described[len(description) + len(SUNK):] if SUNK in described else None
                if sinks:
                    figure = (f"{number_text(hits[description] // size)} / "
                              f"{number_text(fleet[description])}")
                    check(sunk == f"{row} {figure}",
                          f"{tile_name(cell)} sank a {description} and is described as "
                          f"{described!r}")
                else:
                    check(sunk is None, f"{tile_name(cell)} is described as {described!r}")
                # The figure's new name is announced; the event's source is read when it comes.
                self.bus.wait_for(f"a name-changed event from the scorecard's {row} figure",
                                  lambda: [e for e in self.bus.events_of(NAME_EVENT)
                                           if (e[1] or "").startswith(row + " ")])
                self.check_scorecard(f"{game}, after a {description} at {tile_name(cell)}", hits,
                                     fleet)
                self.bus.events[:] = [e for e in self.bus.events if e[0] != NAME_EVENT]
            ship_cells = sum(fleet[k] * SHIPS[k][1] for k in SHIPS)
            if description == "depth charge" or sum(hits.values()) == ship_cells:
                break
        else:
            raise Failure(f"{game}: every tile fired at and no result window")
        result = self.session.wait_for_window(RESULT_NAMES)
        name = self.session.window_name(result)
        expected = "Bad luck" if description == "depth charge" else "Congratulations"
        check(name == expected, f"{game}: '{name}' after {tile_name(cell)} held {description}")
        dialog = self.window_named(name)
        check(dialog.getRoleName() == "dialog" and "showing" in states(dialog),
              f"'{name}' over AT-SPI: {dialog.getRoleName()}, {sorted(states(dialog))}")
        # Its text is its label's, which a screen reader reads with the window; a description
        # saying the same would be read twice.
        labels = [a.name for a in find_all(dialog, lambda a: a.getRoleName() == "label")]
        check(dialog.description == "" and labels == [RESULTS[name]],
              f"'{name}' is described as {dialog.description!r}, its labels: {labels}")
        log(f"ok - {game}: '{name}' after {len(fired)} shots ({sum(hits.values())} hits), "
            f"its text '{labels[0]}' in its label alone")
        return result, name, fired

    def dismiss_and_check_reveal(self, game, result, name, fired, fleet):
        self.session.focus(result)
        self.session.xdotool("key", "Return")
        self.session.wait_until_gone(RESULT_NAMES)
        tiles = [tile for tile, _, _ in self.tiles.values()]
        self.bus.wait_for(f"{game}: every tile described as fired at after '{name}'",
                          lambda: all(t.description != NOT_FIRED for t in tiles))
        descriptions = {cell: t.description for cell, (t, _, _) in self.tiles.items()}
        changed = [tile_name(c) for c, d in fired.items() if descriptions[c] != d]
        check(not changed, f"{game}: fired tiles described differently after the reveal: {changed}")
        counts = {d: sum(1 for v in descriptions.values() if content(v) == d) for d in CONTENTS}
        expected = {k: fleet[k] * SHIPS[k][1] for k in SHIPS}
        expected["depth charge"] = fleet["depth charge"]
        expected["water"] = 100 - sum(expected.values())
        check(counts == expected, f"{game}: the revealed board is described as {counts}, "
                                  f"expected {expected}")
        log(f"ok - {game}: after Enter on '{name}' the whole board is described: {counts}")

    def check_description_events(self, game):
        """One event for every tile, all of them changed from "not fired" in this game."""
        self.bus.pump(0.3)
        events = self.bus.events_of(DESCRIPTION_EVENT)
        per_tile = {}
        for _, source, _, _ in events:
            per_tile[source] = per_tile.get(source, 0) + 1
        by_count = {}
        for name in map(tile_name, CELLS):
            by_count.setdefault(per_tile.get(name, 0), []).append(name)
        check(list(by_count) == [1], f"{game}: tiles by the number of description-changed "
              f"events they sent: {({n: (len(t), t[:3]) for n, t in sorted(by_count.items())})}")
        # Other objects' events (a result window's, when it is made) concern no tile.
        others = sorted(set(per_tile) - set(map(tile_name, CELLS)), key=str)
        data = sorted({e[3] for e in events})
        # The new text itself, which a screen reader says; Qt 6.4's bridge sends the object.
        check(data == ["str"], f"{game}: the description events carry {data}, not the text")
        log(f"ok - {game}: exactly one {DESCRIPTION_EVENT} event from each of the 100 tiles "
            f"(their data: {', '.join(data)}; also from: {others or 'nothing else'})")

    def configure_without_depth_charges(self):
        self.session.focus(self.window)
        self.session.open_from_menu("alt+f", "Down", "Return")
        self.session.wait_for_window("^Configure Battleships$")
        dialog = self.bus.wait_for("the configuration dialog over AT-SPI", lambda: next(
            (c for c in children(self.app)
             if c.name == "Configure Battleships" and "showing" in states(c)), None))
        check(dialog.description == "Number of Ships",
              f"the configuration dialog is described as {dialog.description!r}")
        boxes = find_all(dialog, lambda a: a.getRoleName() == "combo box")
        labelled = [([t.name for t in relation_targets(b, "labelled-by")], b.name) for b in boxes]
        expected = [([label, "Number of Ships"], count) for label, count in CONFIG_ROWS]
        check(labelled == expected, f"the configuration boxes (labels, name): {labelled}, "
                                    f"expected {expected}")
        # From "Done", five tabs reach the depth-charge box.
        self.session.xdotool("key", "Tab", "Tab", "Tab", "Tab", "Tab", "ctrl+a", "0")
        depth_charges = boxes[-1]
        self.bus.wait_for("the depth-charge box to be named 0", lambda: depth_charges.name == "0")
        self.session.xdotool("key", "alt+d")
        self.session.wait_until_gone("^Configure Battleships$")
        rows = ", ".join(f"{labels[0]} ={box}" for labels, box in labelled)
        log("ok - configuration dialog: described as 'Number of Ships', each box labelled by "
            f"its row: {rows}; depth charges set to 0")


def run(session, program):
    bus = Bus(session)
    checks = Checks(session, bus, program)

    checks.new_game("game 1")
    checks.check_tiles("game 1")
    checks.check_scorecard("game 1, new game", {}, DEFAULT_FLEET)
    log("ok - game 1: the scorecard's figures are named 'Sweepers 0 /  4' .. 'Carriers 0 /  1'")
    result, name, fired = checks.play("game 1", DEFAULT_FLEET)
    checks.dismiss_and_check_reveal("game 1", result, name, fired, DEFAULT_FLEET)
    checks.check_description_events("game 1")
    gate = Gate(checks)
    gate.run()

    checks.configure_without_depth_charges()
    fleet = {**DEFAULT_FLEET, "depth charge": 0}
    checks.new_game("game 2")
    checks.check_tiles("game 2")
    checks.check_scorecard("game 2, new game", {}, fleet)
    result, name, fired = checks.play("game 2", fleet, press=True)
    checks.dismiss_and_check_reveal("game 2", result, name, fired, fleet)
    checks.check_description_events("game 2")
    gate.random_run(int(os.environ.get("ACCESSIBILITY_SEED") or 20261218), 40)

    # A close request ends the program with status 0. Under the sanitizers the leak check runs
    # there: the message boxes the gate's run dismissed with Return, while the bridge held copies
    # of their key events, must have left nothing behind. (The request comes by no key: a copy
    # still waiting for its answer when the program ends is Qt's to lose.)
    for window in session.windows(RESULT_NAMES):
        session.focus(window)
        session.xdotool("key", "Return")
    session.wait_until_gone(RESULT_NAMES)
    time.sleep(0.5)
    session.end_cleanly(checks.window)


if __name__ == "__main__":
    run_test(__doc__, ("Xvfb", "xdotool", "dbus-daemon", BUS_LAUNCHER), run,
             overall_timeout=150)
